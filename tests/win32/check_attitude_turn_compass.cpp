// Artificial horizon, turn and slip, and heading card in the shipped module:
// records at their offsets and their callbacks called through them.
#include <limits>

#include "tests/win32/record_checks.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

}  // namespace

// Each block starts from a gauge header: root_of gives the first element and chain_element(header,
// n) the one n levels below it. An element row holds kind, bitmap id, x, y, ox, oy and flags. The
// boolean passed after the failure list is true where another element follows in the chain, so
// only the last element of a gauge gets false. A gauge that is not found skips its whole block,
// which keeps a null header from being read.
CHECK_GROUP(attitude_turn_compass_records) {
  const uint32_t default_callback = default_gauge_callback_address();

  uint8_t* attitude = gauge_by_name(g_valdane, "Attitude");
  if (attitude) {
    check_eq(u32(attitude, off::kHeaderCallback), default_callback, "Attitude names the default gauge callback");
    uint8_t* bezel = root_of(attitude);
    // The address read from the bezel becomes the expected list of the horizon and the pointer
    // too, so the three elements have to point at one shared list.
    const uint8_t* failures = ptr(bezel, off::kFailures);
    check_failures(failures, {{8, 0}}, "Attitude");
    check_element(bezel, {0, 220, 0, 0, 0, 0, 0x4001}, attitude, failures, true, "Attitude bezel");
    uint8_t* horizon = chain_element(attitude, 1);
    check_element(horizon, {6, 225, 0, 0, 128, 128, 0x4003}, attitude, failures, true, "Attitude horizon");
    // Token 0, scale 0 and a null callback together mark an unused binding: the horizon shifts in
    // y and rotates, but takes nothing in x.
    check_eq(u32(horizon, off::kSpriteXVar), 0, "horizon x token");
    check_near(f64(horizon, off::kSpriteXScale), 0, 0, "horizon x scale");
    check_eq(u32(horizon, off::kSpriteXCallback), 0, "horizon no x callback");
    check_eq(u32(horizon, off::kSpriteYVar), 78, "horizon y token");
    // Tolerance 0 demands the exact double. A constant that had passed through float would fail
    // here, because 1.17 has no exact float form.
    check_near(f64(horizon, off::kSpriteYScale), 1.17, 0, "horizon y scale");
    check(u32(horizon, off::kSpriteYCallback) != 0, "horizon y callback");
    check_eq(u32(horizon, off::kSpriteRotVar), 80, "horizon rotation token");
    check_near(f64(horizon, off::kSpriteRotScale), -1, 0, "horizon rotation scale");
    check_eq(u32(horizon, off::kSpriteRotCallback), 0, "horizon no rotation callback");
    // Both texture scales are stored as floats. 0.5 and 0.25 are exact in float and double alike,
    // so plain double literals still match at tolerance 0.
    check_near(f32(horizon, off::kSpriteTextureX), 0.5, 0, "horizon texture scale x");
    check_near(f32(horizon, off::kSpriteTextureY), 0.25, 0, "horizon texture scale y");
    uint8_t* pointer = chain_element(attitude, 2);
    check_element(pointer, {1, 230, 128, 128, 7, 7, 0x4003}, attitude, failures, false, "Attitude bank pointer");
    // The pointer reads the same token 80 as the horizon's rotation. The horizon turns it with a
    // scale of -1 and no callback, while the pointer leaves the conversion to its callback.
    check_eq(u32(pointer, off::kNeedleVar), 80, "bank pointer token");
    check_eq(u32(pointer, off::kNeedleCalibration), 0, "bank pointer no calibration");
    check_eq(u32(pointer, off::kNeedleMaxDeg), 0, "bank pointer max degrees per tick");
    check(u32(pointer, off::kNeedleCallback) != 0, "bank pointer callback");
    check_mouse_list(attitude, {region_row(0, 0, 0, 0, 40964), end_region_row(), end_list_row()}, "Attitude");
  }

  uint8_t* turn = gauge_by_name(g_valdane, "Turn");
  if (turn) {
    check_eq(u32(turn, off::kHeaderCallback), default_callback, "Turn names the default gauge callback");
    uint8_t* side_slip = chain_element(turn, 1);
    // The list is taken from the side-slip needle because the face is expected to have none; the
    // face check below passes nullptr for that reason.
    const uint8_t* failures = ptr(side_slip, off::kFailures);
    check_failures(failures, {{18, 1}, {20, 2}}, "Turn");
    check_element(root_of(turn), {0, 135, 0, 0, 0, 0, 0x4001}, turn, nullptr, true, "Turn face");
    check_element(side_slip, {1, 140, 141, 141, 5, 9, 0x4003}, turn, failures, true, "Turn side-slip needle");
    check_eq(u32(side_slip, off::kNeedleVar), 69, "side-slip token");
    check_eq(u32(side_slip, off::kNeedleMaxDeg), 0, "side-slip max degrees per tick");
    check(u32(side_slip, off::kNeedleCallback) != 0, "side-slip callback");
    // Each point is x, y and the reading there. The zero point lies at x 141, the needle's own x,
    // and the others mirror about it: 105 and 177 are both 36 away, 88 and 194 both 53 away.
    check_calibration(side_slip, {{88, 59, -20}, {105, 52, -10}, {141, 44, 0}, {177, 52, 10}, {194, 59, 20}},
                      "side slip");
    uint8_t* rate = chain_element(turn, 2);
    check_element(rate, {1, 145, 141, 141, 5, 9, 0x4003}, turn, failures, false, "Turn rate needle");
    check_eq(u32(rate, off::kNeedleVar), 70, "turn token");
    check_eq(u32(rate, off::kNeedleMaxDeg), 0, "turn max degrees per tick");
    check(u32(rate, off::kNeedleCallback) != 0, "turn callback");
    // These points run from the highest reading to the lowest, the reverse of the side-slip table,
    // and the check expects them in that stored order.
    check_calibration(rate, {{214, 217, 4}, {141, 245, 0}, {68, 217, -4}}, "turn");
    check_mouse_list(turn, {region_row(0, 0, 0, 0, 40986), end_region_row(), end_list_row()}, "Turn");
  }

  uint8_t* compass = gauge_by_name(g_valdane, "Compass");
  if (compass) {
    check_eq(u32(compass, off::kHeaderCallback), default_callback, "Compass names the default gauge callback");
    uint8_t* face = root_of(compass);
    const uint8_t* failures = ptr(face, off::kFailures);
    check_failures(failures, {{11, 2}, {20, 1}}, "Compass");
    // The compass case has flags 0x1, unlike the 0x4001 of the other two root elements, so the row
    // cannot be copied from them.
    check_element(face, {0, 235, 0, 0, 0, 0, 0x1}, compass, failures, true, "Compass case");
    uint8_t* card = chain_element(compass, 1);
    check_element(card, {5, 240, 19, 17, 0, 0, 0x4003}, compass, failures, false, "Compass card");
    check_eq(u32(card, off::kMovingXVar), 81, "card x token");
    check_near(f64(card, off::kMovingXMin), 0, 0, "card x min");
    check_near(f64(card, off::kMovingXMax), 360, 0, "card x max");
    check(u32(card, off::kMovingXCallback) != 0, "card x callback");
    check_eq(u32(card, off::kMovingYVar), 0, "card y token");
    check_near(f64(card, off::kMovingYMin), 0, 0, "card y min");
    check_near(f64(card, off::kMovingYMax), 0, 0, "card y max");
    check_eq(u32(card, off::kMovingYCallback), 0, "card no y callback");
    check_mouse_list(compass, {region_row(0, 0, 0, 0, 40965), end_region_row(), end_list_row()}, "Compass");
  }
}

// Every case names a gauge, an element depth and the pair of offsets for one binding, so the same
// loop can drive sprite, needle and moving-image callbacks.
CHECK_GROUP(attitude_turn_compass_callbacks) {
  struct Case {
    const char* gauge;
    uint32_t depth, var_offset, callback_offset;
    double value, expected;
  };
  const uint32_t sy = off::kSpriteYVar, sc = off::kSpriteYCallback;
  const uint32_t nv = off::kNeedleVar, nc = off::kNeedleCallback;
  const uint32_t mx = off::kMovingXVar, mc = off::kMovingXCallback;
  // Horizon y clamps to -89..89, and the bank pointer adds 90, so -30 gives 60. Side slip is value
  // x 0.1575 clamped to 20 either way: 100 gives 15.75, 200 would give 31.5 and stops at 20. Turn
  // is value x 0.003663 clamped to 4. The card returns 360 minus the heading, but inputs outside
  // 0..360 give 0, so -5 yields 0 and not 360. Not a number lands on the lower limit in each
  // clamped reading.
  const Case cases[] = {
      {"Attitude", 1, sy, sc, 45, 45},    {"Attitude", 1, sy, sc, 95, 89},   {"Attitude", 1, sy, sc, -120, -89},
      {"Attitude", 1, sy, sc, kNaN, -89}, {"Attitude", 1, sy, sc, kInf, 89}, {"Attitude", 2, nv, nc, 0, 90},
      {"Attitude", 2, nv, nc, 30, 120},   {"Attitude", 2, nv, nc, -30, 60},  {"Turn", 1, nv, nc, 100, 15.75},
      {"Turn", 1, nv, nc, 200, 20},       {"Turn", 1, nv, nc, -200, -20},    {"Turn", 1, nv, nc, kNaN, -20},
      {"Turn", 2, nv, nc, 1000, 3.663},   {"Turn", 2, nv, nc, -2000, -4},    {"Turn", 2, nv, nc, 2000, 4},
      {"Turn", 2, nv, nc, kNaN, -4},      {"Compass", 1, mx, mc, 0, 360},    {"Compass", 1, mx, mc, 90, 270},
      {"Compass", 1, mx, mc, 359.5, 0.5}, {"Compass", 1, mx, mc, 360, 0},    {"Compass", 1, mx, mc, 370, 0},
      {"Compass", 1, mx, mc, -5, 0},      {"Compass", 1, mx, mc, kNaN, 0},   {"Compass", 1, mx, mc, -kInf, 0},
  };
  for (const Case& c : cases) {
    uint8_t* gauge = gauge_by_name(g_valdane, c.gauge);
    if (!gauge) continue;
    check_near(call_with(chain_element(gauge, c.depth), c.var_offset, c.callback_offset, c.value), c.expected, 1e-12,
               std::string(c.gauge) + " element " + std::to_string(c.depth) + " at " + std::to_string(c.value));
  }
  for (const char* name : {"Attitude", "Turn", "Compass"}) {
    uint8_t* gauge = gauge_by_name(g_valdane, name);
    if (!gauge) continue;
    // These service codes go through the header callback, which the records group expects to be
    // the default one.
    for (uint32_t service : {0u, 2u, 4u, 6u, 7u}) call_gauge(gauge, service);
  }
  // Checked once at the end, so it covers both the element callbacks and the service calls made
  // above.
  check(g_calls.empty(), "attitude, turn and compass call no host operation");
}
