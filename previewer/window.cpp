#include "previewer/window.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/overlay.h"
#include "host/token_names.h"
#include "output/png_writer.h"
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
    "Panel makers: O mouse overlay  N night  K token panel  Tab next window  [ ] or wheel zoom",
    "Token panel: click a value and type, Enter holds it; drag a value; R releases it",
};
constexpr double kZoomStep = 1.25;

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

Window::Window(host::Cockpit& cockpit, double scale, std::string screenshot_dir, Workbench* bench)
    : cockpit_(cockpit), bench_(bench), scale_(scale), screenshot_dir_(std::move(screenshot_dir)) {}

Window::~Window() {
  for (SDL_Cursor* c : cursors_)
    if (c) SDL_FreeCursor(c);
  canvas_.reset();
  if (frame_cr_) cairo_destroy(frame_cr_);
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
  window_ = SDL_CreateWindow("Valdane panel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                             SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    *error = "cannot open a window: " + sdl_error();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // The picture is drawn by Cairo and only copied: the software renderer
  // copies it into the window without a GL stack, which without a GPU
  // (llvmpipe under a virtual X server) costs a share of a core for every
  // presented frame, and only the rectangles that changed.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    *error = "cannot draw into the window: " + sdl_error();
    return false;
  }
  cursors_[0] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  cursors_[1] = arrow_cursor(true);
  cursors_[2] = arrow_cursor(false);
  cursors_[3] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  return make_frame(error);
}

bool Window::make_frame(std::string* error) {
  canvas_.reset();
  if (frame_cr_) cairo_destroy(frame_cr_);
  if (frame_) cairo_surface_destroy(frame_);
  if (texture_) SDL_DestroyTexture(texture_);
  frame_cr_ = nullptr;
  width_ = std::max(1, static_cast<int>(std::lround(cockpit_.panel.width() * scale_)));
  height_ = std::max(1, static_cast<int>(std::lround(cockpit_.panel.height() * scale_))) + kStatusBarPx;
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
  frame_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  if (texture_ == nullptr || cairo_surface_status(frame_) != CAIRO_STATUS_SUCCESS) {
    const char* e = SDL_GetError();
    *error = "cannot make the window's " + std::to_string(width_) + " x " + std::to_string(height_) +
             " frame: " + (e && *e ? e : "no reason given");
    return false;
  }
  canvas_ = std::make_unique<host::PanelCanvas>(frame_, scale_, host::PanelCanvas::Colour{0.16, 0.17, 0.15});
  frame_cr_ = cairo_create(frame_);
  status_line_[0] = '\0';
  present_all_ = true;
  return true;
}

void Window::set_scale(double scale) {
  scale = std::fmin(kMaxScale, std::fmax(kMinScale, scale));
  if (scale == scale_) return;
  scale_ = scale;
  std::string error;
  if (!make_frame(&error)) {
    status_ = error;
    return;
  }
  SDL_SetWindowSize(window_, width_, height_);
  char text[48];
  std::snprintf(text, sizeof text, "zoom %g", scale_);
  status_ = text;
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

bool Window::in_token_panel(double frame_x) const {
  return bench_ && bench_->tokens_shown() && frame_x >= width_ - TokenPanel::kWidthPx;
}

// The workbench's keys, and typing into the token panel, which takes every
// key of a number while a value is being typed.
bool Window::workbench_key(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFTBRACKET:
      set_scale(scale_ / kZoomStep);
      return true;
    case SDLK_RIGHTBRACKET:
      set_scale(scale_ * kZoomStep);
      return true;
    default:
      break;
  }
  if (bench_ == nullptr) return false;
  TokenPanel& tokens = bench_->tokens();
  host::SimVars& vars = cockpit_.aircraft.vars;
  if (bench_->tokens_shown() && tokens.selected() >= 0) {
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
      std::string error;
      status_ = tokens.commit(vars, &error) ? "held" : error;
      return true;
    }
    if (key == SDLK_ESCAPE) {
      tokens.cancel();
      return true;
    }
    if (key == SDLK_BACKSPACE) {
      tokens.backspace();
      return true;
    }
    if (key > 0 && key < 128 && std::strchr("0123456789+-.e", static_cast<char>(key))) {
      tokens.type(static_cast<char>(key));
      return true;
    }
  }
  if (bench_->tokens_shown() && key == SDLK_r) {
    const int row = tokens.selected() >= 0 ? tokens.selected() : tokens.row_at(pointer_y_ * scale_);
    tokens.release(vars, row);
    tokens.cancel();
    status_ = row >= 0 ? "released " + host::token_label(tokens.tokens()[row]) : "point at a token to release it";
    return true;
  }
  const char c = key == SDLK_TAB ? '\t' : key == SDLK_o ? 'o' : key == SDLK_n ? 'n' : key == SDLK_k ? 'k' : '\0';
  if (c == '\0') return false;
  status_ = bench_->key(c);
  if (c == '\t') {
    std::string error;
    if (!make_frame(&error)) status_ = error;
    SDL_SetWindowSize(window_, width_, height_);
  }
  canvas_->invalidate();
  return true;
}

void Window::handle_key(SDL_Keycode key) {
  if (workbench_key(key)) return;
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
      const bool saved = !path.empty() && save_screenshot(path, &error);
      if (!saved && !path.empty()) ::unlink(path.c_str());  // the name claimed for it, still empty
      status_ = saved ? "saved " + path : error;
      break;
    }
    default:
      break;
  }
}

bool Window::handle_events() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    input_ = true;
    switch (ev.type) {
      case SDL_QUIT:
        return false;
      case SDL_KEYDOWN:
        if ((ev.key.keysym.sym == SDLK_q || ev.key.keysym.sym == SDLK_ESCAPE) &&
            !(bench_ && bench_->tokens_shown() && bench_->tokens().selected() >= 0))
          return false;
        handle_key(ev.key.keysym.sym);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.button == SDL_BUTTON_LEFT) {
          const PanelPoint at = to_panel(ev.button.x, ev.button.y);
          if (in_token_panel(at.x * scale_)) {
            TokenPanel& tokens = bench_->tokens();
            token_drag_row_ = tokens.row_at(at.y * scale_);
            token_drag_x_ = at.x * scale_;
            tokens.select(token_drag_row_);
          } else {
            cockpit_.input.mouse_down(at.x, at.y);
          }
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT) {
          cockpit_.input.mouse_up();
          token_drag_row_ = -1;
        }
        break;
      case SDL_MOUSEWHEEL:
        if (ev.wheel.y != 0) set_scale(ev.wheel.y > 0 ? scale_ * kZoomStep : scale_ / kZoomStep);
        break;
      case SDL_MOUSEMOTION: {
        const PanelPoint at = to_panel(ev.motion.x, ev.motion.y);
        if (token_drag_row_ >= 0) {
          // Dragging a value moves it instead of typing one.
          bench_->tokens().cancel();
          bench_->tokens().drag(cockpit_.aircraft.vars, token_drag_row_, at.x * scale_ - token_drag_x_);
          token_drag_x_ = at.x * scale_;
        }
        pointer_x_ = at.x;
        pointer_y_ = at.y;
        still_s_ = 0.0;
        cockpit_.input.mouse_move(pointer_x_, pointer_y_);
        set_cursor(cockpit_.input.pointer_info(pointer_x_, pointer_y_).cursor);
        break;
      }
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_LEAVE) pointer_x_ = pointer_y_ = -1.0;
        present_all_ = true;  // exposed, moved, shown: the window wants its picture again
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
    if (input_ || cockpit_.input.holding()) cockpit_.sim.advance(0.0);
  } else {
    while (pending_s_ >= frame_s) {
      cockpit_.sim.advance(frame_s);
      pending_s_ -= frame_s;
    }
  }
  if (bench_ && bench_->poll()) {
    // A file of the panel changed: it was built again, perhaps at a new size.
    std::string error;
    const int old_w = width_, old_h = height_;
    if (!make_frame(&error)) status_ = error;
    if (width_ != old_w || height_ != old_h) SDL_SetWindowSize(window_, width_, height_);
    status_ = bench_->problem().empty() ? "built again from the changed files" : bench_->problem();
  }
  input_ = false;
  present();
}

int Window::wait_ms() const {
  double wait_s = 1.0;
  if (!paused_) wait_s = (1.0 / host::kFrameRateHz - pending_s_) / speed_;
  // A held repeat area fires on wall time, paused or not.
  if (cockpit_.input.holding()) wait_s = std::fmin(wait_s, host::kRepeatS / 2);
  if (pointer_x_ >= 0 && still_s_ < kTooltipDelayS) wait_s = std::fmin(wait_s, kTooltipDelayS - still_s_);
  return std::max(1, static_cast<int>(std::ceil(wait_s * 1000.0)));
}

Window::Overlay Window::overlay_now() const {
  Overlay o;
  o.keys = show_keys_;
  if (pointer_x_ >= 0 && still_s_ >= kTooltipDelayS) {
    o.tooltip = cockpit_.input.pointer_info(pointer_x_, pointer_y_).help;
    if (!o.tooltip.empty()) {
      o.tooltip_x = pointer_x_ * scale_;
      o.tooltip_y = pointer_y_ * scale_;
    }
  }
  return o;
}

host::DeviceBox Window::tooltip_box(cairo_t* cr, const Overlay& o) const {
  if (o.tooltip.empty()) return {};
  cairo_text_extents_t ext;
  cairo_text_extents(cr, o.tooltip.c_str(), &ext);
  const double x = std::fmin(o.tooltip_x + 14, width_ - ext.x_advance - 12);
  const double y = o.tooltip_y + 22;
  return {static_cast<int>(std::floor(x - 7)), static_cast<int>(std::floor(y - 16)),
          static_cast<int>(std::ceil(x + ext.x_advance + 7)), static_cast<int>(std::ceil(y + 8))};
}

host::DeviceBox Window::keys_box() const {
  const int n = static_cast<int>(sizeof kKeyHelp / sizeof kKeyHelp[0]);
  return {20, 20, 580, 40 + n * 18};
}

// Redraws the panel where it changed, the overlays over what was redrawn
// under them and the status bar when its line changed, then hands the
// changed rectangles to the texture. Nothing changed, nothing presented.
void Window::present() {
  cairo_t* cr = frame_cr_;
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 12);
  host::PanelCanvas& canvas = *canvas_;
  const View view = bench_ ? bench_->view() : View{};
  const host::Lighting lighting = view.night ? host::Lighting::Night : host::Lighting::Day;
  if (lighting != cockpit_.panel.lighting()) canvas.invalidate();
  cockpit_.panel.set_lighting(lighting);
  // The overlay and the token panel change with the pointer and every
  // reading: drawn whole over a panel drawn whole.
  const bool extras = view.overlay || (bench_ && bench_->tokens_shown());
  if (extras) canvas.invalidate();
  canvas.find_changes(cockpit_.panel);
  const bool whole = canvas.damage().size() == 1 && canvas.damage()[0] == canvas.bounds();
  const Overlay now = overlay_now();
  const host::DeviceBox tooltip = tooltip_box(cr, now);
  const host::DeviceBox keys = now.keys ? keys_box() : host::DeviceBox{};
  // An overlay is drawn whole over a panel redrawn under all of it: the key
  // list is translucent.
  canvas.keep_whole(tooltip);
  canvas.keep_whole(keys);
  if (!(now == shown_)) {
    canvas.add_damage(shown_tooltip_box_);
    if (shown_.keys) canvas.add_damage(keys_box());
    canvas.add_damage(tooltip);
    canvas.add_damage(keys);
  }
  canvas.redraw(cockpit_.panel);
  const host::Damage& damage = canvas.damage();
  if (view.overlay) {
    cairo_save(cr);
    cairo_scale(cr, scale_, scale_);
    host::draw_overlay(cr, cockpit_.panel);
    cairo_restore(cr);
  }
  if (bench_ && bench_->tokens_shown()) draw_token_panel(cr);
  if (damage.intersects(tooltip)) draw_tooltip(cr, now);
  if (damage.intersects(keys)) draw_keys(cr);
  shown_ = now;
  shown_tooltip_box_ = tooltip;
  // Status bar.
  char line[256];
  std::string failed;
  for (uint32_t f : cockpit_.panel.failures()) failed += (failed.empty() ? " " : ",") + std::to_string(f);
  std::snprintf(line, sizeof line, "t %6.1f s   x%g%s   %s   failures:%s   %s   %s   (H: keys)", cockpit_.sim.time_s(),
                speed_, paused_ ? " paused" : "", cockpit_.sim.scenario_enabled ? "scripted pilot" : "free flight",
                failed.empty() ? " none" : failed.c_str(), pointer_line().c_str(), status_.c_str());
  const host::DeviceBox status_box{0, height_ - kStatusBarPx, width_, height_};
  const bool status_changed = whole || damage.intersects(status_box) || std::strcmp(line, status_line_) != 0;
  if (status_changed) {
    std::memcpy(status_line_, line, sizeof line);
    cairo_rectangle(cr, 0, height_ - kStatusBarPx, width_, kStatusBarPx);
    cairo_set_source_rgb(cr, 0.06, 0.06, 0.06);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.8);
    cairo_move_to(cr, 6, height_ - 7);
    cairo_show_text(cr, line);
  }
  cairo_surface_flush(frame_);
  if (damage.empty() && !status_changed && !present_all_) return;
  const uint8_t* pixels = cairo_image_surface_get_data(frame_);
  const int stride = cairo_image_surface_get_stride(frame_);
  // The software renderer keeps its picture between frames: only the changed
  // rectangles are copied into it. Others start from a cleared one.
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  const bool kept = (info.flags & SDL_RENDERER_SOFTWARE) && !present_all_;
  if (!kept) SDL_RenderClear(renderer_);
  auto upload = [&](const host::DeviceBox& b) {
    const SDL_Rect r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    SDL_UpdateTexture(texture_, &r, pixels + b.y0 * stride + b.x0 * 4, stride);
    if (kept) SDL_RenderCopy(renderer_, texture_, &r, &r);
  };
  for (const host::DeviceBox& b : damage) upload(b);
  if (status_changed) upload(status_box);
  if (!kept) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  present_all_ = false;
}

void Window::draw_token_panel(cairo_t* cr) {
  bench_->tokens().draw(cr, cockpit_.aircraft.vars, width_ - TokenPanel::kWidthPx, 0, height_ - kStatusBarPx);
}

// What is under the pointer: with the workbench, its place in panel and
// design pixels and what the area there does, or the token's value.
std::string Window::pointer_line() const {
  if (bench_ == nullptr || pointer_x_ < 0) return "";
  if (in_token_panel(pointer_x_ * scale_)) {
    const int row = bench_->tokens().row_at(pointer_y_ * scale_);
    if (row < 0) return "";
    const uint32_t token = bench_->tokens().tokens()[row];
    char value[64];
    std::snprintf(value, sizeof value, "%s = %.6g%s", host::token_label(token).c_str(),
                  cockpit_.aircraft.vars.get(token), cockpit_.aircraft.vars.held(token) ? " (held)" : "");
    return value;
  }
  if (!bench_->view().overlay) return "";
  return host::pointer_position_text(cockpit_.panel, pointer_x_, pointer_y_);
}

void Window::draw_tooltip(cairo_t* cr, const Overlay& o) {
  cairo_text_extents_t ext;
  cairo_text_extents(cr, o.tooltip.c_str(), &ext);
  const double x = std::fmin(o.tooltip_x + 14, width_ - ext.x_advance - 12);
  const double y = o.tooltip_y + 22;
  cairo_rectangle(cr, x - 5, y - 14, ext.x_advance + 10, 20);
  cairo_set_source_rgb(cr, 1.0, 1.0, 0.88);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, o.tooltip.c_str());
}

void Window::draw_keys(cairo_t* cr) {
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

bool Window::save_screenshot(const std::string& path, std::string* error) {
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (shot == nullptr ||
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
    *error = std::string("cannot read the window: ") + SDL_GetError();
    if (shot) SDL_FreeSurface(shot);
    return false;
  }
  // The window is opaque: written as such.
  const render::PixelView picture{.data = static_cast<uint32_t*>(shot->pixels),
                                  .width = width_,
                                  .height = height_,
                                  .stride_px = shot->pitch / static_cast<int>(sizeof(uint32_t))};
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) picture.row(y)[x] |= 0xFF000000u;
  const bool saved = output::write_png(path, picture, error);
  SDL_FreeSurface(shot);
  return saved;
}

int run_window(host::Cockpit& cockpit, double scale, const std::string& screenshot_dir, Workbench* bench) {
  const std::string no_display = display_problem();
  if (!no_display.empty()) {
    std::fprintf(stderr, "valdane-preview: %s\n", no_display.c_str());
    return 1;
  }
  Window window(cockpit, scale, screenshot_dir, bench);
  std::string error;
  if (!window.open(&error)) {
    std::fprintf(stderr, "valdane-preview: %s\n", error.c_str());
    return 1;
  }
  // Sleeps until input arrives or the next step is due: a still or paused
  // panel costs nothing between events.
  Uint64 last = SDL_GetPerformanceCounter();
  while (true) {
    SDL_WaitEventTimeout(nullptr, window.wait_ms());  // leaves the event queued
    if (!window.handle_events()) break;
    const Uint64 now = SDL_GetPerformanceCounter();
    window.step(static_cast<double>(now - last) / SDL_GetPerformanceFrequency());
    last = now;
  }
  return 0;
}

}  // namespace preview
