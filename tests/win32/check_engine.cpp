// Engine instruments in the shipped module: records at their offsets, the
// tachometer hands and the clamped readings called through the records.
#include <limits>

#include "tests/win32/record_checks.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One expected needle: where it sits in its gauge, its element row and its bindings. Both
// tachometer hands have entries, told apart by depth.
struct EngineNeedle {
  const char* gauge;
  uint32_t depth;
  ElementRow row;
  uint32_t token;
  uint32_t max_deg;
  std::vector<PointRow> calibration;  // empty: no table
};

}  // namespace

CHECK_GROUP(engine_records) {
  struct Face {
    const char* gauge;
    uint32_t bitmap;
    uint32_t help;
  };
  // The third number is the id expected in the first region row of the gauge's mouse list.
  const Face faces[] = {{"Tachometer", 150, 40992},
                        {"Boost", 165, 40993},
                        {"Oil_Temperature", 175, 40994},
                        {"Oil_Pressure", 210, 40995},
                        {"Radiator_Temperature", 185, 43114}};
  for (const Face& f : faces) {
    uint8_t* h = gauge_by_name(g_valdane, f.gauge);
    if (!h) continue;
    const std::string g = f.gauge;
    uint8_t* face = root_of(h);
    const bool tachometer = g == "Tachometer";
    const uint8_t* face_failures = ptr(face, off::kFailures);
    // Comparing the two booleans checks both directions: the tachometer's face must have a list
    // and the other faces must not.
    check(tachometer == (face_failures != nullptr), g + " face failure list only on the tachometer");
    // The face's own list pointer is passed as the expected one, so this call proves nothing about
    // the list; the check above and the one on the tachometer's list do that.
    check_element(face, {0, f.bitmap, 0, 0, 0, 0, 0x4001}, h, face_failures, true, g + " face");
    check_eq(u32(face, off::kStaticImage), 0, g + " face image pointer null as built");
    check_eq(u32(h, off::kHeaderCallback), default_gauge_callback_address(), g + " names the default gauge callback");
    check_mouse_list(h, {region_row(0, 0, 0, 0, f.help), end_region_row(), end_list_row()}, g);
  }

  uint8_t* tachometer = gauge_by_name(g_valdane, "Tachometer");
  // Kept outside the loop because the needle checks below compare both tachometer hands against
  // this address.
  const uint8_t* tachometer_failures = tachometer ? ptr(root_of(tachometer), off::kFailures) : nullptr;
  check_failures(tachometer_failures, {{20, 2}}, "Tachometer");

  // The tachometer hands read the same token 390 and have no calibration, so their callbacks must
  // do the scaling. Calibration points are x, y and reading, in stored order. Boost has its zero
  // point at x 139, the needle's own x.
  const EngineNeedle needles[] = {
      {"Tachometer", 1, {1, 155, 139, 139, 35, 17, 0x4003}, 390, 0, {}},
      {"Tachometer", 2, {1, 160, 139, 139, 54, 8, 0x4003}, 390, 0, {}},
      {"Boost",
       1,
       {1, 170, 139, 139, 56, 8, 0x4003},
       391,
       0,
       {{35, 69, -5}, {65, 38, -4}, {139, 13, 0}, {212, 38, 4}, {189, 252, 16}, {40, 216, 24}}},
      {"Oil_Temperature",
       1,
       {1, 180, 69, 114, 3, 5, 0x4003},
       416,
       6,
       {{18, 54, 0}, {39, 41, 20}, {59, 36, 40}, {77, 36, 60}, {93, 39, 80}, {119, 54, 120}}},
      {"Oil_Pressure", 1, {1, 215, 69, 69, 27, 4, 0x4003}, 418, 6, {{18, 106, 0}, {69, 5, 60}, {120, 106, 120}}},
      {"Radiator_Temperature",
       1,
       {1, 190, 69, 114, 3, 5, 0x4003},
       417,
       6,
       {{18, 54, 40}, {69, 35, 90}, {119, 54, 140}}},
  };
  for (const EngineNeedle& n : needles) {
    uint8_t* h = gauge_by_name(g_valdane, n.gauge);
    if (!h) continue;
    const std::string what = std::string(n.gauge) + " needle " + std::to_string(n.depth);
    uint8_t* needle = chain_element(h, n.depth);
    const uint8_t* failures = ptr(needle, off::kFailures);
    const bool tachometer_hand = std::string(n.gauge) == "Tachometer";
    if (tachometer_hand) {
      // The hands must point at the very list of the face; an equal copy elsewhere would fail. The
      // other needles each have a list of their own, checked by content.
      check(failures == tachometer_failures, what + " shares the tachometer's list");
    } else {
      check_failures(failures, {{20, 1}}, what);
    }
    // Only the first tachometer hand has another element after it, so it alone expects true.
    check_element(needle, n.row, h, failures, tachometer_hand && n.depth == 1, what);
    check_eq(u32(needle, off::kNeedleVar), n.token, what + " token");
    check_eq(u32(needle, off::kNeedleMaxDeg), n.max_deg, what + " max degrees per tick");
    check(u32(needle, off::kNeedleCallback) != 0, what + " callback");
    // A missing table means a null pointer and a zero count together; a count left over without a
    // table would be caught here.
    if (n.calibration.empty()) {
      check_eq(u32(needle, off::kNeedleCalibration), 0, what + " no calibration table");
      check_eq(u32(needle, off::kNeedleCalibrationCount), 0, what + " no calibration points");
    } else {
      check_calibration(needle, n.calibration, what);
    }
  }
}

CHECK_GROUP(engine_callbacks) {
  // Tachometer: 270 + k x rpm, never reduced.
  struct Hands {
    double rpm, thousands, hundreds;
  };
  // The factors are 0.036 for the thousands hand and 0.36 for the hundreds hand. At 2850 rpm that
  // is 270 + 102.6 = 372.6 and 270 + 1026 = 1296, and at -100 both hands go below 270 without a
  // clamp.
  const Hands hands[] = {{0, 270, 270}, {1000, 306, 630}, {2850, 372.6, 1296}, {3000, 378, 1350}, {-100, 266.4, 234}};
  uint8_t* tachometer = gauge_by_name(g_valdane, "Tachometer");
  for (const Hands& c : hands) {
    if (!tachometer) break;
    const std::string at = " at " + std::to_string(c.rpm);
    check_near(call_with(chain_element(tachometer, 1), off::kNeedleVar, off::kNeedleCallback, c.rpm), c.thousands, 1e-9,
               "thousands hand" + at);
    check_near(call_with(chain_element(tachometer, 2), off::kNeedleVar, off::kNeedleCallback, c.rpm), c.hundreds, 1e-9,
               "hundreds hand" + at);
  }

  // Clamped readings: each limit, on it, beyond it, inside, NaN at the lower
  // limit, both infinities.
  struct Reading {
    const char* gauge;
    double value, expected;
  };
  // Boost is (value - 2073) / 144 clamped to -5..24, so 3513 gives 10. Oil pressure is value / 144
  // clamped to 0..120. Both temperatures are (value - 492) x 0.555556, clamped to 0..120 for oil
  // and 40..140 for the radiator. That rounded factor, not 5/9, explains 180 x 0.555556 =
  // 100.00008, and why 708 reaches 120.000096 before the clamp cuts it to 120.
  const Reading readings[] = {
      {"Boost", 1353, -5},
      {"Boost", 1000, -5},
      {"Boost", 2073, 0},
      {"Boost", 3513, 10},
      {"Boost", 5529, 24},
      {"Boost", 6000, 24},
      {"Boost", kNaN, -5},
      {"Boost", kInf, 24},
      {"Boost", -kInf, -5},
      {"Oil_Temperature", 492, 0},
      {"Oil_Temperature", 400, 0},
      {"Oil_Temperature", 672, 100.00008},
      {"Oil_Temperature", 708, 120},
      {"Oil_Temperature", kNaN, 0},
      {"Oil_Temperature", kInf, 120},
      {"Oil_Temperature", -kInf, 0},
      {"Oil_Pressure", 0, 0},
      {"Oil_Pressure", -1, 0},
      {"Oil_Pressure", 8640, 60},
      {"Oil_Pressure", 17280, 120},
      {"Oil_Pressure", 17281, 120},
      {"Oil_Pressure", kNaN, 0},
      {"Oil_Pressure", kInf, 120},
      {"Oil_Pressure", -kInf, 0},
      {"Radiator_Temperature", 492, 40},
      {"Radiator_Temperature", 564, 40.000032},
      {"Radiator_Temperature", 654, 90.000072},
      {"Radiator_Temperature", 744, 140},
      {"Radiator_Temperature", kNaN, 40},
      {"Radiator_Temperature", kInf, 140},
      {"Radiator_Temperature", -kInf, 40},
  };
  for (const Reading& r : readings) {
    uint8_t* h = gauge_by_name(g_valdane, r.gauge);
    if (!h) continue;
    // All gauges in this table have a single needle, so depth 1 is fixed. The tolerance of 1e-9 is
    // fine enough to tell 100.00008 from the 100 that an exact 5/9 would give.
    check_near(call_with(chain_element(h, 1), off::kNeedleVar, off::kNeedleCallback, r.value), r.expected, 1e-9,
               std::string(r.gauge) + " at " + std::to_string(r.value));
  }
  // Covers the tachometer calls as well as the clamped readings, as nothing clears the log between
  // them.
  check(g_calls.empty(), "engine needle callbacks call no host operation");
}
