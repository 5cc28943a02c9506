// How a gauge module's library is opened, searched for an export and let go.
// The panel host calls only this interface; each platform's loader (dlopen
// here, LoadLibrary on Windows, a browser's loader) is one source file that
// CMake chooses, so no caller switches on the platform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace host {

// A bitmap as a module carries it: the bytes of an RT_BITMAP resource (info
// header, palette, pixels), owned by the loaded library.
struct BitmapResource {
  const uint8_t* dib = nullptr;
  uint32_t size = 0;
};

class LoadedLibrary {
 public:
  virtual ~LoadedLibrary() = default;  // lets the library go
  // The address of an exported symbol; nullptr when the library has none.
  virtual void* symbol(const char* name) const = 0;
  // The module's bitmap with this resource id: on Windows its own RT_BITMAP
  // resource, in a native build the table it exports in its place. An empty
  // one when the module carries none.
  virtual BitmapResource bitmap(uint32_t id) const = 0;

  template <typename T>
  T* symbol_as(const char* name) const {
    return static_cast<T*>(symbol(name));
  }
};

// Opens the library at `path` and resolves all of its references now;
// nullptr with `error` set to the reason when it cannot be loaded.
std::unique_ptr<LoadedLibrary> load_library(const std::string& path, std::string* error);

// The file name a module called `name` has on this platform ("Valdane.so").
std::string module_file_name(const std::string& name);

// Makes the simulator's main window, which a module may look for by its
// class and title, findable by `library`: a native build finds only windows
// registered with it, on Windows the host opens a hidden one of its own.
void stand_in_for_main_window(LoadedLibrary& library, const char* class_name, const char* title);

}  // namespace host
