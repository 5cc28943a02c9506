// Airspeed, accelerometer and vertical speed in the shipped module: records
// at their offsets and the needle callbacks called through them.
#include <cmath>
#include <limits>

#include "tests/win32/record_checks.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Each gauge is a face with one needle below it.
constexpr uint32_t kNeedleDepth = 1;

// Expected values for one gauge: the rows of both elements, then the needle's token and degree
// limit, and the id in the mouse list's first region row, which is 0 for the accelerometer.
struct Needle {
  const char* gauge;
  ElementRow face, needle;
  uint32_t token, max_deg, help;
  std::vector<PointRow> calibration;  // empty: the needle has none
};

// The VSI table runs from -4000 to 4000 with zero at y 139, the needle's own y. Its spacing is
// uneven: 0 to 500 moves 77 pixels in y and 500 to 1000 only 38, so the points cannot be replaced
// by a single scale.
const Needle kNeedles[] = {
    {"Airspeed", {0, 125, 0, 0, 0, 0, 0x4001}, {1, 130, 139, 139, 56, 8, 0x4003}, 61, 0, 40963, {}},
    {"Accelerometer",
     {0, 330, 0, 0, 0, 0, 0x4001},
     {1, 335, 138, 138, 56, 10, 0x4003},
     351,
     6,
     0,
     {{227, 227, -5}, {22, 186, 0}, {138, 12, 5}, {254, 186, 10}}},
    {"VSI",
     {0, 200, 0, 0, 0, 0, 0x4001},
     {1, 205, 139, 139, 54, 8, 0x4003},
     65,
     6,
     40991,
     {{253, 199, -4000},
      {222, 238, -3000},
      {170, 263, -2000},
      {82, 254, -1000},
      {36, 216, -500},
      {10, 139, 0},
      {36, 62, 500},
      {82, 24, 1000},
      {170, 14, 2000},
      {222, 40, 3000},
      {253, 79, 4000}}},
};

double call_needle(uint8_t* needle, double value) {
  return call_with(needle, off::kNeedleVar, off::kNeedleCallback, value);
}

}  // namespace

CHECK_GROUP(flight_basic_records) {
  for (const Needle& n : kNeedles) {
    const std::string g = n.gauge;
    uint8_t* h = gauge_by_name(g_valdane, n.gauge);
    if (!h) continue;
    uint8_t* face = root_of(h);
    uint8_t* needle = chain_element(h, kNeedleDepth);
    // Face and needle are each given their own list pointer as the expected one, which leaves the
    // lists themselves open; they are checked gauge by gauge after the loop.
    check_element(face, n.face, h, ptr(face, off::kFailures), true, g + " face");
    check_element(needle, n.needle, h, ptr(needle, off::kFailures), false, g + " needle");
    check_eq(u32(needle, off::kNeedleVar), n.token, g + " token");
    check_eq(u32(needle, off::kNeedleMaxDeg), n.max_deg, g + " max degrees per tick");
    check(u32(needle, off::kNeedleCallback) != 0, g + " needle callback");
    if (n.calibration.empty()) {
      check_eq(u32(needle, off::kNeedleCalibrationCount), 0, g + " calibration count");
      // Count and pointer must both be empty, so neither can be left behind without the other.
      check(ptr(needle, off::kNeedleCalibration) == nullptr, g + " has no calibration table");
    } else {
      check_calibration(needle, n.calibration, g);
    }
    check_eq(u32(h, off::kHeaderCallback), default_gauge_callback_address(), g + " names the default gauge callback");
    check_mouse_list(h, {region_row(0, 0, 0, 0, n.help), end_region_row(), end_list_row()}, g);
  }

  uint8_t* airspeed = gauge_by_name(g_valdane, "Airspeed");
  check(ptr(root_of(airspeed), off::kFailures) == nullptr, "Airspeed face has no failure list");
  check_failures(ptr(chain_element(airspeed, kNeedleDepth), off::kFailures), {{6, 1}, {3, 1}}, "Airspeed needle");
  uint8_t* vsi = gauge_by_name(g_valdane, "VSI");
  check_failures(ptr(root_of(vsi), off::kFailures), {{19, 1}, {3, 1}}, "VSI face");
  // Compares addresses, not contents: face and needle have to use the same list, so the content
  // check above holds for both.
  check(u32(root_of(vsi), off::kFailures) == u32(chain_element(vsi, kNeedleDepth), off::kFailures),
        "VSI shares its list");
  // An empty list is expected here, whereas the airspeed face must have no list pointer at all.
  check_failures(ptr(root_of(gauge_by_name(g_valdane, "Accelerometer")), off::kFailures), {}, "Accelerometer face");
}

CHECK_GROUP(flight_basic_callbacks) {
  struct Case {
    const char* gauge;
    double value, expected;
  };
  // Airspeed stays within 95..725 and is not linear: 260 lies halfway between 250 and 270 and
  // gives 403.5, midway between 385 and 422. The accelerometer is value / 617 clamped to -5..10,
  // so -3085 gives -5. VSI is value x 0.797194 clamped to 4000 either way: 6000 would give
  // 4783.164 and stops at 4000. Not a number gives the lower limit in all three.
  const Case cases[] = {
      {"Airspeed", 0, 95},         {"Airspeed", -10, 95},        {"Airspeed", kNaN, 95},
      {"Airspeed", 50, 100},       {"Airspeed", 100, 150},       {"Airspeed", 250, 385},
      {"Airspeed", 260, 403.5},    {"Airspeed", 270, 422},       {"Airspeed", 290, 454},
      {"Airspeed", 450, 675},      {"Airspeed", 500, 725},       {"Airspeed", 600, 725},
      {"Airspeed", kInf, 725},     {"Accelerometer", 617, 1},    {"Accelerometer", 6170, 10},
      {"Accelerometer", 7000, 10}, {"Accelerometer", -3085, -5}, {"Accelerometer", -4000, -5},
      {"Accelerometer", kNaN, -5}, {"VSI", 1000, 797.194},       {"VSI", 6000, 4000},
      {"VSI", -6000, -4000},       {"VSI", kNaN, -4000},         {"VSI", -kInf, -4000},
  };
  for (const Case& c : cases) {
    uint8_t* needle = chain_element(gauge_by_name(g_valdane, c.gauge), kNeedleDepth);
    check_near(call_needle(needle, c.value), c.expected, 1e-9, std::string(c.gauge) + " at " + std::to_string(c.value));
  }
  // Has to come before the default callback is tried, so that a call logged later can only be that
  // callback's doing.
  check(g_calls.empty(), "needle callbacks call no host operation");

  // The default gauge callback ignores every code.
  uint8_t* h = gauge_by_name(g_valdane, "Airspeed");
  // The address from the header is called directly, so GaugeCallbackFn has to match the callback's
  // real signature and calling convention.
  auto callback = reinterpret_cast<GaugeCallbackFn>(ptr(h, off::kHeaderCallback));
  // Covers the service codes 0 to 8 and also 255, a value far outside that run.
  for (uint32_t code : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 255u}) callback(h, code, 0);
  check(g_calls.empty(), "default gauge callback does nothing");
}
