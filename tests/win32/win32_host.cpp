// Entry point of the Win32 test host: loads the modules named on the command
// line, runs every check group in this one process and prints the tally.
#include "tests/win32/win32_host.h"

#include <cmath>
#include <cstdio>

// Log of the module's calls into the host, in call order. It grows until someone clears it, so a
// test clears it just before the step it wants to observe.
std::vector<Call> g_calls;
// The value handed out for each variable token. It starts at zero, and main does not reset it
// between groups, so a group should set the tokens it depends on.
double g_token_values[1024];
// The module is given the address of the `panels` array inside this object, so the object must
// stay in place for as long as the module can call the host.
LoadedModule g_valdane;
// Stays empty when the variant's file is absent, so a group must test for that before reading
// through it.
LoadedModule g_variant;

namespace {

int passed = 0;
int failed = 0;

// A static inside a function, because CheckGroup objects in other source files register during
// static initialization, in no fixed order between files. The vector is built on first use,
// whichever file comes first.
std::vector<CheckGroup*>& groups() {
  static std::vector<CheckGroup*> all;
  return all;
}

void record(int entry, void* element, uint32_t a, uint32_t b) { g_calls.push_back({entry, element, a, b}); }

// Under stdcall the called function removes its arguments from the stack, so each stub's parameter
// list must match what the module pushes for that entry.
void __stdcall host_query(void* e) { record(kQuery, e, 0, 0); }
void __stdcall host_install(void* e, uint32_t a) { record(kInstall, e, a, 0); }
void __stdcall host_initialize(void* e) { record(kInitialize, e, 0, 0); }
void __stdcall host_update(void* e) { record(kUpdate, e, 0, 0); }
void __stdcall host_generate(void* e, uint32_t a) { record(kGenerate, e, a, 0); }
void __stdcall host_draw(void* e) { record(kDraw, e, 0, 0); }
void __stdcall host_kill(void* e) { record(kKill, e, 0, 0); }
// No element is involved, so the log holds null there, the event in `a` and the value in `b`.
void __stdcall host_send_event(uint32_t event, uint32_t value) { record(kSendEvent, nullptr, event, value); }
// A host variable record: token at 0, value at 12.
void fill_var(void* var) {
  // Tokens index the table directly; 1023 is the last one, and anything above reads as 0.0 instead
  // of running off the array.
  const uint32_t token = u32(var, 0);
  put_f64(var, 12, token < 1024 ? g_token_values[token] : 0.0);
}
// The log's element field holds the variable record here, not an element header, and `a` holds its
// token. The value is filled in at once, so a variable is usable before its first read.
void __stdcall host_init_var(void* var) {
  record(kInitVar, var, u32(var, 0), 0);
  fill_var(var);
}
void __stdcall host_read_var(void* var) {
  record(kReadVar, var, u32(var, 0), 0);
  fill_var(var);
}
// Default for each table slot without a stub of its own. It counts a failure per call and does not
// write to g_calls.
void __stdcall host_never_called() {
  std::printf("FAIL: the module called a host entry it must never call\n");
  ++failed;
}

}  // namespace

CheckGroup::CheckGroup(const char* n, void (*r)()) : name(n), run(r) { groups().push_back(this); }

// Never stops the run: a caller about to use a pointer it has just checked must also test it
// itself.
void check(bool ok, const std::string& what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAIL: %s\n", what.c_str());
  }
}

// The 64-bit parameters hold both int32_t and uint32_t without loss. The same bits read
// differently do not match, though: 0xFFFFFFFF is -1 through i32 and 4294967295 through u32, so
// read a field with the signedness of its expected value.
void check_eq(int64_t actual, int64_t expected, const std::string& what) {
  if (actual == expected) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAIL: %s: got %lld, expected %lld\n", what.c_str(), static_cast<long long>(actual),
                static_cast<long long>(expected));
  }
}

// The equality test lets equal infinities pass, whose difference would be NaN. A NaN result fails
// at any tolerance, because both comparisons are false.
void check_near(double actual, double expected, double tolerance, const std::string& what) {
  const bool ok = actual == expected || std::fabs(actual - expected) <= tolerance;
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAIL: %s: got %.17g, expected %.17g\n", what.c_str(), actual, expected);
  }
}

std::vector<Call> calls_of(int entry) {
  std::vector<Call> out;
  for (const Call& c : g_calls)
    if (c.entry == entry) out.push_back(c);
  return out;
}

bool load_module(LoadedModule& module, const char* path) {
  module.handle = LoadLibraryA(path);
  check(module.handle != nullptr, std::string("LoadLibrary ") + path);
  if (module.handle == nullptr) return false;
  module.linkage = reinterpret_cast<uint8_t*>(GetProcAddress(module.handle, "Linkage"));
  module.import_table = reinterpret_cast<uint8_t*>(GetProcAddress(module.handle, "ImportTable"));
  check(module.linkage != nullptr, std::string(path) + " exports Linkage");
  check(module.import_table != nullptr, std::string(path) + " exports ImportTable");
  if (module.linkage == nullptr || module.import_table == nullptr) return false;

  // Fill the whole table first, then overwrite the entries that have stubs; the other way round
  // would wipe the stubs out.
  for (void*& entry : module.panels) entry = reinterpret_cast<void*>(host_never_called);
  module.panels[kQuery] = reinterpret_cast<void*>(host_query);
  module.panels[kInstall] = reinterpret_cast<void*>(host_install);
  module.panels[kInitialize] = reinterpret_cast<void*>(host_initialize);
  module.panels[kUpdate] = reinterpret_cast<void*>(host_update);
  module.panels[kGenerate] = reinterpret_cast<void*>(host_generate);
  module.panels[kDraw] = reinterpret_cast<void*>(host_draw);
  module.panels[kKill] = reinterpret_cast<void*>(host_kill);
  module.panels[kSendEvent] = reinterpret_cast<void*>(host_send_event);
  module.panels[kInitVar] = reinterpret_cast<void*>(host_init_var);
  module.panels[kReadVar] = reinterpret_cast<void*>(host_read_var);

  // These look at the table as the file ships it, one entry and an all-zero end, so they must run
  // before the write below changes the pointer at offset 4.
  check_eq(u32(module.import_table, 0), 0x0F, "ImportTable entry id");
  check_eq(u32(module.import_table, 4), 0, "ImportTable pointer null as built");
  check_eq(u32(module.import_table, 8), 0, "ImportTable end id");
  check_eq(u32(module.import_table, 12), 0, "ImportTable end pointer");
  put_u32(module.import_table, 4, reinterpret_cast<uint32_t>(module.panels));

  // The start routine is at offset 4 of Linkage. It runs last, when the host's table is complete
  // and the module can already reach it.
  reinterpret_cast<VoidRoutine>(ptr(module.linkage, 4))();
  return true;
}

// Header pointers start at byte 24 and end with a zero: if 24, 28 and 32 are set and 36 is zero,
// the count is 3.
int gauge_count(const LoadedModule& module) {
  int n = 0;
  while (u32(module.linkage, 24 + 4 * n) != 0) ++n;
  return n;
}

// The match is exact, including letter case. A miss is recorded as a failure and gives null, which
// callers such as root_of would read through.
uint8_t* gauge_by_name(const LoadedModule& module, const char* name) {
  for (int i = 0; i < gauge_count(module); ++i) {
    uint8_t* header = ptr(module.linkage, 24 + 4 * i);
    if (std::strcmp(reinterpret_cast<const char*>(ptr(header, off::kHeaderName)), name) == 0) return header;
  }
  check(false, std::string("gauge found by name: ") + name);
  return nullptr;
}

uint8_t* root_of(uint8_t* gauge_header) { return ptr(ptr(gauge_header, off::kHeaderElements), 0); }

void check_element_list_forwarding(const LoadedModule& module, const char* first_gauge) {
  uint8_t* first_root = root_of(gauge_by_name(module, first_gauge));
  // Zero, a small number, the top bit alone and all bits set: a routine that narrowed or altered
  // its argument would fail on at least one.
  const uint32_t args[] = {0, 7, 0x80000000u, 0xFFFFFFFFu};
  for (int i = 0; i < gauge_count(module); ++i) {
    uint8_t* h = ptr(module.linkage, 24 + 4 * i);
    const std::string name = reinterpret_cast<const char*>(ptr(h, off::kHeaderName));
    for (uint32_t arg : args) {
      g_calls.clear();
      // The seven routines fill header offsets 12 to 36 in this order. Those at 16 and 28 take an
      // argument and must be called through ArgRoutine to keep the stack balanced.
      reinterpret_cast<VoidRoutine>(ptr(h, 12))();
      reinterpret_cast<ArgRoutine>(ptr(h, 16))(arg);
      reinterpret_cast<VoidRoutine>(ptr(h, 20))();
      reinterpret_cast<VoidRoutine>(ptr(h, 24))();
      reinterpret_cast<ArgRoutine>(ptr(h, 28))(arg);
      reinterpret_cast<VoidRoutine>(ptr(h, 32))();
      reinterpret_cast<VoidRoutine>(ptr(h, 36))();
      const int entries[] = {kQuery, kInstall, kInitialize, kUpdate, kGenerate, kDraw, kKill};
      // Requiring exactly seven calls catches extra as well as missing ones, and keeps the loop
      // from indexing past the log.
      bool ok = g_calls.size() == 7;
      for (size_t k = 0; ok && k < 7; ++k) {
        ok = g_calls[k].entry == entries[k] && g_calls[k].element == first_root;
        if (entries[k] == kInstall || entries[k] == kGenerate) ok = ok && g_calls[k].a == arg;
      }
      check(ok, name + ": the seven routines forward " + first_gauge + "'s root, argument " + std::to_string(arg));
    }
  }
}

// Follows the first child at each level, so siblings are not reached. Depth 0 is the root; for
// WEP_Gauge, 1 is the first indicator, 2 the second, and 3 gives null because the chain has ended.
uint8_t* chain_element(uint8_t* gauge_header, uint32_t depth) {
  uint8_t* e = root_of(gauge_header);
  for (uint32_t i = 0; i < depth && e != nullptr; ++i) {
    uint8_t* children = ptr(e, off::kChildren);
    e = children ? ptr(children, 0) : nullptr;
  }
  return e;
}

int main(int argc, char** argv) {
  // Unbuffered, so lines already printed survive if the module crashes the process.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc < 2) {
    std::printf("usage: win32_module_host DIST_DIR\n0 passed, 1 failed\n");
    return 2;
  }
  const std::string dist = argv[1];
  const std::string variant = dist + "\\PR_Valdane_WEP.gau";
  const bool valdane_ok = load_module(g_valdane, (dist + "\\Valdane.gau").c_str());
  // The variant is optional: a missing file is no failure, but one that is present and does not
  // load is counted by load_module.
  if (GetFileAttributesA(variant.c_str()) != INVALID_FILE_ATTRIBUTES) load_module(g_variant, variant.c_str());
  if (valdane_ok) {
    for (CheckGroup* group : groups()) {
      std::printf("-- %s\n", group->name);
      // Drops calls logged while loading or by the previous group, so each group starts with an
      // empty log.
      g_calls.clear();
      group->run();
    }
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
