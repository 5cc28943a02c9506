// The variant module as shipped, loaded beside the main module in one process:
// its descriptor, headers and records read as bytes, its icon callbacks and
// element-list routines called through them, its resources, and the absence
// of any state shared with the main module.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "tests/win32/win32_host.h"
#include "valdane_version.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const char* const kVariantGauges[] = {"WEP_Gauge", "TailGear_Lamp", "Pitch_Trim", "Fuel_Level"};

// Element offsets beyond the common header.
constexpr uint32_t kVarToken = 60, kVarValue = 60 + off::kVarValue;
// Offset 112 is an image count in an icon but a table pointer in a needle, so an element's kind
// must be known before this word is read.
constexpr uint32_t kIconMode = 92, kIconCount = 112, kIconCallback = 132;
constexpr uint32_t kNeedleTable = 112, kNeedleCount = 116, kNeedleMaxDeg = 120, kNeedleCallback = 224;
// Strides in bytes from one entry to the next in the mouse, calibration and failure lists; entry i
// starts at stride * i.
constexpr uint32_t kMouseRectSize = 44, kPointSize = 24, kFailureSize = 12;

// Records the failed load as a check and returns false, so that a group can leave before it reads
// through the variant's linkage.
bool variant_loaded() {
  check(g_variant.handle != nullptr, "PR_Valdane_WEP.gau loaded beside Valdane.gau");
  return g_variant.handle != nullptr;
}

// Builds a std::string so that comparisons with the expected names go by content and not by
// address. The header's name pointer must not be null.
std::string name_of(const uint8_t* header) { return reinterpret_cast<const char*>(ptr(header, off::kHeaderName)); }

using Failures = std::vector<std::pair<uint32_t, uint32_t>>;

// The failure list at `list`, as (key, action) pairs up to the all-zero end
// entry; action 0 entries count like any other.
Failures failures(const uint8_t* list) {
  Failures out;
  uint32_t i = 0;
  // A zero key ends the walk, whatever the action is. The stored words 20, 2, x, 10, 0, x, 0, 0, 0
  // give the pairs (20, 2) and (10, 0); the third word x of a real entry is not looked at.
  for (; u32(list, kFailureSize * i) != 0; ++i) {
    out.push_back({u32(list, kFailureSize * i), u32(list, kFailureSize * i + 4)});
  }
  // i now stands on the end entry, whose key is already known to be zero; its other two words must
  // be zero as well.
  check(u32(list, kFailureSize * i + 4) == 0 && u32(list, kFailureSize * i + 8) == 0, "failure list end entry");
  return out;
}

// The expected contents of one element record. Which fields count depends on kind: token and
// count_or_max_deg are compared for kinds 1 and 4, callback for kind 4 and table for kind 1. Each
// table row is x, y and value.
struct Element {
  uint32_t kind, bitmap;
  int32_t x, y, ox, oy;
  uint32_t flags;
  const Failures* failures;  // null: no list
  uint32_t token;
  bool callback;
  uint32_t count_or_max_deg;  // icons: images; needles: degrees per tick
  std::vector<std::vector<double>> table;
};

// The chain lists the root first and then one child per level, so an element's index is its depth.
// The help id is expected in the gauge's first mouse entry.
struct Gauge {
  const char* name;
  uint32_t help;
  std::vector<Element> chain;
};

// Entry order matters, because the lists are compared as vectors: the entry with key 20 must be
// stored before the one with key 10.
const Failures kElectrical2Fuel0 = {{20, 2}, {10, 0}};
const Failures kElectrical0Fuel0 = {{20, 0}, {10, 0}};
const Failures kElectrical2Fuel1 = {{20, 2}, {10, 1}};

// Fuel_Level's calibration repeats its end positions: (81, 187) stands at both 0 and 0.1, and
// (172, 188) at both 115.3 and 115.4. The repeated points are part of the stored table and of its
// count of 5.
const Gauge kGauges[] = {
    {"WEP_Gauge",
     0,
     {{0, 4096, 0, 0, 0, 0, 0x1, nullptr, 0, false, 0, {}},
      {4, 4102, 0, 0, 0, 0, 0x3, &kElectrical2Fuel0, 409, true, 2, {}},
      {4, 4099, 0, 0, 0, 0, 0x3, &kElectrical2Fuel0, 408, false, 2, {}}}},
    {"TailGear_Lamp",
     40980,
     {{0, 4352, 0, 0, 0, 0, 0x1, nullptr, 0, false, 0, {}},
      {4, 4355, 0, 0, 0, 0, 0x3, &kElectrical2Fuel0, 332, true, 2, {}}}},
    {"Pitch_Trim",
     0,
     {{0, 4608, 0, 0, 0, 0, 0x1, nullptr, 0, false, 0, {}},
      {1,
       4611,
       45,
       126,
       10,
       11,
       0x83,
       &kElectrical0Fuel0,
       783,
       false,
       6,
       {{167, 58, 0.35}, {205, 126, 0}, {165, 196, -0.35}}}}},
    {"Fuel_Level",
     43583,
     {{0, 4864, 0, 0, 0, 0, 0x1, &kElectrical2Fuel1, 0, false, 0, {}},
      {1,
       4867,
       126,
       126,
       31,
       6,
       0x83,
       &kElectrical2Fuel1,
       305,
       false,
       3,
       {{81, 187, 0}, {81, 187, 0.1}, {126, 48, 57.7}, {172, 188, 115.3}, {172, 188, 115.4}}}}},
};

// Every element of a module's gauges, root first down each chain.
std::vector<uint8_t*> all_elements(const LoadedModule& module) {
  std::vector<uint8_t*> out;
  // Gauge pointers start at byte 24 of the linkage, 4 bytes each. A null from chain_element ends
  // one gauge's chain; with the chains in kGauges the variant gives 3 + 2 + 2 + 2 = 9 elements.
  for (int i = 0; i < gauge_count(module); ++i) {
    uint8_t* h = ptr(module.linkage, 24 + 4 * i);
    for (uint32_t depth = 0; uint8_t* e = chain_element(h, depth); ++depth) out.push_back(e);
  }
  return out;
}

bool in_image(const LoadedModule& module, uint32_t address) {
  // A module handle is the address where its image is loaded. The word at 0x3C gives the offset of
  // the PE header, and the image size lies 0x50 bytes into that header.
  auto* dos = reinterpret_cast<uint8_t*>(module.handle);
  const uint32_t base = reinterpret_cast<uint32_t>(dos);
  const uint32_t size = u32(dos + u32(dos, 0x3C), 0x50);  // SizeOfImage
  // The lower bound is tested first so that the subtraction cannot wrap; comparing the distance
  // with size also avoids an overflow in base + size.
  return address >= base && address - base < size;
}

// A host table that records update calls with a mark of its own, to tell
// which table a module's routine went through.
void __stdcall marked_update(void* e) { g_calls.push_back({kUpdate, e, 1, 0}); }

}  // namespace

CHECK_GROUP(variant_linkage) {
  if (!variant_loaded()) return;
  const uint8_t* l = g_variant.linkage;
  check_eq(u32(l, 0), 0x13, "variant Linkage module id");
  check(u32(l, 4) != 0 && u32(l, 4) == u32(l, 8), "variant start and stop name the same routine");
  check_eq(u32(l, 12), 0, "variant module flags");
  check_eq(u32(l, 16), 0, "variant priority");
  check_eq(u32(l, 20), 0, "variant version");
  // Start and stop were just compared as the same address, so one call through the stop slot
  // exercises both.
  reinterpret_cast<VoidRoutine>(ptr(l, 8))();
  check(g_calls.empty(), "variant start/stop calls nothing");
  check_eq(gauge_count(g_variant), 4, "variant gauge table holds four gauges");
  for (int i = 0; i < 4; ++i) {
    check(u32(l, 24 + 4 * i) != 0 && name_of(ptr(l, 24 + 4 * i)) == kVariantGauges[i],
          std::string("variant gauge ") + std::to_string(i) + " is " + kVariantGauges[i]);
  }
  // The table must end in a null right after the fourth gauge, at byte 24 + 16 = 40.
  check_eq(u32(l, 24 + 4 * 4), 0, "variant fifth entry null");
}

CHECK_GROUP(variant_headers) {
  if (!variant_loaded()) return;
  uint8_t* first = ptr(g_variant.linkage, 24);
  for (int i = 0; i < gauge_count(g_variant); ++i) {
    uint8_t* h = ptr(g_variant.linkage, 24 + 4 * i);
    const std::string name = name_of(h);
    check_eq(u32(h, 0), 700, name + " version");
    // Seven routine pointers, at 12 to 36, must be the same in each header. For the first gauge
    // this compares the header with itself, so only the test against null tells anything there.
    for (uint32_t o = 12; o <= 36; o += 4) {
      check(u32(h, o) != 0 && u32(h, o) == u32(first, o), name + " shared routine at " + std::to_string(o));
    }
    check_eq(u32(h, 40), 0, name + " reserved");
    check_eq(u32(h, 44), 100, name + " default size");
    for (uint32_t o = 48; o < 80; o += 4) check_eq(u32(h, o), 0, name + " host field " + std::to_string(o));
    check(u32(h, off::kHeaderMouse) != 0, name + " has a mouse list");
    check_eq(u32(h, off::kHeaderCallback), 0, name + " gauge callback null");
    for (uint32_t o = 88; o < 116; o += 4) check_eq(u32(h, o), 0, name + " host field " + std::to_string(o));
    uint8_t* list = ptr(h, off::kHeaderElements);
    // The list is null-terminated, so a second word of zero means exactly one root element.
    check(u32(list, 0) != 0 && u32(list, 4) == 0, name + " element list holds one root");
  }
}

CHECK_GROUP(variant_records) {
  if (!variant_loaded()) return;
  for (const Gauge& g : kGauges) {
    uint8_t* h = gauge_by_name(g_variant, g.name);
    if (!h) continue;
    for (uint32_t depth = 0; depth < g.chain.size(); ++depth) {
      const Element& x = g.chain[depth];
      const std::string at = std::string(g.name) + " depth " + std::to_string(depth) + " ";
      uint8_t* e = chain_element(h, depth);
      if (!e) {
        check(false, at + "present");
        // A missing element also cuts off what hangs below it, so the walk leaves this chain and
        // goes on with the gauge's mouse list.
        break;
      }
      check_eq(u32(e, off::kKind), x.kind, at + "kind");
      check_eq(u32(e, off::kBitmap), x.bitmap, at + "bitmap");
      check_eq(i32(e, off::kPosX), x.x, at + "x");
      check_eq(i32(e, off::kPosY), x.y, at + "y");
      check_eq(i32(e, off::kOffX), x.ox, at + "offset x");
      check_eq(i32(e, off::kOffY), x.oy, at + "offset y");
      // Each element points back to its own header, so a record linked to another gauge fails here
      // even if its other fields match.
      check_eq(u32(e, off::kGauge), reinterpret_cast<uint32_t>(h), at + "names its gauge");
      check_eq(u32(e, off::kFlags), x.flags, at + "image flags");
      for (uint32_t o : {16u, 20u, 36u, 52u, 56u}) check_eq(u32(e, o), 0, at + "host field " + std::to_string(o));
      // An inner element must have exactly one child and the last one none. Together these fix the
      // chain's length and rule out branches that the walk by depth would not visit.
      if (depth + 1 < g.chain.size()) {
        const uint8_t* children = ptr(e, off::kChildren);
        check(children && u32(children, 0) != 0 && u32(children, 4) == 0, at + "one child");
      } else {
        check_eq(u32(e, off::kChildren), 0, at + "no children");
      }
      const uint8_t* list = ptr(e, off::kFailures);
      check_eq(list != nullptr, x.failures != nullptr, at + "failure list present");
      // Contents are compared only when both lists exist; a list on one side only has already
      // failed the check above.
      if (list && x.failures) check(failures(list) == *x.failures, at + "failure list entries");

      if (x.kind == 4) {
        check_eq(u32(e, kVarToken), x.token, at + "icon token");
        check_eq(u32(e, kIconMode), 3, at + "icon mode");
        check_eq(u32(e, kIconCount), x.count_or_max_deg, at + "icon images");
        // Only the presence of the callback is tested here; variant_icon_callbacks calls it and
        // checks what it returns.
        check_eq(u32(e, kIconCallback) != 0, x.callback, at + "icon callback");
      }
      if (x.kind == 1) {
        check_eq(u32(e, kVarToken), x.token, at + "needle token");
        check_eq(u32(e, kNeedleMaxDeg), x.count_or_max_deg, at + "max degrees per tick");
        check_eq(u32(e, kNeedleCallback), 0, at + "needle has no callback");
        check_eq(u32(e, kNeedleCount), x.table.size(), at + "calibration count");
        const uint8_t* table = ptr(e, kNeedleTable);
        check(table != nullptr, at + "calibration table");
        // The loop runs over the expected points and is skipped when the table pointer is null, so
        // a missing table is reported without being read.
        for (uint32_t i = 0; table && i < x.table.size(); ++i) {
          const std::string point = at + "point " + std::to_string(i);
          // A point is two 32-bit integers followed by two doubles, 24 bytes in all. Point 2
          // therefore starts at byte 48, with its value at 56 and its angle at 64. The tolerance
          // of 0 demands the exact stored double.
          check_eq(i32(table, kPointSize * i), static_cast<int32_t>(x.table[i][0]), point + " x");
          check_eq(i32(table, kPointSize * i + 4), static_cast<int32_t>(x.table[i][1]), point + " y");
          check_near(f64(table, kPointSize * i + 8), x.table[i][2], 0, point + " value");
          check_near(f64(table, kPointSize * i + 16), 0, 0, point + " angle");
        }
      }
    }

    const uint8_t* m = ptr(h, off::kHeaderMouse);
    // A gauge's mouse list has three entries of these kinds, at bytes 0, 44 and 88. Only the first
    // may carry a help id, such as 40980 for TailGear_Lamp.
    const uint32_t kinds[] = {1, 3, 0};
    for (uint32_t i = 0; i < 3; ++i) {
      const uint8_t* r = m + kMouseRectSize * i;
      const std::string at = std::string(g.name) + " mouse entry " + std::to_string(i) + " ";
      check_eq(u32(r, 0), kinds[i], at + "kind");
      for (uint32_t o = 4; o < 20; o += 4) check_eq(i32(r, o), 0, at + "box");
      check_eq(i32(r, 20), -1, at + "cursor");
      check_eq(u32(r, 24), i == 0 ? g.help : 0, at + "help id");
      for (uint32_t o = 28; o < 44; o += 4) check_eq(u32(r, o), 0, at + "field " + std::to_string(o));
    }
  }

  // Lists the gauges share are one list.
  uint8_t* wep = gauge_by_name(g_variant, "WEP_Gauge");
  uint8_t* fuel = gauge_by_name(g_variant, "Fuel_Level");
  if (wep && fuel) {
    // This compares addresses: two separate lists with equal entries would pass the checks above
    // but fail here.
    check(u32(chain_element(wep, 1), off::kFailures) == u32(chain_element(wep, 2), off::kFailures),
          "WEP indicators share one failure list");
    check(u32(root_of(fuel), off::kFailures) == u32(chain_element(fuel, 1), off::kFailures),
          "Fuel_Level elements share one failure list");
  }
}

CHECK_GROUP(variant_icon_callbacks) {
  if (!variant_loaded()) return;
  struct Case {
    const char* gauge;
    double value, expected;
  };
  // The cases sit on both sides of each limit: 279.99 gives image 0 and 280 gives 1; 16382 gives 0
  // and 16383 gives 1. Large negative values give 0, so the sign counts, and NaN gives 0 as well.
  const Case cases[] = {
      {"WEP_Gauge", 0, 0},         {"WEP_Gauge", 279.99, 0},    {"WEP_Gauge", 280, 1},
      {"WEP_Gauge", 281, 1},       {"WEP_Gauge", 10000, 1},     {"WEP_Gauge", -280, 0},
      {"WEP_Gauge", kNaN, 0},      {"WEP_Gauge", kInf, 1},      {"WEP_Gauge", -kInf, 0},
      {"TailGear_Lamp", 0, 0},     {"TailGear_Lamp", 10000, 0}, {"TailGear_Lamp", 16382, 0},
      {"TailGear_Lamp", 16383, 1}, {"TailGear_Lamp", 16384, 1}, {"TailGear_Lamp", -16384, 0},
      {"TailGear_Lamp", kNaN, 0},  {"TailGear_Lamp", kInf, 1},  {"TailGear_Lamp", -kInf, 0},
  };
  for (const Case& c : cases) {
    uint8_t* h = gauge_by_name(g_variant, c.gauge);
    if (!h) continue;
    // Depth 1 is the icon with a callback in both gauges; WEP_Gauge's second icon, at depth 2, has
    // none to call.
    uint8_t* icon = chain_element(h, 1);
    const uint32_t flags = u32(icon, off::kFlags);
    // The callback receives nothing but the element, so the test value goes into the record first.
    // Each case overwrites the one before, so no reset is needed between them.
    put_f64(icon, kVarValue, c.value);
    const double image = reinterpret_cast<ElementCallback>(ptr(icon, kIconCallback))(icon);
    check_near(image, c.expected, 0, std::string(c.gauge) + " icon at " + std::to_string(c.value));
    check_eq(u32(icon, off::kFlags), flags, std::string(c.gauge) + " icon flags untouched");
  }
  check(g_calls.empty(), "icon callbacks call no host operation");
}

// Fuel_Level's header included: it too hands the host WEP_Gauge's root.
CHECK_GROUP(variant_element_list_forwarding) {
  if (variant_loaded()) check_element_list_forwarding(g_variant, "WEP_Gauge");
}

// Each module carries its own frame: its own import table, its own routines,
// its own records. What the host writes into one is never seen by the other.
CHECK_GROUP(modules_share_no_state) {
  if (!variant_loaded()) return;
  check(g_valdane.handle != g_variant.handle, "two module handles");
  check(g_valdane.import_table != g_variant.import_table, "two import tables");
  check_eq(u32(g_valdane.import_table, 4), reinterpret_cast<uint32_t>(g_valdane.panels),
           "Valdane's import table holds the table written for it");
  check_eq(u32(g_variant.import_table, 4), reinterpret_cast<uint32_t>(g_variant.panels),
           "the variant's import table holds the table written for it");
  // Different addresses alone would not show whose memory the tables are in, so each must also
  // fall inside the image of its own module.
  check(in_image(g_valdane, reinterpret_cast<uint32_t>(g_valdane.import_table)) &&
            in_image(g_variant, reinterpret_cast<uint32_t>(g_variant.import_table)),
        "each import table lies in its own module");

  // Start/stop and the seven element-list routines: one copy per module.
  const uint8_t* valdane_header = ptr(g_valdane.linkage, 24);
  const uint8_t* variant_header = ptr(g_variant.linkage, 24);
  check(u32(g_valdane.linkage, 4) != u32(g_variant.linkage, 4), "start routines differ");
  for (uint32_t o = 12; o <= 36; o += 4) {
    check(u32(valdane_header, o) != u32(variant_header, o) && in_image(g_valdane, u32(valdane_header, o)) &&
              in_image(g_variant, u32(variant_header, o)),
          "element-list routine at " + std::to_string(o) + " is each module's own");
  }

  // A host table written into the variant reaches the variant's routines only.
  void* marked[48];
  // The copy keeps the other host entries working and changes only the update slot. The array must
  // have room for every entry of panels.
  std::copy(std::begin(g_variant.panels), std::end(g_variant.panels), marked);
  marked[kUpdate] = reinterpret_cast<void*>(marked_update);
  put_u32(g_variant.import_table, 4, reinterpret_cast<uint32_t>(marked));
  g_calls.clear();
  // The routine at byte 24 is called in Valdane first and then in the variant, and the log is
  // checked in that order. A mark of 0 shows the ordinary table and 1 the marked one; the elements
  // must be the roots of each module's first gauge.
  reinterpret_cast<VoidRoutine>(ptr(valdane_header, 24))();
  reinterpret_cast<VoidRoutine>(ptr(variant_header, 24))();
  check(g_calls.size() == 2 && g_calls[0].a == 0 && g_calls[0].element == root_of(ptr(g_valdane.linkage, 24)) &&
            g_calls[1].a == 1 && g_calls[1].element == root_of(ptr(g_variant.linkage, 24)),
        "each module's update goes through the table written into its own import table");
  // The marked table is a local array, so the variant must be pointed back to its lasting table
  // before this group returns.
  put_u32(g_variant.import_table, 4, reinterpret_cast<uint32_t>(g_variant.panels));
  check_eq(u32(g_valdane.import_table, 4), reinterpret_cast<uint32_t>(g_valdane.panels),
           "Valdane's import table untouched");

  // Hiding every element of one module hides nothing in the other.
  const std::vector<uint8_t*> valdane_elements = all_elements(g_valdane);
  const std::vector<uint8_t*> variant_elements = all_elements(g_variant);
  // The flags are saved whole because some elements may already have the 0x40000000 bit set, as
  // Valdane's warning lamp lenses do when stored. Clearing the bit afterwards would leave those
  // shown.
  std::vector<uint32_t> valdane_flags, variant_flags;
  for (uint8_t* e : valdane_elements) valdane_flags.push_back(u32(e, off::kFlags));
  for (uint8_t* e : variant_elements) variant_flags.push_back(u32(e, off::kFlags));
  for (uint8_t* e : variant_elements) put_u32(e, off::kFlags, u32(e, off::kFlags) | 0x40000000u);
  bool valdane_same = true;
  for (size_t i = 0; i < valdane_elements.size(); ++i)
    valdane_same = valdane_same && u32(valdane_elements[i], off::kFlags) == valdane_flags[i];
  check(valdane_same, "hiding the variant's elements leaves Valdane's flags as they were");
  // The variant gets its flags back before the second half, which compares them with these same
  // saved values while Valdane's elements are hidden.
  for (size_t i = 0; i < variant_elements.size(); ++i) put_u32(variant_elements[i], off::kFlags, variant_flags[i]);
  for (uint8_t* e : valdane_elements) put_u32(e, off::kFlags, u32(e, off::kFlags) | 0x40000000u);
  bool variant_same = true;
  for (size_t i = 0; i < variant_elements.size(); ++i)
    variant_same = variant_same && u32(variant_elements[i], off::kFlags) == variant_flags[i];
  check(variant_same, "hiding Valdane's elements leaves the variant's flags as they were");
  for (size_t i = 0; i < valdane_elements.size(); ++i) put_u32(valdane_elements[i], off::kFlags, valdane_flags[i]);
}

namespace {

// A string of the module's version resource, in the language and code page
// its translation table names first; empty if missing.
std::string version_string(HMODULE module, const char* key, VS_FIXEDFILEINFO* fixed) {
  char path[MAX_PATH];
  if (GetModuleFileNameA(module, path, sizeof path) == 0) return "";
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  if (size == 0) return "";
  std::vector<uint8_t> info(size);
  if (!GetFileVersionInfoA(path, 0, size, info.data())) return "";
  void* value = nullptr;
  UINT length = 0;
  // The fixed block is copied before the string lookups, so a caller can get it even when the
  // requested string is missing. A null argument skips it.
  if (fixed && VerQueryValueA(info.data(), "\\", &value, &length) && length >= sizeof *fixed)
    std::memcpy(fixed, value, sizeof *fixed);
  // A translation entry is two 16-bit words, language and code page, so fewer than 4 bytes cannot
  // be used.
  if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", &value, &length) || length < 4) return "";
  const WORD* translation = static_cast<const WORD*>(value);
  char query[96];
  // The two words become eight hex digits in the query: language 0x0409 with code page 0x04B0
  // gives 040904B0 as the block name.
  std::snprintf(query, sizeof query, "\\StringFileInfo\\%04X%04X\\%s", translation[0], translation[1], key);
  if (!VerQueryValueA(info.data(), query, &value, &length) || length == 0) return "";
  // The value points into info, which is freed on return; the conversion to std::string copies the
  // text first.
  return static_cast<const char*>(value);
}

void check_version(HMODULE module, const std::string& name, const char* description) {
  // Zeroed so that a missing version resource fails the signature check below instead of comparing
  // leftover memory. The FileDescription lookup fills it, so that call must come before the
  // numeric checks.
  VS_FIXEDFILEINFO fixed{};
  check(version_string(module, "FileDescription", &fixed) == description,
        name + " FileDescription \"" + description + "\"");
  // The project's version, as the build hands it to every resource script.
  const std::string version = VALDANE_VERSION_STRING;
  // The fixed block packs two 16-bit numbers into each word: a version 1.2.3 would give 0x00010002
  // here and 0x00030000 for the patch word.
  const uint32_t major_minor = VALDANE_VERSION_MAJOR << 16 | VALDANE_VERSION_MINOR;
  const uint32_t patch_build = VALDANE_VERSION_PATCH << 16;
  check(version_string(module, "FileVersion", nullptr) == version, name + " FileVersion \"" + version + "\"");
  check(version_string(module, "ProductVersion", nullptr) == version, name + " ProductVersion \"" + version + "\"");
  check_eq(fixed.dwSignature, 0xFEEF04BD, name + " fixed version info");
  check_eq(fixed.dwFileVersionMS, major_minor, name + " file version major.minor");
  check_eq(fixed.dwFileVersionLS, patch_build, name + " file version patch.0");
  check_eq(fixed.dwProductVersionMS, major_minor, name + " product version major.minor");
  check_eq(fixed.dwProductVersionLS, patch_build, name + " product version patch.0");
}

BOOL CALLBACK collect_id(HMODULE, LPCSTR, LPSTR name, LONG_PTR out) {
  // A resource named by a string instead of a number is recorded as 0xFFFFFFFF, which matches no
  // expected id, so an extra named bitmap makes the list comparison fail.
  reinterpret_cast<std::vector<uint32_t>*>(out)->push_back(
      IS_INTRESOURCE(name) ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name)) : 0xFFFFFFFFu);
  return TRUE;
}

BOOL CALLBACK collect_language(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR out) {
  reinterpret_cast<std::vector<uint32_t>*>(out)->push_back(language);
  return TRUE;
}

}  // namespace

CHECK_GROUP(version_resources) {
  check_version(g_valdane.handle, "Valdane", "CFS Gauge Set");
  if (variant_loaded()) check_version(g_variant.handle, "PR_Valdane_WEP", "Pitch");
}

// Of the bitmaps its elements name, the variant carries exactly three: 8-bit
// uncompressed device-independent bitmaps with a 40-byte header and their own
// 256-entry palette, in US English.
CHECK_GROUP(variant_bitmaps) {
  if (!variant_loaded()) return;
  struct Bitmap {
    uint32_t id;
    int32_t width, height;
  };
  const Bitmap expected[] = {{4608, 251, 251}, {4611, 180, 23}, {4867, 125, 13}};

  std::vector<uint32_t> ids;
  EnumResourceNamesA(g_variant.handle, RT_BITMAP, collect_id, reinterpret_cast<LONG_PTR>(&ids));
  // Sorted so that the comparison depends on which ids exist and not on the order in which they
  // are enumerated.
  std::sort(ids.begin(), ids.end());
  check(ids == std::vector<uint32_t>{4608, 4611, 4867}, "bitmap resources are exactly 4608, 4611 and 4867");

  const WORD us_english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  for (const Bitmap& b : expected) {
    const std::string at = "bitmap " + std::to_string(b.id) + " ";
    std::vector<uint32_t> languages;
    EnumResourceLanguagesA(g_variant.handle, RT_BITMAP, MAKEINTRESOURCEA(b.id), collect_language,
                           reinterpret_cast<LONG_PTR>(&languages));
    // 1033 is 0x0409, the value of us_english. The list must hold it alone, so a second language
    // version of the same bitmap fails.
    check(languages == std::vector<uint32_t>{1033}, at + "only in language 1033");
    HRSRC found = FindResourceExA(g_variant.handle, RT_BITMAP, MAKEINTRESOURCEA(b.id), us_english);
    check(found != nullptr, at + "found in US English");
    if (!found) continue;
    const uint8_t* dib = static_cast<const uint8_t*>(LockResource(LoadResource(g_variant.handle, found)));
    const uint32_t size = SizeofResource(g_variant.handle, found);
    // The header fields below reach up to byte 36, so a resource shorter than the 40-byte header
    // is reported and skipped before any of them is read.
    if (!dib || size < 40) {
      check(false, at + "readable");
      continue;
    }
    check_eq(u32(dib, 0), 40, at + "information header size");
    check_eq(i32(dib, 4), b.width, at + "width");
    // A bitmap stored top-down has a negative height, so only the size is compared and either row
    // order passes.
    check_eq(std::abs(i32(dib, 8)), b.height, at + "height");
    // The word at byte 12 holds two 16-bit fields: planes in the low half and bits per pixel in
    // the high half, together 0x00080001.
    check_eq(u32(dib, 12) & 0xFFFF, 1, at + "planes");
    check_eq(u32(dib, 12) >> 16, 8, at + "bits per pixel");
    check_eq(u32(dib, 16), 0, at + "uncompressed (BI_RGB)");
    // For an 8-bit bitmap a colour count of 0 means the full 256, so both spellings describe the
    // same palette.
    check(u32(dib, 32) == 0 || u32(dib, 32) == 256, at + "palette of 256 entries");
    // Rows are padded to a multiple of 4 bytes. Bitmap 4867 is 125 wide, so a row takes 128 bytes
    // and the whole resource 40 + 1024 + 128 * 13 = 2728.
    const uint32_t stride = (static_cast<uint32_t>(b.width) + 3) & ~3u;
    check_eq(size, 40 + 256 * 4 + stride * static_cast<uint32_t>(b.height), at + "header, palette and pixels");
  }

  // Every other id that an element names, and the second image of each icon,
  // stays without a resource.
  for (uint8_t* e : all_elements(g_variant)) {
    std::vector<uint32_t> named = {u32(e, off::kBitmap)};
    // Only icons hold an image count at this offset; in a needle the same word is the table
    // pointer and would make a huge loop bound. An icon's images have consecutive ids, so 4102
    // with a count of 2 names 4102 and 4103.
    if (u32(e, off::kKind) == 4)
      for (uint32_t k = 1; k < u32(e, kIconCount); ++k) named.push_back(u32(e, off::kBitmap) + k);
    for (uint32_t id : named) {
      const bool carried = id == 4608 || id == 4611 || id == 4867;
      // The lookup must succeed for the three carried ids and fail for the others, so a bitmap
      // that is added or dropped shows up either way.
      check_eq(FindResourceA(g_variant.handle, MAKEINTRESOURCEA(id), RT_BITMAP) != nullptr, carried,
               "bitmap " + std::to_string(id) + (carried ? " carried" : " not carried"));
    }
  }
}
