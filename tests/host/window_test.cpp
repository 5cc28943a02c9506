// The previewer window under a virtual X server: real pointer events from
// the X test extension reach the gauges through SDL. Keeps a screenshot in
// build/artifacts/.
#include "previewer/window.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <vector>

#include "previewer/preview.h"
#include "previewer/workbench.h"

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) GTEST_SKIP() << "no X display";
    preview::Setup setup;
    setup.module_dirs = {VALDANE_MODULE_DIR};
    setup.scenario = false;
    cockpit_ = preview::make_cockpit(setup);
    bench_ = std::make_unique<preview::Workbench>(*cockpit_, setup);
    window_ = std::make_unique<preview::Window>(*cockpit_, 1.0, VALDANE_ARTIFACT_DIR, bench_.get());
    std::string error;
    ASSERT_TRUE(window_->open(&error)) << error;
    frames(10);
  }
  void TearDown() override {
    window_.reset();
    bench_.reset();
    cockpit_.reset();
    if (display_) XCloseDisplay(display_);
  }

  // Runs n frames of 1/18 s, handling whatever the X server delivered.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      XSync(display_, False);
      SDL_Delay(5);
      ASSERT_TRUE(window_->handle_events());
      window_->step(1.0 / host::kFrameRateHz);
    }
  }
  // `stretch`: how much larger than drawn the window has been made.
  void pointer_to(double panel_x, double panel_y, double stretch_x = 1.0, double stretch_y = 1.0) {
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window_->sdl_window(), &wx, &wy);
    XTestFakeMotionEvent(display_, -1, wx + static_cast<int>(panel_x * stretch_x),
                         wy + static_cast<int>(panel_y * stretch_y), 0);
    XFlush(display_);
    frames(2);
  }
  void button(bool down) {
    XTestFakeButtonEvent(display_, 1, down ? True : False, 0);
    XFlush(display_);
  }
  // A point of a placed gauge at its design size, in panel pixels.
  std::pair<double, double> at(const host::PlacedGauge& p, int x, int y) {
    return {p.x + (x + 0.5) * p.width / p.design_w, p.y + (y + 0.5) * p.height / p.design_h};
  }
  void key(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(display_, sym);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    XFlush(display_);
    frames(2);
  }
  void screenshot(const char* name) {
    mkdir(VALDANE_ARTIFACT_DIR, 0755);
    std::string error;
    EXPECT_TRUE(window_->save_screenshot(std::string(VALDANE_ARTIFACT_DIR) + "/" + name, &error)) << error;
  }

  // The window's picture, pixels as 0xRRGGBB.
  std::vector<uint32_t> shown_column(int x, int y0, int y1) {
    const std::string path = std::string(VALDANE_ARTIFACT_DIR) + "/window_probe.png";
    screenshot("window_probe.png");
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    std::vector<uint32_t> out;
    for (int y = y0; y < y1; ++y)
      out.push_back(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                      y * cairo_image_surface_get_stride(s))[x] &
                    0xFFFFFF);
    cairo_surface_destroy(s);
    return out;
  }

  Display* display_ = nullptr;
  std::unique_ptr<host::Cockpit> cockpit_;
  std::unique_ptr<preview::Workbench> bench_;
  std::unique_ptr<preview::Window> window_;
};

TEST_F(WindowTest, ClicksOnTheAltimeterKnobTurnTheDrums) {
  const host::PlacedGauge* alt = cockpit_->panel.find_placement("Valdane!Altimeter");
  if (alt == nullptr) {
    screenshot("window_panel.png");
    GTEST_SKIP() << "the Altimeter is not in the built module";
  }
  const double before_mb = cockpit_->aircraft.vars.get(TOKEN_KOHLSMAN);
  const double units_before = alt->elements[1].y;
  // Three clicks on the right half of the knob.
  const auto [x, y] = at(*alt, 147, 295);
  pointer_to(x, y);
  for (int i = 0; i < 3; ++i) {
    button(true);
    frames(1);
    button(false);
    frames(2);
  }
  EXPECT_DOUBLE_EQ(cockpit_->aircraft.vars.get(TOKEN_KOHLSMAN), std::min(1084.0, before_mb + 3.0));
  EXPECT_NE(alt->elements[1].y, units_before) << "the units drum turned";
  screenshot("window_altimeter_up.png");
  // Holding the left half repeats every tenth of a second.
  const auto [lx, ly] = at(*alt, 125, 295);
  pointer_to(lx, ly);
  const double held_from = cockpit_->aircraft.vars.get(TOKEN_KOHLSMAN);
  button(true);
  frames(18);  // one second
  button(false);
  frames(2);
  const double steps = held_from - cockpit_->aircraft.vars.get(TOKEN_KOHLSMAN);
  EXPECT_GE(steps, 8.0);
  EXPECT_LE(steps, 12.0);
  screenshot("window_altimeter_held.png");
}

// The pause stops simulated time, not the hand on a held knob.
TEST_F(WindowTest, AHeldRepeatAreaRepeatsWhilePaused) {
  const host::PlacedGauge* alt = cockpit_->panel.find_placement("Valdane!Altimeter");
  if (alt == nullptr) GTEST_SKIP() << "the Altimeter is not in the built module";
  key(XK_space);
  ASSERT_TRUE(window_->paused());
  const double time_before = cockpit_->sim.time_s();
  const auto [lx, ly] = at(*alt, 125, 295);
  pointer_to(lx, ly);
  const double held_from = cockpit_->aircraft.vars.get(TOKEN_KOHLSMAN);
  button(true);
  frames(18);  // one second
  button(false);
  frames(2);
  const double steps = held_from - cockpit_->aircraft.vars.get(TOKEN_KOHLSMAN);
  EXPECT_GE(steps, 8.0);
  EXPECT_LE(steps, 12.0);
  EXPECT_EQ(cockpit_->sim.time_s(), time_before) << "still paused";
}

// A window made larger stretches the picture; the pointer lands where the
// stretched picture shows the control, and the tooltip names it.
TEST_F(WindowTest, AResizedWindowHitsWhatItShows) {
  const host::PlacedGauge* alt = cockpit_->panel.find_placement("Valdane!Altimeter");
  if (alt == nullptr) GTEST_SKIP() << "the Altimeter is not in the built module";
  int w = 0, h = 0;
  SDL_GetWindowSize(window_->sdl_window(), &w, &h);
  SDL_SetWindowSize(window_->sdl_window(), w * 2 / 3, h * 2 / 3);
  frames(4);
  int now_w = 0, now_h = 0;
  SDL_GetWindowSize(window_->sdl_window(), &now_w, &now_h);
  if (now_w == w) GTEST_SKIP() << "the X server kept the window's size";
  const double before_mb = cockpit_->aircraft.vars.get(TOKEN_KOHLSMAN);
  const auto [x, y] = at(*alt, 147, 295);  // the knob's right half, as drawn in the smaller window
  pointer_to(x, y, static_cast<double>(now_w) / w, static_cast<double>(now_h) / h);
  button(true);
  frames(1);
  button(false);
  frames(2);
  EXPECT_DOUBLE_EQ(cockpit_->aircraft.vars.get(TOKEN_KOHLSMAN), std::min(1084.0, before_mb + 1.0));
  screenshot("window_resized.png");
}

TEST_F(WindowTest, DraggingTheThrottleMovesTheLever) {
  const host::PlacedGauge* t = cockpit_->panel.find_placement("Valdane!Throttle");
  if (t == nullptr) GTEST_SKIP() << "the Throttle is not in the built module";
  const auto [x0, y0] = at(*t, 120, 180);
  pointer_to(x0, y0);
  button(true);
  frames(2);
  const auto [x1, y1] = at(*t, 120, 40);
  pointer_to(x1, y1);
  frames(2);
  button(false);
  frames(2);
  EXPECT_GT(cockpit_->aircraft.vars.get(TOKEN_THROTTLE_LEVER), 13000.0);
  screenshot("window_throttle.png");
}

// The panel maker's keys: the overlay over the panel, night, a value typed
// into the token panel and held, and a zoom after which clicks still land.
TEST_F(WindowTest, TheWorkbenchKeysOverlayNightTokensAndZoom) {
  const host::PlacedGauge* clock = cockpit_->panel.find_placement("Valdane!Clock");
  const host::PlacedGauge* alt = cockpit_->panel.find_placement("Valdane!Altimeter");
  if (clock == nullptr || alt == nullptr) GTEST_SKIP() << "the sample's gauges are not in the built module";
  pointer_to(-40, -40);  // no tooltip over the picture
  // The box's left edge, below its name label: the gauge box's yellow shows
  // between the dashes of the region box on the same edge.
  const int edge_x = static_cast<int>(clock->x), top = static_cast<int>(clock->y) + 20;
  auto yellow = [](const std::vector<uint32_t>& column) {
    int n = 0;
    for (uint32_t p : column) n += (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 150 && (p & 0xFF) < 100;
    return n;
  };
  EXPECT_EQ(yellow(shown_column(edge_x, top, top + 40)), 0);
  key(XK_o);
  EXPECT_TRUE(bench_->view().overlay);
  EXPECT_GE(yellow(shown_column(edge_x, top, top + 40)), 10);
  screenshot("window_overlay.png");
  key(XK_o);

  key(XK_n);
  EXPECT_EQ(cockpit_->panel.lighting(), host::Lighting::Night);
  screenshot("window_night.png");
  key(XK_n);
  EXPECT_EQ(cockpit_->panel.lighting(), host::Lighting::Day);

  key(XK_k);
  ASSERT_TRUE(bench_->tokens_shown());
  ASSERT_FALSE(bench_->tokens().tokens().empty());
  const uint32_t token = bench_->tokens().tokens()[0];
  int w = 0, h = 0;
  SDL_GetWindowSize(window_->sdl_window(), &w, &h);
  pointer_to(w - preview::TokenPanel::kWidthPx + 160, 1.5 * preview::TokenPanel::kRowPx);
  button(true);
  frames(1);
  button(false);
  frames(1);
  EXPECT_EQ(bench_->tokens().selected(), 0);
  key(XK_2);
  key(XK_5);
  key(XK_0);
  key(XK_Return);
  EXPECT_TRUE(cockpit_->aircraft.vars.held(token));
  EXPECT_EQ(cockpit_->aircraft.vars.get(token), 250.0);
  screenshot("window_tokens.png");
  key(XK_r);
  EXPECT_FALSE(cockpit_->aircraft.vars.held(token));
  key(XK_k);

  key(XK_bracketright);
  EXPECT_DOUBLE_EQ(window_->scale(), 1.25);
  int zw = 0, zh = 0;
  SDL_GetWindowSize(window_->sdl_window(), &zw, &zh);
  if (zw == w) GTEST_SKIP() << "the X server kept the window's size";
  const double before_mb = cockpit_->aircraft.vars.get(TOKEN_KOHLSMAN);
  const auto [x, y] = at(*alt, 147, 295);
  pointer_to(x, y, 1.25, 1.25);
  button(true);
  frames(1);
  button(false);
  frames(2);
  EXPECT_DOUBLE_EQ(cockpit_->aircraft.vars.get(TOKEN_KOHLSMAN), std::min(1084.0, before_mb + 1.0));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
