// The artificial horizon as the host draws it: the only horizon in the
// window is the moving bar. Away from the bar's sprite, the aircraft symbol
// and the bank pointer, the window shows one even tint at every attitude, and
// the bar itself shows along its length where the records put it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "host/bitmap.h"
#include "tests/host/host_test_support.h"

namespace {

constexpr double kWindowProbePx = 86;  // inside the window's edge

struct Attitude {
  double bank, pitch;
};

void PrintTo(const Attitude& a, std::ostream* os) { *os << "bank " << a.bank << ", pitch " << a.pitch; }

class Drawn {
 public:
  explicit Drawn(host::Cockpit& cockpit) {
    surface_.resize(cockpit.panel.width(), cockpit.panel.height());
    cockpit.panel.draw(surface_.target(), {});
  }
  uint32_t pixel(int x, int y) const { return surface_.pixel(x, y); }

 private:
  render::Surface surface_;
};

int channel_gap(uint32_t a, uint32_t b) {
  int gap = 0;
  for (int shift = 0; shift < 24; shift += 8)
    gap = std::max(gap, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  return gap;
}

double luminance(uint32_t argb) {
  return (0.3 * (argb >> 16 & 0xFF) + 0.59 * (argb >> 8 & 0xFF) + 0.11 * (argb & 0xFF)) / 255.0;
}

double distance_to_segment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

class HorizonWindow : public ::testing::TestWithParam<Attitude> {};

TEST_P(HorizonWindow, ShowsNoHorizonButTheBar) {
  const Attitude& a = GetParam();
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Attitude, 0, 0\n");
  const host::PlacedGauge* p = REQUIRE_PLACED(*cockpit, "Valdane!Attitude");
  const host::ElementSlot& bar = host_test::chain_slot(*p, 1);
  const host::ElementSlot& pointer = host_test::chain_slot(*p, 2);
  if (p->elements[0].bitmap == nullptr || bar.bitmap == nullptr) GTEST_SKIP() << "no painted bitmaps in this build";
  cockpit->aircraft.vars.set(TOKEN_BANK, a.bank);
  cockpit->aircraft.vars.set(TOKEN_PITCH, a.pitch);
  for (int i = 0; i < 10; ++i) cockpit->panel.update_gauges();
  const Drawn drawn(*cockpit);

  // The bar's sprite as the host places it, from the records.
  const auto* sprite = reinterpret_cast<const SpriteElement*>(bar.element);
  const double cx = sprite->header.offset.x, cy = sprite->header.offset.y + bar.y * sprite->y_scale;
  const double turn = -bar.rotation * sprite->rotation_scale * M_PI / 180.0;
  const double half_w = bar.bitmap->width() * sprite->texture_scale_x / 2;
  const double half_h = bar.bitmap->height() * sprite->texture_scale_y / 2;
  const Point32 pivot = pointer.element->position;
  const double pointer_rad = pointer.angle_deg * M_PI / 180.0;
  const double pointer_len = pointer.bitmap ? pointer.bitmap->width() : 110;
  const double wc = pivot.x, hc = pivot.y;  // the window is centred on the pointer's pivot

  // Everything in the window that is neither sprite, symbol nor pointer.
  uint32_t tint = 0;
  int probed = 0, off_tint = 0;
  for (int y = 0; y < p->design_h; ++y) {
    for (int x = 0; x < p->design_w; ++x) {
      const double dx = x + 0.5 - wc, dy = y + 0.5 - hc;
      if (std::hypot(dx, dy) > kWindowProbePx) continue;
      const double ux = x + 0.5 - cx, uy = y + 0.5 - cy;
      const double along = ux * std::cos(turn) + uy * std::sin(turn);
      const double across = -ux * std::sin(turn) + uy * std::cos(turn);
      if (std::fabs(along) < half_w + 2 && std::fabs(across) < half_h + 2) continue;
      if (std::fabs(dx) < 64 && dy > -20 && dy < 14) continue;  // the aircraft symbol
      if (distance_to_segment(x + 0.5, y + 0.5, pivot.x, pivot.y, pivot.x + pointer_len * std::cos(pointer_rad),
                              pivot.y + pointer_len * std::sin(pointer_rad)) < 10)
        continue;
      const uint32_t c = drawn.pixel(x, y);
      if (probed++ == 0) tint = c;
      if (channel_gap(c, tint) > 6) ++off_tint;
    }
  }
  ASSERT_GT(probed, 4000);
  EXPECT_EQ(off_tint, 0) << "the window shows something of its own besides its tint";

  // The bar is bright along its length wherever that lies in the window,
  // clear of the symbol's wings and the pointer.
  int bar_probed = 0, bar_bright = 0;
  for (double t = -half_w + 3; t <= half_w - 3; t += 1) {
    const double x = cx + t * std::cos(turn), y = cy + t * std::sin(turn);
    const double dx = x - wc, dy = y - hc;
    if (std::hypot(dx, dy) > kWindowProbePx) continue;
    if (std::fabs(dx) < 50 && dy > -20 && dy < 12) continue;
    if (distance_to_segment(x, y, pivot.x, pivot.y, pivot.x + pointer_len * std::cos(pointer_rad),
                            pivot.y + pointer_len * std::sin(pointer_rad)) < 10)
      continue;
    ++bar_probed;
    bar_bright += luminance(drawn.pixel(static_cast<int>(x), static_cast<int>(y))) > 0.6;
  }
  EXPECT_GE(bar_bright, bar_probed * 9 / 10) << bar_bright << " of " << bar_probed << " bar pixels bright";
}

INSTANTIATE_TEST_SUITE_P(Table, HorizonWindow,
                         ::testing::Values(Attitude{0, 0}, Attitude{30, 0}, Attitude{-30, 0}, Attitude{60, 0},
                                           Attitude{0, 10}, Attitude{0, -10}, Attitude{0, 20}, Attitude{30, 10},
                                           Attitude{-45, -15}, Attitude{0, 89}, Attitude{0, -89}, Attitude{180, 0}));

}  // namespace
