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

#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/overlay.h"
#include "previewer/panel_file.h"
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
                          "1600x900x24", "-nolisten",  "tcp",      "-noreset", nullptr};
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
    setup.panel_path = panel_path_;
    cockpit_ = preview::make_cockpit(setup);
    bench_ = std::make_unique<preview::Workbench>(*cockpit_, setup);
    window_ = std::make_unique<preview::Window>(*cockpit_, 1.0, VALDANE_ARTIFACT_DIR, *bench_);
    std::string error;
    ASSERT_TRUE(window_->open(&error)) << error;
    SDL_AddEventWatch(count_key_up, this);
    frames(10);
  }
  void TearDown() override {
    SDL_DelEventWatch(count_key_up, this);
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
      window_->step(1.0 / sim::kFrameRateHz);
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
  // Holds the left half of the altimeter's pressure knob for a second:
  // by how many millibars the setting fell.
  double hold_pressure_knob_down(const host::PlacedGauge& alt) {
    const auto [x, y] = at(alt, 125, 295);
    pointer_to(x, y);
    const double from = cockpit_->aircraft.vars.get(TOKEN_KOHLSMAN);
    button(true);
    frames(18);  // one second
    button(false);
    frames(2);
    return from - cockpit_->aircraft.vars.get(TOKEN_KOHLSMAN);
  }
  // A tap: press and release, then frames until the window has had the
  // release (a busy X server may hand it over later than a frame or two).
  void key(KeySym sym) {
    const int seen = key_ups_;
    const KeyCode code = XKeysymToKeycode(display_, sym);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    XFlush(display_);
    frames(2);
    for (int i = 0; i < kKeyWaitFrames && key_ups_ == seen; ++i) frames(1);
  }
  static constexpr int kKeyWaitFrames = 400;
  // Called as SDL queues each event, inside the window's own event handling.
  static int count_key_up(void* self, SDL_Event* event) {
    if (event->type == SDL_KEYUP) ++static_cast<WindowTest*>(self)->key_ups_;
    return 1;
  }
  int key_ups_ = 0;
  void shift(bool down) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Shift_L), down ? True : False, 0);
    XFlush(display_);
    frames(1);
  }
  // A point of the panel where the window shows it now (zoom and pan).
  void pointer_to_shown(double panel_x, double panel_y) {
    const preview::PanelPoint v = window_->controls().view().to_view(panel_x, panel_y);
    pointer_to(v.x, v.y);
  }
  void click() {
    button(true);
    frames(1);
    button(false);
    frames(2);
  }
  void wheel(bool up) {
    XTestFakeButtonEvent(display_, up ? 4 : 5, True, 0);
    XTestFakeButtonEvent(display_, up ? 4 : 5, False, 0);
    XFlush(display_);
    frames(2);
  }
  std::pair<int, int> window_size() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->sdl_window(), &w, &h);
    return {w, h};
  }
  void resize(int w, int h) {
    SDL_SetWindowSize(window_->sdl_window(), w, h);
    frames(4);
    ASSERT_EQ(window_size(), std::make_pair(w, h)) << "the X server kept the window's size";
  }
  // The whole window as it is on screen, pixels as 0xRRGGBB, row by row.
  std::vector<uint32_t> on_screen(int* w, int* h) {
    SDL_GetWindowSize(window_->sdl_window(), w, h);
    std::vector<uint32_t> out(static_cast<size_t>(*w) * *h);
    EXPECT_EQ(SDL_RenderReadPixels(SDL_GetRenderer(window_->sdl_window()), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                   out.data(), *w * 4),
              0)
        << SDL_GetError();
    for (uint32_t& p : out) p &= 0xFFFFFF;
    return out;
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

  std::string panel_path_;  // empty: the built-in layout
  Display* display_ = nullptr;
  std::unique_ptr<host::Cockpit> cockpit_;
  std::unique_ptr<preview::Workbench> bench_;
  std::unique_ptr<preview::Window> window_;
};

TEST_F(WindowTest, ClicksOnTheAltimeterKnobTurnTheDrums) {
  const host::PlacedGauge* alt = cockpit_->panel.find_placement("Valdane!Altimeter");
  if (alt == nullptr) {
    screenshot("window_panel.png");
    FAIL() << "the Altimeter is not in the built module";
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
  const double steps = hold_pressure_knob_down(*alt);
  EXPECT_GE(steps, 8.0);
  EXPECT_LE(steps, 12.0);
  screenshot("window_altimeter_held.png");
}

// The pause stops simulated time, not the hand on a held knob.
TEST_F(WindowTest, AHeldRepeatAreaRepeatsWhilePaused) {
  const host::PlacedGauge* alt = cockpit_->panel.find_placement("Valdane!Altimeter");
  ASSERT_NE(alt, nullptr) << "the Altimeter is not in the built module";
  key(XK_space);
  ASSERT_TRUE(window_->paused());
  const double time_before = cockpit_->sim.time_s();
  const double steps = hold_pressure_knob_down(*alt);
  EXPECT_GE(steps, 8.0);
  EXPECT_LE(steps, 12.0);
  EXPECT_EQ(cockpit_->sim.time_s(), time_before) << "still paused";
}

// A resized window shows its frame unstretched at its new size, with one
// status line at its foot, and the pointer hits what it shows.
TEST_F(WindowTest, AResizedWindowShowsItsFrameUnstretched) {
  const host::PlacedGauge* alt = cockpit_->panel.find_placement("Valdane!Altimeter");
  ASSERT_NE(alt, nullptr);
  const auto [w, h] = window_size();
  constexpr uint32_t kStatusPaint = 0x0F0F0F;
  for (const auto& [nw, nh] : {std::make_pair(w * 2 / 3, h * 2 / 3), std::make_pair(w + 100, h + 60)}) {
    SCOPED_TRACE(std::to_string(nw) + " x " + std::to_string(nh));
    resize(nw, nh);
    frames(10);  // the clock's hands move: each changed box is pasted again
    int sw = 0, sh = 0;
    const std::vector<uint32_t> shown = on_screen(&sw, &sh);
    ASSERT_EQ(window_->frame().width(), sw);
    ASSERT_EQ(window_->frame().height(), sh);
    int differ = 0;
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) {
        const uint32_t f =
            reinterpret_cast<const uint32_t*>(window_->frame().pixels() + y * window_->frame().stride())[x];
        differ += (f & 0xFFFFFF) != shown[y * sw + x];
      }
    EXPECT_EQ(differ, 0) << "the window shows its frame, unstretched";
    int status_rows = 0;
    for (int y = 0; y < sh; ++y) status_rows += shown[y * sw + 1] == kStatusPaint;
    EXPECT_EQ(status_rows, preview::kStatusBarPx) << "one status line";
    EXPECT_EQ(shown[(sh - 1) * sw + 1], kStatusPaint) << "at the foot";
    screenshot("window_resized.png");
  }
  const double before_mb = cockpit_->aircraft.vars.get(TOKEN_KOHLSMAN);
  const auto [x, y] = at(*alt, 147, 295);  // the knob's right half, where it is drawn
  pointer_to_shown(x, y);
  click();
  EXPECT_DOUBLE_EQ(cockpit_->aircraft.vars.get(TOKEN_KOHLSMAN), std::min(1084.0, before_mb + 1.0));
}

// Zoom and pan happen inside the window, which keeps its size; 1:1 is one
// key away from any zoom, and a click still turns the altimeter's knob.
TEST_F(WindowTest, ZoomAndPanInsideTheWindowAndClicksFollow) {
  const host::PlacedGauge* alt = cockpit_->panel.find_placement("Valdane!Altimeter");
  ASSERT_NE(alt, nullptr);
  const auto size = window_size();
  for (int i = 0; i < 10; ++i) key(XK_bracketright);
  EXPECT_DOUBLE_EQ(window_->scale(), 8.0);
  EXPECT_EQ(window_size(), size) << "the window keeps its size";
  for (int i = 0; i < 20; ++i) key(XK_bracketleft);
  EXPECT_DOUBLE_EQ(window_->scale(), 0.25);
  key(XK_1);
  EXPECT_EQ(window_->scale(), 1.0);
  key(XK_bracketright);
  key(XK_bracketright);
  EXPECT_DOUBLE_EQ(window_->scale(), 1.5);
  EXPECT_EQ(window_size(), size);
  const auto [x, y] = at(*alt, 147, 295);
  double expected_mb = cockpit_->aircraft.vars.get(TOKEN_KOHLSMAN);
  pointer_to_shown(x, y);
  click();
  expected_mb = std::min(1084.0, expected_mb + 1.0);
  EXPECT_DOUBLE_EQ(cockpit_->aircraft.vars.get(TOKEN_KOHLSMAN), expected_mb);
  screenshot("window_zoomed.png");

  // A drag with Shift held pans; the gauges are not touched by it.
  const int origin_x = window_->controls().view().origin_x(), origin_y = window_->controls().view().origin_y();
  pointer_to(400, 300);
  shift(true);
  button(true);
  frames(1);
  pointer_to(300, 250);
  button(false);
  shift(false);
  frames(2);
  EXPECT_EQ(window_->controls().view().origin_x(), origin_x + 100);
  EXPECT_EQ(window_->controls().view().origin_y(), origin_y + 50);
  EXPECT_DOUBLE_EQ(cockpit_->aircraft.vars.get(TOKEN_KOHLSMAN), expected_mb);
  pointer_to_shown(x, y);
  click();
  EXPECT_DOUBLE_EQ(cockpit_->aircraft.vars.get(TOKEN_KOHLSMAN), std::min(1084.0, expected_mb + 1.0))
      << "hit tests follow the pan";

  // The wheel zooms at the pointer: the knob stays under it.
  const preview::PanelPoint pointer = window_->controls().view().to_view(x, y);
  wheel(true);
  EXPECT_DOUBLE_EQ(window_->scale(), 2.0);
  const preview::PanelPoint under = window_->controls().view().to_panel(pointer.x, pointer.y);
  EXPECT_NEAR(under.x, x, 1.0);
  EXPECT_NEAR(under.y, y, 1.0);
  key(XK_f);
  EXPECT_LE(window_->controls().view().content_w(), window_->controls().layout().view.width);
  EXPECT_EQ(window_size(), size);
}

TEST_F(WindowTest, DraggingTheThrottleMovesTheLever) {
  const host::PlacedGauge* t = cockpit_->panel.find_placement("Valdane!Throttle");
  ASSERT_NE(t, nullptr) << "the Throttle is not in the built module";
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

// The panel maker's keys: the overlay over the panel, night, and the token
// panel docked beside the panel, a value typed into it and held, scrolled.
TEST_F(WindowTest, TheWorkbenchKeysOverlayNightTokensAndZoom) {
  const host::PlacedGauge* clock = cockpit_->panel.find_placement("Valdane!Clock");
  ASSERT_NE(clock, nullptr);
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
  EXPECT_EQ(yellow(shown_column(edge_x, top, top + 40)), 0) << "the overlay taken away leaves nothing behind";

  key(XK_n);
  EXPECT_EQ(cockpit_->panel.lighting(), host::Lighting::Night);
  screenshot("window_night.png");
  key(XK_n);
  EXPECT_EQ(cockpit_->panel.lighting(), host::Lighting::Day);

  const auto [w0, h0] = window_size();
  key(XK_k);
  ASSERT_TRUE(bench_->tokens_shown());
  ASSERT_FALSE(bench_->tokens().tokens().empty());
  const uint32_t token = bench_->tokens().tokens()[0];
  const auto [w, h] = window_size();
  EXPECT_EQ(w, w0 + preview::kTokenPanelPx) << "the token panel docks beside the panel";
  EXPECT_EQ(window_->controls().layout().view.width, w0) << "the panel's view keeps its width";
  pointer_to(w - preview::TokenPanel::kWidthPx + 160, 1.5 * preview::TokenPanel::kRowPx);
  button(true);
  frames(1);
  button(false);
  frames(1);
  EXPECT_EQ(bench_->tokens().selected(), 0);
  // A wrong value is refused naming what was typed, and stays for mending.
  key(XK_a);
  key(XK_b);
  key(XK_c);
  key(XK_Return);
  EXPECT_NE(window_->controls().status().find("\"abc\""), std::string::npos) << window_->controls().status();
  EXPECT_FALSE(cockpit_->aircraft.vars.held(token));
  for (int i = 0; i < 3; ++i) key(XK_BackSpace);
  key(XK_2);
  key(XK_5);
  key(XK_0);
  key(XK_Return);
  EXPECT_TRUE(cockpit_->aircraft.vars.held(token));
  EXPECT_EQ(cockpit_->aircraft.vars.get(token), 250.0);
  screenshot("window_tokens.png");
  {
    // The screenshot is the panel's view: the token panel is not in it.
    const std::string path = std::string(VALDANE_ARTIFACT_DIR) + "/window_tokens.png";
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_image_surface_get_width(s), w0);
    EXPECT_EQ(cairo_image_surface_get_height(s), h0 - preview::kStatusBarPx);
    cairo_surface_destroy(s);
  }
  key(XK_r);
  EXPECT_FALSE(cockpit_->aircraft.vars.held(token));

  // A list longer than the window scrolls under the wheel.
  resize(w, 8 * preview::TokenPanel::kRowPx + preview::kStatusBarPx);
  pointer_to(w - preview::TokenPanel::kWidthPx + 100, 3 * preview::TokenPanel::kRowPx);
  EXPECT_EQ(bench_->tokens().first_row(), 0);
  wheel(false);
  EXPECT_GT(bench_->tokens().first_row(), 0);
  resize(w, h);
  key(XK_k);
  EXPECT_EQ(window_size().first, w0) << "and leaves again";
}

// With the overlay on, the status line gives the whole action of the area
// under the pointer, however its label is placed; in a narrow window the
// line is shortened to fit, not cut by the window's edge.
TEST_F(WindowTest, TheStatusLineNamesTheAreaAndFitsANarrowWindow) {
  key(XK_o);
  const host::PlacedGauge* clock = cockpit_->panel.find_placement("Valdane!Clock");
  ASSERT_NE(clock, nullptr);
  const host::OverlayBox* area = nullptr;
  const std::vector<host::OverlayBox> boxes = host::overlay_boxes(cockpit_->panel);
  for (const host::OverlayBox& b : boxes)
    if (b.kind == host::OverlayBox::Area && cockpit_->panel.placements()[b.placement].label == "Valdane!Clock")
      area = &b;
  ASSERT_NE(area, nullptr);
  pointer_to_shown(area->x + area->width / 2, area->y + area->height / 2);
  EXPECT_NE(window_->frame().status_line().find("Valdane!Clock: " + area->label), std::string::npos)
      << window_->frame().status_line();
  key(XK_o);

  const auto [w, h] = window_size();
  resize(320, h);
  frames(2);
  int sw = 0, sh = 0;
  const std::vector<uint32_t> shown = on_screen(&sw, &sh);
  int ink_at_edge = 0;
  for (int y = sh - preview::kStatusBarPx; y < sh; ++y)
    for (int x = sw - 6; x < sw; ++x) ink_at_edge += shown[y * sw + x] != 0x0F0F0F;
  EXPECT_EQ(ink_at_edge, 0) << "the line ends inside the window: " << window_->frame().status_line();
  EXPECT_FALSE(window_->frame().status_line().empty());
}

// A layout of one's own: its background bitmap darkens at night with the
// gauges, and an edit that leaves nothing to draw keeps the window's size and
// the last good panel, with the reason in the status line.
class WindowFolderTest : public WindowTest {
 protected:
  void SetUp() override {
    char name[] = "/tmp/valdane-window-test-XXXXXX";
    dir_ = mkdtemp(name);
    // A 2 x 2 24-bit bitmap of one light grey.
    std::string bmp = "BM";
    auto put = [&](uint32_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) bmp += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    put(54 + 16, 4), put(0, 4), put(54, 4), put(40, 4), put(2, 4), put(2, 4), put(1, 2), put(24, 2);
    for (int i = 0; i < 6; ++i) put(0, 4);
    for (int row = 0; row < 2; ++row) put(0xC0C0C0, 3), put(0xC0C0C0, 3), put(0, 2);
    write("back.bmp", bmp);
    write("panel.cfg", "[Window00]\nsize_mm=500,350\nfile=back.bmp\ngauge00=Valdane!Clock, 200, 100\n");
    panel_path_ = dir_ + "/panel.cfg";
    WindowTest::SetUp();
  }
  void TearDown() override {
    WindowTest::TearDown();
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  void write(const std::string& name, const std::string& bytes) {
    const std::string tmp = dir_ + "/" + name + ".new";
    std::ofstream(tmp, std::ios::binary) << bytes;
    std::rename(tmp.c_str(), (dir_ + "/" + name).c_str());  // as editors save
  }
  std::string dir_;
};

TEST_F(WindowFolderTest, TheBackgroundDarkensAtNight) {
  pointer_to(-40, -40);
  const uint32_t day = shown_column(5, 5, 6)[0];
  EXPECT_EQ(day, 0xC0C0C0u);
  key(XK_n);
  const uint32_t night = shown_column(5, 5, 6)[0];
  EXPECT_LT(night >> 8 & 0xFF, 0x30u) << std::hex << night;
  screenshot("window_night_background.png");
}

TEST_F(WindowFolderTest, AnEditWithNothingToDrawKeepsTheWindowAndThePanel) {
  const auto size = window_size();
  const struct {
    const char* layout;
    const char* says;
  } cases[] = {
      {"[Window00]\nsize_mm=500,350\nvisible=0\ngauge00=Valdane!Clock, 200, 100\n", "no gauge in a visible window"},
      {"[Window00]\nsize_mm=500,350\nfile=gone.bmp\n", "no gauge in a visible window"},
  };
  for (const auto& c : cases) {
    write("panel.cfg", c.layout);
    for (int i = 0; i < 20 && window_->controls().status().find("last good") == std::string::npos; ++i) frames(1);
    EXPECT_NE(window_->controls().status().find(c.says), std::string::npos) << window_->controls().status();
    EXPECT_NE(window_->frame().status_line().find("nothing to draw (the last good"), std::string::npos)
        << window_->frame().status_line();
    EXPECT_EQ(window_size(), size) << "the window keeps its size";
    EXPECT_NE(cockpit_->panel.find_placement("Valdane!Clock"), nullptr) << "the last good panel";
    EXPECT_EQ(shown_column(5, 5, 6)[0], 0xC0C0C0u) << "drawn on screen";
    write("panel.cfg", "[Window00]\nsize_mm=500,350\nfile=back.bmp\ngauge00=Valdane!Clock, 200, 100\n");
    for (int i = 0; i < 20 && window_->controls().status().find("built again") == std::string::npos; ++i) frames(1);
  }
}

// Edit mode in the window: the layout file of WindowFolderTest's shape,
// written as Notepad writes it, edited with the pointer and the keys and
// saved; the file differs from the original only in the lines touched.
class WindowEditTest : public WindowFolderTest {
 protected:
  static constexpr const char* kLayout =
      "// my panel\r\n[Window00]\r\nsize_mm=500,350\r\nfile=back.bmp\r\n"
      "gauge00=Valdane!Clock, 200, 100, 100 ; the clock\r\ngauge01=Valdane!VSI,\t20, 20, 100, 100\r\n";
  void SetUp() override {
    WindowFolderTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    write("panel.cfg", kLayout);
    frames(25);  // the watch's look at the files builds the panel from this layout
    bench_->open_for_editing(store_.get());
    bench_->rebuild();
    frames(2);
    key(XK_e);
    ASSERT_TRUE(bench_->editor().active()) << window_->controls().status();
  }
  std::string read(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  std::string line(size_t n) const {
    const layout::Document& doc = bench_->editor().file().document();
    return n < doc.size() ? doc.line(n).text : "";
  }
  // The status line however wide: what it tells, not how it is cut.
  std::string status_line() const { return window_->controls().status_line(1e6, preview::window_text_width); }
  void ctrl_key(KeySym sym) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Control_L), True, 0);
    key(sym);
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Control_L), False, 0);
    XFlush(display_);
    frames(1);
  }
  // Drags with the left button from one panel point to another in steps.
  void drag(double x0, double y0, double x1, double y1) {
    pointer_to(x0, y0);
    button(true);
    frames(1);
    constexpr int kSteps = 6;
    for (int i = 1; i <= kSteps; ++i) pointer_to(x0 + (x1 - x0) * i / kSteps, y0 + (y1 - y0) * i / kSteps);
    button(false);
    frames(2);
  }
  const host::PlacedGauge& gauge(const char* label) {
    static const host::PlacedGauge kNone;
    const host::PlacedGauge* p = cockpit_->panel.find_placement(label);
    EXPECT_NE(p, nullptr) << label;
    return p ? *p : kNone;
  }
  std::unique_ptr<preview::PanelStore> store_ = preview::make_file_store();
};

TEST_F(WindowEditTest, SelectDragSizeSnapAddUndoAndSave) {
  // A click selects instead of working the gauge; the status line shows
  // the pointer and the line as it will be written.
  pointer_to(240, 140);
  click();
  EXPECT_NE(status_line().find("EDIT   x 240 y 140"), std::string::npos) << status_line();
  EXPECT_NE(status_line().find("gauge00=Valdane!Clock, 200, 100, 100"), std::string::npos) << status_line();

  // Dragged 30 px right and 20 down.
  drag(240, 140, 270, 160);
  EXPECT_EQ(gauge("Valdane!Clock").x, 230);
  EXPECT_EQ(gauge("Valdane!Clock").y, 120);
  EXPECT_EQ(line(4), "gauge00=Valdane!Clock, 230, 120, 100 ; the clock");

  // Within a few pixels of the VSI's right edge (x 120) the left edge snaps
  // to it.
  drag(270, 160, 270 - 107, 160);
  EXPECT_EQ(gauge("Valdane!Clock").x, 120) << "snapped to the VSI's right edge";
  EXPECT_EQ(line(4), "gauge00=Valdane!Clock, 120, 120, 100 ; the clock");

  // The bottom-right corner's handle sizes it in its proportions.
  const host::PlacedGauge& clock = gauge("Valdane!Clock");
  const double ratio = clock.height / clock.width;
  const double corner_x = clock.x + clock.width, corner_y = clock.y + clock.height;
  drag(corner_x, corner_y, corner_x + 40, corner_y + 10);
  EXPECT_NEAR(gauge("Valdane!Clock").width, 140, 1.0);
  EXPECT_NEAR(gauge("Valdane!Clock").height / gauge("Valdane!Clock").width, ratio, 0.02);
  const std::string sized = line(4);
  EXPECT_EQ(sized.rfind("gauge00=Valdane!Clock, 120, 120, 14", 0), 0u) << sized;

  // Undo takes the size back; redo does it again.
  ctrl_key(XK_z);
  EXPECT_EQ(line(4), "gauge00=Valdane!Clock, 120, 120, 100 ; the clock");
  ctrl_key(XK_y);
  EXPECT_EQ(line(4), sized);

  // Arrow keys move the selection: 1 px, with Shift 10.
  key(XK_Right);
  shift(true);
  key(XK_Down);
  shift(false);
  EXPECT_EQ(line(4).substr(0, 31), "gauge00=Valdane!Clock, 121, 130");

  // The palette drops its gauge at the pointer.
  key(XK_a);
  ASSERT_TRUE(bench_->editor().palette().shown());
  const std::string dropped = bench_->editor().palette().chosen()->label();
  pointer_to(300, 20);
  key(XK_Return);
  EXPECT_EQ(line(6).rfind("gauge02=" + dropped + ",", 0), 0u) << line(6) << "\n" << window_->controls().status();
  EXPECT_EQ(gauge(dropped.c_str()).x, 300);
  EXPECT_EQ(gauge(dropped.c_str()).y, 20);

  // A gauge of the palette, clicked and carried onto the panel.
  const preview::TextBoxLayout box = preview::palette_box(bench_->editor().palette(), window_size().first);
  const double row_y = box.first_baseline + 2 * box.line_px - 4;  // the second gauge's line
  pointer_to(box.fill_x + 30, row_y);
  button(true);
  frames(1);
  EXPECT_EQ(bench_->editor().palette().chosen_index(), 1) << window_->controls().status();
  const std::string carried = bench_->editor().palette().chosen()->label();
  pointer_to(100, 250);
  pointer_to(60, 260);
  button(false);
  frames(2);
  EXPECT_EQ(line(7).rfind("gauge03=" + carried + ",", 0), 0u) << line(7) << "\n" << window_->controls().status();

  // Saved: the backup is the file as it was; only the touched lines differ.
  ctrl_key(XK_s);
  EXPECT_FALSE(bench_->editor().unsaved()) << window_->controls().status();
  EXPECT_EQ(read("panel.cfg.bak"), kLayout);
  const std::string saved = read("panel.cfg");
  EXPECT_EQ(saved, "// my panel\r\n[Window00]\r\nsize_mm=500,350\r\nfile=back.bmp\r\n" + line(4) +
                       "\r\ngauge01=Valdane!VSI,\t20, 20, 100, 100\r\n" + line(6) + "\r\n" + line(7) + "\r\n");
  screenshot("window_edit_mode.png");
}

TEST_F(WindowEditTest, UnsavedEditsAskBeforeQuitAndAChangeOnDiskIsNotOverwritten) {
  pointer_to(240, 140);
  click();
  key(XK_Left);
  ASSERT_TRUE(bench_->editor().unsaved());
  EXPECT_NE(status_line().find("unsaved edits"), std::string::npos) << status_line();

  // Another program writes the file: the edits stay, the file too.
  const std::string other = std::string(kLayout) + "gauge02=Valdane!Timer, 300, 20\r\n";
  write("panel.cfg", other);
  for (int i = 0; i < 30 && window_->controls().status().find("another program") == std::string::npos; ++i) frames(1);
  EXPECT_NE(window_->controls().status().find("changed by another program"), std::string::npos)
      << window_->controls().status();
  EXPECT_EQ(line(4), "gauge00=Valdane!Clock, 199, 100, 100 ; the clock") << "the edit is kept";
  ctrl_key(XK_s);
  EXPECT_EQ(read("panel.cfg"), other) << "not saved over silently";
  ctrl_key(XK_s);
  EXPECT_EQ(read("panel.cfg.bak"), other) << "saved over it on the second Ctrl+S, the other version kept";
  EXPECT_NE(read("panel.cfg").find("gauge00=Valdane!Clock, 199, 100, 100 ; the clock\r\n"), std::string::npos);

  // Unsaved again: the first Q asks, the second quits.
  key(XK_Left);
  key(XK_q);
  EXPECT_NE(window_->controls().status().find("Q again quits"), std::string::npos) << window_->controls().status();
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_q), True, 0);
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_q), False, 0);
  XSync(display_, False);
  bool quit = false;
  for (int i = 0; i < 20 && !quit; ++i) {
    SDL_Delay(5);
    quit = !window_->handle_events();
  }
  EXPECT_TRUE(quit);
}

// The built-in sample edited in memory: a gauge held mid-drag beside
// another shows its selection, handles and the guide it snaps to (the
// picture of the README, build/artifacts/editor.png); with no file behind
// it, Ctrl+S says so.
TEST_F(WindowTest, TheSampleInEditModeMidDrag) {
  bench_->open_for_editing(nullptr);
  key(XK_e);
  ASSERT_TRUE(bench_->editor().active());
  const host::PlacedGauge* vsi = cockpit_->panel.find_placement("Valdane!VSI");
  ASSERT_NE(vsi, nullptr);
  const double x = vsi->x + vsi->width / 2, y = vsi->y + vsi->height / 2;
  pointer_to(x, y);
  button(true);
  frames(1);
  for (int i = 1; i <= 4; ++i) pointer_to(x + 5 * i, y + 7 * i);
  EXPECT_GT(vsi->y, 196) << "held mid-drag";
  const auto marks = bench_->editor().marks();
  EXPECT_TRUE(std::any_of(marks.begin(), marks.end(), [](const preview::EditMark& m) {
    return m.kind == preview::EditMark::Kind::Guide;
  })) << "snapped to an edge or centre nearby, drawn as a guide";
  screenshot("editor.png");
  button(false);
  frames(2);
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Control_L), True, 0);
  key(XK_s);
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Control_L), False, 0);
  XFlush(display_);
  frames(1);
  EXPECT_NE(window_->controls().status().find("no file to save to"), std::string::npos) << window_->controls().status();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new VirtualDisplay);
  return RUN_ALL_TESTS();
}
