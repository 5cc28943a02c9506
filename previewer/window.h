// The interactive previewer window (SDL2): the panel drawn with Cairo into a
// streaming texture, clicks and drags passed to the gauges, keys that change
// the flight state and the failures in force, tooltips from the help ids.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "host/cockpit.h"
#include "host/panel_canvas.h"
#include "previewer/workbench.h"

namespace preview {

struct PanelPoint {
  double x = 0.0, y = 0.0;
};
// A point of the window in panel pixels. The frame (the panel at `scale`
// over the status bar) is stretched over the whole window, so a resized
// window maps back through the same stretch.
PanelPoint window_to_panel(double window_x, double window_y, int window_w, int window_h, int frame_w, int frame_h,
                           double scale);

// Claims the first "valdane-N.png" in `dir` that does not exist, from N =
// *next on, by creating it; *next moves past it. Empty with `error` set
// when no name can be claimed. An existing file is never overwritten.
std::string claim_screenshot_path(const std::string& dir, int* next, std::string* error);

// Why a window cannot be opened here (no display to open it on); empty
// when one may be.
std::string display_problem();

class Window {
 public:
  // With a workbench the window adds its keys, the overlay, night, the token
  // panel and rebuilding on file changes.
  Window(host::Cockpit& cockpit, double scale, std::string screenshot_dir, Workbench* bench = nullptr);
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
  int wait_ms() const;
  // Saves what the window shows as a PNG, into a file that exists (claimed).
  bool save_screenshot(const std::string& path, std::string* error);
  SDL_Window* sdl_window() const { return window_; }
  double scale() const { return scale_; }
  bool paused() const { return paused_; }

 private:
  void handle_key(SDL_Keycode key);
  void set_cursor(int cursor_id);
  // (Re)makes the frame, its texture and canvas for the panel's size at the
  // scale; the window keeps the size the user gave it.
  bool make_frame(std::string* error);
  void set_scale(double scale);
  bool workbench_key(SDL_Keycode key);
  bool in_token_panel(double window_x) const;
  void draw_token_panel(const render::Target& t);
  std::string pointer_line() const;
  PanelPoint to_panel(int window_x, int window_y) const;
  void present();
  // The tooltip and the key list drawn over the panel, and where.
  struct Overlay {
    std::string tooltip;
    double tooltip_x = 0.0, tooltip_y = 0.0;
    bool keys = false;
    bool operator==(const Overlay&) const = default;
  };
  Overlay overlay_now() const;
  // Where the tooltip's text starts, and its advance: its box and its
  // drawing both come from it.
  struct TooltipLayout {
    double x, y, advance;
  };
  TooltipLayout tooltip_layout(const Overlay& o) const;
  host::DeviceBox tooltip_box(const Overlay& o) const;
  host::DeviceBox keys_box() const;
  void draw_tooltip(const render::Target& t, const Overlay& o);
  void draw_keys(const render::Target& t);

  host::Cockpit& cockpit_;
  Workbench* bench_ = nullptr;
  int token_drag_row_ = -1;  // the token panel row being dragged
  double token_drag_x_ = 0.0;
  double scale_;
  std::string screenshot_dir_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  render::Surface frame_;
  std::unique_ptr<host::PanelCanvas> canvas_;  // draws the panel into frame_
  Overlay shown_;                              // as drawn in frame_
  host::DeviceBox shown_tooltip_box_;
  char status_line_[256] = {};  // as drawn in frame_
  bool input_ = false;          // events arrived since the last step
  bool present_all_ = true;     // the window needs the whole picture again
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
  int next_screenshot_ = 1;
};

}  // namespace preview
