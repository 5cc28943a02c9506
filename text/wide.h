// UTF-8 inside, UTF-16 at the Windows boundary: the conversions every
// Windows source file (the host, the file writers, the viewer and its test
// drivers) uses for names and messages. Windows builds only.
#pragma once

#include <windows.h>

#include <string>

namespace text {

inline std::wstring wide_text(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

inline std::string utf8_text(const wchar_t* wide, size_t length) {
  if (length == 0) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), out.data(), n, nullptr, nullptr);
  return out;
}

inline std::string utf8_text(const std::wstring& wide) { return utf8_text(wide.data(), wide.size()); }

// The system's message for an error code, without its closing line end.
inline std::string system_message(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = n ? utf8_text(text, n) : "system error " + std::to_string(code);
  if (text) ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
}

// "<the system's message> (error N)", without the message's closing full
// stop: how a failed call is named in a message to the user.
inline std::string error_text(DWORD code) {
  std::string words = system_message(code);
  while (!words.empty() && words.back() == '.') words.pop_back();
  return (words.empty() ? std::string("no reason given") : words) + " (error " + std::to_string(code) + ")";
}

}  // namespace text
