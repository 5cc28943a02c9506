// The stand-ins the host draws where a module lacks a bitmap or a gauge, seen
// in the drawn panel: a gauge that could not be placed, a face without its
// bitmap, a lamp without its images, dark and lit. Colours are sampled inside
// shapes and on the middle of outlines, clear of labels and anti-aliased
// edges, and compare within a few levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "frame/tokens.h"
#include "tests/host/host_test_support.h"
#include "variant/wep_gauges.h"

namespace {

using host_test::colour_near;
using host_test::Rgb;
using host_test::rgb_at;

constexpr Rgb kOutline{.r = 255, .g = 51, .b = 230};
constexpr Rgb kMissingFaceFill{.r = 31, .g = 31, .b = 33};
constexpr Rgb kLampDark{.r = 64, .g = 46, .b = 13};
constexpr Rgb kLampLit{.r = 255, .g = 191, .b = 51};

struct Box {
  int x, y, w, h;
};

// A box's outline in the middle of each of its four edges, and what shows
// inside it in the lower right quarter, below the labels at its top and
// left of none.
void expect_outlined_box(const std::vector<uint32_t>& pixels, int panel_w, const Box& b, const Rgb& fill) {
  EXPECT_TRUE(colour_near(rgb_at(pixels, panel_w, b.x + b.w / 2, b.y), kOutline)) << "top edge";
  EXPECT_TRUE(colour_near(rgb_at(pixels, panel_w, b.x + b.w / 2, b.y + b.h - 1), kOutline)) << "bottom edge";
  EXPECT_TRUE(colour_near(rgb_at(pixels, panel_w, b.x, b.y + b.h / 2), kOutline)) << "left edge";
  EXPECT_TRUE(colour_near(rgb_at(pixels, panel_w, b.x + b.w - 1, b.y + b.h / 2), kOutline)) << "right edge";
  EXPECT_TRUE(colour_near(rgb_at(pixels, panel_w, b.x + b.w * 3 / 4, b.y + b.h * 3 / 4), fill)) << "inside";
  EXPECT_TRUE(colour_near(rgb_at(pixels, panel_w, b.x + b.w / 2, b.y + b.h / 2), fill)) << "middle";
}

// A gauge that cannot be placed is an outline over the panel's art: the
// window's background shows through its box (a light tint at most), its
// name and the reason in a small label at its top left.
TEST(Placeholders, AGaugeThatCannotBePlacedIsAnOutlineOverTheBackground) {
  constexpr Rgb kBackground{.r = 40, .g = 120, .b = 200};
  auto cockpit = host_test::make_cockpit(
      "size_mm=200,150\nbackground_color=40,120,200\ngauge00=Nowhere!Airspeed, 40, 30, 120, 90\n");
  const std::vector<uint32_t> pixels = host_test::drawn_pixels(cockpit->panel);
  const int w = cockpit->panel.width();
  expect_outlined_box(pixels, w, {.x = 40, .y = 30, .w = 120, .h = 90}, kBackground);
  EXPECT_TRUE(host_test::same_colour(rgb_at(pixels, w, 20, 20), kBackground)) << "untouched outside the box";
  ASSERT_EQ(cockpit->panel.placements().size(), 1u);
  EXPECT_NE(cockpit->panel.placements()[0].missing.find("module"), std::string::npos);
  // Its label (the name, the reason) in light text on a dark backing.
  int light = 0;
  for (int y = 30 + 2; y < 30 + 26; ++y)
    for (int x = 40 + 2; x < 40 + 110; ++x) light += rgb_at(pixels, w, x, y).g > 150;
  EXPECT_GT(light, 20) << "labelled";
}

// WEP_Gauge's module carries no face for it: a dark panel outlined in
// magenta, at the size its elements give (the host's fallback of 100).
TEST(Placeholders, AFaceWithoutItsBitmapIsADarkOutlinedPanel) {
  auto cockpit = host_test::make_cockpit("gauge00=PR_Valdane_WEP!WEP_Gauge, 200, 40\n");
  const host::PlacedGauge* p = REQUIRE_PLACED(*cockpit, "PR_Valdane_WEP!WEP_Gauge");
  ASSERT_EQ(p->design_w, p->width) << "drawn at its design size";
  const std::vector<uint32_t> pixels = host_test::drawn_pixels(cockpit->panel);
  expect_outlined_box(pixels, cockpit->panel.width(),
                      {.x = static_cast<int>(p->x),
                       .y = static_cast<int>(p->y),
                       .w = static_cast<int>(p->width),
                       .h = static_cast<int>(p->height)},
                      kMissingFaceFill);
}

// TailGear_Lamp's lamp has no images: a disc at the face's top left, dark
// with the tail wheel up and lit once it is down.
TEST(Placeholders, ALampWithoutItsImagesIsADiscDarkOrLit) {
  auto cockpit = host_test::make_cockpit("gauge00=PR_Valdane_WEP!TailGear_Lamp, 100, 60\n");
  const host::PlacedGauge* p = REQUIRE_PLACED(*cockpit, "PR_Valdane_WEP!TailGear_Lamp");
  // The disc's radius is an eighth of the gauge (at least 6), its edge 4 in.
  const double r = std::max(6.0, std::min(p->design_w, p->design_h) * 0.12);
  const int cx = static_cast<int>(p->x + r + 4), cy = static_cast<int>(p->y + r + 4);
  const int w = cockpit->panel.width();
  const int outside_x = static_cast<int>(p->x + p->width * 3 / 4), outside_y = static_cast<int>(p->y + p->height / 2);
  double t = 0.5;
  for (const auto& [position, lamp] :
       {std::pair{0.0, kLampDark}, std::pair{kTailGearDownPosition, kLampLit}, std::pair{0.0, kLampDark}}) {
    SCOPED_TRACE("tail gear at " + std::to_string(position));
    cockpit->aircraft.vars.hold(TOKEN_TAIL_GEAR, position);
    cockpit->sim.run_to(t += 0.5);
    const std::vector<uint32_t> pixels = host_test::drawn_pixels(cockpit->panel);
    EXPECT_TRUE(colour_near(rgb_at(pixels, w, cx, cy), lamp)) << "the disc's middle";
    EXPECT_TRUE(colour_near(rgb_at(pixels, w, cx + static_cast<int>(r / 2), cy), lamp)) << "inside the disc";
    EXPECT_TRUE(colour_near(rgb_at(pixels, w, outside_x, outside_y), kMissingFaceFill)) << "the face beside it";
  }
}

}  // namespace
