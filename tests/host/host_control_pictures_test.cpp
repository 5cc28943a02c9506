// Controls drawn as moving pictures, as the host draws them and passes the
// mouse to them: pressing where a lever's knob or a switch's lever is drawn
// works that control and no other. The picture is found from the pixels the
// element adds to the drawn gauge.
//
// The mixture and propeller knobs leave their areas, which begin 25 pixels
// below the quadrant's top, in the last sixth of their travel, and the
// throttle knob in its last tenth: the levers are tried below that.
#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/host/host_test_support.h"

namespace {

struct Picture {
  const char* gauge;
  int depth;       // the picture's element: first-child steps below the root
  uint32_t token;  // what the picture shows, and what the control changes
  double value;
  bool drag;  // a lever dragged down, else a switch clicked
};

void PrintTo(const Picture& p, std::ostream* os) { *os << p.gauge << " element " << p.depth << " at " << p.value; }

std::vector<uint32_t> draw(host::Cockpit& cockpit) {
  std::vector<uint32_t> pixels(static_cast<size_t>(cockpit.panel.width()) * cockpit.panel.height());
  const render::PixelView view{pixels.data(), cockpit.panel.width(), cockpit.panel.height(), cockpit.panel.width()};
  cockpit.panel.draw({.pixels = view, .clip = view.bounds()}, {});
  return pixels;
}

class ControlPictures : public ::testing::TestWithParam<Picture> {};

TEST_P(ControlPictures, WorkTheirOwnControlWherePressed) {
  const Picture& c = GetParam();
  const std::string label = std::string("Valdane!") + c.gauge;
  auto cockpit = host_test::make_cockpit("gauge00=" + label + ", 0, 0\n");
  const host::PlacedGauge* p = REQUIRE_PLACED(*cockpit, label);
  const host::ElementSlot& picture = host_test::chain_slot(*p, c.depth);
  if (picture.element->bitmap_id == 0 || (picture.bitmap == nullptr && picture.images[0] == nullptr))
    GTEST_SKIP() << "no painted bitmaps in this build";
  for (uint32_t t : {TOKEN_THROTTLE_LEVER, TOKEN_PROP_LEVER, TOKEN_MIXTURE_LEVER, TOKEN_MAGNETO_1, TOKEN_MAGNETO_2})
    cockpit->aircraft.vars.set(t, 0);
  cockpit->aircraft.vars.set(c.token, c.value);
  for (int i = 0; i < 4; ++i) cockpit->panel.update_gauges();

  const std::vector<uint32_t> with = draw(*cockpit);
  picture.element->image_flags |= IMG_HIDDEN;
  const std::vector<uint32_t> without = draw(*cockpit);
  picture.element->image_flags &= ~IMG_HIDDEN;
  // Where the picture differs from the gauge without it; for a lever, its
  // knob: the top rows of it.
  int top = -1;
  double sx = 0, sy = 0, n = 0;
  const int w = cockpit->panel.width();
  for (int y = 0; y < p->design_h; ++y) {
    for (int x = 0; x < p->design_w; ++x) {
      if (with[y * w + x] == without[y * w + x]) continue;
      if (top < 0) top = y;
      if (c.drag && y > top + 12) continue;
      sx += x;
      sy += y;
      ++n;
    }
  }
  ASSERT_GT(n, 20) << "the picture is not drawn";
  const double cx = sx / n, cy = sy / n;

  const std::vector<double> before = {
      cockpit->aircraft.vars.get(TOKEN_THROTTLE_LEVER), cockpit->aircraft.vars.get(TOKEN_PROP_LEVER),
      cockpit->aircraft.vars.get(TOKEN_MIXTURE_LEVER), cockpit->aircraft.vars.get(TOKEN_MAGNETO_1),
      cockpit->aircraft.vars.get(TOKEN_MAGNETO_2)};
  cockpit->input.mouse_down(cx, cy);
  if (c.drag) cockpit->input.mouse_move(cx, cy + 20);
  cockpit->input.mouse_up();
  const uint32_t tokens[] = {TOKEN_THROTTLE_LEVER, TOKEN_PROP_LEVER, TOKEN_MIXTURE_LEVER, TOKEN_MAGNETO_1,
                             TOKEN_MAGNETO_2};
  for (size_t i = 0; i < std::size(tokens); ++i) {
    const double now = cockpit->aircraft.vars.get(tokens[i]);
    if (tokens[i] == c.token) {
      EXPECT_NE(now, before[i]) << "pressing the picture at (" << cx << ", " << cy << ") left its control alone";
    } else {
      EXPECT_EQ(now, before[i]) << "pressing the picture at (" << cx << ", " << cy << ") worked token " << tokens[i];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ControlPictures,
                         ::testing::Values(Picture{"Throttle", 1, TOKEN_THROTTLE_LEVER, 4096, true},
                                           Picture{"Throttle", 1, TOKEN_THROTTLE_LEVER, 8192, true},
                                           Picture{"Throttle", 1, TOKEN_THROTTLE_LEVER, 14000, true},
                                           Picture{"Throttle", 2, TOKEN_PROP_LEVER, 4096, true},
                                           Picture{"Throttle", 2, TOKEN_PROP_LEVER, 8192, true},
                                           Picture{"Throttle", 2, TOKEN_PROP_LEVER, 12288, true},
                                           Picture{"Throttle", 3, TOKEN_MIXTURE_LEVER, 4096, true},
                                           Picture{"Throttle", 3, TOKEN_MIXTURE_LEVER, 8192, true},
                                           Picture{"Throttle", 3, TOKEN_MIXTURE_LEVER, 12288, true},
                                           Picture{"Magneto_Switch", 1, TOKEN_MAGNETO_2, 0, false},
                                           Picture{"Magneto_Switch", 1, TOKEN_MAGNETO_2, 1, false},
                                           Picture{"Magneto_Switch", 2, TOKEN_MAGNETO_1, 0, false},
                                           Picture{"Magneto_Switch", 2, TOKEN_MAGNETO_1, 1, false}));

}  // namespace
