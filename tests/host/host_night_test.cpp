// Night lighting: luminous elements keep their light in the panel lights'
// colour, the others (the compass case, the lamps, the variant set) darken;
// day pixels are untouched, and the cached layers follow the lighting.
#include <gtest/gtest.h>

#include <vector>

#include "tests/host/host_test_support.h"

namespace {

double luminance(uint32_t argb) {
  return (0.3 * (argb >> 16 & 0xFF) + 0.59 * (argb >> 8 & 0xFF) + 0.11 * (argb & 0xFF)) / 255.0;
}

std::vector<uint32_t> drawn(host::Panel& panel, host::Lighting lighting) {
  panel.set_lighting(lighting);
  return host_test::drawn_pixels(panel);
}

struct Shares {
  double dark = 0, bright = 0;  // of the lit pixels of the day picture
};

Shares compare(const std::vector<uint32_t>& day, const std::vector<uint32_t>& night) {
  int lit = 0, dark = 0, bright = 0;
  for (size_t i = 0; i < day.size(); ++i) {
    const double d = luminance(day[i]);
    if (d < 0.25) continue;
    ++lit;
    const double n = luminance(night[i]);
    dark += n < 0.2 * d;
    bright += n > 0.55 * d;
  }
  return {lit ? double(dark) / lit : 0, lit ? double(bright) / lit : 0};
}

TEST(NightLighting, LuminousPaintGlowsAndTheRestDarkens) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Airspeed, 0, 0\ngauge01=Valdane!Compass, 300, 0\n");
  const host::PlacedGauge* airspeed = REQUIRE_PLACED(*cockpit, "Valdane!Airspeed");
  const host::PlacedGauge* compass = REQUIRE_PLACED(*cockpit, "Valdane!Compass");
  if (airspeed->elements[0].bitmap == nullptr) GTEST_SKIP() << "no painted bitmaps";
  cockpit->panel.update_gauges();
  const std::vector<uint32_t> day = drawn(cockpit->panel, host::Lighting::Day);
  const std::vector<uint32_t> night = drawn(cockpit->panel, host::Lighting::Night);
  const std::vector<uint32_t> day_again = drawn(cockpit->panel, host::Lighting::Day);
  EXPECT_EQ(day_again, day) << "day is drawn as before night";

  // Each gauge's own columns.
  auto part = [&](const std::vector<uint32_t>& all, const host::PlacedGauge& p) {
    std::vector<uint32_t> out;
    const int w = cockpit->panel.width();
    for (int y = 0; y < static_cast<int>(p.height); ++y)
      for (int x = static_cast<int>(p.x); x < static_cast<int>(p.x + p.width); ++x) out.push_back(all[y * w + x]);
    return out;
  };
  const Shares a = compare(part(day, *airspeed), part(night, *airspeed));
  EXPECT_GT(a.bright, 0.9) << "the airspeed indicator is luminous throughout";
  const Shares c = compare(part(day, *compass), part(night, *compass));
  EXPECT_GT(c.dark, 0.2) << "the compass case is not luminous";
  EXPECT_GT(c.bright, 0.1) << "its card is";
  EXPECT_NE(night, day);
}

}  // namespace
