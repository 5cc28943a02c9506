// The interactive previewer window (SDL2): the panel drawn with Cairo into a
// streaming texture, clicks and drags passed to the gauges, keys that change
// the flight state and the failures in force, tooltips from the help ids.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <string>

#include "host/cockpit.h"

namespace preview {

class Window {
 public:
  Window(host::Cockpit& cockpit, double scale, std::string screenshot_dir);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool open(std::string* error);
  // Handles every pending event; false once the user asked to quit.
  bool handle_events();
  // Moves the panel on by `real_dt` seconds of wall time (times the speed,
  // unless paused), then draws and presents a frame.
  void step(double real_dt);
  // Saves what the window shows as a PNG.
  bool save_screenshot(const std::string& path, std::string* error);
  SDL_Window* sdl_window() const { return window_; }
  double scale() const { return scale_; }
  bool paused() const { return paused_; }

 private:
  void handle_key(SDL_Keycode key);
  void draw_overlay(cairo_t* cr);
  void set_cursor(int cursor_id);

  host::Cockpit& cockpit_;
  double scale_;
  std::string screenshot_dir_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  cairo_surface_t* frame_ = nullptr;
  int width_ = 0, height_ = 0;
  double pending_s_ = 0.0;  // simulated time not yet run
  double speed_ = 1.0;
  bool paused_ = false;
  bool show_keys_ = false;
  double pointer_x_ = -1.0, pointer_y_ = -1.0;  // panel pixels
  double still_s_ = 0.0;                        // how long the pointer has rested
  int cursor_id_ = -2;
  SDL_Cursor* cursors_[4] = {};
  std::string status_;
  int screenshot_count_ = 0;
};

}  // namespace preview
