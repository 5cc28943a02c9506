/*
 * Matches inotify events, by folder watch and file name, against the list that watch() builds.
 * watch() replaces the folder watches and that list, then empties the event queue through
 * changed(). Later calls to changed() empty it again and tell whether a listed file was among the
 * events.
 */
#include "previewer/file_watch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

namespace preview {

struct FileWatch::State {
  int fd = -1;
  std::vector<int> watches;
  std::vector<std::pair<int, std::string>> names;  // (watch, file name in its folder)
};

FileWatch::FileWatch() : state_(std::make_unique<State>()) { state_->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC); }

FileWatch::~FileWatch() {
  if (state_->fd >= 0) close(state_->fd);
}

void FileWatch::watch(const std::vector<std::string>& files) {
  State& s = *state_;
  if (s.fd < 0) return;
  for (int w : s.watches) inotify_rm_watch(s.fd, w);
  s.watches.clear();
  s.names.clear();
  // Files in one folder share a watch: for a/x.cfg and a/y.bmp the second finds the entry for a,
  // and both names are stored with the same number.
  std::map<std::string, int> by_folder;
  for (const std::string& file : files) {
    const std::filesystem::path path = std::filesystem::absolute(file);
    const std::string folder = path.parent_path().string();
    auto it = by_folder.find(folder);
    if (it == by_folder.end()) {
      const int w =
          inotify_add_watch(s.fd, folder.c_str(), IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM);
      if (w < 0) continue;
      s.watches.push_back(w);
      it = by_folder.emplace(folder, w).first;
    }
    s.names.emplace_back(it->second, path.filename().string());
  }
  changed();  // what happened before the watch began does not count
}

bool FileWatch::changed() {
  const State& s = *state_;
  if (s.fd < 0) return false;
  bool any = false;
  alignas(inotify_event) char buffer[4096];
  // Reads on after a match, since events left queued would count again in the next call; an empty
  // queue makes read return -1.
  for (;;) {
    const ssize_t n = read(s.fd, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      // The name is padded with nulls up to event.len, so the string ends at the first null.
      const std::string name = event.len ? std::string(buffer + at + sizeof event) : std::string();
      const int wd = event.wd;  // a record with a flexible array cannot be captured (emscripten's)
      any = any || std::any_of(s.names.begin(), s.names.end(),
                               [&](const auto& watched) { return watched.first == wd && watched.second == name; });
      at += sizeof event + event.len;
    }
  }
  return any;
}

}  // namespace preview
