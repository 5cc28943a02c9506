// The interactive previewer window (SDL2): the SDL resources, SDL's events
// handed to the window's controls, and the frame copied to the screen where
// it changed. What the input does lives in controls.h, the picture in
// window_frame.h; this file is all that knows SDL.
#pragma once

#include <SDL.h>

#include <string>

#include "host/cockpit.h"
#include "previewer/controls.h"
#include "previewer/window_frame.h"
#include "previewer/workbench.h"

namespace preview {

class Window {
 public:
  // The panel at `scale` (a zoom of the view); the window opens at the
  // panel's size at that zoom, or the screen's when smaller.
  Window(host::Cockpit& cockpit, double scale, std::string screenshot_dir, Workbench& bench);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool open(std::string* error);
  // Handles every pending event; false once the user asked to quit.
  bool handle_events();
  // Moves the panel on by `real_dt` seconds of wall time (times the speed,
  // unless paused), then draws what changed and presents it; a frame in which
  // nothing changed draws and presents nothing.
  void step(double real_dt);
  // How long the window may sleep waiting for input before the next step is
  // due (the next panel step, or a tooltip), in milliseconds.
  int wait_ms() const { return controls_.wait_ms(); }
  // Saves the panel's view as the window shows it (without the token panel
  // and the status line) as a PNG, into a file that exists (claimed).
  bool save_screenshot(const std::string& path, std::string* error);
  SDL_Window* sdl_window() const { return window_; }
  double scale() const { return controls_.view().zoom(); }
  bool paused() const { return controls_.paused(); }
  const WindowControls& controls() const { return controls_; }
  const WindowFrame& frame() const { return frame_; }

 private:
  void set_cursor(int cursor_id);
  // (Re)makes the frame and its texture at the window's size, for the
  // view's zoom and pan.
  bool make_frame(std::string* error);
  void key_down(const SDL_KeyboardEvent& key);
  // The window's size as it is now, handed to the controls.
  void follow_window_size();
  void take_screenshot();
  void present();

  host::Cockpit& cockpit_;
  Workbench& bench_;
  WindowControls controls_;
  WindowFrame frame_;
  std::string screenshot_dir_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;
  int geometry_ = -1;        // the controls' geometry the frame was made for
  bool present_all_ = true;  // the window needs the whole picture again
  bool quit_ = false;
  bool title_unsaved_ = false;
  int cursor_id_ = -2;
  SDL_Cursor* cursors_[4] = {};
  int next_screenshot_ = 1;
  int grown_px_ = 0;  // for the docked token panel
};

}  // namespace preview
