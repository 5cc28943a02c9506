// Makes one window and ends: run first in a new Wine session, it starts the
// session's desktop process and waits until windows can be made. A program
// whose first window finds the desktop process dead (it has been seen to
// crash on its way up under qemu) can make no window for the rest of its
// life, so the test drivers find the desktop up before they start. Exit 0
// once a window was made, 1 when none could be.
#include <windows.h>

#include <cstdio>

int main() {
  const DWORD start = GetTickCount();
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"ValdaneDesktopReady";
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, window_class.lpszClassName, L"desktop ready", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                                nullptr, nullptr, window_class.hInstance, nullptr);
  if (window == nullptr) {
    std::printf("desktop-ready: no window could be made (error %lu)\n", GetLastError());
    return 1;
  }
  DestroyWindow(window);
  std::printf("desktop-ready: a window made after %lu ms\n", GetTickCount() - start);
  return 0;
}
