// The file and process calls of safe_file.cpp on POSIX systems.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/file_system.h"

namespace output::fs {

// Gives the caller the system calls for writing a new file beside an old one, flushing it and
// renaming it over. O_EXCL makes an existing name fail with EEXIST instead of being opened. When
// `like` cannot be examined the umask's result stays; when it can, fchmod sets its bits exactly,
// since the umask does not apply to fchmod.
int create_new(const std::string& path, const std::string& like) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);  // the umask decides
  struct stat st;
  if (fd >= 0 && ::stat(like.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  return fd;
}

void close_file(int fd) { ::close(fd); }

bool writable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

bool flush_to_disk(int fd) { return ::fsync(fd) == 0; }

bool replace(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

void flush_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void remove_now(const char* path) { ::unlink(path); }

int process_id() { return static_cast<int>(::getpid()); }

void on_end_signals(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, s);  // one handler at a time
  for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &action, nullptr);
}

// _exit runs no atexit handlers and flushes no stdio buffers, neither of which a signal handler
// may do.
void end_now(int status) { ::_exit(status); }

}  // namespace output::fs
