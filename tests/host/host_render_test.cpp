// Rendered pixels of the real gauges with their painted bitmaps: needle tips
// where the readings say, the drums showing the setting's digits, lamp lenses
// lit and dark, failures that blank or freeze.
#include <gtest/gtest.h>

#include <cmath>

#include "host/bitmap.h"
#include "tests/host/host_test_support.h"

namespace {

// One gauge alone at its design size on black.
class Render {
 public:
  // Keeps a reference, so the cockpit must outlive this object. The picture itself belongs to the
  // object: two of them can hold the same cockpit before and after a change.
  explicit Render(host::Cockpit& cockpit) : cockpit_(cockpit) {}
  // Sizes the surface to the panel, so pixel coordinates are panel coordinates. It does not update
  // the gauges; a test calls `update_gauges` first when a variable has changed.
  void draw() {
    surface_.resize(cockpit_.panel.width(), cockpit_.panel.height());
    cockpit_.panel.draw(surface_.target(), {});
  }
  // Reads the picture of the last `draw()`, which must have run first. Later changes to the
  // cockpit do not show here.
  uint32_t pixel(int x, int y) const { return surface_.pixel(x, y); }

 private:
  host::Cockpit& cockpit_;
  render::Surface surface_;
};

// Weighted brightness from 0 to 1, alpha ignored. The weights add up to 1, so white gives 1.0 and
// pure red 0.3.
double luminance(uint32_t argb) {
  return (0.3 * (argb >> 16 & 0xFF) + 0.59 * (argb >> 8 & 0xFF) + 0.11 * (argb & 0xFF)) / 255.0;
}

// The largest difference in any of the four bytes, alpha included: 0xFF102030 against 0xFF14204A
// differ by 4, 0 and 26, so the gap is 26. The bytes become `int` before subtraction because an
// unsigned difference would wrap below zero.
int channel_gap(uint32_t a, uint32_t b) {
  int gap = 0;
  for (int shift = 0; shift < 32; shift += 8)
    gap = std::max(gap, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  return gap;
}

// A macro because `GTEST_SKIP` returns from the function it stands in: inside a helper it would
// leave only the helper and the test would run on.
#define REQUIRE_PAINTED(p)                                                   \
  do {                                                                       \
    if ((p)->elements.empty() || (p)->elements[0].bitmap == nullptr)         \
      GTEST_SKIP() << (p)->label << " has no painted bitmaps in this build"; \
  } while (0)

// How far along a ray from the pivot the pixels differ from the bare face:
// the needle lies along the direction it points.
int needle_pixels_along(const Render& with, const Render& without, Point32 pivot, double angle_deg, int from, int to) {
  int differ = 0;
  // Angle 0 points right and, as y grows downwards, larger angles turn clockwise: 90 is straight
  // down.
  const double a = angle_deg * M_PI / 180.0;
  // Both ends count, so 30 to 70 gives 41 samples.
  for (int r = from; r <= to; ++r) {
    const int x = static_cast<int>(std::lround(pivot.x + r * std::cos(a)));
    const int y = static_cast<int>(std::lround(pivot.y + r * std::sin(a)));
    if (channel_gap(with.pixel(x, y), without.pixel(x, y)) > 40) ++differ;
  }
  return differ;
}

struct NeedleProbe {
  const char* gauge;
  uint32_t token;
  // In the variable's own units, not those on the face: 5 g is written as 617 * 5.
  double value;
  // Steps down the gauge's element chain to the needle, as `chain_slot` counts them. The
  // altimeter's needle is at 7, beyond the four drums at 1 to 4.
  int needle_depth;
  double expected_deg;  // where the reading points on the painted face
};

class NeedleTips : public ::testing::TestWithParam<NeedleProbe> {};

TEST_P(NeedleTips, LieAlongTheReadingsDirection) {
  const NeedleProbe& c = GetParam();
  auto cockpit = host_test::make_cockpit(std::string("gauge00=Valdane!") + c.gauge + ", 0, 0\n");
  const host::PlacedGauge* p = REQUIRE_PLACED(*cockpit, std::string("Valdane!") + c.gauge);
  REQUIRE_PAINTED(p);
  const host::ElementSlot& needle = host_test::chain_slot(*p, c.needle_depth);
  // The element's position serves directly as a panel position because the gauge is placed at 0,
  // 0.
  const Point32 pivot = needle.element->position;
  cockpit->aircraft.vars.set(c.token, c.value);
  // At 6 degrees per update, the accelerometer's limit, 80 updates allow 480 degrees, more than a
  // full turn.
  for (int i = 0; i < 80; ++i) cockpit->panel.update_gauges();  // past any turn limit
  // Brings an unwrapped angle into one turn: 385 + 720 = 1105, and 1105 modulo 360 is 25. Adding
  // 720 first keeps the result positive for angles down to -720, since `fmod` keeps the sign of
  // its argument.
  EXPECT_NEAR(std::fmod(needle.angle_deg + 720.0, 360.0), c.expected_deg, 0.6);
  Render with(*cockpit);
  with.draw();
  // Hiding the needle gives a bare face to compare with. No update may come between the two draws,
  // as it could move the needle or set the flag anew; the flag is put back afterwards.
  needle.element->image_flags |= IMG_HIDDEN;
  Render without(*cockpit);
  without.draw();
  needle.element->image_flags &= ~IMG_HIDDEN;
  // Of 41 samples 30 must differ, which leaves room for spots where the needle's colour is close
  // to the face. A quarter turn away at most 3 may, so a change spread over the whole face would
  // not pass as a needle.
  EXPECT_GE(needle_pixels_along(with, without, pivot, c.expected_deg, 30, 70), 30) << "needle along the reading";
  EXPECT_LE(needle_pixels_along(with, without, pivot, c.expected_deg + 90.0, 30, 70), 3) << "and not across it";
}

INSTANTIATE_TEST_SUITE_P(Table, NeedleTips,
                         ::testing::Values(NeedleProbe{"Airspeed", TOKEN_AIRSPEED, 0, 1, 95},  // the face's 5
                                           NeedleProbe{"Airspeed", TOKEN_AIRSPEED, 250, 1, 25},
                                           NeedleProbe{"VSI", TOKEN_VERTICAL_SPEED, 0, 1, 180},
                                           NeedleProbe{"VSI", TOKEN_VERTICAL_SPEED, 1000 / 0.797194, 1, 243.9},
                                           NeedleProbe{"Accelerometer", TOKEN_G_FORCE, 617 * 5, 1, 270},
                                           NeedleProbe{"Altimeter", TOKEN_ALTITUDE, 250, 7, 0}));

// The drum windows show the strip's cell of each digit of the setting.
TEST(Drums, ShowTheSettingDigitByDigit) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Altimeter, 0, 0\n");
  const host::PlacedGauge* p = REQUIRE_PLACED(*cockpit, "Valdane!Altimeter");
  REQUIRE_PAINTED(p);
  // The update makes the gauge write its own setting to the variable, from which the expected
  // digits are taken.
  cockpit->panel.update_gauges();
  const int setting = static_cast<int>(std::lround(cockpit->aircraft.vars.get(TOKEN_KOHLSMAN)));
  Render r(*cockpit);
  r.draw();
  // Thousands first, with leading zeros: 1013 gives 1, 0, 1, 3 and 980 gives 0, 9, 8, 0. Index 0
  // therefore pairs with depth 4 below.
  const int digits[4] = {setting / 1000 % 10, setting / 100 % 10, setting / 10 % 10, setting % 10};
  for (int drum = 0; drum < 4; ++drum) {
    // Drums are drawn units first: depth 1 is the units drum.
    const host::ElementSlot& slot = host_test::chain_slot(*p, 4 - drum);
    ASSERT_NE(slot.bitmap, nullptr);
    ASSERT_NE(slot.mask, nullptr);
    const Point32 at = slot.element->position;
    int compared = 0, matching = 0;
    for (int y = 0; y < slot.mask->height(); ++y) {
      for (int x = 0; x < slot.mask->width(); ++x) {
        if (slot.mask->pixel(x, y) != 0) continue;  // only the window
        // The cells of the strip are 27 rows apart, so digit 3 starts at row 81.
        const uint32_t strip = slot.bitmap->pixel(x, y + 27 * digits[drum]);
        if (strip == 0) continue;
        ++compared;
        if (channel_gap(r.pixel(at.x + x, at.y + y), strip) <= 24) ++matching;
      }
    }
    // Guards the ratio below: with nothing compared, 0 of 0 would pass.
    ASSERT_GT(compared, 50) << "drum " << drum;
    // One pixel in ten may differ; of 200 compared, 180 must match.
    EXPECT_GE(matching, compared * 9 / 10) << "drum " << drum << " shows " << digits[drum];
  }
}

struct LampProbe {
  const char* gauge;
  double engine, fuel_pressure, electrical;
  bool lit;
};

class Lamps : public ::testing::TestWithParam<LampProbe> {};

TEST_P(Lamps, LensShowsLitOrDark) {
  const LampProbe& c = GetParam();
  auto cockpit = host_test::make_cockpit(std::string("gauge00=Valdane!") + c.gauge + ", 0, 0\n");
  const host::PlacedGauge* p = REQUIRE_PLACED(*cockpit, std::string("Valdane!") + c.gauge);
  REQUIRE_PAINTED(p);
  // All three inputs are set before the one update, so the lamp is never judged on a mixture of
  // old and new values.
  cockpit->aircraft.vars.set(TOKEN_ENGINE_RUNNING, c.engine);
  cockpit->aircraft.vars.set(TOKEN_FUEL_PRESSURE, c.fuel_pressure);
  cockpit->aircraft.vars.set(TOKEN_ELECTRICAL, c.electrical);
  cockpit->panel.update_gauges();
  Render r(*cockpit);
  r.draw();
  const host::ElementSlot& lens = host_test::chain_slot(*p, 1);
  ASSERT_NE(lens.images[0], nullptr);
  const int cx = lens.images[0]->width() / 2, cy = lens.images[0]->height() / 2;
  const uint32_t shown = r.pixel(lens.element->position.x + cx, lens.element->position.y + cy);
  const uint32_t lit = lens.images[0]->pixel(cx, cy);
  // There is no separate dark image: the unlit lens is painted on the face, and the lit image is
  // drawn over it. The face is sampled at the same point as the panel.
  const uint32_t dark = p->elements[0].bitmap->pixel(lens.element->position.x + cx, lens.element->position.y + cy);
  // With this gap above 40 and the tolerance of 8 below, the pixel shown cannot match both lenses.
  ASSERT_GT(channel_gap(lit, dark), 40) << "lit and dark lenses differ";
  EXPECT_EQ(channel_gap(shown, c.lit ? lit : dark) <= 8, true) << std::hex << shown;
  EXPECT_GT(luminance(lit), luminance(dark));
}

// The rows for the fuel warning show that low pressure alone is not enough: 900 lights it with the
// engine running, but 0 leaves it dark with the engine stopped.
INSTANTIATE_TEST_SUITE_P(Table, Lamps,
                         ::testing::Values(LampProbe{"Start_Isolate", 0, 0, 0, true},
                                           LampProbe{"Start_Isolate", 1, 1600, 0, false},
                                           LampProbe{"Fuel_Pressure_Warning", 1, 900, 0, true},
                                           LampProbe{"Fuel_Pressure_Warning", 1, 1600, 0, false},
                                           LampProbe{"Fuel_Pressure_Warning", 0, 0, 0, false},
                                           LampProbe{"Generator_Warning", 0, 0, -2000, true},
                                           LampProbe{"Generator_Warning", 1, 1600, 3000, false}));

TEST(Failures, FreezeAndDeadInput) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Airspeed, 0, 0\ngauge01=Valdane!Attitude, 300, 0\n");
  const host::PlacedGauge* airspeed = REQUIRE_PLACED(*cockpit, "Valdane!Airspeed");
  const host::PlacedGauge* attitude = REQUIRE_PLACED(*cockpit, "Valdane!Attitude");
  cockpit->aircraft.vars.set(TOKEN_AIRSPEED, 250);
  cockpit->aircraft.vars.set(TOKEN_BANK, 20);
  cockpit->panel.update_gauges();
  // Airspeed failure (action 1): the needle falls to its 0-knot rest.
  cockpit->panel.set_failure(FAILURE_AIRSPEED, true);
  cockpit->panel.update_gauges();
  EXPECT_DOUBLE_EQ(host_test::chain_slot(*airspeed, 1).angle_deg, 95.0);
  // The airspeed variable has stayed at 250 throughout, so clearing the failure alone must bring
  // the needle back to 385.
  cockpit->panel.set_failure(FAILURE_AIRSPEED, false);
  cockpit->panel.update_gauges();
  EXPECT_DOUBLE_EQ(host_test::chain_slot(*airspeed, 1).angle_deg, 385.0);
  // Attitude failure (action 0): the bank pointer stays where it was.
  cockpit->panel.set_failure(FAILURE_ATTITUDE, true);
  // The bank moves while the gauge is frozen; without this, a pointer that still followed would
  // look the same. The pointer stands at 90 plus the bank: 110 for 20 degrees, and 50 for -40 once
  // the failure is cleared.
  cockpit->aircraft.vars.set(TOKEN_BANK, -40);
  cockpit->panel.update_gauges();
  EXPECT_DOUBLE_EQ(host_test::chain_slot(*attitude, 2).angle_deg, 110.0);
  cockpit->panel.set_failure(FAILURE_ATTITUDE, false);
  cockpit->panel.update_gauges();
  EXPECT_DOUBLE_EQ(host_test::chain_slot(*attitude, 2).angle_deg, 50.0);
}

TEST(Failures, BlankElementsLeaveTheirChildrenAndDeadLampsGoDark) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Compass, 0, 0\ngauge01=Valdane!Start_Isolate, 300, 0\n");
  const host::PlacedGauge* compass = REQUIRE_PLACED(*cockpit, "Valdane!Compass");
  const host::PlacedGauge* lamp = REQUIRE_PLACED(*cockpit, "Valdane!Start_Isolate");
  REQUIRE_PAINTED(compass);
  REQUIRE_PAINTED(lamp);
  cockpit->panel.update_gauges();
  // Taken before the failures, as proof that the compass did draw something at the point later
  // found empty.
  Render before(*cockpit);
  before.draw();
  // Compass failure (action 2 on case and card): both blank.
  cockpit->panel.set_failure(FAILURE_COMPASS, true);
  // Electrical failure (action 1) on the lamp: the gauge lights it, the
  // host shows it dark.
  cockpit->panel.set_failure(FAILURE_ELECTRICAL, true);
  cockpit->panel.update_gauges();
  EXPECT_EQ(host_test::chain_slot(*lamp, 1).element->image_flags & IMG_HIDDEN, 0u) << "the gauge lights it";
  Render after(*cockpit);
  after.draw();
  EXPECT_EQ(after.pixel(55, 55), 0u) << "the compass is blank";
  EXPECT_NE(before.pixel(55, 55), 0u);
  const host::ElementSlot& lens = host_test::chain_slot(*lamp, 1);
  // The lamp sits at x = 300 on the panel, so 300 is added for the drawn picture and taken off
  // again for the face's own bitmap.
  const int x = 300 + lens.element->position.x + 9, y = lens.element->position.y + 9;
  EXPECT_EQ(after.pixel(x, y), lamp->elements[0].bitmap->pixel(x - 300, y));
}

}  // namespace
