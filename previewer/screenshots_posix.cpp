// The screenshot folder's check on POSIX systems: a folder this process may
// write into.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "previewer/screenshots.h"

namespace preview {

std::string screenshot_dir_problem(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return "--screenshots \"" + dir + "\": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "--screenshots \"" + dir + "\": not a folder";
  if (::access(dir.c_str(), W_OK | X_OK) != 0)
    return "--screenshots \"" + dir + "\": the folder cannot be written: " + std::strerror(errno);
  return "";
}

}  // namespace preview
