// Where the window's screenshots go: the next free name claimed through the
// file writers' own creation of a new file, on every system.
#include "previewer/screenshots.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "output/file_system.h"

namespace preview {

std::string claim_screenshot_path(const std::string& dir, int* next, std::string* error) {
  constexpr int kMaxTries = 100000;
  constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
  for (int tries = 0; tries < kMaxTries; ++tries) {
    const std::string path = dir + kSeparator + "valdane-" + std::to_string((*next)++) + ".png";
    const int fd = output::fs::create_new(path, "");
    if (fd >= 0) {
      output::fs::close_file(fd);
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
