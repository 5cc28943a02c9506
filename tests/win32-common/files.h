// Files and folders as the Win32 drivers make and clear them: absolute
// paths, in the long form where a test reaches past MAX_PATH.
#pragma once

#include <windows.h>

#include <string>

namespace files {

// The path with the \\?\ prefix that lifts MAX_PATH (absolute paths only).
inline std::wstring long_form(const std::wstring& path) {
  return path.starts_with(L"\\\\?\\") ? path : L"\\\\?\\" + path;
}

// Removes a folder and everything in it, read-only files too.
inline void remove_tree(const std::wstring& path) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(long_form(path + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        remove_tree(child);
      } else {
        SetFileAttributesW(long_form(child).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(long_form(child).c_str());
      }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  RemoveDirectoryW(long_form(path).c_str());
}

}  // namespace files
