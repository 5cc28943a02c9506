#include "previewer/window.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "output/png_writer.h"
#include "previewer/preview.h"
#include "previewer/screenshots.h"

namespace preview {

namespace {

// Room left around a window opened as large as the screen allows, for the
// window manager's frame and panels.
constexpr int kScreenMarginPx = 60;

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

// SDL's key as the key table names it. SDL names a printable key by its
// character already; the keypad's keys count as the main ones.
int32_t table_key(SDL_Keycode sym) {
  if (sym > 0 && sym < 128) return sym;
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return function_key(sym - SDLK_F1 + 1);
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return '1' + (sym - SDLK_KP_1);
  switch (sym) {
    case SDLK_KP_0:
      return '0';
    case SDLK_KP_ENTER:
      return kKeyReturn;
    case SDLK_KP_PLUS:
      return '+';
    case SDLK_KP_MINUS:
      return '-';
    case SDLK_KP_PERIOD:
      return '.';
    case SDLK_UP:
      return kKeyUp;
    case SDLK_DOWN:
      return kKeyDown;
    case SDLK_LEFT:
      return kKeyLeft;
    case SDLK_RIGHT:
      return kKeyRight;
    case SDLK_PAGEUP:
      return kKeyPageUp;
    case SDLK_PAGEDOWN:
      return kKeyPageDown;
    case SDLK_HOME:
      return kKeyHome;
    case SDLK_END:
      return kKeyEnd;
    default:
      return kKeyNone;
  }
}

Modifiers modifiers() {
  const SDL_Keymod mod = SDL_GetModState();
  return {.shift = (mod & KMOD_SHIFT) != 0, .ctrl = (mod & KMOD_CTRL) != 0, .alt = (mod & KMOD_ALT) != 0};
}

std::string sdl_error() {
  const char* e = SDL_GetError();
  return std::string(e && *e ? e : "no reason given");
}

// The display the environment names, for a message that says which one
// could not be opened.
std::string named_display() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return std::string("\"") + v + "\" (" + name + ")";
  }
  return "";
}

}  // namespace

std::string display_problem() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  // An explicit video driver (a test's, say) is the user's choice.
  if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER")) return "";
  return "--window needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set; use --out to draw to a file";
}

Window::Window(host::Cockpit& cockpit, double scale, std::string screenshot_dir, Workbench& bench)
    : cockpit_(cockpit), bench_(bench), controls_(cockpit, bench, scale), screenshot_dir_(std::move(screenshot_dir)) {}

Window::~Window() {
  for (SDL_Cursor* c : cursors_)
    if (c) SDL_FreeCursor(c);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::open(std::string* error) {
  const std::string display = named_display();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = display.empty() ? "--window needs a display, and none could be opened: " + sdl_error()
                             : "--window cannot open display " + display + ": " + sdl_error();
    return false;
  }
  // SDL falls back to drivers that show nothing; a window nobody sees is no window.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if ((chosen == nullptr || *chosen == '\0') && driver != nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    *error = display.empty()
                 ? std::string("--window needs a display; SDL found only its \"") + driver + "\" video driver"
                 : "--window cannot open display " + display +
                       ": no display server answers there (check the variable, or use --out)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // The panel at its zoom, or as much of it as the screen holds.
  const ZoomView& view = controls_.view();
  int width = std::max(1, view.content_w()), height = std::max(1, view.content_h()) + kStatusBarPx;
  SDL_Rect screen{};
  const bool clipped = SDL_GetDisplayUsableBounds(0, &screen) == 0 &&
                       (width > screen.w - kScreenMarginPx || height > screen.h - kScreenMarginPx);
  if (clipped) {
    width = std::min(width, screen.w - kScreenMarginPx);
    height = std::min(height, screen.h - kScreenMarginPx);
  }
  window_ = SDL_CreateWindow("Valdane panel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    *error = "cannot open a window: " + sdl_error();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // The picture is drawn in memory and only copied: the software renderer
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
  follow_window_size();
  if (clipped) {
    controls_.fit();
    controls_.set_status("the panel is larger than the screen: fitted (1 for actual size)");
  }
  return make_frame(error);
}

void Window::follow_window_size() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  controls_.resize(w, h);
}

bool Window::make_frame(std::string* error) {
  geometry_ = controls_.geometry();
  present_all_ = true;
  const int w = std::max(1, controls_.width()), h = std::max(1, controls_.height());
  if (texture_ == nullptr || w != texture_w_ || h != texture_h_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    texture_w_ = w;
    texture_h_ = h;
    if (texture_ == nullptr) {
      *error = "cannot make the window's " + std::to_string(w) + " x " + std::to_string(h) + " frame: " + sdl_error();
      return false;
    }
  }
  return frame_.make(controls_, error);
}

void Window::set_cursor(int id) {
  if (id == cursor_id_) return;
  cursor_id_ = id;
  SDL_Cursor* c = cursors_[0];
  if (id == CURSOR_UP) c = cursors_[1];
  if (id == CURSOR_DOWN) c = cursors_[2];
  if (id == CURSOR_HAND || id == CURSOR_GRAB) c = cursors_[3];
  if (c) SDL_SetCursor(c);
}

void Window::take_screenshot() {
  std::string error;
  const std::string path = claim_screenshot_path(screenshot_dir_, &next_screenshot_, &error);
  const bool saved = !path.empty() && save_screenshot(path, &error);
  if (!saved && !path.empty()) ::unlink(path.c_str());  // the name claimed for it, still empty
  controls_.set_status(saved ? "saved " + path : error);
}

void Window::key_down(const SDL_KeyboardEvent& key) {
  const KeyOutcome out =
      controls_.key(table_key(key.keysym.sym), (key.keysym.mod & KMOD_SHIFT) != 0, (key.keysym.mod & KMOD_CTRL) != 0);
  if (out.quit) quit_ = true;
  if (out.screenshot) take_screenshot();
  if (out.widen_px != 0) {
    // The token panel docks beside the panel: the window grows by its width
    // as far as the screen allows (and shrinks back by as much), the
    // panel's view keeping its size.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_Rect screen{.w = w + out.widen_px + kScreenMarginPx};
    SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen);
    const int change = out.widen_px > 0 ? token_panel_growth(out.widen_px, w, screen.w - kScreenMarginPx) : -grown_px_;
    grown_px_ += change;
    SDL_SetWindowSize(window_, std::max(1, w + change), h);
    follow_window_size();
  }
}

bool Window::handle_events() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        return false;
      case SDL_KEYDOWN:
        key_down(ev.key);
        if (quit_) return false;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (ev.button.button != SDL_BUTTON_LEFT && ev.button.button != SDL_BUTTON_MIDDLE) break;
        const MouseButton b = ev.button.button == SDL_BUTTON_LEFT ? MouseButton::Left : MouseButton::Middle;
        if (ev.type == SDL_MOUSEBUTTONDOWN) {
          controls_.press(ev.button.x, ev.button.y, b, modifiers());
        } else {
          controls_.release(b);
        }
        break;
      }
      case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        controls_.wheel(x, y, ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y);
        break;
      }
      case SDL_MOUSEMOTION:
        controls_.move(ev.motion.x, ev.motion.y, modifiers());
        set_cursor(controls_.cursor());
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_LEAVE) controls_.leave();
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) follow_window_size();
        present_all_ = true;  // exposed, moved, shown: the window wants its picture again
        break;
      default:
        break;
    }
  }
  return true;
}

void Window::step(double real_dt) {
  controls_.step(real_dt);
  // The title tells of unsaved edits of the layout.
  const bool unsaved = bench_.editor().unsaved();
  if (unsaved != title_unsaved_) {
    title_unsaved_ = unsaved;
    SDL_SetWindowTitle(window_, unsaved ? "Valdane panel (unsaved edits)" : "Valdane panel");
  }
  if (controls_.geometry() != geometry_) {
    std::string error;
    if (!make_frame(&error)) controls_.set_status(error);
  }
  present();
}

// Draws what changed and hands the changed rectangles to the texture.
// Nothing changed, nothing presented.
void Window::present() {
  frame_.draw(cockpit_, bench_, controls_);
  const host::Damage& changed = frame_.changed();
  if (changed.empty() && !present_all_) return;
  const uint8_t* pixels = frame_.pixels();
  const int stride = frame_.stride();
  // The software renderer keeps its picture between frames: only the changed
  // rectangles are copied into it. Others start from a cleared one.
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  const bool kept = (info.flags & SDL_RENDERER_SOFTWARE) && !present_all_;
  if (!kept) SDL_RenderClear(renderer_);
  for (const render::PixelBox& box : changed) {
    const render::PixelBox b = box.clipped({0, 0, texture_w_, texture_h_});
    if (b.empty()) continue;
    const SDL_Rect r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    SDL_UpdateTexture(texture_, &r, pixels + b.y0 * stride + b.x0 * 4, stride);
    if (kept) SDL_RenderCopy(renderer_, texture_, &r, &r);
  }
  if (!kept) {
    // The whole frame, unstretched: the window and the frame have one size.
    const SDL_Rect all{0, 0, texture_w_, texture_h_};
    if (present_all_) SDL_UpdateTexture(texture_, &all, pixels, stride);
    SDL_RenderCopy(renderer_, texture_, &all, &all);
  }
  SDL_RenderPresent(renderer_);
  present_all_ = false;
}

bool Window::save_screenshot(const std::string& path, std::string* error) {
  const Rect view = controls_.layout().view;
  const int w = std::max(1, view.width), h = std::max(1, view.height);
  const SDL_Rect area{view.x, view.y, w, h};
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (shot == nullptr ||
      SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
    *error = std::string("cannot read the window: ") + SDL_GetError();
    if (shot) SDL_FreeSurface(shot);
    return false;
  }
  // The window is opaque: written as such.
  const render::PixelView picture{.data = static_cast<uint32_t*>(shot->pixels),
                                  .width = w,
                                  .height = h,
                                  .stride_px = shot->pitch / static_cast<int>(sizeof(uint32_t))};
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) picture.row(y)[x] |= 0xFF000000u;
  const bool saved = output::write_png(path, picture, error);
  SDL_FreeSurface(shot);
  return saved;
}

int run_window(host::Cockpit& cockpit, const Setup& setup, const layout::PanelConfig& layout, View view, double scale,
               const std::string& screenshot_dir) {
  Workbench bench(cockpit, setup, layout);
  bench.set_view(view);
  const std::unique_ptr<PanelStore> files = make_file_store();
  bench.open_for_editing(files.get());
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
