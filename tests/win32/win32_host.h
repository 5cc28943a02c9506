// A minimal host for the shipped modules. It knows the module's records only
// as bytes at offsets, so it checks the binary independently of the record
// definitions the module was built from.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// --- Checks

void check(bool ok, const std::string& what);
void check_eq(int64_t actual, int64_t expected, const std::string& what);
void check_near(double actual, double expected, double tolerance, const std::string& what);

struct CheckGroup {
  const char* name;
  void (*run)();
  CheckGroup(const char* n, void (*r)());
};
#define CHECK_GROUP(name)                      \
  static void name();                          \
  static CheckGroup name##_group(#name, name); \
  static void name()

// --- Raw record access

inline uint32_t u32(const void* base, uint32_t offset) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(base) + offset, 4);
  return v;
}
inline int32_t i32(const void* base, uint32_t offset) { return static_cast<int32_t>(u32(base, offset)); }
inline double f64(const void* base, uint32_t offset) {
  double v;
  std::memcpy(&v, static_cast<const uint8_t*>(base) + offset, 8);
  return v;
}
inline float f32(const void* base, uint32_t offset) {
  float v;
  std::memcpy(&v, static_cast<const uint8_t*>(base) + offset, 4);
  return v;
}
inline uint8_t* ptr(const void* base, uint32_t offset) { return reinterpret_cast<uint8_t*>(u32(base, offset)); }
inline void put_f64(void* base, uint32_t offset, double v) { std::memcpy(static_cast<uint8_t*>(base) + offset, &v, 8); }
inline void put_u32(void* base, uint32_t offset, uint32_t v) {
  std::memcpy(static_cast<uint8_t*>(base) + offset, &v, 4);
}

// Byte offsets of the host's layout.
namespace off {
// gauge header
constexpr uint32_t kHeaderName = 4, kHeaderElements = 8, kHeaderMouse = 80, kHeaderCallback = 84;
// element header
constexpr uint32_t kKind = 0, kBitmap = 4, kPosX = 8, kPosY = 12, kOffX = 24, kOffY = 28, kGauge = 32, kChildren = 40,
                   kFailures = 44, kFlags = 48;
// host variable inside an element, and its value
constexpr uint32_t kVarValue = 12;
}  // namespace off

// --- Calling into the module (stdcall, as the host does)

using ElementCallback = double(__stdcall*)(void* element);
using GaugeCallbackFn = void(__stdcall*)(void* header, uint32_t service, uint32_t extra);
using MouseHandlerFn = int32_t(__stdcall*)(int32_t* position, uint32_t flags);
using VoidRoutine = void(__stdcall*)();
using ArgRoutine = void(__stdcall*)(uint32_t);

// --- The host side: its function table, and what the module called

struct Call {
  int entry;  // HostPanels entry
  void* element;
  uint32_t a;
  uint32_t b;
};

struct LoadedModule {
  HMODULE handle = nullptr;
  uint8_t* linkage = nullptr;
  uint8_t* import_table = nullptr;
  void* panels[48] = {};
};

extern std::vector<Call> g_calls;
extern double g_token_values[1024];

// Loads a module, writes this host's table into its ImportTable and runs its
// start routine. Returns false (and records a failure) if anything is missing.
bool load_module(LoadedModule& module, const char* path);
uint8_t* gauge_by_name(const LoadedModule& module, const char* name);
uint8_t* chain_element(uint8_t* gauge_header, uint32_t depth);
uint8_t* root_of(uint8_t* gauge_header);
int gauge_count(const LoadedModule& module);

// Whichever header the host goes through, the seven element-list routines
// hand it the root of the module's first gauge, `first_gauge`; install and
// generate pass their argument on unchanged.
void check_element_list_forwarding(const LoadedModule& module, const char* first_gauge);

// Calls of one host entry since the last clear.
std::vector<Call> calls_of(int entry);

extern LoadedModule g_valdane;
extern LoadedModule g_variant;

// Entries of the host table the module calls.
enum HostEntry {
  kQuery = 24,
  kInstall = 25,
  kInitialize = 26,
  kUpdate = 27,
  kGenerate = 28,
  kDraw = 29,
  kKill = 31,
  kSendEvent = 36,
  kInitVar = 38,
  kReadVar = 40
};
