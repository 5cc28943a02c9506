// The module loader for systems with dlopen: Linux and other POSIX systems.
#include <dlfcn.h>

#include "host/module_loader.h"

namespace host {

namespace {

class DlopenLibrary final : public LoadedLibrary {
 public:
  explicit DlopenLibrary(void* handle) : handle_(handle) {}
  ~DlopenLibrary() override { dlclose(handle_); }
  DlopenLibrary(const DlopenLibrary&) = delete;
  DlopenLibrary& operator=(const DlopenLibrary&) = delete;

  void* symbol(const char* name) const override { return dlsym(handle_, name); }

 private:
  void* handle_;
};

}  // namespace

std::unique_ptr<LoadedLibrary> load_library(const std::string& path, std::string* error) {
  // Local: two modules may export the same names (Linkage, ImportTable).
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    *error = why ? why : "cannot load";
    return nullptr;
  }
  return std::make_unique<DlopenLibrary>(handle);
}

std::string module_file_name(const std::string& name) { return name + ".so"; }

}  // namespace host
