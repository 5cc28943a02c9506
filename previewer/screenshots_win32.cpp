// The screenshot folder's check on Windows, through the system's
// wide-character calls, so that a folder named in any script works (the
// names are UTF-8 inside).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "output/file_system.h"
#include "previewer/screenshots.h"
#include "text/wide.h"

namespace preview {

// A folder's read-only attribute says nothing about writing into it on
// Windows: a file made and dropped at once is the only sure test.
std::string screenshot_dir_problem(const std::string& dir) {
  const DWORD attributes = GetFileAttributesW(text::wide_text(dir).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return "--screenshots \"" + dir + "\": " + text::error_text(GetLastError());
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return "--screenshots \"" + dir + "\": not a folder";
  const std::string probe = dir + "\\.valdane-probe-" + std::to_string(output::fs::process_id());
  const int fd = output::fs::create_new(probe, "");
  if (fd < 0 && errno != EEXIST)
    return "--screenshots \"" + dir + "\": the folder cannot be written: " + std::strerror(errno);
  if (fd >= 0) {
    output::fs::close_file(fd);
    output::fs::remove_now(probe.c_str());
  }
  return "";
}

}  // namespace preview
