// The previewer window under a virtual X server: real pointer events from
// the X test extension reach the gauges through SDL. Keeps a screenshot in
// build/artifacts/.
//
// The program starts its own X server (VALDANE_XVFB) on a display number
// that the server picks itself, and waits until it accepts clients: test
// programs run side by side never share a server or race for a number. A
// test fails when the server cannot be had; it skips only where
// VALDANE_NO_DISPLAY_EXPECTED=1 says that this machine has no X server.
#include "previewer/window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "previewer/preview.h"
#include "previewer/workbench.h"

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Why the X server could not be had; empty once it runs.
std::string& display_error() {
  static std::string error = "the X server was not started";
  return error;
}

// One Xvfb for the whole program: started before the first test, stopped
// after the last. -displayfd makes the server choose a free display number
// and write it once it accepts clients, so no wait is guessed.
class VirtualDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    // Generous: on a machine whose cores are busy the server starts slowly.
    constexpr int kStartTimeout_ms = 60000;
    int ready[2];
    if (pipe(ready) != 0) return fail(std::string("no pipe: ") + std::strerror(errno));
    fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    const std::string fd = std::to_string(ready[1]);
    const char* argv[] = {VALDANE_XVFB,  "-displayfd", fd.c_str(), "-screen",  "0",
                          "1280x800x24", "-nolisten",  "tcp",      "-noreset", nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&server_, VALDANE_XVFB, &files, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&files);
    close(ready[1]);
    if (spawned != 0) {
      close(ready[0]);
      server_ = 0;
      return fail(std::string("cannot start " VALDANE_XVFB ": ") + std::strerror(spawned));
    }
    std::string number;
    pollfd wait_for{.fd = ready[0], .events = POLLIN};
    char c = 0;
    bool ended = false;  // the server closed its end without a number: it is gone
    while (number.find('\n') == std::string::npos && poll(&wait_for, 1, kStartTimeout_ms) == 1) {
      if (read(ready[0], &c, 1) != 1) {
        ended = true;
        break;
      }
      number += c;
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
      int status = 0;
      if (ended && waitpid(server_, &status, 0) == server_) {
        server_ = 0;
        return fail(VALDANE_XVFB " ended (status " + std::to_string(status) +
                    ") before it reported a display; its messages are above");
      }
      return fail(VALDANE_XVFB " did not report a display within " + std::to_string(kStartTimeout_ms / 1000) +
                  " s; its messages are above");
    }
    setenv("DISPLAY", (":" + number.substr(0, number.find('\n'))).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    display_error().clear();
  }
  void TearDown() override {
    if (server_ <= 0) return;
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }

 private:
  void fail(const std::string& why) { display_error() = why; }
  pid_t server_ = 0;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_error().empty()) {
      const char* expected = std::getenv("VALDANE_NO_DISPLAY_EXPECTED");
      if (expected != nullptr && std::string(expected) == "1") GTEST_SKIP() << display_error();
      FAIL() << display_error();
    }
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "the X server at " << std::getenv("DISPLAY") << " refused the connection";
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
  ASSERT_NE(now_w, w) << "the X server kept the window's size";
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
  ASSERT_NE(zw, w) << "the X server kept the window's size";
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
  ::testing::AddGlobalTestEnvironment(new VirtualDisplay);
  return RUN_ALL_TESTS();
}
