// Fuel, electrical and trim indicators: the press-to-read countdown of
// Fuel_Quantity2 and the records of the five gauges. Their clamped readings
// are in the readings table.
#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include "gauges/fuel_electrical_trim.h"
#include "tests/native/gauge_records.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Entries 0 and 1 are the outer and inner regions; the mouse list test below pins this order.
constexpr size_t kPressArea = 2;  // index of the button's area in the mouse list

// The countdown is a global that outlives each test, so it is zeroed before and after; otherwise a
// press in one test would leave the needle reading in the next.
struct PressToRead : ::testing::Test {
  void SetUp() override { fuel_read_countdown = 0.0; }
  void TearDown() override { fuel_read_countdown = 0.0; }

  // Not a pure read: while the countdown runs, each call also takes one from it, so the number of
  // calls matters in these tests.
  double update(double us_gallons) { return needle_value(needle, us_gallons); }
  int32_t press_button() { return press(gauge, kPressArea); }

  RecordingHost host;
  // Must stay declared before needle, whose initialiser uses it; members are initialised in order
  // of declaration.
  GaugeHeader* gauge = find_gauge("Fuel_Quantity2");
  NeedleElement* needle = chain_as<NeedleElement>(gauge, 1);
};

TEST_F(PressToRead, RestsAtZeroBeforeAnyPress) {
  // At rest the contents do not matter, not even NaN or a value beyond the dial, and the countdown
  // must not slip below zero.
  for (double v : {0.0, 24.0, 50.0, 1e9, -5.0, kNaN}) EXPECT_EQ(update(v), 0.0) << v;
  EXPECT_EQ(fuel_read_countdown, 0.0);
}

TEST_F(PressToRead, ShowsTheContentsForNineteenUpdatesAfterAPress) {
  EXPECT_EQ(press_button(), 0);
  EXPECT_EQ(fuel_read_countdown, 20.0);
  // A press sets 20 and each update subtracts one before deciding. Update 19 leaves 1 and still
  // shows the contents, 24 x 0.8327 = 19.9848; update 20 reaches 0 and the needle drops.
  for (int call = 1; call <= 19; ++call) {
    EXPECT_DOUBLE_EQ(update(24), 19.9848) << "call " << call;
    EXPECT_EQ(fuel_read_countdown, 20.0 - call);
  }
  EXPECT_EQ(update(24), 0.0) << "call 20";
  EXPECT_EQ(fuel_read_countdown, 0.0);
  // Further updates must hold the countdown at 0 rather than let it run negative.
  for (int call = 21; call <= 25; ++call) EXPECT_EQ(update(24), 0.0) << "call " << call;
  EXPECT_EQ(fuel_read_countdown, 0.0);
}

TEST_F(PressToRead, APressMidCountRestartsIt) {
  press_button();
  for (int call = 1; call <= 10; ++call) EXPECT_DOUBLE_EQ(update(24), 19.9848);
  // Ten updates have left 10. The second press sets the count back to 20 instead of adding to it,
  // so 19 more readings follow, not 29, and the next is 0.
  press_button();
  for (int call = 1; call <= 19; ++call) EXPECT_DOUBLE_EQ(update(24), 19.9848) << "call " << call << " after";
  EXPECT_EQ(update(24), 0.0);
}

// The host repeats the click while the button is held: the needle reads all
// the while and for 19 updates after the last repeat, the update that
// follows it included.
TEST_F(PressToRead, AHeldButtonKeepsItReading) {
  // Each pass sets the countdown to 20 and the update takes it to 19, so it never runs out while
  // the button is held.
  for (int frame = 0; frame < 50; ++frame) {
    press_button();
    EXPECT_DOUBLE_EQ(update(40), 33.308) << frame;
  }
  // Starts at 2 because the update in the last pass above was the first after the final press.
  for (int call = 2; call <= 19; ++call) EXPECT_DOUBLE_EQ(update(40), 33.308) << "call " << call;
  EXPECT_EQ(update(40), 0.0);
}

// The reading follows the tank while the countdown runs.
TEST_F(PressToRead, FollowsTheTankWhileCounting) {
  press_button();
  EXPECT_DOUBLE_EQ(update(40), 33.308);
  // 50 x 0.8327 would be 41.635, so the reading stops at the dial's upper end, 37.
  EXPECT_DOUBLE_EQ(update(50), 37.0);
  // Here and on the next line the 0 comes from the lower limit, with NaN treated as low, not from
  // an expired countdown: the reading for 24 afterwards is normal again.
  EXPECT_DOUBLE_EQ(update(-3), 0.0);
  EXPECT_DOUBLE_EQ(update(kNaN), 0.0);
  EXPECT_DOUBLE_EQ(update(24), 19.9848);
  // Five updates have run, clamped ones included: 20 - 5 = 15.
  EXPECT_EQ(fuel_read_countdown, 15.0);
}

TEST_F(PressToRead, ThePressSendsNothingAndIgnoresPositionAndFlags) {
  for (auto [x, y, flags] : {std::tuple{0, 0, 0u}, {69, 69, 0x20000000u}, {-5, 1000, 0xFFFFFFFFu}}) {
    // Starting from 3 shows that a press replaces the remaining count; adding would give 23.
    fuel_read_countdown = 3.0;
    // The second and third sets of arguments include a position outside the 70 by 70 area and all
    // flag bits set; the handler must act the same for each.
    EXPECT_EQ(press(gauge, kPressArea, x, y, flags), 0);
    EXPECT_EQ(fuel_read_countdown, 20.0);
  }
  EXPECT_TRUE(host.calls.empty());
}

TEST(FuelElectricalTrimRecords, MatchTheirTables) {
  // All elements of both fuel gauges, faces included, expect these two rows; the ammeter and
  // voltmeter put the electrical row on the needle only.
  const FailureRows fuel = {{20, 2}, {10, 1}};
  const FailureRows electrical = {{20, 1}};
  // The two needles are siblings under the face, not nested like the tachometer's hands, so a walk
  // along first children reaches only the first of them.
  expect_elements(find_gauge("Fuel_Quantity"), {
                                                   {ELEMENT_STATIC_IMAGE, 245, {0, 0}, {0, 0}, 0x4001, fuel, 0, 2},
                                                   {ELEMENT_NEEDLE, 250, {98, 98}, {12, 12}, 0x4003, fuel, 305, 0},
                                                   {ELEMENT_NEEDLE, 250, {292, 98}, {12, 12}, 0x4003, fuel, 385, 0},
                                               });
  expect_one_shared_failure_list(find_gauge("Fuel_Quantity"));
  expect_elements(find_gauge("Fuel_Quantity2"), {
                                                    {ELEMENT_STATIC_IMAGE, 405, {0, 0}, {0, 0}, 0x4001, fuel, 0, 1},
                                                    {ELEMENT_NEEDLE, 410, {209, 45}, {8, 6}, 0x4003, fuel, 385, 0},
                                                });
  expect_one_shared_failure_list(find_gauge("Fuel_Quantity2"));
  expect_elements(find_gauge("Ammeter"), {
                                             {ELEMENT_STATIC_IMAGE, 385, {0, 0}, {0, 0}, 0x4001, std::nullopt, 0, 1},
                                             {ELEMENT_NEEDLE, 390, {70, 70}, {5, 5}, 0x4003, electrical, 352, 0},
                                         });
  expect_elements(find_gauge("Voltmeter"), {
                                               {ELEMENT_STATIC_IMAGE, 395, {0, 0}, {0, 0}, 0x4001, std::nullopt, 0, 1},
                                               {ELEMENT_NEEDLE, 400, {70, 115}, {12, 12}, 0x4003, electrical, 352, 0},
                                           });
  // The trim needle's list holds only its end entry: no failure reaches it.
  expect_elements(find_gauge("Trim_Indicator"),
                  {
                      {ELEMENT_STATIC_IMAGE, 320, {0, 0}, {0, 0}, 0x4001, std::nullopt, 0, 1},
                      {ELEMENT_NEEDLE, 325, {29, 139}, {13, 13}, 0x4003, FailureRows{}, 318, 0},
                  });
}

TEST(FuelElectricalTrimRecords, NeedlesAndCalibration) {
  struct Needle {
    const char* gauge;
    // Position among the face's children: 1 selects the right fuel needle, 0 the first or only
    // needle.
    uint32_t sibling;
    uint32_t max_deg;
    std::vector<PointRow> calibration;
  };
  // Points are x, y, value. The tables need not ascend: Fuel_Quantity2 runs from 37 down to 0. The
  // trim points at -32 and 32 lie 97 either side of y = 139.
  const Needle needles[] = {
      {"Fuel_Quantity",
       0,
       6,
       {{155, 155, 0},
        {119, 176, 5},
        {65, 170, 10},
        {37, 149, 15},
        {20, 111, 20},
        {31, 59, 25},
        {59, 30, 30},
        {138, 29, 40},
        {195, 41, 50}}},
      {"Fuel_Quantity", 1, 6, {{195, 41, 0}, {291, 19, 5}, {348, 42, 10}, {348, 154, 20}, {235, 155, 30}}},
      {"Fuel_Quantity2",
       0,
       0,
       {{300, 175, 37}, {273, 190, 30}, {234, 202, 20}, {189, 202, 10}, {160, 196, 5}, {117, 176, 0}}},
      {"Ammeter", 0, 6, {{25, 115, -50}, {14, 38, 0}, {86, 8, 50}, {115, 115, 130}}},
      {"Voltmeter", 0, 6, {{19, 55, 0}, {70, 36, 20}, {121, 55, 40}}},
      {"Trim_Indicator", 0, 0, {{185, 42, -32}, {214, 139, 0}, {185, 236, 32}}},
  };
  for (const Needle& n : needles) {
    SCOPED_TRACE(n.gauge);
    // needle_at takes a sibling index as well as a depth, which the fuel gauge's second needle
    // requires.
    NeedleElement* needle = needle_at(find_gauge(n.gauge), 1, n.sibling);
    EXPECT_EQ(needle->max_deg_per_tick, n.max_deg);
    EXPECT_NE(needle->callback, nullptr);
    expect_calibration(needle, n.calibration);
  }
  // The right needle's 0 is the left needle's 50: the same face point.
  const NonlinearityPoint& left_50 = needle_at(find_gauge("Fuel_Quantity"), 1, 0)->calibration[8];
  // Index 8 is the last of the left needle's nine points and index 0 the first of the right
  // needle's five; both lie at {195, 41}. Moving one table without the other would break the
  // match.
  const NonlinearityPoint& right_0 = needle_at(find_gauge("Fuel_Quantity"), 1, 1)->calibration[0];
  EXPECT_EQ(left_50.x, right_0.x);
  EXPECT_EQ(left_50.y, right_0.y);
}

TEST(FuelElectricalTrimRecords, MouseListsAndCallbacks) {
  for (const char* name : {"Fuel_Quantity", "Voltmeter", "Trim_Indicator"}) {
    // These three expect no help id, so region_row is left at its default for it.
    expect_mouse_list(find_gauge(name)->mouse, {region_row(0, 0, 0, 0), end_region_row(), end_list_row()});
  }
  expect_mouse_list(find_gauge("Ammeter")->mouse, {region_row(0, 0, 0, 0, 41008), end_region_row(), end_list_row()});
  // The button's area sits in a region nested inside the outer one, hence two end-of-region
  // entries before the end of the list. An entry inserted ahead of the area would shift it from
  // index 2 and break kPressArea.
  expect_mouse_list(find_gauge("Fuel_Quantity2")->mouse, {
                                                             region_row(0, 0, 0, 0),
                                                             region_row(0, 200, 70, 70),
                                                             {MR_AREA, 0, 0, 70, 70, 5, 0, 0x20200000, 0, true},
                                                             end_region_row(),
                                                             end_region_row(),
                                                             end_list_row(),
                                                         });
  // Fuel_Quantity2 is no exception: its press-to-read behaviour lives in the needle callback and
  // the mouse handler, not in a gauge callback of its own.
  for (const char* name : {"Fuel_Quantity", "Fuel_Quantity2", "Ammeter", "Voltmeter", "Trim_Indicator"})
    EXPECT_EQ(find_gauge(name)->callback, default_gauge_callback) << name;
}

}  // namespace
