// Airspeed, accelerometer and vertical speed through their records.
#include <gtest/gtest.h>

#include <limits>

#include "gauges/flight_basic.h"
#include "tests/native/recording_host.h"

namespace {

// NaN fails every ordered comparison, so a clamp has to send it somewhere on purpose; the table
// below expects the low end of each dial.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The raw value handed to the needle's callback and the reading it must return, in the dial's own
// units: degrees for Airspeed, scaled values for the other two.
struct NeedleCase {
  const char* gauge;
  double var;
  double expected;
};

class NeedleCallbacks : public ::testing::TestWithParam<NeedleCase> {};

TEST_P(NeedleCallbacks, GiveTheDialReading) {
  const NeedleCase& c = GetParam();
  RecordingHost host;
  // Each of these gauges has a single needle, one step below the face.
  auto* needle = chain_as<NeedleElement>(find_gauge(c.gauge), 1);
  EXPECT_DOUBLE_EQ(needle_value(needle, c.var), c.expected) << c.gauge << " at " << c.var;
  EXPECT_TRUE(host.calls.empty()) << "callbacks never call the host";
}

// Airspeed interpolates between breakpoints: 260 lies halfway from 250 (385) to 270 (422), giving
// 403.5. The accelerometer divides, so 6170 / 617 = 10 is exactly its upper limit and 7000 is
// clamped to it. VSI 6000 would scale to about 4783 and is held at 4000. The last row feeds the
// smallest positive double; EXPECT_DOUBLE_EQ allows 4 units in the last place, so a result of
// either zero or that tiny value passes.
INSTANTIATE_TEST_SUITE_P(
    Table, NeedleCallbacks,
    ::testing::Values(
        // Airspeed: below range, breakpoints, between them, above range.
        NeedleCase{"Airspeed", 0, 95}, NeedleCase{"Airspeed", -10, 95}, NeedleCase{"Airspeed", kNaN, 95},
        NeedleCase{"Airspeed", -kInf, 95}, NeedleCase{"Airspeed", 25, 97.5}, NeedleCase{"Airspeed", 50, 100},
        NeedleCase{"Airspeed", 100, 150}, NeedleCase{"Airspeed", 150, 225}, NeedleCase{"Airspeed", 200, 310},
        NeedleCase{"Airspeed", 250, 385}, NeedleCase{"Airspeed", 260, 403.5}, NeedleCase{"Airspeed", 270, 422},
        NeedleCase{"Airspeed", 290, 454}, NeedleCase{"Airspeed", 300, 470}, NeedleCase{"Airspeed", 350, 545},
        NeedleCase{"Airspeed", 400, 615}, NeedleCase{"Airspeed", 450, 675}, NeedleCase{"Airspeed", 500, 725},
        NeedleCase{"Airspeed", 600, 725}, NeedleCase{"Airspeed", kInf, 725}, NeedleCase{"Airspeed", 1e300, 725},
        // Accelerometer: token 351 / 617, -5 to 10.
        NeedleCase{"Accelerometer", 617, 1}, NeedleCase{"Accelerometer", 0, 0}, NeedleCase{"Accelerometer", 6170, 10},
        NeedleCase{"Accelerometer", 7000, 10}, NeedleCase{"Accelerometer", -3085, -5},
        NeedleCase{"Accelerometer", -4000, -5}, NeedleCase{"Accelerometer", kNaN, -5},
        NeedleCase{"Accelerometer", kInf, 10}, NeedleCase{"Accelerometer", -kInf, -5},
        // Vertical speed: token 65 x 0.797194, -4000 to 4000.
        NeedleCase{"VSI", 1000, 797.194}, NeedleCase{"VSI", 0, 0}, NeedleCase{"VSI", 6000, 4000},
        NeedleCase{"VSI", -6000, -4000}, NeedleCase{"VSI", kNaN, -4000}, NeedleCase{"VSI", kInf, 4000},
        NeedleCase{"VSI", -kInf, -4000}, NeedleCase{"VSI", 4.9e-324, 0}));

// The pieces meet at every breakpoint.
TEST(AirspeedAngle, IsContinuousAtEveryBreakpoint) {
  // The steepest piece, 250 to 270, rises 1.85 degrees per unit, so a step of 1e-9 moves the angle
  // by about 2e-9. The 1e-6 tolerance leaves room for that and rounding, yet catches a real jump
  // between pieces.
  for (double s : {50.0, 100.0, 150.0, 200.0, 250.0, 270.0, 300.0, 350.0, 400.0, 450.0}) {
    EXPECT_NEAR(airspeed_needle_deg(s), airspeed_needle_deg(s + 1e-9), 1e-6) << s;
  }
}

TEST(AirspeedAngle, RisesMonotonically) {
  double previous = airspeed_needle_deg(0);
  // Steps of 0.5 are exact in binary, so the loop reaches 500 itself. It must stop there: above
  // 500 the reading stays at 725 and the strict comparison would fail.
  for (double s = 0.5; s <= 500; s += 0.5) {
    const double a = airspeed_needle_deg(s);
    EXPECT_GT(a, previous) << s;
    previous = a;
  }
}

// Expected record of a gauge made of one face and one needle. A calibration_count of 0 also means
// that the table pointer must be null.
struct RecordCase {
  const char* gauge;
  uint32_t face_bitmap;
  uint32_t needle_bitmap;
  Point32 pivot;
  Point32 offset;
  uint32_t token;
  uint32_t max_deg;
  uint32_t calibration_count;
  uint32_t help;
};

class FlightBasicRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(FlightBasicRecords, MatchTheirTables) {
  const RecordCase& c = GetParam();
  GaugeHeader* gauge = find_gauge(c.gauge);
  // An assertion rather than an expectation, because the lines below dereference the gauge.
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->callback, default_gauge_callback);
  ElementHeader* face = gauge_root(gauge);
  EXPECT_EQ(face->bitmap_id, c.face_bitmap);
  EXPECT_EQ(face->image_flags, 0x4001u);
  auto* needle = chain_as<NeedleElement>(gauge, 1);
  EXPECT_EQ(needle->header.kind, ELEMENT_NEEDLE);
  EXPECT_EQ(needle->header.bitmap_id, c.needle_bitmap);
  EXPECT_EQ(needle->header.position.x, c.pivot.x);
  EXPECT_EQ(needle->header.position.y, c.pivot.y);
  EXPECT_EQ(needle->header.offset.x, c.offset.x);
  EXPECT_EQ(needle->header.offset.y, c.offset.y);
  EXPECT_EQ(needle->header.image_flags, 0x4003u);
  // The needle ends the chain; nothing hangs below it.
  EXPECT_EQ(needle->header.children, nullptr);
  EXPECT_EQ(needle->var.token, c.token);
  EXPECT_EQ(needle->max_deg_per_tick, c.max_deg);
  EXPECT_EQ(needle->calibration_count, c.calibration_count);
  // Compares two booleans: the pointer is null exactly when the expected count is 0, as for
  // Airspeed.
  EXPECT_EQ(needle->calibration == nullptr, c.calibration_count == 0);
  // The list is read by index, so it must hold at least these three entries: region, end of
  // region, end of list.
  const MouseRect* m = gauge->mouse;
  EXPECT_EQ(m[0].kind, MR_REGION);
  EXPECT_EQ(m[0].help_id, c.help);
  EXPECT_EQ(m[0].cursor, -1);
  EXPECT_EQ(m[1].kind, MR_END_REGION);
  EXPECT_EQ(m[2].kind, MR_END_OF_LIST);
}

// Airspeed has no table and a max_deg of 0, since its callback already returns an angle; the other
// two return values that their 4 and 11 points place on the face.
INSTANTIATE_TEST_SUITE_P(Table, FlightBasicRecords,
                         ::testing::Values(RecordCase{"Airspeed", 125, 130, {139, 139}, {56, 8}, 61, 0, 0, 40963},
                                           RecordCase{"Accelerometer", 330, 335, {138, 138}, {56, 10}, 351, 6, 4, 0},
                                           RecordCase{"VSI", 200, 205, {139, 139}, {54, 8}, 65, 6, 11, 40991}));

// Each positive vertical-speed point mirrors its negative twin about y = 139.
TEST(VsiCalibration, IsMirroredAboutThePivotLine) {
  auto* needle = chain_as<NeedleElement>(find_gauge("VSI"), 1);
  const uint32_t n = needle->calibration_count;
  // Point i is paired with point n - 1 - i. With 11 points, index 5 meets itself, which forces its
  // value to 0 and its y to the pivot line. The record test above pins the count, so this loop
  // cannot pass by being empty.
  for (uint32_t i = 0; i < n; ++i) {
    const NonlinearityPoint& p = needle->calibration[i];
    const NonlinearityPoint& q = needle->calibration[n - 1 - i];
    EXPECT_EQ(p.value, -q.value);
    EXPECT_EQ(p.x, q.x);
    // One unit of slack, so twins may differ by a rounded pixel.
    EXPECT_NEAR(p.y - 139, 139 - q.y, 1);
    EXPECT_EQ(p.angle, 0.0);
  }
}

}  // namespace
