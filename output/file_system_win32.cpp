// The file and process calls of safe_file.cpp on Windows (MinGW's C library
// and the system's own calls), names UTF-8 until the system's UTF-16 calls.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <csignal>
#include <cstdint>

#include "output/file_system.h"
#include "text/wide.h"

namespace output::fs {

// Opened with delete sharing, so that a signal handler can remove the file
// while it is still open.
int create_new(const std::string& path, const std::string& /*like: no permission bits to copy*/) {
  const HANDLE file = ::CreateFileW(text::wide_text(path).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD why = ::GetLastError();
    errno = why == ERROR_FILE_EXISTS                                     ? EEXIST
            : why == ERROR_PATH_NOT_FOUND || why == ERROR_FILE_NOT_FOUND ? ENOENT
            : why == ERROR_ACCESS_DENIED                                 ? EACCES
                                                                         : EIO;
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (fd < 0) ::CloseHandle(file);
  return fd;
}

void close_file(int fd) { ::_close(fd); }

bool writable(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(text::wide_text(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
}

bool flush_to_disk(int fd) { return ::_commit(fd) == 0; }

bool replace(const std::string& from, const std::string& to) {
  if (::MoveFileExW(text::wide_text(from).c_str(), text::wide_text(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  errno = ::GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return false;
}

void flush_folder(const std::string&) {}  // MOVEFILE_WRITE_THROUGH has done it

// Converted into a buffer of its own: nothing allocates in a signal handler.
void remove_now(const char* path) {
  constexpr int kMaxPathChars = 32768;
  static wchar_t wide[kMaxPathChars];
  if (::MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, kMaxPathChars) > 0) ::DeleteFileW(wide);
}

int process_id() { return ::_getpid(); }

void on_end_signals(void (*handler)(int)) {
  for (int s : {SIGINT, SIGTERM, SIGBREAK}) std::signal(s, handler);
}

void end_now(int status) { ::_exit(status); }

}  // namespace output::fs
