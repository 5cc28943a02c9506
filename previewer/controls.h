// What a window showing the panel does with its input, without the window:
// keys looked up in the key table and carried out, the pointer routed to the
// gauges, the token panel or a pan, the zoom and pan of the view, the
// window's clock, and the status line. A window (SDL here, any other that
// shows the panel) hands its events in, in window pixels, and draws what
// these report.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "host/cockpit.h"
#include "previewer/keys.h"
#include "previewer/pacing.h"
#include "previewer/view.h"
#include "previewer/workbench.h"

namespace preview {

// What the window itself must do after a key.
struct KeyOutcome {
  bool quit = false;
  bool screenshot = false;
  int widen_px = 0;  // grow (or shrink) the window by this much: the docked token panel
};

enum class MouseButton { Left, Middle };

class WindowControls {
 public:
  WindowControls(host::Cockpit& cockpit, Workbench& bench, double zoom);

  // The window's size in pixels: the view follows it, at the same zoom.
  void resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  WindowLayout layout() const { return window_layout(width_, height_, bench_.tokens_shown()); }
  const ZoomView& view() const { return view_; }
  // Changes whenever the picture must be drawn again whole at a new place or
  // size: zoom, pan, resize, a rebuilt panel, the token panel shown or not.
  int geometry() const { return geometry_; }

  KeyOutcome key(int32_t key, bool shift, bool ctrl = false);
  // Fits the whole panel in the view (a window opened smaller than it).
  void fit();
  void press(double x, double y, MouseButton button, bool shift) { press(x, y, button, Modifiers{.shift = shift}); }
  void press(double x, double y, MouseButton button, Modifiers mods);
  void move(double x, double y, Modifiers mods = {});
  void release(MouseButton button);
  void leave();
  // Wheel steps at (x, y), up more than 0: zooms the view at the pointer, or
  // scrolls the token panel under it.
  void wheel(double x, double y, int steps);

  // Moves the panel on by `real_dt` seconds of wall time and rebuilds it
  // when one of its files changed.
  void step(double real_dt);
  // Milliseconds until something is due: a panel step, a held repeat, a
  // tooltip, or the next look at the panel's files.
  int wait_ms() const;
  // Nothing is due but the look at the files: paused, no button held, no
  // tooltip coming.
  bool idle() const;
  // Changes whenever the panel or what the window shows of it may have
  // changed: input arrived, the panel stepped or was built again.
  int revision() const { return revision_; }

  bool paused() const { return pacing_.paused(); }
  double speed() const { return pacing_.speed(); }
  bool keys_shown() const { return show_keys_; }
  void set_status(std::string status) { status_ = std::move(status); }
  const std::string& status() const { return status_; }
  // The cursor for the pointer's place: a gauge's cursor id.
  int cursor() const { return cursor_; }
  // The tooltip after the pointer has rested: its text and the view point it
  // hangs from; empty text for none.
  struct Tooltip {
    std::string text;
    double x = 0.0, y = 0.0;
    bool operator==(const Tooltip&) const = default;
  };
  // Made again only when the pointer, its rest or the panel changed.
  const Tooltip& tooltip() const;

  // The status line, shortened to `width_px` as `text_width` measures it:
  // the message and what lies under the pointer are kept longest. Made
  // again only when something it shows changed.
  using TextWidth = double (*)(const std::string& text);
  const std::string& status_line(double width_px, TextWidth text_width) const;

 private:
  void act(const KeyBinding& k, KeyOutcome& out);
  // The key table's actions, one handler a kind of action.
  using Handler = void (WindowControls::*)(const KeyBinding&, KeyOutcome&);
  static const Handler kHandlers[];
  void nothing(const KeyBinding&, KeyOutcome&);
  void quit(const KeyBinding&, KeyOutcome& out);
  void screenshot(const KeyBinding&, KeyOutcome& out);
  void toggle_keys(const KeyBinding&, KeyOutcome&);
  void pace(const KeyBinding& k, KeyOutcome&);
  void toggle_scenario(const KeyBinding&, KeyOutcome&);
  void steer(const KeyBinding& k, KeyOutcome&);
  void move_lever(const KeyBinding& k, KeyOutcome&);
  void toggle_failure(const KeyBinding& k, KeyOutcome&);
  void workbench(const KeyBinding& k, KeyOutcome& out);
  void release_token(const KeyBinding&, KeyOutcome&);
  void zoom(const KeyBinding& k, KeyOutcome&);
  void pan(const KeyBinding& k, KeyOutcome&);
  void edit_mode(const KeyBinding&, KeyOutcome&);
  // What an edit did: the panel built again from the document when asked.
  void edited(const Editor::Outcome& outcome);
  PanelPoint panel_point(double x, double y) const;

  bool token_key(int32_t key);
  void follow_panel();
  bool tooltip_coming() const;
  int token_row() const;
  std::string pointer_line() const;

  struct StatusKey {
    double time_s, speed;
    bool paused, scenario, overlay, tokens_shown;
    double pointer_x, pointer_y;
    int geometry, width, height;
    uint32_t token;  // the token panel's row under the pointer
    double token_value;
    bool token_held;
    int edit_revision;
    bool editing, unsaved;
    double width_px;
    bool operator==(const StatusKey&) const = default;
  };
  StatusKey status_key(double width_px) const;
  std::string make_status_line(double width_px, TextWidth text_width) const;
  struct TooltipKey {
    bool shown = false;
    double x = -1.0, y = -1.0;
    int geometry = -1;
    bool operator==(const TooltipKey&) const = default;
  };

  host::Cockpit& cockpit_;
  Workbench& bench_;
  ZoomView view_;
  Pacing pacing_;
  int width_ = 0, height_ = 0;
  int geometry_ = 0;
  int panel_w_ = 0, panel_h_ = 0;
  bool show_keys_ = false;
  bool input_ = false;  // events arrived since the last step
  int revision_ = 0;
  std::string status_;
  // The pointer in window pixels; x < 0 when it is outside.
  double pointer_x_ = -1.0, pointer_y_ = -1.0;
  double still_s_ = 0.0;  // how long the pointer has rested
  int cursor_ = -2;
  int token_drag_row_ = -1;  // the token panel row being dragged
  double token_drag_x_ = 0.0;
  bool panning_ = false;
  bool edit_drag_ = false;            // the left button went down in edit mode
  bool palette_drag_ = false;         // ... on the palette: a gauge carried to the panel
  double pan_x_ = 0.0, pan_y_ = 0.0;  // where the pan drag was last
  // The tooltip and the status line as made last, and what they were made
  // from.
  mutable TooltipKey tooltip_key_;
  mutable Tooltip tooltip_;
  mutable StatusKey status_key_{};
  mutable std::string status_made_from_;
  mutable std::set<uint32_t> failures_made_from_;
  mutable TextWidth status_width_ = nullptr;
  mutable std::string status_line_;
};

}  // namespace preview
