// Reading input files on Windows: names in UTF-16 at the system's calls, and
// the type checked on the handle that is read, so that a device (NUL, CON, a
// COM port) or a pipe is refused before a byte is read.
#include <windows.h>

#include <algorithm>

#include "host/input_file.h"
#include "text/wide.h"

namespace host {

namespace {

// What a handle that is not a plain file is, in the words of a message.
const char* kind_of(DWORD type) {
  if (type == FILE_TYPE_CHAR) return "a character device";
  if (type == FILE_TYPE_PIPE) return "a pipe";
  return "not a plain file";
}

// An open plain file, closed when it goes.
class PlainFile {
 public:
  PlainFile(const std::string& path, std::string* error) {
    const std::wstring name = text::wide_text(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      *error = "it is a folder, not a file";
      return;
    }
    handle_ = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
      *error = text::system_message(::GetLastError());
      return;
    }
    const DWORD type = ::GetFileType(handle_);
    LARGE_INTEGER size{};
    if (type != FILE_TYPE_DISK) {
      *error = std::string("it is ") + kind_of(type) + ", not a file";
    } else if (!::GetFileSizeEx(handle_, &size)) {
      *error = text::system_message(::GetLastError());
    } else {
      size_ = static_cast<uint64_t>(size.QuadPart);
      return;
    }
    ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
  ~PlainFile() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  PlainFile(const PlainFile&) = delete;
  PlainFile& operator=(const PlainFile&) = delete;

  bool open() const { return handle_ != INVALID_HANDLE_VALUE; }
  uint64_t size() const { return size_; }
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  uint64_t size_ = 0;
};

}  // namespace

bool input_file_size(const std::string& path, uint64_t* size, std::string* error) {
  const PlainFile file(path, error);
  if (!file.open()) return false;
  *size = file.size();
  return true;
}

bool read_input_file(const std::string& path, uint64_t limit, bool allow_longer, std::vector<uint8_t>* bytes,
                     std::string* error) {
  const PlainFile file(path, error);
  if (!file.open()) return false;
  if (file.size() > limit && !allow_longer) {
    *error = "the file holds " + size_text(file.size()) + "; at most " + size_text(limit) + " is read";
    return false;
  }
  // Read no further than the limit, also from a file that grows meanwhile.
  bytes->assign(static_cast<size_t>(std::min(file.size(), limit)), 0);
  size_t got = 0;
  while (got < bytes->size()) {
    DWORD n = 0;
    const DWORD ask = static_cast<DWORD>(std::min<size_t>(bytes->size() - got, 1u << 30));
    if (!::ReadFile(file.handle(), bytes->data() + got, ask, &n, nullptr)) {
      *error = text::system_message(::GetLastError());
      return false;
    }
    if (n == 0) break;
    got += n;
  }
  bytes->resize(got);
  return true;
}

bool readable_file(const std::string& path) {
  std::string ignored;
  return PlainFile(path, &ignored).open();
}

}  // namespace host
