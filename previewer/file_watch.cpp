#include "previewer/file_watch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

namespace preview {

FileWatch::FileWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FileWatch::~FileWatch() {
  if (fd_ >= 0) close(fd_);
}

void FileWatch::watch(const std::vector<std::string>& files) {
  if (fd_ < 0) return;
  for (int w : watches_) inotify_rm_watch(fd_, w);
  watches_.clear();
  names_.clear();
  std::map<std::string, int> by_folder;
  for (const std::string& file : files) {
    const std::filesystem::path path = std::filesystem::absolute(file);
    const std::string folder = path.parent_path().string();
    auto it = by_folder.find(folder);
    if (it == by_folder.end()) {
      const int w =
          inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM);
      if (w < 0) continue;
      watches_.push_back(w);
      it = by_folder.emplace(folder, w).first;
    }
    names_.emplace_back(it->second, path.filename().string());
  }
  changed();  // what happened before the watch began does not count
}

bool FileWatch::changed() {
  if (fd_ < 0) return false;
  bool any = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const std::string name = event.len ? std::string(buffer + at + sizeof event) : std::string();
      const int wd = event.wd;  // a record with a flexible array cannot be captured (emscripten's)
      any = any || std::any_of(names_.begin(), names_.end(),
                               [&](const auto& watched) { return watched.first == wd && watched.second == name; });
      at += sizeof event + event.len;
    }
  }
  return any;
}

}  // namespace preview
