// The window's canvas redraws only what changed since its last frame: after
// any run of frames its picture is the one a new canvas draws whole, pixel
// for pixel, while the scenario flies, failures blank and freeze elements and
// lamps come and go, at design size and scaled; that is also the panel drawn
// whole without a canvas.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/panel_canvas.h"
#include "tests/host/all_gauges.h"
#include "tests/host/host_test_support.h"

namespace {

constexpr host::PanelCanvas::Colour kPaint{0.16, 0.17, 0.15};

// Every gauge of both modules on a grid, flying the scenario.
std::unique_ptr<host::Cockpit> grid_panel() { return host_test::make_cockpit(host_test::all_gauges_grid(), true); }

render::Surface panel_surface(const host::Panel& panel, double scale) {
  return render::Surface(static_cast<int>(panel.width() * scale + 0.5), static_cast<int>(panel.height() * scale + 0.5));
}

// The panel drawn whole onto a fresh surface.
render::Surface whole(host::Panel& panel, double scale) {
  render::Surface s = panel_surface(panel, scale);
  render::clear(s.target(), kPaint);
  panel.draw(s.target(), render::Affine::scaling(scale, scale));
  return s;
}

// The panel as a new canvas draws it: whole, from the static layers.
render::Surface fresh_canvas(host::Panel& panel, double scale) {
  render::Surface s = panel_surface(panel, scale);
  host::PanelCanvas canvas(s.view(), scale, kPaint);
  canvas.frame(panel);
  return s;
}

// Pixels that differ, and the first of them.
int differing(const render::Surface& a, const render::Surface& b, int* first_x, int* first_y) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    if (std::memcmp(a.row(y), b.row(y), a.width() * 4) == 0) continue;
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      if (n++ == 0) *first_x = x, *first_y = y;
    }
  }
  return n;
}

struct CanvasCase {
  const char* name;
  double scale;
};

class CanvasFrames : public ::testing::TestWithParam<CanvasCase> {};

TEST_P(CanvasFrames, EqualThePanelDrawnWhole) {
  const double scale = GetParam().scale;
  auto cockpit = grid_panel();
  host::Panel& panel = cockpit->panel;
  cockpit->sim.run_to(60.0);  // taxiing out: the engine running, the aircraft moving
  render::Surface target = panel_surface(panel, scale);
  {
    host::PanelCanvas canvas(target.view(), scale, kPaint);
    canvas.frame(panel);
    // Flying, then failures that blank or freeze elements and cut the power
    // to lamps, then restored; several frames between the checks.
    const uint32_t failures[] = {FAILURE_ELECTRICAL, FAILURE_ATTITUDE, FAILURE_PITOT_STATIC, FAILURE_COMPASS};
    for (int check = 0; check < 12; ++check) {
      if (check >= 4 && check < 8) panel.set_failure(failures[check - 4], true);
      if (check >= 8) panel.set_failure(failures[check - 8], false);
      for (int f = 0; f < 5; ++f) {
        cockpit->sim.advance(1.0 / sim::kFrameRateHz);
        canvas.frame(panel);
      }
      const render::Surface expected = fresh_canvas(panel, scale);
      int x = -1, y = -1;
      const render::Surface drawn_whole = whole(panel, scale);
      EXPECT_EQ(differing(drawn_whole, expected, &x, &y), 0) << "check " << check << ", first at " << x << "," << y;
      EXPECT_EQ(differing(target, expected, &x, &y), 0)
          << "check " << check << " at " << cockpit->sim.time_s() << " s, first at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasFrames,
                         ::testing::Values(CanvasCase{"DesignSize", 1.0}, CanvasCase{"Reduced", 0.7},
                                           CanvasCase{"Doubled", 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasFrames, StillPanelRedrawsNothing) {
  auto cockpit = grid_panel();
  host::Panel& panel = cockpit->panel;
  cockpit->sim.run_to(30.0);
  render::Surface target = panel_surface(panel, 1.0);
  {
    host::PanelCanvas canvas(target.view(), 1.0, kPaint);
    EXPECT_EQ(canvas.frame(panel).size(), 1) << "the first frame draws everything";
    panel.update_gauges();
    canvas.frame(panel);  // needles still turning toward their first readings
    for (int i = 0; i < 200; ++i) panel.update_gauges();
    panel.update_gauges();
    EXPECT_TRUE(canvas.frame(panel).empty());
    canvas.invalidate();
    EXPECT_FALSE(canvas.frame(panel).empty());
  }
}

// A placement's cached layer holds only what can land on the frame: a gauge
// half past the frame's edge keeps the half that shows, one wholly past it
// keeps nothing, so memory follows what is drawn, not where it is placed.
TEST(StaticLayers, KeepOnlyThePixelsThatLandOnTheFrame) {
  auto cockpit = host_test::make_cockpit(
      "gauge00=Valdane!Clock, 0, 0\ngauge01=Valdane!Clock, 250, 0\ngauge02=Valdane!Clock, 4000, 4000\n");
  host::Panel& panel = cockpit->panel;
  panel.update_gauges();
  render::Surface frame(400, 300);
  {
    host::PanelCanvas canvas(frame.view(), 1.0, kPaint);
    canvas.frame(panel);
  }
  const render::PixelBox bounds{0, 0, 400, 300};
  for (const host::PlacedGauge& g : panel.placements()) {
    const render::PixelBox box = g.layer.box();
    EXPECT_EQ(box.clipped(bounds), box) << g.label << " keeps pixels off the frame";
  }
  const std::vector<host::PlacedGauge>& p = panel.placements();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_FALSE(p[0].layer.box().empty()) << "the gauge on the frame has its layer";
  EXPECT_LT(p[1].layer.box().x1 - p[1].layer.box().x0, 160) << "only the part that shows";
  EXPECT_TRUE(p[2].layer.box().empty()) << "a gauge wholly off the frame keeps no pixels";
}

}  // namespace
