// Windows side of the platform layer and the library entry routine.
#include <windows.h>

#include "frame/platform.h"

bool host_window_exists(const char* class_name, const char* title) {
  return FindWindowA(class_name, title) != nullptr;
}

// Loading the module runs nothing: the entry routine only reports success.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
