// Native side of the platform layer: a window lookup that finds only the
// windows a test or host registered.
#include <cstring>

#include "frame/platform.h"

namespace {

struct RegisteredWindow {
  char class_name[64];
  char title[128];
};

constexpr int kMaxWindows = 8;
RegisteredWindow windows[kMaxWindows];
int window_count = 0;

void copy_text(char* to, std::size_t size, const char* from) {
  std::strncpy(to, from, size - 1);
  to[size - 1] = '\0';
}

}  // namespace

bool host_window_exists(const char* class_name, const char* title) {
  for (int i = 0; i < window_count; ++i) {
    if (std::strcmp(windows[i].class_name, class_name) == 0 && std::strcmp(windows[i].title, title) == 0) return true;
  }
  return false;
}

void native_register_window(const char* class_name, const char* title) {
  if (window_count == kMaxWindows) return;
  copy_text(windows[window_count].class_name, sizeof windows[0].class_name, class_name);
  copy_text(windows[window_count].title, sizeof windows[0].title, title);
  ++window_count;
}

void native_clear_windows() { window_count = 0; }
