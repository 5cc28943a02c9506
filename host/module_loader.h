// How a gauge module's library is opened, searched for an export and let go.
// The panel host calls only this interface; each platform's loader (dlopen
// here, LoadLibrary on Windows, a browser's loader) is one source file that
// CMake chooses, so no caller switches on the platform.
#pragma once

#include <memory>
#include <string>

namespace host {

class LoadedLibrary {
 public:
  virtual ~LoadedLibrary() = default;  // lets the library go
  // The address of an exported symbol; nullptr when the library has none.
  virtual void* symbol(const char* name) const = 0;

  template <typename T>
  T* symbol_as(const char* name) const {
    return static_cast<T*>(symbol(name));
  }
};

// Opens the library at `path` and resolves all of its references now;
// nullptr with `error` set to the system's reason when it cannot be loaded.
std::unique_ptr<LoadedLibrary> load_library(const std::string& path, std::string* error);

// The file name a module called `name` has on this platform ("Valdane.so").
std::string module_file_name(const std::string& name);

}  // namespace host
