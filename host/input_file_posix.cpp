// Reading input files on POSIX systems: the type checked on the descriptor
// that is read, a FIFO opened without waiting for a writer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/input_file.h"

namespace host {

namespace {

// What a file that is not a plain one is, in the words of a message.
const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

// Opens without waiting for a writer (a FIFO) and checks the type on the
// descriptor itself, so the file checked is the file read.
int open_plain(const std::string& path, uint64_t* size, std::string* error) {
  // A device is refused before it is opened: opening some acts on them.
  struct stat named {};
  if (stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
    *error = std::string("it is ") + kind_of(named.st_mode) + ", not a file";
    return -1;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *error = std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    *error = std::strerror(errno);
    close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = std::string("it is ") + kind_of(st.st_mode) + ", not a file";
    close(fd);
    return -1;
  }
  *size = static_cast<uint64_t>(st.st_size);
  return fd;
}

}  // namespace

bool input_file_size(const std::string& path, uint64_t* size, std::string* error) {
  const int fd = open_plain(path, size, error);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool read_input_file(const std::string& path, uint64_t limit, bool allow_longer, std::vector<uint8_t>* bytes,
                     std::string* error) {
  uint64_t size = 0;
  const int fd = open_plain(path, &size, error);
  if (fd < 0) return false;
  if (size > limit && !allow_longer) {
    *error = "the file holds " + size_text(size) + "; at most " + size_text(limit) + " is read";
    close(fd);
    return false;
  }
  // Read no further than the limit, also from a file that grows meanwhile.
  bytes->assign(static_cast<size_t>(std::min(size, limit)), 0);
  size_t got = 0;
  while (got < bytes->size()) {
    const ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = std::strerror(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes->resize(got);
  close(fd);
  return true;
}

bool readable_file(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

}  // namespace host
