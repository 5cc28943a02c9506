// Byte offsets of the element kinds, mouse areas and lists beyond the common
// header, and checks that read records through them: element headers,
// failure lists, calibration tables and mouse lists, each against rows that
// read like the gauges' tables.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/win32/win32_host.h"

namespace off {
// static image: the host's record of the drawn bitmap
constexpr uint32_t kStaticImage = 60;
// icon
constexpr uint32_t kIconVar = 60, kIconMode = 92, kIconImageCount = 112, kIconCallback = 132;
// slider
constexpr uint32_t kSliderXVar = 60, kSliderXScale = 92, kSliderXUnused = 100, kSliderYVar = 104, kSliderYScale = 136,
                   kSliderYUnused = 144;
// needle
constexpr uint32_t kNeedleVar = 60, kNeedleCalibration = 112, kNeedleCalibrationCount = 116, kNeedleMaxDeg = 120,
                   kNeedleCallback = 224;
// moving image
constexpr uint32_t kMovingXVar = 60, kMovingXMin = 92, kMovingXMax = 100, kMovingYVar = 112, kMovingYMin = 144,
                   kMovingYMax = 152, kMovingXCallback = 244, kMovingYCallback = 248;
// sprite
constexpr uint32_t kSpriteXVar = 60, kSpriteXScale = 92, kSpriteYVar = 100, kSpriteYScale = 132, kSpriteRotVar = 140,
                   kSpriteRotScale = 172, kSpriteTextureX = 180, kSpriteTextureY = 184, kSpriteXCallback = 316,
                   kSpriteYCallback = 320, kSpriteRotCallback = 324;
// mouse area, one entry of a list
constexpr uint32_t kMouseSize = 44, kMouseKind = 0, kMouseX = 4, kMouseY = 8, kMouseW = 12, kMouseH = 16,
                   kMouseCursor = 20, kMouseHelp = 24, kMouseFlags = 28, kMouseEvent = 32, kMouseHandler = 36,
                   kMouseReserved = 40;
// failure entry and calibration point
constexpr uint32_t kFailureSize = 12, kPointSize = 24;
}  // namespace off

// Expected values for the header fields that each element kind shares. Positions and offsets are
// signed because they are read back with i32, while kind, bitmap and flags are compared unsigned.
// The gauge, the failure list and the presence of a child go to check_element separately, since
// they are known only once the module is loaded.
struct ElementRow {
  uint32_t kind;
  uint32_t bitmap;
  int32_t x, y, offset_x, offset_y;
  uint32_t flags;
};

// Addresses are compared as 32-bit numbers, so this holds only in a 32-bit process sharing the
// module's address space. Pass null as `failures` to require that the element has no failure list.
inline void check_element(const uint8_t* e, const ElementRow& row, const uint8_t* gauge, const uint8_t* failures,
                          bool has_child, const std::string& what) {
  check(e != nullptr, what + " present");
  // check only counts the failure and returns, so without this exit the reads below would go
  // through a null pointer.
  if (e == nullptr) return;
  check_eq(u32(e, off::kKind), row.kind, what + " kind");
  check_eq(u32(e, off::kBitmap), row.bitmap, what + " bitmap");
  check_eq(i32(e, off::kPosX), row.x, what + " x");
  check_eq(i32(e, off::kPosY), row.y, what + " y");
  check_eq(i32(e, off::kOffX), row.offset_x, what + " offset x");
  check_eq(i32(e, off::kOffY), row.offset_y, what + " offset y");
  check_eq(u32(e, off::kFlags), row.flags, what + " image flags");
  check_eq(u32(e, off::kGauge), reinterpret_cast<uint32_t>(gauge), what + " names its gauge");
  check_eq(u32(e, off::kFailures), reinterpret_cast<uint32_t>(failures), what + " failure list");
  // Offsets 36, 52 and 56 fill the gaps between the named header fields, up to byte 60 where the
  // kind's own fields begin. They must still be zero when this runs.
  check_eq(u32(e, 36), 0, what + " host pointer");
  check_eq(u32(e, 52), 0, what + " host field");
  check_eq(u32(e, 56), 0, what + " reserved");
  const uint8_t* children = ptr(e, off::kChildren);
  if (has_child) {
    // A child list is an array of 4-byte pointers closed by a null one, so exactly one child means
    // slot 0 is set and slot 1, at byte 4, is zero. The null test comes first so that a missing
    // list fails the check instead of being read. An element without children must have a null
    // list pointer; a pointer to an empty list fails.
    check(children != nullptr && u32(children, 0) != 0 && u32(children, 4) == 0, what + " has one child");
  } else {
    check(children == nullptr, what + " has no children");
  }
}

using FailureRows = std::vector<std::pair<uint32_t, uint32_t>>;  // (key, action)

// A list present, holding these entries and then the all-zero end entry.
inline void check_failures(const uint8_t* list, const FailureRows& rows, const std::string& what) {
  check(list != nullptr, what + " failure list present");
  if (list == nullptr) return;
  // Runs one step past the rows to reach the end entry. With two rows it reads bytes 0, 12 and 24,
  // and the entry at 24 must be all zero. With no rows, the first entry must already be the end.
  for (uint32_t i = 0; i <= rows.size(); ++i) {
    const uint32_t o = off::kFailureSize * i;
    const std::string entry = what + " failure entry " + std::to_string(i);
    // The index test keeps rows[i] from being read on the extra, last step.
    check_eq(u32(list, o), i < rows.size() ? rows[i].first : 0, entry + " key");
    check_eq(u32(list, o + 4), i < rows.size() ? rows[i].second : 0, entry + " action");
    check_eq(u32(list, o + 8), 0, entry + " reserved");
  }
}

// Expected pixel position and variable value of one calibration point. The record's fourth field,
// an angle at byte 16, has no place here because it is expected to be zero.
struct PointRow {
  int32_t x, y;
  double value;
};

// Unlike a failure list, this table is measured by a count stored in the needle, so the count is
// compared first and no end entry is looked for.
inline void check_calibration(const uint8_t* needle, const std::vector<PointRow>& rows, const std::string& what) {
  check_eq(u32(needle, off::kNeedleCalibrationCount), rows.size(), what + " calibration count");
  const uint8_t* table = ptr(needle, off::kNeedleCalibration);
  check(table != nullptr, what + " calibration table");
  if (table == nullptr) return;
  for (uint32_t i = 0; i < rows.size(); ++i) {
    const uint32_t o = off::kPointSize * i;
    const std::string point = what + " point " + std::to_string(i);
    check_eq(i32(table, o), rows[i].x, point + " x");
    check_eq(i32(table, o + 4), rows[i].y, point + " y");
    // A tolerance of 0 demands the very same double, so a row should be written with the same
    // literal as the gauge's table, such as 0.35.
    check_near(f64(table, o + 8), rows[i].value, 0, point + " value");
    check_near(f64(table, o + 16), 0, 0, point + " angle");
  }
}

// Expected fields of one 44-byte mouse entry. The handler is reduced to present or absent, because
// its address lies inside the module and is not known to the test.
struct MouseRow {
  uint32_t kind;
  int32_t x, y, width, height, cursor;
  uint32_t help, flags, event;
  bool has_handler;
};

// A plain area of kind 1: cursor -1, no flags, no event and no handler. Areas that react to clicks
// need a full MouseRow.
inline MouseRow region_row(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t help = 0) {
  return {1, x, y, w, h, -1, help, 0, 0, false};
}
// Kind 3 closes a region and kind 0 closes the list. Both still carry cursor -1, so neither is an
// all-zero entry like the one that ends a failure list.
inline MouseRow end_region_row() { return {3, 0, 0, 0, 0, -1, 0, 0, 0, false}; }
inline MouseRow end_list_row() { return {0, 0, 0, 0, 0, -1, 0, 0, 0, false}; }

// Entry 2 lies 88 bytes into the list. The index is not checked against the list's length, so
// callers must stay within it.
inline uint8_t* mouse_entry(uint8_t* gauge_header, uint32_t index) {
  return ptr(gauge_header, off::kHeaderMouse) + off::kMouseSize * index;
}

// The gauge's whole mouse list, in order, up to and including its end.
inline void check_mouse_list(uint8_t* gauge_header, const std::vector<MouseRow>& rows, const std::string& what) {
  // Only the given rows are compared, and no end is added for the caller, so `rows` must finish
  // with end_list_row() for the list's end to be checked.
  for (uint32_t i = 0; i < rows.size(); ++i) {
    const uint8_t* m = mouse_entry(gauge_header, i);
    const MouseRow& r = rows[i];
    const std::string entry = what + " mouse entry " + std::to_string(i);
    check_eq(u32(m, off::kMouseKind), r.kind, entry + " kind");
    check_eq(i32(m, off::kMouseX), r.x, entry + " box x");
    check_eq(i32(m, off::kMouseY), r.y, entry + " box y");
    check_eq(i32(m, off::kMouseW), r.width, entry + " box width");
    check_eq(i32(m, off::kMouseH), r.height, entry + " box height");
    check_eq(i32(m, off::kMouseCursor), r.cursor, entry + " cursor");
    check_eq(u32(m, off::kMouseHelp), r.help, entry + " help id");
    check_eq(u32(m, off::kMouseFlags), r.flags, entry + " mouse flags");
    check_eq(u32(m, off::kMouseEvent), r.event, entry + " event");
    check_eq(u32(m, off::kMouseHandler) != 0, r.has_handler, entry + " handler");
    check_eq(u32(m, off::kMouseReserved), 0, entry + " reserved");
  }
}

// Calls an area's handler as the host does (stdcall), with a cursor position
// and the area's flags, neither of which the handlers read.
inline int32_t click_area(uint8_t* area) {
  int32_t position[2] = {1, 1};
  // The address is taken from the record and called as it stands, so the area must have a handler.
  return reinterpret_cast<MouseHandlerFn>(ptr(area, off::kMouseHandler))(position, u32(area, off::kMouseFlags));
}

// The offset differs by element kind, for example 132 for an icon and 224 for a needle, and must
// match the element passed. The callback gets the element itself and can read its variable from
// there.
inline double call_element(uint8_t* element, uint32_t callback_offset) {
  return reinterpret_cast<ElementCallback>(ptr(element, callback_offset))(element);
}

// Sets the variable at `var_offset` as the host would, then calls the
// callback at `callback_offset`.
inline double call_with(uint8_t* element, uint32_t var_offset, uint32_t callback_offset, double value) {
  // `var_offset` is the start of the variable record and the value sits 12 bytes in: for an icon,
  // 60 + 12 = 72. The store must come before the call because the callback reads the value from
  // the element. It stays there afterwards.
  put_f64(element, var_offset + off::kVarValue, value);
  return call_element(element, callback_offset);
}

// The callback returns nothing, so a test sees its effect in the module's records or in g_calls.
inline void call_gauge(uint8_t* gauge_header, uint32_t service) {
  reinterpret_cast<GaugeCallbackFn>(ptr(gauge_header, off::kHeaderCallback))(gauge_header, service, 0);
}

// Read at run time because the address depends on where the module was loaded. It takes
// Accelerometer's callback as the reference, so g_valdane must be loaded first, and the result can
// be compared only with headers of that same module.
inline uint32_t default_gauge_callback_address() {
  return u32(gauge_by_name(g_valdane, "Accelerometer"), off::kHeaderCallback);
}
