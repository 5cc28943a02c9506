// The report of a Win32 test driver: a line for each failed check and for
// each note, and last "N passed, N failed", which the test scripts read.
// Characters outside ASCII are written as \uXXXX: the console's code page
// would end a line at the first one it cannot show.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace report {

inline int passed = 0;
inline int failed = 0;

inline void note(std::wstring_view text) {
  std::string shown;
  for (const wchar_t c : text) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
    shown += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : std::string(escaped);
  }
  std::printf("%s\n", shown.c_str());
  std::fflush(stdout);
}

inline void note(std::string_view utf8) {
  std::wstring wide(utf8.size(), L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                                    static_cast<int>(wide.size()));
  wide.resize(n > 0 ? n : 0);
  note(std::wstring_view(wide));
}

inline bool check(bool ok, std::wstring_view what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    note(L"FAIL: " + std::wstring(what));
  }
  return ok;
}

inline bool check(bool ok, std::string_view utf8_what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    note("FAIL: " + std::string(utf8_what));
  }
  return ok;
}

// Prints the last line and returns the driver's exit code.
inline int summary() {
  std::printf("%d passed, %d failed\n", passed, failed);
  std::fflush(stdout);
  return failed == 0 ? 0 : 1;
}

}  // namespace report
