// Artificial horizon, turn and slip, and heading card through their records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gauges/attitude_turn_compass.h"
#include "tests/native/gauge_expect.h"
#include "tests/native/recording_host.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Which callback of which record a case runs.
enum class Callback { Pitch, BankPointer, SideSlip, Turn, CompassCard };

// Puts the value into the record's variable and runs the record's own callback, so a table case
// also proves that the right function is attached at the right depth. The horizon is driven
// through its y side and the heading card through its x side.
double run_callback(Callback which, double value) {
  switch (which) {
    case Callback::Pitch: {
      auto* horizon = chain_as<SpriteElement>(find_gauge("Attitude"), 1);
      horizon->y_var.value = value;
      return horizon->y_callback(horizon);
    }
    case Callback::BankPointer:
      return needle_value(chain_as<NeedleElement>(find_gauge("Attitude"), 2), value);
    case Callback::SideSlip:
      return needle_value(chain_as<NeedleElement>(find_gauge("Turn"), 1), value);
    case Callback::Turn:
      return needle_value(chain_as<NeedleElement>(find_gauge("Turn"), 2), value);
    case Callback::CompassCard: {
      auto* card = chain_as<MovingImageElement>(find_gauge("Compass"), 1);
      card->x_var.value = value;
      return card->x_callback(card);
    }
  }
  // Reached only with a value that is no enumerator. NaN equals nothing, so the caller's
  // comparison would then fail.
  return kNaN;
}

// One input and the result the callback must give. The input is the raw variable value before any
// scaling.
struct LimitCase {
  Callback callback;
  double value;
  double expected;
};

class AttitudeTurnCompassCallbacks : public ::testing::TestWithParam<LimitCase> {};

TEST_P(AttitudeTurnCompassCallbacks, GiveTheLimitedReading) {
  const LimitCase& c = GetParam();
  RecordingHost host;
  // Allows a difference of a few units in the last place, which scaled results such as 100 x
  // 0.1575 may need; a limit such as 20 or -89 is still pinned.
  EXPECT_DOUBLE_EQ(run_callback(c.callback, c.value), c.expected)
      << "callback " << static_cast<int>(c.callback) << " at " << c.value;
  EXPECT_TRUE(host.calls.empty()) << "callbacks never call the host";
}

// Scaling comes before limiting: a side slip of 200 becomes 31.5 and is held at 20, and a turn of
// 2000 becomes 7.326 and is held at 4. On the heading card 0 gives 360 and 360 gives 0. Negative
// zero counts as zero, so it gives 360, while -5 is out of range and gives 0.
INSTANTIATE_TEST_SUITE_P(Table, AttitudeTurnCompassCallbacks,
                         ::testing::Values(
                             // Pitch: within, on and beyond +-89; not a number gives the lower limit.
                             LimitCase{Callback::Pitch, 45, 45}, LimitCase{Callback::Pitch, 0, 0},
                             LimitCase{Callback::Pitch, 89, 89}, LimitCase{Callback::Pitch, -89, -89},
                             LimitCase{Callback::Pitch, 95, 89}, LimitCase{Callback::Pitch, -120, -89},
                             LimitCase{Callback::Pitch, kInf, 89}, LimitCase{Callback::Pitch, -kInf, -89},
                             LimitCase{Callback::Pitch, kNaN, -89},
                             // Bank pointer: straight down with wings level.
                             LimitCase{Callback::BankPointer, 0, 90}, LimitCase{Callback::BankPointer, 30, 120},
                             LimitCase{Callback::BankPointer, -30, 60}, LimitCase{Callback::BankPointer, 180, 270},
                             LimitCase{Callback::BankPointer, -180, -90},
                             // Side slip: x 0.1575, +-20.
                             LimitCase{Callback::SideSlip, 100, 15.75}, LimitCase{Callback::SideSlip, 0, 0},
                             LimitCase{Callback::SideSlip, 200, 20}, LimitCase{Callback::SideSlip, -200, -20},
                             LimitCase{Callback::SideSlip, -100, -15.75}, LimitCase{Callback::SideSlip, kNaN, -20},
                             LimitCase{Callback::SideSlip, kInf, 20}, LimitCase{Callback::SideSlip, -kInf, -20},
                             // Rate of turn: x 0.003663, +-4.
                             LimitCase{Callback::Turn, 1000, 3.663}, LimitCase{Callback::Turn, -1000, -3.663},
                             LimitCase{Callback::Turn, 0, 0}, LimitCase{Callback::Turn, 2000, 4},
                             LimitCase{Callback::Turn, -2000, -4}, LimitCase{Callback::Turn, kNaN, -4},
                             LimitCase{Callback::Turn, kInf, 4}, LimitCase{Callback::Turn, -kInf, -4},
                             // Heading card: 360 - h within 0 to 360, otherwise north at the left end.
                             LimitCase{Callback::CompassCard, 0, 360}, LimitCase{Callback::CompassCard, 90, 270},
                             LimitCase{Callback::CompassCard, 359.5, 0.5}, LimitCase{Callback::CompassCard, 360, 0},
                             LimitCase{Callback::CompassCard, 370, 0}, LimitCase{Callback::CompassCard, -5, 0},
                             LimitCase{Callback::CompassCard, -0.0, 360}, LimitCase{Callback::CompassCard, kNaN, 0},
                             LimitCase{Callback::CompassCard, kInf, 0}, LimitCase{Callback::CompassCard, -kInf, 0}));

// The bank pointer only adds 90 degrees and has no limits, so a NaN survives it, unlike in the
// limited callbacks, where it turns into the lower limit.
TEST(BankPointer, PassesNonNumbersThrough) { EXPECT_TRUE(std::isnan(attitude_bank_pointer_deg(kNaN))); }

// --- Records

TEST(AttitudeRecords, MatchTheirTables) {
  GaugeHeader* gauge = find_gauge("Attitude");
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->callback, default_gauge_callback);
  // Read once from the root; the checks below expect the horizon and the bank pointer to use that
  // same list.
  const FailureEntry* failures = gauge_root(gauge)->failures;
  expect_failures(failures, {{8, 0}});
  expect_header(gauge_root(gauge), {ELEMENT_STATIC_IMAGE, 220, {0, 0}, {0, 0}, 0x4001}, gauge, failures, true);

  auto* horizon = chain_as<SpriteElement>(gauge, 1);
  expect_header(&horizon->header, {ELEMENT_SPRITE, 225, {0, 0}, {128, 128}, 0x4003}, gauge, failures, true);
  // The horizon does not move sideways, so its x side has no variable, a scale of zero and no
  // callback.
  EXPECT_EQ(horizon->x_var.token, 0u);
  EXPECT_EQ(horizon->x_scale, 0.0);
  EXPECT_EQ(horizon->x_callback, nullptr);
  EXPECT_EQ(horizon->y_var.token, 78u);
  EXPECT_EQ(horizon->y_scale, 1.17);
  EXPECT_NE(horizon->y_callback, nullptr);
  // Bank has no callback of its own here: the variable is used with a scale of -1, which turns the
  // horizon against the sign of the value. The bank pointer below reads the same token but adds
  // its 90 degrees in a callback.
  EXPECT_EQ(horizon->rotation_var.token, 80u);
  EXPECT_EQ(horizon->rotation_scale, -1.0);
  EXPECT_EQ(horizon->rotation_callback, nullptr);
  EXPECT_EQ(horizon->texture_scale_x, 0.5f);
  EXPECT_EQ(horizon->texture_scale_y, 0.25f);

  auto* pointer = chain_as<NeedleElement>(gauge, 2);
  expect_header(&pointer->header, {ELEMENT_NEEDLE, 230, {128, 128}, {7, 7}, 0x4003}, gauge, failures, false);
  EXPECT_EQ(pointer->var.token, 80u);
  EXPECT_EQ(pointer->calibration, nullptr);
  EXPECT_EQ(pointer->calibration_count, 0u);
  EXPECT_EQ(pointer->max_deg_per_tick, 0u);
  EXPECT_NE(pointer->callback, nullptr);

  expect_mouse_list(gauge->mouse, {region_row(0, 0, 0, 0, 40964), end_region_row(), end_list_row()});
}

TEST(TurnRecords, MatchTheirTables) {
  GaugeHeader* gauge = find_gauge("Turn");
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->callback, default_gauge_callback);
  // Here the face has no failure list; the two needles carry it instead.
  expect_header(gauge_root(gauge), {ELEMENT_STATIC_IMAGE, 135, {0, 0}, {0, 0}, 0x4001}, gauge, nullptr, true);

  auto* side_slip = chain_as<NeedleElement>(gauge, 1);
  // Taken from the first needle, since the root has none, and then required of the turn needle as
  // well.
  const FailureEntry* failures = side_slip->header.failures;
  expect_failures(failures, {{18, 1}, {20, 2}});
  expect_header(&side_slip->header, {ELEMENT_NEEDLE, 140, {141, 141}, {5, 9}, 0x4003}, gauge, failures, true);
  EXPECT_EQ(side_slip->var.token, 69u);
  EXPECT_EQ(side_slip->max_deg_per_tick, 0u);
  EXPECT_NE(side_slip->callback, nullptr);
  // Each row is a point on the face and the value it stands for. The values span -20 to 20,
  // exactly the limits of the side slip callback, and the five points rise from left to right.
  expect_calibration(side_slip, {{88, 59, -20}, {105, 52, -10}, {141, 44, 0}, {177, 52, 10}, {194, 59, 20}});

  auto* turn = chain_as<NeedleElement>(gauge, 2);
  expect_header(&turn->header, {ELEMENT_NEEDLE, 145, {141, 141}, {5, 9}, 0x4003}, gauge, failures, false);
  EXPECT_EQ(turn->var.token, 70u);
  EXPECT_EQ(turn->max_deg_per_tick, 0u);
  EXPECT_NE(turn->callback, nullptr);
  // This table runs the other way, from 4 down to -4, so code that uses it cannot assume that the
  // first value is the smallest.
  expect_calibration(turn, {{214, 217, 4}, {141, 245, 0}, {68, 217, -4}});

  expect_mouse_list(gauge->mouse, {region_row(0, 0, 0, 0, 40986), end_region_row(), end_list_row()});
}

// The callbacks keep the host inside the tables' value ranges.
TEST(TurnRecords, CallbacksStayWithinTheirTables) {
  // Ties the callbacks to the tables: if either the limits or the end points change alone, a
  // reading could leave the range the points cover, and this test fails.
  GaugeHeader* gauge = find_gauge("Turn");
  for (uint32_t depth : {1u, 2u}) {
    auto* needle = chain_as<NeedleElement>(gauge, depth);
    const NonlinearityPoint* table = needle->calibration;
    const double first = table[0].value;
    const double last = table[needle->calibration_count - 1].value;
    // Sorts the two end values, since the side slip table rises and the turn table falls.
    const double lo = first < last ? first : last;
    const double hi = first < last ? last : first;
    // Far beyond both limits on each side, plus values that are not finite. NaN must come out as a
    // number, because both comparisons below are false for a NaN result.
    for (double v : {-1e9, -1e4, -300.0, -1.0, 0.0, 1.0, 300.0, 1e4, 1e9, kNaN, kInf, -kInf}) {
      const double x = needle_value(needle, v);
      EXPECT_GE(x, lo) << depth << " at " << v;
      EXPECT_LE(x, hi) << depth << " at " << v;
    }
  }
}

TEST(CompassRecords, MatchTheirTables) {
  GaugeHeader* gauge = find_gauge("Compass");
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->callback, default_gauge_callback);
  const FailureEntry* failures = gauge_root(gauge)->failures;
  expect_failures(failures, {{11, 2}, {20, 1}});
  expect_header(gauge_root(gauge), {ELEMENT_STATIC_IMAGE, 235, {0, 0}, {0, 0}, 0x1}, gauge, failures, true);

  auto* card = chain_as<MovingImageElement>(gauge, 1);
  expect_header(&card->header, {ELEMENT_MOVING_IMAGE, 240, {19, 17}, {0, 0}, 0x4003}, gauge, failures, false);
  EXPECT_EQ(card->x_var.token, 81u);
  // The range is the full span of the callback's results, so a heading of 90, turned into 270,
  // stands at three quarters of it.
  EXPECT_EQ(card->x_min, 0.0);
  EXPECT_EQ(card->x_max, 360.0);
  EXPECT_NE(card->x_callback, nullptr);
  EXPECT_EQ(card->y_var.token, 0u);
  EXPECT_EQ(card->y_min, 0.0);
  EXPECT_EQ(card->y_max, 0.0);
  EXPECT_EQ(card->y_callback, nullptr);

  expect_mouse_list(gauge->mouse, {region_row(0, 0, 0, 0, 40965), end_region_row(), end_list_row()});
}

// None of the three acts on any service: their headers name the default.
TEST(AttitudeTurnCompass, SendNothingOnAnyService) {
  RecordingHost host;
  for (const char* name : {"Attitude", "Turn", "Compass"}) {
    GaugeHeader* gauge = find_gauge(name);
    // Includes 2 and 6, the services on which the clock and the altimeter do act.
    for (uint32_t service : {0u, 2u, 4u, 6u, 7u}) gauge->callback(gauge, service, 0);
  }
  EXPECT_TRUE(host.calls.empty());
}

}  // namespace
