#include "output/safe_file.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "output/file_system.h"

namespace output {

namespace {

// The temporary files in progress, in storage a signal handler may read: a
// slot is claimed (Busy), its path written, then Armed; the handlers remove
// armed slots' files only.
enum SlotState : int { kFree = 0, kBusy = 1, kArmed = 2 };
constexpr int kSlots = 8;  // a run writes one file at a time; a screenshot may overlap
constexpr size_t kMaxPath = 4096;
struct Slot {
  std::atomic<int> state{kFree};
  char path[kMaxPath];
};
Slot g_slots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");

int claim_slot(const std::string& path) {
  if (path.size() >= kMaxPath) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!g_slots[i].state.compare_exchange_strong(expected, kBusy)) continue;
    std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
    g_slots[i].state.store(kArmed);
    return i;
  }
  return -1;
}

void release_slot(int* slot) {
  if (*slot >= 0) g_slots[*slot].state.store(kFree);
  *slot = -1;
}

void remove_pending_and_end(int signal_number) {
  for (Slot& s : g_slots)
    if (s.state.load() == kArmed) fs::remove_now(s.path);
  fs::end_now(exit_status_for_signal(signal_number));
}

// Names are UTF-8 on every system.
std::filesystem::path as_path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string reason(int error_number) { return std::strerror(error_number ? error_number : EIO); }

// The file a write to `path` replaces: the target of a symbolic link, so that
// the link stays a link.
std::string final_path(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(as_path(path), ec))) {
    const std::u8string target = std::filesystem::canonical(as_path(path), ec).u8string();
    if (!ec) return std::string(target.begin(), target.end());
  }
  return path;
}

// Why an existing `path` may not be replaced (empty when it may, or when
// nothing is there).
std::string refusal(const std::string& path) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(as_path(path), ec);
  if (ec || !std::filesystem::exists(st)) return "";
  if (std::filesystem::is_directory(st)) return reason(EISDIR);
  if (!std::filesystem::is_regular_file(st)) return "not a plain file";
  if (!fs::writable(path)) return reason(EACCES);
  return "";
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

PendingFile::~PendingFile() { discard(); }

void PendingFile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (slot_ >= 0) {
    fs::remove_now(temp_path_.c_str());
    release_slot(&slot_);
  }
}

bool PendingFile::create(const std::string& path, std::string* error) {
  discard();
  path_ = path;
  const std::string target = final_path(path);
  const std::string refused = refusal(target);
  if (!refused.empty()) {
    *error = "cannot write " + path + ": " + refused;
    return false;
  }
  const size_t slash = target.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // Hidden and named by the process, so that two runs never share one.
  constexpr int kTries = 100;
  for (int n = 0; n < kTries; ++n) {
    temp_path_ =
        folder_of(target) + "." + name + "." + std::to_string(fs::process_id()) + "-" + std::to_string(n) + ".tmp";
    slot_ = claim_slot(temp_path_);
    if (slot_ < 0) {
      *error = "cannot create " + path + ": " +
               (temp_path_.size() >= kMaxPath ? reason(ENAMETOOLONG) : "too many files in progress");
      return false;
    }
    errno = 0;
    fd_ = fs::create_new(temp_path_, target);
    if (fd_ >= 0) {
      path_ = target;
      return true;
    }
    const int why = errno;
    release_slot(&slot_);  // not ours: never removed
    if (why != EEXIST) {
      *error = "cannot create " + path + ": " + reason(why);
      return false;
    }
  }
  *error = "cannot create " + path + ": " + reason(EEXIST);
  return false;
}

bool PendingFile::commit(std::string* error) {
  if (fd_ < 0) {
    *error = "nothing was written to " + path_;
    return false;
  }
  errno = 0;
  if (!fs::flush_to_disk(fd_)) {
    *error = "cannot write " + path_ + ": " + reason(errno);
    discard();
    return false;
  }
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) {
    *error = "cannot write " + path_ + ": " + reason(errno);
    discard();
    return false;
  }
  if (!fs::replace(temp_path_, path_)) {
    *error = "cannot put " + path_ + " in place: " + reason(errno);
    discard();
    return false;
  }
  release_slot(&slot_);
  fs::flush_folder(folder_of(path_).empty() ? "." : folder_of(path_));
  return true;
}

void remove_pending_files_on_signals() { fs::on_end_signals(remove_pending_and_end); }

}  // namespace output
