// Holds a Wine session's desktop up: makes a hidden window, which starts the
// session's desktop process (explorer.exe) and waits until windows can be
// made, writes how that went to READY_FILE, then serves its window's
// messages until the session ends. Wine ends the desktop process soon after
// the last program with a window has gone, and every program after that
// would start it again: under qemu a minute each, and it has been seen to
// crash on its way up, after which the program that started it can make no
// window for the rest of its life. Started by scripts/wine-run.sh.
//
// Usage: desktop_holder READY_FILE
// READY_FILE gets "ready N ms" or "failed: error N" (and the program ends).
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

void tell(const wchar_t* path, const char* text) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: desktop_holder READY_FILE\n");
    return 2;
  }
  const DWORD start = GetTickCount();
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"ValdaneDesktopHolder";
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, window_class.lpszClassName, L"Wine desktop holder", WS_OVERLAPPEDWINDOW, 0, 0, 64,
                                64, nullptr, nullptr, window_class.hInstance, nullptr);
  char text[64];
  if (window == nullptr) {
    std::snprintf(text, sizeof text, "failed: error %lu\n", GetLastError());
    tell(argv[1], text);
    return 1;
  }
  std::snprintf(text, sizeof text, "ready %lu ms\n", GetTickCount() - start);
  tell(argv[1], text);
  // Messages sent to every top-level window wait for this one's answer.
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
