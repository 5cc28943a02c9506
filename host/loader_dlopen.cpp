// The module loader for systems with dlopen: Linux and other POSIX systems.
#include <dlfcn.h>

#include "frame/native_resources.h"
#include "host/module_loader.h"

namespace host {

namespace {

// Owns the dlopen handle. It cannot be copied, since a second owner would call dlclose on the same
// handle again.
class DlopenLibrary final : public LoadedLibrary {
 public:
  explicit DlopenLibrary(void* handle) : handle_(handle) {
    // A native module carries its bitmaps as an exported table.
    bitmaps_ = static_cast<const NativeBitmap*>(dlsym(handle_, "NativeBitmaps"));
    // The count stays 0 unless both symbols are exported, so bitmap() never indexes a null table.
    if (const auto* count = static_cast<const uint32_t*>(dlsym(handle_, "NativeBitmapCount")); count && bitmaps_)
      bitmap_count_ = *count;
  }
  ~DlopenLibrary() override { dlclose(handle_); }
  DlopenLibrary(const DlopenLibrary&) = delete;
  DlopenLibrary& operator=(const DlopenLibrary&) = delete;

  void* symbol(const char* name) const override { return dlsym(handle_, name); }

  BitmapResource bitmap(uint32_t id) const override {
    // Entries are tried in table order, so the first of two with the same id wins. The bytes
    // returned lie in the library and are gone after dlclose.
    for (uint32_t i = 0; i < bitmap_count_; ++i)
      if (bitmaps_[i].id == id) return {.dib = bitmaps_[i].dib, .size = bitmaps_[i].size};
    return {};
  }

 private:
  void* handle_;
  const NativeBitmap* bitmaps_ = nullptr;
  uint32_t bitmap_count_ = 0;
};

}  // namespace

std::unique_ptr<LoadedLibrary> load_library(const std::string& path, std::string* error) {
  // Local: two modules may export the same names (Linkage, ImportTable).
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror() may return null, which a std::string must not be assigned from.
    const char* why = dlerror();
    *error = why ? why : "cannot load";
    return nullptr;
  }
  return std::make_unique<DlopenLibrary>(handle);
}

std::string module_file_name(const std::string& name) { return name + ".so"; }

void stand_in_for_main_window(LoadedLibrary& library, const char* class_name, const char* title) {
  using RegisterWindow = void (*)(const char*, const char*);
  // A module that does not export this function is left as it is.
  if (auto* register_window = reinterpret_cast<RegisterWindow>(library.symbol("native_register_window")))
    register_window(class_name, title);
}

}  // namespace host
