// Path arithmetic of the form library: pure functions, so the native tests
// cover the Windows rules too.
#pragma once

#include <string>
#include <string_view>

namespace vcl {

inline constexpr std::wstring_view kWindowsPathDelimiters = L"\\:";
inline constexpr std::wstring_view kPosixPathDelimiters = L"/";

// Everything up to and including the last of the delimiters; empty when the
// name has none.
inline std::wstring FolderOf(std::wstring_view file_name, std::wstring_view delimiters) {
  const size_t last = file_name.find_last_of(delimiters);
  return std::wstring(last == std::wstring_view::npos ? std::wstring_view() : file_name.substr(0, last + 1));
}

// The Windows path length limit, terminating null included.
inline constexpr size_t kMaxPath = 260;

// The extended-length form ("\\?\") of a full Windows path that is too long
// for the plain form, so the file services accept it. Short paths, relative
// paths and paths already in a device form stay as they are.
inline std::wstring ExtendedLengthPath(std::wstring_view path) {
  constexpr std::wstring_view kPrefix = L"\\\\?\\";
  constexpr std::wstring_view kUncPrefix = L"\\\\?\\UNC\\";
  if (path.size() < kMaxPath) return std::wstring(path);
  if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) return std::wstring(path);
  if (path.starts_with(L"\\\\")) return std::wstring(kUncPrefix) + std::wstring(path.substr(2));
  const bool drive_absolute = path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
  if (drive_absolute) return std::wstring(kPrefix) + std::wstring(path);
  return std::wstring(path);
}

}  // namespace vcl
