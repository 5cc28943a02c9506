// Where the window's screenshots go, on Windows: the folder's check and the
// claim of the next free name through the system's wide-character calls, so
// that a folder named in any script works (the names are UTF-8 inside).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "host/wide_text.h"
#include "previewer/screenshots.h"

namespace preview {

namespace {

// Creates `path` if no file has that name; the system's error otherwise
// (ERROR_FILE_EXISTS when one has).
DWORD create_new(const std::wstring& path, DWORD flags) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(file);
  return ERROR_SUCCESS;
}

}  // namespace

// A folder's read-only attribute says nothing about writing into it on
// Windows: a file made and dropped at once is the only sure test.
std::string screenshot_dir_problem(const std::string& dir) {
  const std::wstring folder = host::wide_text(dir);
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return "--screenshots \"" + dir + "\": " + host::error_text(GetLastError());
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return "--screenshots \"" + dir + "\": not a folder";
  const std::wstring probe = folder + L"\\.valdane-probe-" + std::to_wstring(GetCurrentProcessId());
  const DWORD error = create_new(probe, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
  if (error != ERROR_SUCCESS && error != ERROR_FILE_EXISTS)
    return "--screenshots \"" + dir + "\": the folder cannot be written: " + host::error_text(error);
  return "";
}

std::string claim_screenshot_path(const std::string& dir, int* next, std::string* error) {
  constexpr int kMaxTries = 100000;
  for (int tries = 0; tries < kMaxTries; ++tries) {
    const std::string path = dir + "\\valdane-" + std::to_string((*next)++) + ".png";
    const DWORD why = create_new(host::wide_text(path), FILE_ATTRIBUTE_NORMAL);
    if (why == ERROR_SUCCESS) return path;
    if (why != ERROR_FILE_EXISTS) {
      *error = "cannot save a screenshot as " + path + ": " + host::error_text(why);
      return "";
    }
  }
  *error = "cannot save a screenshot in " + dir + ": every name up to valdane-" + std::to_string(*next - 1) +
           ".png is taken";
  return "";
}

}  // namespace preview
