// The module loader for Windows: the .gau itself, opened with LoadLibrary,
// its bitmaps its own RT_BITMAP resources. A file that is not a 32-bit x86
// DLL is refused by its header before Windows is asked to load it, so the
// reason names what the file is.
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "host/input_file.h"
#include "host/module_loader.h"
#include "text/wide.h"

namespace host {

namespace {

class Win32Library final : public LoadedLibrary {
 public:
  explicit Win32Library(HMODULE handle) : handle_(handle) {}
  ~Win32Library() override { ::FreeLibrary(handle_); }
  Win32Library(const Win32Library&) = delete;
  Win32Library& operator=(const Win32Library&) = delete;

  void* symbol(const char* name) const override { return reinterpret_cast<void*>(::GetProcAddress(handle_, name)); }

  BitmapResource bitmap(uint32_t id) const override {
    const wchar_t* const kBitmapType = MAKEINTRESOURCEW(2);  // RT_BITMAP
    HRSRC found = ::FindResourceW(handle_, MAKEINTRESOURCEW(id), kBitmapType);
    if (found == nullptr) return {};
    HGLOBAL loaded = ::LoadResource(handle_, found);
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (bytes == nullptr) return {};
    return {.dib = static_cast<const uint8_t*>(bytes), .size = static_cast<uint32_t>(::SizeofResource(handle_, found))};
  }

 private:
  HMODULE handle_;
};

// The few fields of a PE file's headers that say what it is.
constexpr uint16_t kDosMagic = 0x5A4D;         // "MZ"
constexpr uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr uint32_t kPeOffsetAt = 0x3C;
constexpr uint16_t kMachineI386 = 0x014C, kMachineAmd64 = 0x8664, kMachineArm64 = 0xAA64;
constexpr uint16_t kCharacteristicDll = 0x2000;
constexpr uint64_t kHeaderBytes = 4096;

uint16_t u16_at(const std::vector<uint8_t>& b, size_t at) {
  return at + 2 <= b.size() ? static_cast<uint16_t>(b[at] | b[at + 1] << 8) : 0;
}
uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
  return at + 4 <= b.size() ? static_cast<uint32_t>(u16_at(b, at) | u16_at(b, at + 2) << 16) : 0;
}

// Why the file at `path` cannot be a gauge module by its headers; empty
// when it is a 32-bit x86 DLL (or cannot be read: Windows then says why).
std::string header_problem(const std::string& path) {
  std::vector<uint8_t> head;
  std::string error;
  if (!read_input_file(path, kHeaderBytes, true, &head, &error)) return error;
  if (u16_at(head, 0) != kDosMagic) return "not a gauge module: not a Windows program or DLL at all";
  const uint32_t pe = u32_at(head, kPeOffsetAt);
  if (u32_at(head, pe) != kPeSignature) return "not a gauge module: not a Windows DLL (no PE header)";
  const uint16_t machine = u16_at(head, pe + 4);
  const uint16_t characteristics = u16_at(head, pe + 22);
  if (machine == kMachineAmd64) return "a 64-bit (x64) DLL; gauge modules are 32-bit x86 DLLs";
  if (machine == kMachineArm64) return "a 64-bit ARM DLL; gauge modules are 32-bit x86 DLLs";
  if (machine != kMachineI386) return "not a gauge module: built for another processor than 32-bit x86";
  if (!(characteristics & kCharacteristicDll)) return "not a gauge module: a program, not a DLL";
  return "";
}

std::string load_problem(DWORD code) {
  if (code == ERROR_DLL_INIT_FAILED) return "its entry routine (DllMain) reported failure";
  if (code == ERROR_BAD_EXE_FORMAT) return "not a 32-bit Windows DLL (" + text::system_message(code) + ")";
  return text::system_message(code);
}

}  // namespace

std::unique_ptr<LoadedLibrary> load_library(const std::string& path, std::string* error) {
  if (std::string problem = header_problem(path); !problem.empty()) {
    *error = problem;
    return nullptr;
  }
  // No dialog box for a file Windows cannot load: the reason is reported.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // The module's own folder first for anything it links, as the simulator
  // loads modules from its Gauges folder.
  HMODULE handle = ::LoadLibraryExW(text::wide_text(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (handle == nullptr) {
    *error = load_problem(::GetLastError());
    return nullptr;
  }
  return std::make_unique<Win32Library>(handle);
}

std::string module_file_name(const std::string& name) { return name + ".gau"; }

void stand_in_for_main_window(LoadedLibrary&, const char* class_name, const char* title) {
  // One hidden top-level window for the whole process: FindWindow finds a
  // hidden window, but not a message-only one.
  static HWND window = nullptr;
  if (window != nullptr) return;
  const std::wstring class_w = text::wide_text(class_name);
  const WNDCLASSEXW window_class{.cbSize = sizeof(WNDCLASSEXW),
                                 .lpfnWndProc = ::DefWindowProcW,
                                 .hInstance = ::GetModuleHandleW(nullptr),
                                 .lpszClassName = class_w.c_str()};
  ::RegisterClassExW(&window_class);
  window = ::CreateWindowExW(0, class_w.c_str(), text::wide_text(title).c_str(), WS_OVERLAPPED, 0, 0, 1, 1, nullptr,
                             nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

}  // namespace host
