// The file and process calls of safe_file.cpp on Windows (MinGW's C library
// and the system's own calls).
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <csignal>

#include "output/file_system.h"

namespace output::fs {

int create_new(const std::string& path, const std::string& /*like: no permission bits to copy*/) {
  return ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

bool writable(const std::string& path) { return ::_access(path.c_str(), 2) == 0; }

bool flush_to_disk(int fd) { return ::_commit(fd) == 0; }

bool replace(const std::string& from, const std::string& to) {
  if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  errno = ::GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return false;
}

void flush_folder(const std::string&) {}  // MOVEFILE_WRITE_THROUGH has done it

void remove_now(const char* path) { ::DeleteFileA(path); }

int process_id() { return ::_getpid(); }

void on_end_signals(void (*handler)(int)) {
  for (int s : {SIGINT, SIGTERM, SIGBREAK}) std::signal(s, handler);
}

void end_now(int status) { ::_exit(status); }

}  // namespace output::fs
