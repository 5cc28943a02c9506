#include "previewer/window.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "previewer/preview.h"

namespace preview {

namespace {

constexpr int kStatusBarPx = 22;
constexpr double kTooltipDelayS = 0.4;
constexpr double kMaxStepS = 0.25;

struct KeyFailure {
  SDL_Keycode key;
  uint32_t failure;
  const char* name;
};
constexpr KeyFailure kFailureKeys[] = {
    {SDLK_F3, FAILURE_PITOT_STATIC, "pitot-static"},    {SDLK_F6, FAILURE_AIRSPEED, "airspeed"},
    {SDLK_F7, FAILURE_ALTIMETER, "altimeter"},          {SDLK_F8, FAILURE_ATTITUDE, "attitude"},
    {SDLK_F10, FAILURE_FUEL_INDICATORS, "fuel gauges"}, {SDLK_F11, FAILURE_COMPASS, "compass"},
    {SDLK_t, FAILURE_TURN_COORDINATOR, "turn"},         {SDLK_v, FAILURE_VERTICAL_SPEED, "vertical speed"},
    {SDLK_e, FAILURE_ELECTRICAL, "electrics"},
};

const char* const kKeyHelp[] = {
    "Mouse: click, hold and drag the gauges' controls",
    "Space pause   +/- speed   P scripted pilot on/off   S screenshot   H keys   Q quit",
    "Arrows: up/down aim 500 ft higher/lower, left/right bank 10 deg",
    "PgUp/PgDn throttle   Home/End propeller   G gear   W WEP",
    "Failures: F3 pitot-static  F6 airspeed  F7 altimeter  F8 attitude",
    "          F10 fuel gauges  F11 compass  T turn  V vertical speed  E electrics",
};

// A 16 x 16 arrow cursor pointing up or down (the knob's two halves).
SDL_Cursor* arrow_cursor(bool up) {
  Uint8 data[32] = {}, mask[32] = {};
  for (int row = 0; row < 16; ++row) {
    const int r = up ? row : 15 - row;
    const int half = row < 8 ? row : 2;  // head widens, then a stem
    for (int x = 7 - half; x <= 8 + half; ++x) {
      mask[r * 2 + x / 8] |= 0x80 >> (x % 8);
      if (x > 7 - half && x < 8 + half) data[r * 2 + x / 8] |= 0x80 >> (x % 8);
    }
  }
  return SDL_CreateCursor(data, mask, 16, 16, 7, up ? 0 : 15);
}

}  // namespace

PanelPoint window_to_panel(double window_x, double window_y, int window_w, int window_h, int frame_w, int frame_h,
                           double scale) {
  const double fx = window_w > 0 ? window_x * frame_w / window_w : window_x;
  const double fy = window_h > 0 ? window_y * frame_h / window_h : window_y;
  return {fx / scale, fy / scale};
}

std::string claim_screenshot_path(const std::string& dir, int* next, std::string* error) {
  constexpr int kMaxTries = 100000;
  for (int tries = 0; tries < kMaxTries; ++tries) {
    const std::string path = dir + "/valdane-" + std::to_string((*next)++) + ".png";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) {
      *error = "cannot save a screenshot as " + path + ": " + std::strerror(errno);
      return "";
    }
  }
  *error = "cannot save a screenshot in " + dir + ": every name up to valdane-" + std::to_string(*next - 1) +
           ".png is taken";
  return "";
}

std::string display_problem() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  // An explicit video driver (a test's, say) is the user's choice.
  if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER")) return "";
  return "--window needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set; use --out to draw to a file";
}

Window::Window(host::Cockpit& cockpit, double scale, std::string screenshot_dir)
    : cockpit_(cockpit), scale_(scale), screenshot_dir_(std::move(screenshot_dir)) {}

Window::~Window() {
  for (SDL_Cursor* c : cursors_)
    if (c) SDL_FreeCursor(c);
  if (frame_) cairo_surface_destroy(frame_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::open(std::string* error) {
  auto sdl_error = [] {
    const char* e = SDL_GetError();
    return std::string(e && *e ? e : "no reason given");
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = "--window needs a display, and none could be opened: " + sdl_error();
    return false;
  }
  // SDL falls back to drivers that show nothing; a window nobody sees is no window.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if ((chosen == nullptr || *chosen == '\0') && driver != nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    *error = std::string("--window needs a display; SDL found only its \"") + driver + "\" video driver";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  width_ = static_cast<int>(std::lround(cockpit_.panel.width() * scale_));
  height_ = static_cast<int>(std::lround(cockpit_.panel.height() * scale_)) + kStatusBarPx;
  window_ = SDL_CreateWindow("Valdane panel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_, 0);
  if (window_ == nullptr) {
    *error = "cannot open a window: " + sdl_error();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    *error = "cannot draw into the window: " + sdl_error();
    return false;
  }
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
  frame_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  cursors_[0] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  cursors_[1] = arrow_cursor(true);
  cursors_[2] = arrow_cursor(false);
  cursors_[3] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  if (texture_ == nullptr || cairo_surface_status(frame_) != CAIRO_STATUS_SUCCESS) {
    *error = "cannot make the window's " + std::to_string(width_) + " x " + std::to_string(height_) +
             " frame: " + sdl_error();
    return false;
  }
  return true;
}

PanelPoint Window::to_panel(int window_x, int window_y) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return window_to_panel(window_x, window_y, w, h, width_, height_, scale_);
}

void Window::set_cursor(int id) {
  if (id == cursor_id_) return;
  cursor_id_ = id;
  SDL_Cursor* c = cursors_[0];
  if (id == CURSOR_UP) c = cursors_[1];
  if (id == CURSOR_DOWN) c = cursors_[2];
  if (id == CURSOR_HAND) c = cursors_[3];
  if (id == CURSOR_GRAB) c = cursors_[3];
  if (c) SDL_SetCursor(c);
}

void Window::handle_key(SDL_Keycode key) {
  host::PilotTargets& pilot = cockpit_.aircraft.model.pilot;
  const host::SimVars& vars = cockpit_.aircraft.vars;
  auto lever = [&](uint32_t token, uint32_t event, double step) {
    const double v = std::fmin(16383.0, std::fmax(0.0, vars.get(token) + step));
    cockpit_.panel.send_event(event, static_cast<uint32_t>(v));
  };
  for (const KeyFailure& f : kFailureKeys) {
    if (f.key == key) {
      const bool on = !cockpit_.panel.failure(f.failure);
      cockpit_.panel.set_failure(f.failure, on);
      status_ = std::string(f.name) + (on ? " failed" : " restored");
      return;
    }
  }
  switch (key) {
    case SDLK_SPACE:
      paused_ = !paused_;
      break;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      speed_ = std::fmin(16.0, speed_ * 2.0);
      break;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      speed_ = std::fmax(0.25, speed_ / 2.0);
      break;
    case SDLK_UP:
      pilot.altitude_ft += 500.0;
      break;
    case SDLK_DOWN:
      pilot.altitude_ft = std::fmax(0.0, pilot.altitude_ft - 500.0);
      break;
    case SDLK_LEFT:
      pilot.bank_deg = std::fmin(60.0, pilot.bank_deg + 10.0);
      break;
    case SDLK_RIGHT:
      pilot.bank_deg = std::fmax(-60.0, pilot.bank_deg - 10.0);
      break;
    case SDLK_PAGEUP:
      lever(TOKEN_THROTTLE_LEVER, EVENT_THROTTLE_SET, 1638.0);
      break;
    case SDLK_PAGEDOWN:
      lever(TOKEN_THROTTLE_LEVER, EVENT_THROTTLE_SET, -1638.0);
      break;
    case SDLK_HOME:
      lever(TOKEN_PROP_LEVER, EVENT_PROP_SET, 1638.0);
      break;
    case SDLK_END:
      lever(TOKEN_PROP_LEVER, EVENT_PROP_SET, -1638.0);
      break;
    case SDLK_g:
      pilot.gear_down = !pilot.gear_down;
      break;
    case SDLK_w:
      pilot.wep = !pilot.wep;
      break;
    case SDLK_p:
      cockpit_.sim.scenario_enabled = !cockpit_.sim.scenario_enabled;
      status_ = cockpit_.sim.scenario_enabled ? "scripted pilot on" : "scripted pilot off: you fly";
      break;
    case SDLK_h:
      show_keys_ = !show_keys_;
      break;
    case SDLK_s: {
      std::string error;
      const std::string path = claim_screenshot_path(screenshot_dir_, &next_screenshot_, &error);
      status_ = !path.empty() && save_screenshot(path, &error) ? "saved " + path : error;
      break;
    }
    default:
      break;
  }
}

bool Window::handle_events() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        return false;
      case SDL_KEYDOWN:
        if (ev.key.keysym.sym == SDLK_q || ev.key.keysym.sym == SDLK_ESCAPE) return false;
        handle_key(ev.key.keysym.sym);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.button == SDL_BUTTON_LEFT) {
          const PanelPoint at = to_panel(ev.button.x, ev.button.y);
          cockpit_.input.mouse_down(at.x, at.y);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT) cockpit_.input.mouse_up();
        break;
      case SDL_MOUSEMOTION: {
        const PanelPoint at = to_panel(ev.motion.x, ev.motion.y);
        pointer_x_ = at.x;
        pointer_y_ = at.y;
        still_s_ = 0.0;
        cockpit_.input.mouse_move(pointer_x_, pointer_y_);
        set_cursor(cockpit_.input.pointer_info(pointer_x_, pointer_y_).cursor);
        break;
      }
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_LEAVE) pointer_x_ = pointer_y_ = -1.0;
        break;
      default:
        break;
    }
  }
  return true;
}

void Window::step(double real_dt) {
  real_dt = std::fmin(real_dt, kMaxStepS);
  still_s_ += real_dt;
  // Gauges update at the panel rate; a paused panel still answers clicks.
  pending_s_ += paused_ ? 0.0 : real_dt * speed_;
  const double frame_s = 1.0 / host::kFrameRateHz;
  if (paused_) {
    // A held repeat area keeps repeating on wall time while the panel stands.
    cockpit_.input.tick(real_dt);
    cockpit_.sim.advance(0.0);
  } else {
    while (pending_s_ >= frame_s) {
      cockpit_.sim.advance(frame_s);
      pending_s_ -= frame_s;
    }
  }
  cairo_t* cr = cairo_create(frame_);
  cairo_set_source_rgb(cr, 0.16, 0.17, 0.15);
  cairo_paint(cr);
  cairo_save(cr);
  cairo_scale(cr, scale_, scale_);
  cockpit_.panel.draw(cr);
  cairo_restore(cr);
  draw_overlay(cr);
  cairo_destroy(cr);
  cairo_surface_flush(frame_);
  SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(frame_), cairo_image_surface_get_stride(frame_));
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void Window::draw_overlay(cairo_t* cr) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 12);
  // Status bar.
  cairo_rectangle(cr, 0, height_ - kStatusBarPx, width_, kStatusBarPx);
  cairo_set_source_rgb(cr, 0.06, 0.06, 0.06);
  cairo_fill(cr);
  char line[256];
  std::string failed;
  for (uint32_t f : cockpit_.panel.failures()) failed += (failed.empty() ? " " : ",") + std::to_string(f);
  std::snprintf(line, sizeof line, "t %6.1f s   x%g%s   %s   failures:%s   %s   (H: keys)", cockpit_.sim.time_s(),
                speed_, paused_ ? " paused" : "", cockpit_.sim.scenario_enabled ? "scripted pilot" : "free flight",
                failed.empty() ? " none" : failed.c_str(), status_.c_str());
  cairo_set_source_rgb(cr, 0.85, 0.85, 0.8);
  cairo_move_to(cr, 6, height_ - 7);
  cairo_show_text(cr, line);
  // Tooltip of the help id under a resting pointer.
  if (pointer_x_ >= 0 && still_s_ >= kTooltipDelayS) {
    const host::PointerInfo info = cockpit_.input.pointer_info(pointer_x_, pointer_y_);
    if (!info.help.empty()) {
      cairo_text_extents_t ext;
      cairo_text_extents(cr, info.help.c_str(), &ext);
      const double x = std::fmin(pointer_x_ * scale_ + 14, width_ - ext.x_advance - 12);
      const double y = pointer_y_ * scale_ + 22;
      cairo_rectangle(cr, x - 5, y - 14, ext.x_advance + 10, 20);
      cairo_set_source_rgb(cr, 1.0, 1.0, 0.88);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      cairo_move_to(cr, x, y);
      cairo_show_text(cr, info.help.c_str());
    }
  }
  if (show_keys_) {
    const int n = static_cast<int>(sizeof kKeyHelp / sizeof kKeyHelp[0]);
    cairo_rectangle(cr, 20, 20, 560, 20 + n * 18);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.85);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (int i = 0; i < n; ++i) {
      cairo_move_to(cr, 32, 44 + i * 18);
      cairo_show_text(cr, kKeyHelp[i]);
    }
  }
}

bool Window::save_screenshot(const std::string& path, std::string* error) {
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (shot == nullptr ||
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
    *error = std::string("cannot read the window: ") + SDL_GetError();
    if (shot) SDL_FreeSurface(shot);
    return false;
  }
  // The window is opaque: write it as such.
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
  cairo_surface_flush(image);
  for (int y = 0; y < height_; ++y)
    std::memcpy(cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image),
                static_cast<uint8_t*>(shot->pixels) + y * shot->pitch, width_ * 4);
  cairo_surface_mark_dirty(image);
  SDL_FreeSurface(shot);
  const cairo_status_t status = cairo_surface_write_to_png(image, path.c_str());
  cairo_surface_destroy(image);
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

int run_window(host::Cockpit& cockpit, double scale, const std::string& screenshot_dir) {
  const std::string no_display = display_problem();
  if (!no_display.empty()) {
    std::fprintf(stderr, "valdane-preview: %s\n", no_display.c_str());
    return 1;
  }
  Window window(cockpit, scale, screenshot_dir);
  std::string error;
  if (!window.open(&error)) {
    std::fprintf(stderr, "valdane-preview: %s\n", error.c_str());
    return 1;
  }
  Uint64 last = SDL_GetPerformanceCounter();
  while (window.handle_events()) {
    const Uint64 now = SDL_GetPerformanceCounter();
    window.step(static_cast<double>(now - last) / SDL_GetPerformanceFrequency());
    last = now;
    SDL_Delay(12);
  }
  return 0;
}

}  // namespace preview
