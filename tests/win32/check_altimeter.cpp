// The altimeter in the shipped module: records at their offsets, pointer and
// drum callbacks, the knob's handlers and the setting its gauge callback
// sends. The setting lives on in the loaded module, so the knob checks first
// drive it to an end and leave it back at 1013 mb.
#include <limits>

#include "tests/win32/record_checks.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Chain depths: the four drums units to thousands, then the three pointers.
const uint32_t kUnitsDrum = 1, kThousandsDrum = 4, kShortPointer = 5, kLongPointer = 7;

// Looked up by name on every use. Each check group returns early when this is null; drums_shown
// and frame_sends don't test it, so they rely on the group having done so.
uint8_t* altimeter() { return gauge_by_name(g_valdane, "Altimeter"); }

// Values are y callback results, not digits: one digit step is 10, so a drum showing 3 holds 30
// and a units drum halfway from 3 to 4 holds 35.
struct Drums {
  double thousands, hundreds, tens, units;
};

Drums drums_shown(double mb) {
  double r[4];  // units, tens, hundreds, thousands
  // Asks each drum's own y callback for the same mb. Depth 1 is the units drum, so r fills from
  // the lowest digit up and the return statement reverses it into the order of Drums.
  for (uint32_t depth = kUnitsDrum; depth <= kThousandsDrum; ++depth)
    r[depth - kUnitsDrum] = call_with(chain_element(altimeter(), depth), off::kMovingYVar, off::kMovingYCallback, mb);
  return {r[3], r[2], r[1], r[0]};
}

// Takes the digits apart with integer arithmetic: 1013 gives {10, 0, 10, 30}. The thousands digit
// is not reduced modulo 10, so this matches the drums only for 0 to 9999.
Drums digits_of(int value) {
  return {10.0 * (value / 1000), 10.0 * (value / 100 % 10), 10.0 * (value / 10 % 10), 10.0 * (value % 10)};
}

// Exact comparison, with no tolerance. A NaN from any callback compares unequal and so counts as a
// wrong reading.
bool same(const Drums& a, const Drums& b) {
  return a.thousands == b.thousands && a.hundreds == b.hundreds && a.tens == b.tens && a.units == b.units;
}

// One frame: the gauge callback with the update service sends the setting,
// exactly once. Returns the value sent, or -1.
int64_t frame_sends() {
  // Drops calls recorded earlier, so the size test below counts this frame alone. The frame's own
  // event stays in g_calls afterwards.
  g_calls.clear();
  call_gauge(altimeter(), 6);
  const bool one = g_calls.size() == 1 && g_calls[0].entry == kSendEvent && g_calls[0].a == 66040;
  check(one, "update sends exactly event 66040");
  // The value passes through int32_t so that a negative setting would keep its sign when widened.
  // No expected setting is negative, so -1 also fails the caller's comparison.
  return one ? static_cast<int64_t>(static_cast<int32_t>(g_calls[0].b)) : -1;
}

}  // namespace

CHECK_GROUP(altimeter_records) {
  uint8_t* h = altimeter();
  if (!h) return;
  check(u32(h, off::kHeaderCallback) != default_gauge_callback_address(), "Altimeter has its own gauge callback");
  uint8_t* face = root_of(h);
  // The face, the drums and the pointers must all refer to this one failure list, which is why it
  // is passed to every check_element below.
  const uint8_t* failures = ptr(face, off::kFailures);
  check_failures(failures, {{7, 1}, {3, 1}}, "Altimeter");
  check_element(face, {0, 100, 0, 0, 0, 0, 0x4001}, h, failures, true, "Altimeter face");

  // Listed from units to thousands, so x falls by 19 per drum and the units drum is the rightmost.
  const int32_t drum_x[] = {159, 140, 121, 102};
  for (uint32_t depth = kUnitsDrum; depth <= kThousandsDrum; ++depth) {
    uint8_t* drum = chain_element(h, depth);
    const std::string what = "Altimeter drum " + std::to_string(depth);
    check_element(drum, {5, 120, drum_x[depth - kUnitsDrum], 214, 0, 0, 0x4003}, h, failures, true, what);
    check_eq(u32(drum, off::kMovingXVar), 0, what + " x token");
    check_near(f64(drum, off::kMovingXMin), 0, 0, what + " x min");
    check_near(f64(drum, off::kMovingXMax), 0, 0, what + " x max");
    check_eq(u32(drum, off::kMovingXCallback), 0, what + " no x callback");
    check_eq(u32(drum, off::kMovingYVar), 75, what + " y token");
    check_near(f64(drum, off::kMovingYMin), 0, 0, what + " y min");
    // The range 0 to 100 holds ten digits at 10 each, the same scale as digits_of. The drums move
    // in y only: x has no token, no callback and an empty range.
    check_near(f64(drum, off::kMovingYMax), 100, 0, what + " y max");
    check(u32(drum, off::kMovingYCallback) != 0, what + " y callback");
  }

  struct Pointer {
    uint32_t bitmap;
    int32_t ox, oy;
  };
  const Pointer pointers[] = {{105, 25, 12}, {110, 35, 17}, {115, 54, 8}};
  for (uint32_t depth = kShortPointer; depth <= kLongPointer; ++depth) {
    const Pointer& p = pointers[depth - kShortPointer];
    uint8_t* needle = chain_element(h, depth);
    const std::string what = "Altimeter pointer " + std::to_string(depth);
    // The flag is false only for the last pointer, where the element chain ends.
    check_element(needle, {1, p.bitmap, 139, 139, p.ox, p.oy, 0x4003}, h, failures, depth != kLongPointer, what);
    check_eq(u32(needle, off::kNeedleVar), 74, what + " token");
    check_eq(u32(needle, off::kNeedleCalibration), 0, what + " no calibration table");
    check_eq(u32(needle, off::kNeedleCalibrationCount), 0, what + " calibration count");
    check_eq(u32(needle, off::kNeedleMaxDeg), 0, what + " max degrees per tick");
    check(u32(needle, off::kNeedleCallback) != 0, what + " callback");
  }

  // Row order matters: the knob checks fetch the click areas as entries 2 and 3, counted from 0.
  // They split the 36 by 36 region into a left half that lowers the setting and a right half that
  // raises it.
  check_mouse_list(h,
                   {
                       region_row(0, 0, 0, 0, 40961),
                       region_row(121, 278, 36, 36, 41012),
                       {2, 0, 0, 18, 36, 2, 0, 0x20200000, 0, true},
                       {2, 18, 0, 18, 36, 1, 0, 0x20200000, 0, true},
                       end_region_row(),
                       end_region_row(),
                       end_list_row(),
                   },
                   "Altimeter");
}

CHECK_GROUP(altimeter_callbacks) {
  uint8_t* h = altimeter();
  if (!h) return;
  struct PointerCase {
    double feet, short_deg, broad_deg, long_deg;
  };
  // Each pointer starts at 270 degrees and adds 36 degrees per 10000, 1000 or 100 ft. At 1000 ft
  // that is 273.6, 306 and 630. Angles are not wrapped to 360, and negative feet turn the pointers
  // backwards.
  const PointerCase pointer_cases[] = {
      {0, 270, 270, 270}, {1000, 273.6, 306, 630}, {30000, 378, 1350, 11070}, {-1000, 266.4, 234, -90}};
  for (const PointerCase& c : pointer_cases) {
    const double expected[] = {c.short_deg, c.broad_deg, c.long_deg};
    for (uint32_t depth = kShortPointer; depth <= kLongPointer; ++depth)
      check_near(call_with(chain_element(h, depth), off::kNeedleVar, off::kNeedleCallback, c.feet),
                 expected[depth - kShortPointer], 1e-9,
                 "Altimeter pointer " + std::to_string(depth) + " at " + std::to_string(c.feet) + " ft");
  }

  struct DrumCase {
    double mb;
    Drums expected;
    double units_tolerance;
  };
  // Only the units drum shows the fraction: 999.9 leaves the hundreds and tens at 90 and the units
  // at 99, with no early roll of the higher drums. Digits are cut toward zero, so -1013 mirrors
  // 1013. 12345 shows 2345, since the thousands digit wraps. NaN, infinities and 1e300 give zero
  // on all drums, while 2147483647 still shows its last four digits.
  const DrumCase drum_cases[] = {
      {1013, {10, 0, 10, 30}, 0},     {1013.5, {10, 0, 10, 35}, 0}, {999.9, {0, 90, 90, 99}, 1e-9},
      {0, {0, 0, 0, 0}, 0},           {960, {0, 90, 60, 0}, 0},     {970, {0, 90, 70, 0}, 0},
      {948, {0, 90, 40, 80}, 0},      {1084, {10, 0, 80, 40}, 0},   {12345, {20, 30, 40, 50}, 0},
      {-1013, {-10, 0, -10, -30}, 0}, {kNaN, {0, 0, 0, 0}, 0},      {kInf, {0, 0, 0, 0}, 0},
      {-kInf, {0, 0, 0, 0}, 0},       {1e300, {0, 0, 0, 0}, 0},     {2147483647.0, {30, 60, 40, 70}, 0},
  };
  for (const DrumCase& c : drum_cases) {
    const Drums d = drums_shown(c.mb);
    const std::string what = "Altimeter drums at " + std::to_string(c.mb);
    check_near(d.thousands, c.expected.thousands, 0, what + " thousands");
    check_near(d.hundreds, c.expected.hundreds, 0, what + " hundreds");
    check_near(d.tens, c.expected.tens, 0, what + " tens");
    check_near(d.units, c.expected.units, c.units_tolerance, what + " units");
  }

  // Every whole value 0 to 9999, and every sixteenth over the knob's range.
  int wrong_whole = 0;
  for (int v = 0; v <= 9999; ++v)
    if (!same(drums_shown(v), digits_of(v))) ++wrong_whole;
  check_eq(wrong_whole, 0, "Altimeter drums: whole values 0 to 9999 showing other digits");
  int wrong_sixteenths = 0;
  // Sixteenths are exact in binary, so exact comparison works here. For s = 16216, or 1013.5 mb,
  // the digits come from 1013 and the units drum gains 10 * 8 / 16 = 5, giving 35.
  for (int s = 15168; s <= 17344; ++s) {
    Drums expected = digits_of(s / 16);
    expected.units += 10.0 * (s % 16) / 16.0;
    if (!same(drums_shown(s / 16.0), expected)) ++wrong_sixteenths;
  }
  check_eq(wrong_sixteenths, 0, "Altimeter drums: sixteenths 948 to 1084 mb showing other digits");
  // Nothing in this group clears g_calls, so it has to be empty on entry.
  check(g_calls.empty(), "Altimeter element callbacks call no host operation");
}

// The steps depend on each other: each block starts from the setting the one before it left, so
// adding or removing a click shifts every later expectation.
CHECK_GROUP(altimeter_knob) {
  uint8_t* h = altimeter();
  if (!h) return;
  uint8_t* down = mouse_entry(h, 2);
  uint8_t* up = mouse_entry(h, 3);

  // Whatever the setting, enough clicks down bring it to 948 mb and no lower.
  for (int i = 0; i < 200; ++i) click_area(down);
  // The range has 136 steps of 1 mb, so 200 clicks reach the end from anywhere in it. The event
  // carries sixteenths of a millibar: 948 * 16 = 15168.
  check_eq(frame_sends(), 15168, "knob at its lower end");

  // From there, 65 clicks up are 1013 mb; from 1013 mb, 71 more reach 1084
  // and the 72nd stays.
  g_calls.clear();
  int32_t result = 0;
  // OR keeps any nonzero return from any of the clicks, so one test afterwards covers all 65.
  for (int i = 0; i < 65; ++i) result |= click_area(up);
  check_eq(result, 0, "knob handlers return 0");
  // This relies on the clear before the clicks, because the last frame_sends left its event in the
  // list.
  check(g_calls.empty(), "knob handlers send nothing themselves");
  check_eq(frame_sends(), 16208, "65 clicks up from 948 mb");
  for (int i = 0; i < 70; ++i) click_area(up);
  check_eq(frame_sends(), 17328, "70 clicks up from 1013 mb");
  click_area(up);
  check_eq(frame_sends(), 17344, "71 clicks up from 1013 mb");
  click_area(up);
  check_eq(frame_sends(), 17344, "a 72nd click up stays at 1084 mb");

  // Back down to 1013 mb, then 65 clicks to 948 mb; the 66th stays.
  for (int i = 0; i < 71; ++i) click_area(down);
  check_eq(frame_sends(), 16208, "71 clicks down from 1084 mb");
  for (int i = 0; i < 64; ++i) click_area(down);
  check_eq(frame_sends(), 15184, "64 clicks down from 1013 mb");
  click_area(down);
  check_eq(frame_sends(), 15168, "65 clicks down from 1013 mb");
  click_area(down);
  check_eq(frame_sends(), 15168, "a 66th click down stays at 948 mb");

  // Every step of the range goes out on the next frame; end at 1013 mb.
  int wrong = 0;
  // Starts at 948 mb, where the clicks above ended, and reads 137 settings 16 apart. The click
  // after the last reading is stopped at 1084 mb, so 71 clicks down then land on 1013.
  for (int32_t expected = 15168; expected <= 17344; expected += 16) {
    if (frame_sends() != expected) ++wrong;
    click_area(up);
  }
  check_eq(wrong, 0, "every knob setting sent on the next frame");
  for (int i = 0; i < 71; ++i) click_area(down);
  check_eq(frame_sends(), 16208, "knob left at 1013 mb");

  // Only the update service sends anything.
  g_calls.clear();
  for (uint32_t service : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 255u}) call_gauge(h, service);
  check(g_calls.empty(), "Altimeter callback sends nothing on services other than 6");
}
