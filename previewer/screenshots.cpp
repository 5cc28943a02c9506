#include "previewer/screenshots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace preview {

std::string screenshot_dir_problem(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return "--screenshots \"" + dir + "\": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "--screenshots \"" + dir + "\": not a folder";
  if (::access(dir.c_str(), W_OK | X_OK) != 0)
    return "--screenshots \"" + dir + "\": the folder cannot be written: " + std::strerror(errno);
  return "";
}

std::string claim_screenshot_path(const std::string& dir, int* next, std::string* error) {
  constexpr int kMaxTries = 100000;
  for (int tries = 0; tries < kMaxTries; ++tries) {
    const std::string path = dir + "/valdane-" + std::to_string((*next)++) + ".png";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) {
      *error = "cannot save a screenshot as " + path + ": " + std::strerror(errno);
      return "";
    }
  }
  *error = "cannot save a screenshot in " + dir + ": every name up to valdane-" + std::to_string(*next - 1) +
           ".png is taken";
  return "";
}

}  // namespace preview
