// The few platform services that gauge code needs, implemented per target.
#pragma once

// Whether a top-level window with this class and title exists.
bool host_window_exists(const char* class_name, const char* title);

#if !defined(_WIN32)
// Native builds have no window system: tests register the windows that the
// lookup should find.
extern "C" __attribute__((visibility("default"))) void native_register_window(const char* class_name,
                                                                          const char* title);
extern "C" __attribute__((visibility("default"))) void native_clear_windows();
#endif
