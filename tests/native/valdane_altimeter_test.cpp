// Altimeter through its records: pointers, drums, knob and the setting sent
// before every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gauges/altimeter.h"
#include "tests/native/gauge_expect.h"
#include "tests/native/recording_host.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Chain depths below the face.
enum AltimeterDepth : uint32_t {
  // The numbers run without a gap within each group, because the loops below walk from the first
  // drum or pointer to the last and subtract the first to index their expected tables. For
  // example, HUNDREDS_DRUM - UNITS_DRUM is 2, the third entry of such a table.
  UNITS_DRUM = 1,
  TENS_DRUM,
  HUNDREDS_DRUM,
  THOUSANDS_DRUM,
  SHORT_POINTER,  // one turn per 100,000 ft
  BROAD_POINTER,  // 10,000 ft
  LONG_POINTER,   // 1,000 ft
};

GaugeHeader* altimeter() { return find_gauge("Altimeter"); }

// The four drum callbacks, called through their records as the host does.
AltimeterDrums drums_shown(double mb) {
  // Pointers to the four fields, in depth order from units to thousands, so that depth -
  // UNITS_DRUM picks the field for the drum just called. Reordering either the enum or this array
  // alone would put digits under the wrong names.
  AltimeterDrums shown{};
  double* results[] = {&shown.units, &shown.tens, &shown.hundreds, &shown.thousands};
  for (uint32_t depth = UNITS_DRUM; depth <= THOUSANDS_DRUM; ++depth) {
    auto* drum = chain_as<MovingImageElement>(altimeter(), depth);
    // The setting goes straight into the record's own variable, where the callback finds it, so a
    // test needs no host read. Each call writes all four records anew, so what an earlier case
    // left in them does not matter.
    drum->y_var.value = mb;
    *results[depth - UNITS_DRUM] = drum->y_callback(drum);
  }
  return shown;
}

// Every test leaves the module's setting as it found it, so the load value
// can still be seen whatever order the tests run in.
class Altimeter : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so this runs on whatever the module
  // holds at that moment, and TearDown puts the same number back even when an expectation has
  // failed.
  void SetUp() override { saved_ = altimeter_setting; }
  void TearDown() override { altimeter_setting = saved_; }

  // Rows 2 and 3 of the mouse list are the two halves of the knob, after two region rows. The
  // indices depend on the order of rows that the records test at the end checks.
  const MouseRect& knob_down() const { return altimeter()->mouse[2]; }
  const MouseRect& knob_up() const { return altimeter()->mouse[3]; }
  // Runs the gauge callback with the one service on which it sends the setting, so one call stands
  // for one drawn frame.
  void frame() { altimeter()->callback(altimeter(), SERVICE_PRE_UPDATE, 0); }

  RecordingHost host;

 private:
  int32_t saved_ = 0;
};

// --- Pointers

struct PointerCase {
  // Expected angles follow 270 + feet x degrees per foot. At 1000 ft the long pointer adds a full
  // 360 and gives 630, the broad one adds 36 and gives 306, and the short one adds 3.6 and gives
  // 273.6.
  double feet;
  double short_deg, broad_deg, long_deg;
};

// Does not derive from the Altimeter fixture, since the pointers neither read nor change the
// module's setting; the test makes its own host instead.
class AltimeterPointers : public ::testing::TestWithParam<PointerCase> {};

TEST_P(AltimeterPointers, TurnWithTheAltitudeUnreduced) {
  const PointerCase& c = GetParam();
  RecordingHost host;
  const double expected[] = {c.short_deg, c.broad_deg, c.long_deg};
  for (uint32_t depth = SHORT_POINTER; depth <= LONG_POINTER; ++depth) {
    auto* pointer = chain_as<NeedleElement>(altimeter(), depth);
    // The tolerance absorbs rounding: a rate such as 0.0036 degrees per foot has no exact binary
    // form.
    EXPECT_NEAR(needle_value(pointer, c.feet), expected[depth - SHORT_POINTER], 1e-9)
        << c.feet << " ft, depth " << depth;
  }
  EXPECT_TRUE(host.calls.empty());
}

// Angles keep their whole turns: 100,000 ft puts the long pointer at 270 + 100 x 360 = 36270, and
// -1000 ft puts it at -90. Reducing them to one turn would fail most rows even though the pointer
// would look the same.
INSTANTIATE_TEST_SUITE_P(Table, AltimeterPointers,
                         ::testing::Values(PointerCase{0, 270, 270, 270}, PointerCase{1000, 273.6, 306, 630},
                                           PointerCase{500, 271.8, 288, 450}, PointerCase{10000, 306, 630, 3870},
                                           PointerCase{30000, 378, 1350, 11070}, PointerCase{100000, 630, 3870, 36270},
                                           PointerCase{-1000, 266.4, 234, -90}));

TEST(AltimeterPointerAngle, PassesNonNumbersThrough) {
  // NaN compares unequal even to itself, so an equality check could not pass here; isnan is the
  // way to ask. Infinity does compare equal to itself, so the next line can use plain equality.
  EXPECT_TRUE(std::isnan(altimeter_pointer_deg(kNaN, kAltimeterLongDegPerFt)));
  EXPECT_EQ(altimeter_pointer_deg(kInf, kAltimeterLongDegPerFt), kInf);
}

// --- Drums

struct DrumCase {
  // A drum result is ten times its digit, so 1013 reads 10, 0, 10, 30. Only the units drum carries
  // a fraction, hence only it has a tolerance, and a tolerance of 0 demands the exact value.
  double mb;
  double thousands, hundreds, tens, units;
  double units_tolerance;
};

class AltimeterDrumCases : public ::testing::TestWithParam<DrumCase> {};

TEST_P(AltimeterDrumCases, ShowTheLastFourDigits) {
  const DrumCase& c = GetParam();
  RecordingHost host;
  const AltimeterDrums shown = drums_shown(c.mb);
  // The three upper drums step from digit to digit and are compared exactly, so a value a hair
  // below a carry shows up as a wrong digit instead of slipping through a tolerance.
  EXPECT_EQ(shown.thousands, c.thousands) << c.mb;
  EXPECT_EQ(shown.hundreds, c.hundreds) << c.mb;
  EXPECT_EQ(shown.tens, c.tens) << c.mb;
  EXPECT_NEAR(shown.units, c.units, c.units_tolerance) << c.mb;
  EXPECT_TRUE(host.calls.empty());
}

// For 1013.25 the units drum stands at (3 + 0.25) x 10 = 32.5 and the others hold 10, 0 and 10.
// For 2147483647 just the digits 3647 remain, giving 30, 60, 40 and 70. A tolerance is given where
// the fraction, such as 0.9 or 0.05, is not exact in binary.
INSTANTIATE_TEST_SUITE_P(Table, AltimeterDrumCases,
                         ::testing::Values(DrumCase{1013, 10, 0, 10, 30, 0}, DrumCase{1013.5, 10, 0, 10, 35, 0},
                                           DrumCase{1013.25, 10, 0, 10, 32.5, 0}, DrumCase{999.9, 0, 90, 90, 99, 1e-9},
                                           DrumCase{0, 0, 0, 0, 0, 0}, DrumCase{0.05, 0, 0, 0, 0.5, 1e-12},
                                           // Whole settings where a plain binary cascade truncates a hair low.
                                           DrumCase{960, 0, 90, 60, 0, 0}, DrumCase{970, 0, 90, 70, 0, 0},
                                           // The knob's ends.
                                           DrumCase{948, 0, 90, 40, 80, 0}, DrumCase{1084, 10, 0, 80, 40, 0},
                                           // Rolling toward the next digit, and the carry.
                                           DrumCase{1019.99, 10, 0, 10, 99.9, 1e-9}, DrumCase{1020, 10, 0, 20, 0, 0},
                                           DrumCase{9999, 90, 90, 90, 90, 0}, DrumCase{9999.5, 90, 90, 90, 95, 0},
                                           // A ten-thousands digit is dropped.
                                           DrumCase{10000, 0, 0, 0, 0, 0}, DrumCase{12345, 20, 30, 40, 50, 0},
                                           DrumCase{2147483647.0, 30, 60, 40, 70, 0},
                                           DrumCase{9007199254740991.0, 0, 90, 90, 10, 0},
                                           // Negative settings mirror below 0.
                                           DrumCase{-1013, -10, 0, -10, -30, 0}, DrumCase{-0.5, 0, 0, 0, -5, 0},
                                           // Beyond whole-number precision, infinite or not a number: all at 0.
                                           DrumCase{9007199254740992.0, 0, 0, 0, 0, 0}, DrumCase{1e300, 0, 0, 0, 0, 0},
                                           DrumCase{-1e300, 0, 0, 0, 0, 0}, DrumCase{kInf, 0, 0, 0, 0, 0},
                                           DrumCase{-kInf, 0, 0, 0, 0, 0}, DrumCase{kNaN, 0, 0, 0, 0, 0},
                                           DrumCase{-kNaN, 0, 0, 0, 0, 0}));

// The arithmetic is usable at compile time, where the painter lays out faces.
static_assert(altimeter_drums(960.0).tens == 60.0 && altimeter_drums(970.0).tens == 70.0);
// Stepping down at the lower stop must stay there. Being a static_assert, a break in the limit or
// in compile-time use stops the build before any test runs.
static_assert(altimeter_setting_down(kAltimeterSettingMin) == kAltimeterSettingMin);

// Digits of a whole value 0 to 9999, as drum results.
AltimeterDrums digits_of(int value) {
  // Works in integers only, so the expected digits do not share the rounding of the code under
  // test. For 9876 the steps give 9, 98 % 10 = 8, 987 % 10 = 7 and 6, each times ten.
  return AltimeterDrums{
      .thousands = 10.0 * (value / 1000),
      .hundreds = 10.0 * (value / 100 % 10),
      .tens = 10.0 * (value / 10 % 10),
      .units = 10.0 * (value % 10),
  };
}

TEST(AltimeterDrums, ShowEveryWholeValueExactly) {
  RecordingHost host;
  for (int value = 0; value <= 9999; ++value) {
    const AltimeterDrums shown = drums_shown(value);
    const AltimeterDrums expected = digits_of(value);
    // ASSERT ends the test at the first wrong value; EXPECT could print up to four failures for
    // each of ten thousand values.
    ASSERT_EQ(shown.thousands, expected.thousands) << value;
    ASSERT_EQ(shown.hundreds, expected.hundreds) << value;
    ASSERT_EQ(shown.tens, expected.tens) << value;
    ASSERT_EQ(shown.units, expected.units) << value;
  }
}

// Every sixteenth of a millibar over the knob's range: the whole millibars
// that the knob reaches, and the exact fractions in between rolling the
// units drum only.
TEST(AltimeterDrums, ShowEverySixteenthOfTheKnobsRange) {
  RecordingHost host;
  // Settings count sixteenths of a millibar: the lower end 15168 is 948 x 16 and the upper end
  // 17344 is 1084 x 16. The loop includes both ends.
  for (int32_t sixteenths = kAltimeterSettingMin; sixteenths <= kAltimeterSettingMax; ++sixteenths) {
    // Division by 16 is exact in binary, which is why this test can compare the units drum without
    // a tolerance.
    const AltimeterDrums shown = drums_shown(sixteenths / 16.0);
    const AltimeterDrums expected = digits_of(sixteenths / 16);
    // The remainder is what the units drum rolls past its digit. For 16212 the whole part is 1013
    // and the remainder 4, so the fraction is 0.25 and the units drum must show 30 + 2.5 = 32.5.
    const double fraction = (sixteenths % 16) / 16.0;
    ASSERT_EQ(shown.thousands, expected.thousands) << sixteenths;
    ASSERT_EQ(shown.hundreds, expected.hundreds) << sixteenths;
    ASSERT_EQ(shown.tens, expected.tens) << sixteenths;
    ASSERT_EQ(shown.units, expected.units + 10.0 * fraction) << sixteenths;
  }
}

// Every tenth from 0 to 9999.9: the stepping drums hold the whole value's
// digits and the units drum stands a tenth of the way per tenth.
TEST(AltimeterDrums, RollTheUnitsDrumThroughEveryTenth) {
  for (int tenths = 0; tenths <= 99999; ++tenths) {
    // Calls the arithmetic directly instead of through the records. Most tenths are not exact
    // doubles, so this is where a whole part cut one too low would appear.
    const AltimeterDrums shown = altimeter_drums(tenths / 10.0);
    const AltimeterDrums expected = digits_of(tenths / 10);
    ASSERT_EQ(shown.thousands, expected.thousands) << tenths;
    ASSERT_EQ(shown.hundreds, expected.hundreds) << tenths;
    ASSERT_EQ(shown.tens, expected.tens) << tenths;
    // One tenth of a millibar moves the drum by 1, a tenth of the 10 between digits. At 10199
    // tenths the units digit 9 gives 90 and the remaining 9 tenths give 99.
    ASSERT_NEAR(shown.units, expected.units + tenths % 10, 1e-9) << tenths;
  }
}

TEST(AltimeterDrums, LastFourDigitsAreExactUpToWholeNumberPrecision) {
  struct Case {
    double whole;
    int32_t digits;
  };
  // Leading zeros vanish in the result: 4503599627370497 ends in 0497 and yields 497. The last row
  // is 2 to the power 53 less 1, just below the point where doubles stop holding every whole
  // number.
  const Case cases[] = {{0, 0},
                        {9999, 9999},
                        {10000, 0},
                        {19999, 9999},
                        {1e15, 0},
                        {1e15 + 7, 7},
                        {4503599627370497.0, 497},
                        {9007199254740991.0, 991}};
  for (const Case& c : cases) EXPECT_EQ(altimeter_last_four_digits(c.whole), c.digits) << c.whole;
}

// --- Knob and gauge callback

TEST_F(Altimeter, FirstUpdateBeforeAnyClickSendsTheLoadSetting) {
  // 16208 is 1013 x 16. Setting and event are written out as numbers here, while the tests below
  // use the named constants, so a changed constant cannot hide by changing both sides of the
  // comparison.
  EXPECT_EQ(altimeter_setting, 16208);
  frame();
  EXPECT_EQ(host.calls, (std::vector<HostCall>{{.op = HostOp::SendEvent, .event = 66040, .value = 16208}}));
}

struct KnobCase {
  // The down clicks are made first, then the up clicks; with the stops in play the order decides
  // the result.
  int down_clicks;
  int up_clicks;
  int32_t expected;
};

// Takes the parameter through WithParamInterface, since Altimeter already derives from Test and
// TestWithParam would bring in that base a second time.
class AltimeterKnob : public Altimeter, public ::testing::WithParamInterface<KnobCase> {};

TEST_P(AltimeterKnob, StepsAMillibarAndStopsAtItsEnds) {
  const KnobCase& c = GetParam();
  // Starts from a known setting; the fixture's TearDown still restores what stood before.
  altimeter_setting = kAltimeterSettingInitial;
  for (int i = 0; i < c.down_clicks; ++i) EXPECT_EQ(click(knob_down()), 0);
  for (int i = 0; i < c.up_clicks; ++i) EXPECT_EQ(click(knob_up()), 0);
  EXPECT_TRUE(host.calls.empty()) << "the handlers send nothing themselves";
  EXPECT_EQ(altimeter_setting, c.expected);
  frame();
  EXPECT_EQ(host.events(),
            (std::vector<HostCall>{
                {.op = HostOp::SendEvent, .event = EVENT_KOHLSMAN_SET, .value = static_cast<uint32_t>(c.expected)}}));
}

// A click moves the setting by 16. From 16208 it takes 65 clicks down to reach 15168 and 71 up to
// reach 17344. Surplus clicks are not remembered: after 200 down, 136 up cover the whole 2176
// between the ends and arrive exactly at 17344.
INSTANTIATE_TEST_SUITE_P(Table, AltimeterKnob,
                         ::testing::Values(KnobCase{1, 0, 16192}, KnobCase{0, 1, 16224}, KnobCase{64, 0, 15184},
                                           KnobCase{65, 0, 15168}, KnobCase{66, 0, 15168}, KnobCase{200, 0, 15168},
                                           KnobCase{70, 0, 15168}, KnobCase{0, 70, 17328}, KnobCase{0, 71, 17344},
                                           KnobCase{0, 72, 17344}, KnobCase{0, 300, 17344}, KnobCase{200, 136, 17344},
                                           KnobCase{300, 65, 16208}, KnobCase{3, 3, 16208}));

// Every setting the knob reaches goes out unchanged on the next frame.
TEST_F(Altimeter, EveryReachableSettingIsSentOnTheNextFrame) {
  // More clicks than the 65 needed, so the loop starts at the lower end.
  for (int i = 0; i < 100; ++i) click(knob_down());
  for (int32_t expected = kAltimeterSettingMin; expected <= kAltimeterSettingMax; expected += 16) {
    host.clear();
    // The frame comes before the click, so the lower end itself is checked first. The final click,
    // made at the upper end, changes nothing.
    frame();
    ASSERT_EQ(host.calls,
              (std::vector<HostCall>{
                  {.op = HostOp::SendEvent, .event = EVENT_KOHLSMAN_SET, .value = static_cast<uint32_t>(expected)}}));
    click(knob_up());
  }
}

TEST(AltimeterSetting, StepsNeverOverflow) {
  struct Case {
    int32_t from, down, up;
  };
  // Values between whole millibars step by 16 and then meet the stop: 15183 down would be 15167
  // and becomes 15168, and 17330 up would be 17346 and becomes 17344. At the two int32 extremes a
  // plain subtraction or addition would overflow, so the limit has to be applied without computing
  // that sum.
  const Case cases[] = {
      {16208, 16192, 16224},
      {15168, 15168, 15184},
      {15183, 15168, 15199},
      {17344, 17328, 17344},
      {17330, 17314, 17344},
      {INT32_MIN, 15168, INT32_MIN + 16},  // far below: up steps, down stops at the end
      {INT32_MAX, INT32_MAX - 16, 17344},  // far above: down steps, up stops at the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(altimeter_setting_down(c.from), c.down) << c.from;
    EXPECT_EQ(altimeter_setting_up(c.from), c.up) << c.from;
  }
}

TEST_F(Altimeter, OnlyTheUpdateServiceSendsAndOnlyOnce) {
  // Of the numbers 0 to 8 only 6, the update service, is left out. The large values check that an
  // unknown service is ignored too.
  for (uint32_t service : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 255u, 0xFFFFFFFFu}) {
    altimeter()->callback(altimeter(), service, 99);
    EXPECT_TRUE(host.calls.empty()) << "service " << service;
  }
  for (int n = 1; n <= 3; ++n) {
    altimeter()->callback(altimeter(), SERVICE_PRE_UPDATE, 99);
    // The setting has not changed between these updates, yet each one sends it again, so the count
    // grows by one per update.
    EXPECT_EQ(host.calls.size(), static_cast<size_t>(n));
  }
}

TEST_F(Altimeter, SendsTheSettingAsItsBitsWhateverItHolds) {
  // A value no click can produce, to show that sending neither limits nor checks the setting. As
  // an unsigned 32-bit number, -1 is 0xFFFFFFFF.
  altimeter_setting = -1;
  frame();
  EXPECT_EQ(host.events().at(0).value, 0xFFFFFFFFu);
}

// --- Records

TEST(AltimeterRecords, MatchTheirTables) {
  GaugeHeader* gauge = altimeter();
  ASSERT_NE(gauge, nullptr);
  EXPECT_NE(gauge->callback, default_gauge_callback);
  // Taken from the root and then handed to each header check, so every element of the chain is
  // held to the same failure list.
  const FailureEntry* failures = gauge_root(gauge)->failures;
  expect_failures(failures, {{7, 1}, {3, 1}});

  expect_header(gauge_root(gauge), {ELEMENT_STATIC_IMAGE, 100, {0, 0}, {0, 0}, 0x4001}, gauge, failures, true);

  // Neighbouring drums stand 19 apart, with units furthest right, so the x values fall as the
  // depth grows.
  const int32_t drum_x[] = {159, 140, 121, 102};  // units to thousands
  for (uint32_t depth = UNITS_DRUM; depth <= THOUSANDS_DRUM; ++depth) {
    SCOPED_TRACE(depth);
    auto* drum = chain_as<MovingImageElement>(gauge, depth);
    expect_header(&drum->header, {ELEMENT_MOVING_IMAGE, 120, {drum_x[depth - UNITS_DRUM], 214}, {0, 0}, 0x4003}, gauge,
                  failures, true);
    // The drums move only vertically: the x side has no variable, no range and no callback.
    EXPECT_EQ(drum->x_var.token, 0u);
    EXPECT_EQ(drum->x_min, 0.0);
    EXPECT_EQ(drum->x_max, 0.0);
    EXPECT_EQ(drum->x_callback, nullptr);
    EXPECT_EQ(drum->y_var.token, 75u);
    EXPECT_EQ(drum->y_min, 0.0);
    // The range covers ten digits of 10 each, matching the callback's results, where 99.9 is
    // almost at the next zero.
    EXPECT_EQ(drum->y_max, 100.0);
    EXPECT_NE(drum->y_callback, nullptr);
  }

  struct Pointer {
    uint32_t bitmap;
    Point32 offset;
  };
  // In depth order, short to long. All three share one position and one variable, so what tells
  // them apart here is the bitmap and its offset.
  const Pointer pointers[] = {{105, {25, 12}}, {110, {35, 17}}, {115, {54, 8}}};
  for (uint32_t depth = SHORT_POINTER; depth <= LONG_POINTER; ++depth) {
    SCOPED_TRACE(depth);
    const Pointer& p = pointers[depth - SHORT_POINTER];
    auto* needle = chain_as<NeedleElement>(gauge, depth);
    // The last argument is false just for the long pointer, which ends the chain.
    expect_header(&needle->header, {ELEMENT_NEEDLE, p.bitmap, {139, 139}, p.offset, 0x4003}, gauge, failures,
                  depth != LONG_POINTER);
    EXPECT_EQ(needle->var.token, 74u);
    EXPECT_EQ(needle->calibration, nullptr);
    EXPECT_EQ(needle->calibration_count, 0u);
    EXPECT_EQ(needle->max_deg_per_tick, 0u);
    EXPECT_NE(needle->callback, nullptr);
  }

  // The inner region is 36 by 36 and split into halves 18 wide: the left one is row 2, which steps
  // down, the right one row 3, which steps up. Two region ends close the inner and the outer
  // region before the list ends.
  expect_mouse_list(gauge->mouse, {
                                      region_row(0, 0, 0, 0, 40961),
                                      region_row(121, 278, 36, 36, 41012),
                                      {MR_AREA, 0, 0, 18, 36, 2, 0, 0x20200000, 0, true},
                                      {MR_AREA, 18, 0, 18, 36, 1, 0, 0x20200000, 0, true},
                                      end_region_row(),
                                      end_region_row(),
                                      end_list_row(),
                                  });
}

}  // namespace
