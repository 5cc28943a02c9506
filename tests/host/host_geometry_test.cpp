// Needle calibration (read with the records), the turn limit, and slider,
// moving-image, sprite and icon placement.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "host/geometry.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Table {
  std::vector<NonlinearityPoint> points;
  Point32 pivot;
};

Table make_table(Point32 pivot, std::vector<NonlinearityPoint> points) { return Table{std::move(points), pivot}; }

double angle_deg(const Table& t, double value) {
  return calibrated_angle_deg(t.points.data(), static_cast<uint32_t>(t.points.size()), t.pivot, value);
}

// The accelerometer's table: clockwise through 337.5 degrees from -5 to 10 g.
Table accelerometer() {
  return make_table({138, 138}, {{227, 227, -5, 0}, {22, 186, 0, 0}, {138, 12, 5, 0}, {254, 186, 10, 0}});
}
// The turn needle's table, stored with values falling.
Table turn() { return make_table({141, 141}, {{214, 217, 4, 0}, {141, 245, 0, 0}, {68, 217, -4, 0}}); }
// The fuel level's table: the first two and the last two share a pixel.
Table fuel_level() {
  return make_table(
      {126, 126}, {{81, 187, 0, 0}, {81, 187, 0.1, 0}, {126, 48, 57.7, 0}, {172, 188, 115.3, 0}, {172, 188, 115.4, 0}});
}

struct CalibrationCase {
  const char* what;
  Table (*table)();
  double value;
  double expected_deg;  // unwrapped along the table
};

class Calibration : public ::testing::TestWithParam<CalibrationCase> {};

TEST_P(Calibration, GivesTheAngleSeenFromThePivot) {
  const CalibrationCase& c = GetParam();
  Table t = c.table();
  EXPECT_NEAR(angle_deg(t, c.value), c.expected_deg, 0.05) << c.what << " at " << c.value;
}

INSTANTIATE_TEST_SUITE_P(Table, Calibration,
                         ::testing::Values(
                             // Rising table, sweeping through more than half a turn.
                             CalibrationCase{"accel on a point", accelerometer, -5, 45.0},
                             CalibrationCase{"accel on a point", accelerometer, 0, 157.5},
                             CalibrationCase{"accel on a point", accelerometer, 5, 270.0},
                             CalibrationCase{"accel last point, past a full turn", accelerometer, 10, 382.5},
                             CalibrationCase{"accel between points", accelerometer, 2.5, 213.76},
                             CalibrationCase{"accel between points", accelerometer, 7.5, 326.24},
                             CalibrationCase{"accel below the table holds its start", accelerometer, -9, 45.0},
                             CalibrationCase{"accel above the table holds its end", accelerometer, 12, 382.5},
                             CalibrationCase{"accel not a number shows its lowest value", accelerometer, kNaN, 45.0},
                             // Falling table: 4 lower right, 0 straight down, -4 lower left.
                             CalibrationCase{"turn on a point", turn, 4, 46.15},
                             CalibrationCase{"turn centre", turn, 0, 90.0},
                             CalibrationCase{"turn on a point", turn, -4, 133.85},
                             CalibrationCase{"turn between", turn, 2, 68.08},
                             CalibrationCase{"turn beyond the falling end", turn, -6, 133.85},
                             CalibrationCase{"turn beyond the falling start", turn, 6, 46.15},
                             CalibrationCase{"turn not a number shows its lowest value", turn, kNaN, 133.85},
                             // A shared pixel holds the needle still over its stretch of values.
                             CalibrationCase{"fuel stop", fuel_level, 0, 126.42},
                             CalibrationCase{"fuel on the stop", fuel_level, 0.05, 126.42},
                             CalibrationCase{"fuel leaving the stop", fuel_level, 0.1, 126.42},
                             CalibrationCase{"fuel top", fuel_level, 57.7, 270.0},
                             CalibrationCase{"fuel upper stop", fuel_level, 115.35, 413.43},
                             CalibrationCase{"fuel below empty", fuel_level, -3, 126.42},
                             CalibrationCase{"fuel above full", fuel_level, 130, 413.43}));

TEST(Calibration, UnwrapsEachPointTheShorterWayFromTheOneBefore) {
  const Table t = accelerometer();
  const double expected[] = {45.0, 157.5, 270.0, 382.5};
  for (size_t i = 0; i < t.points.size(); ++i) EXPECT_NEAR(angle_deg(t, t.points[i].value), expected[i], 0.05) << i;
}

TEST(Calibration, ReadsTheTableNotTheHostsAngleField) {
  Table t = accelerometer();
  for (auto& p : t.points) p.angle = 999.0;
  EXPECT_NEAR(angle_deg(t, 5), 270.0, 1e-9);
}

TEST(Calibration, EmptyAndSinglePointTables) {
  EXPECT_EQ(calibrated_angle_deg(nullptr, 0, {0, 0}, 3.0), 0.0);
  const Table one = make_table({0, 0}, {{0, 10, 7, 0}});
  for (double v : {-100.0, 7.0, 100.0, kNaN}) EXPECT_NEAR(angle_deg(one, v), 90.0, 1e-9) << v;
}

struct TurnCase {
  double shown, target;
  uint32_t max_deg;
  double expected;
};

class TurnLimit : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnLimit, TurnsAtMostTheLimitPerUpdate) {
  const TurnCase& c = GetParam();
  EXPECT_DOUBLE_EQ(host::limited_turn_deg(c.shown, c.target, c.max_deg), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, TurnLimit,
                         ::testing::Values(TurnCase{100, 200, 0, 200},   // no limit
                                           TurnCase{100, 200, 6, 106},   // clockwise step
                                           TurnCase{100, 40, 6, 94},     // counter-clockwise step
                                           TurnCase{100, 103, 6, 103},   // within the limit
                                           TurnCase{100, 106, 6, 106},   // exactly the limit
                                           TurnCase{45, 382.5, 3, 48},   // along an unwrapped table
                                           TurnCase{kNaN, 10, 6, 10}));  // nothing shown yet

TEST(TurnLimit, ReachesTheTargetAfterEnoughUpdates) {
  double shown = 45.0;
  int updates = 0;
  while (shown != 382.5 && updates < 1000) {
    shown = host::limited_turn_deg(shown, 382.5, 6);
    ++updates;
  }
  EXPECT_EQ(updates, 57);  // 337.5 degrees at 6 a tick: 56 full steps and the rest
}

TEST(Slider, MovesByValueTimesScale) {
  // The throttle lever: value 16384 raises it 162 px, to y = 8.
  const host::Offset top = host::slider_top_left({94, 170}, 0, 0, 16384, -162.0 / 16384);
  EXPECT_DOUBLE_EQ(top.x, 94);
  EXPECT_DOUBLE_EQ(top.y, 8);
  const host::Offset rest = host::slider_top_left({46, 160}, 0, 0, 0, -0.009765625);
  EXPECT_DOUBLE_EQ(rest.y, 160);
  const host::Offset both = host::slider_top_left({10, 10}, 4, 2.5, -2, 3);
  EXPECT_DOUBLE_EQ(both.x, 20);
  EXPECT_DOUBLE_EQ(both.y, 4);
}

struct ShiftCase {
  double value, minimum, maximum;
  int bitmap_len, window_len;
  double expected_px;
};

class MovingImage : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(MovingImage, SpreadsTheRangeOverTheBitmapLessTheWindow) {
  const ShiftCase& c = GetParam();
  EXPECT_NEAR(host::moving_image_shift_px(c.value, c.minimum, c.maximum, c.bitmap_len, c.window_len), c.expected_px,
              1e-9);
}

INSTANTIATE_TEST_SUITE_P(Table, MovingImage,
                         ::testing::Values(
                             // The altimeter drums: 10 units a 27-pixel cell.
                             ShiftCase{0, 0, 100, 297, 27, 0}, ShiftCase{10, 0, 100, 297, 27, 27},
                             ShiftCase{30, 0, 100, 297, 27, 81}, ShiftCase{35, 0, 100, 297, 27, 94.5},
                             ShiftCase{100, 0, 100, 297, 27, 270}, ShiftCase{120, 0, 100, 297, 27, 270},
                             ShiftCase{-5, 0, 100, 297, 27, 0}, ShiftCase{kNaN, 0, 100, 297, 27, 0},
                             // The heading card: 1.8 px a degree; 360 - h puts heading h in the window.
                             ShiftCase{270, 0, 360, 720, 72, 486}, ShiftCase{360, 0, 360, 720, 72, 648},
                             // An axis with both limits 0 does not move.
                             ShiftCase{50, 0, 0, 297, 27, 0}));

TEST(Sprite, ShiftsByValueTimesScaleAndTurnsCounterClockwiseForAPositiveProduct) {
  // The horizon: pitch 10 moves it 11.7 px down; bank 30 with scale -1 turns
  // it 30 degrees clockwise.
  const host::SpritePlacement horizon = host::sprite_placement({128, 128}, 0, 0, 10, 1.17, 30, -1, 0.5f, 0.25f);
  EXPECT_DOUBLE_EQ(horizon.centre_x, 128);
  EXPECT_DOUBLE_EQ(horizon.centre_y, 128 + 11.7);
  EXPECT_DOUBLE_EQ(horizon.turn_cw_deg, 30);
  EXPECT_DOUBLE_EQ(horizon.scale_x, 0.5);
  EXPECT_DOUBLE_EQ(horizon.scale_y, 0.25);
  // The stopwatch's minute disk: 3 minutes (90) with scale -1 turns 90 clockwise.
  const host::SpritePlacement disk = host::sprite_placement({157, 149}, 0, 0, 0, 0, 90, -1, 0.88f, 0.88f);
  EXPECT_DOUBLE_EQ(disk.turn_cw_deg, 90);
  EXPECT_NEAR(disk.scale_x, 0.88, 1e-6);
  // A positive product turns counter-clockwise; no texture scale draws 1:1.
  const host::SpritePlacement ccw = host::sprite_placement({0, 0}, 2, 3, 0, 0, 10, 2, 0.0f, 0.0f);
  EXPECT_DOUBLE_EQ(ccw.centre_x, 6);
  EXPECT_DOUBLE_EQ(ccw.turn_cw_deg, -20);
  EXPECT_DOUBLE_EQ(ccw.scale_x, 1.0);
}

TEST(Icon, PicksTheImageByTruncatedValueWithinTheRun) {
  struct {
    double value;
    uint32_t count, expected;
  } cases[] = {{0, 2, 0}, {1, 2, 1}, {0.99, 2, 0}, {5, 2, 1}, {-1, 2, 0}, {kNaN, 2, 0}, {1, 1, 0}, {2.5, 4, 2}};
  for (const auto& c : cases) EXPECT_EQ(host::icon_image_index(c.value, c.count), c.expected) << c.value;
}

}  // namespace
