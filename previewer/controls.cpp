/*
 * Turns keys, mouse events and elapsed time into changes to the cockpit, the workbench and the
 * zoomed view, and makes the status line and tooltip texts. A key is offered to the token panel,
 * then to the editor, then to a handler table indexed by action. A press decides which kind of
 * drag begins, and move() and release() follow the flags it set. Handlers leave their message in
 * status_ and count geometry_ up when the picture shifts, which makes the cached texts stale.
 * step() runs the simulation, clears the input flag and picks up rebuilt panels.
 */
#include "previewer/controls.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include "host/overlay.h"
#include "host/token_names.h"
#include "previewer/window_frame.h"
#include "sim/sim_vars.h"

namespace preview {

namespace {

// How long the pointer must rest before a tooltip shows. tooltip(), tooltip_coming() and wait_ms()
// share it, so the wait ends when the tooltip falls due.
constexpr double kTooltipDelayS = 0.4;
constexpr double kLeverStep = kLeverTravel / 10.0;
constexpr double kAimStepFt = 500.0;
// From level, six presses reach the limit on either side. A positive bank is to the left.
constexpr double kBankStepDeg = 10.0, kMaxBankDeg = 60.0;
constexpr int kPanShare = 8;         // a pan key moves an eighth of the view
constexpr int kWheelTokenRows = 3;   // rows a wheel step scrolls the token panel
constexpr const char* kGap = "   ";  // between the status line's parts
constexpr const char* kEllipsis = "...";
// A paused panel still looks at its files this often; nothing else is due.
constexpr double kFileCheckS = 1.0;

std::string zoom_text(double zoom) {
  char text[32];
  std::snprintf(text, sizeof text, "zoom %.0f%%", zoom * 100.0);
  return text;
}

// The longest start of `line` that fits `width_px` with "..." after it, cut
// on a whole character; empty when not one character fits. Widths grow with
// the characters, so the cut is found by halving.
std::string cut_to_width(const std::string& line, double width_px, WindowControls::TextWidth text_width) {
  // Byte offsets, not character counts. UTF-8 continuation bytes have 10 as their top bits, so an
  // offset that lands on one is inside a character and is skipped: a, a two-byte letter and b give
  // cuts at 1, 3 and 4.
  std::vector<size_t> cuts;  // the ends of the characters
  for (size_t i = 1; i <= line.size(); ++i)
    if (i == line.size() || (static_cast<uint8_t>(line[i]) & 0xC0) != 0x80) cuts.push_back(i);
  // The dots are measured together with the text, so the result fits with them included.
  auto fits = [&](size_t n) { return text_width(line.substr(0, n) + kEllipsis) <= width_px; };
  // partition_point gives the first cut that is too wide, so the one before it is the longest that
  // fits. If it is the first cut, or the line is empty, there is none before it to step back to.
  const auto too_wide = std::partition_point(cuts.begin(), cuts.end(), fits);
  return too_wide == cuts.begin() ? std::string() : line.substr(0, *std::prev(too_wide)) + kEllipsis;
}

}  // namespace

// The panel's size is kept beside the view so that follow_panel() can tell a real change of size
// from a rebuild at the same size.
WindowControls::WindowControls(host::Cockpit& cockpit, Workbench& bench, double zoom)
    : cockpit_(cockpit),
      bench_(bench),
      view_(cockpit.panel.width(), cockpit.panel.height(), zoom),
      panel_w_(cockpit.panel.width()),
      panel_h_(cockpit.panel.height()) {}

// The new size is stored before layout() is asked, since layout() takes no arguments and can only
// work from the members. An unchanged size returns early and leaves the cached texts valid.
void WindowControls::resize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  const Rect v = layout().view;
  view_.set_view(v.width, v.height);
  ++geometry_;
}

// A panel built again keeps the zoom; a layout left with nothing to show
// keeps the last picture's size, so the window never shrinks to nothing.
void WindowControls::follow_panel() {
  // The count goes up even when the size is the same: a rebuilt panel may have other help under a
  // resting pointer, and the tooltip is looked up again only when its key changes.
  const int w = cockpit_.panel.width(), h = cockpit_.panel.height();
  if (w > 0 && h > 0 && (w != panel_w_ || h != panel_h_)) {
    panel_w_ = w;
    panel_h_ = h;
    view_.set_panel(w, h);
  }
  ++geometry_;
}

// Typing into the token panel takes every key of a value while one is being
// typed.
bool WindowControls::token_key(int32_t key) {
  // Returns true when the key was used up here. Without a shown panel and a selected row it
  // returns false at once, and key() looks for an ordinary binding.
  TokenPanel& tokens = bench_.tokens();
  if (!bench_.tokens_shown() || tokens.selected() < 0) return false;
  const double height = layout().tokens.height;
  switch (key) {
    case kKeyReturn: {
      std::string error;
      // The token is read before commit(), so the message names the row that was typed into
      // whatever commit() does to the selection. The value is read after it and is therefore the
      // one now held.
      const uint32_t token = tokens.tokens()[tokens.selected()];
      // Shown in the token's unit, as the token panel shows it.
      status_ = tokens.commit(cockpit_.aircraft.vars, &error)
                    ? host::token_label(token) + " " +
                          host::token_value_text(token, cockpit_.aircraft.vars.get(token)) + " held"
                    : error;
      return true;
    }
    case kKeyEscape:
      tokens.cancel();
      return true;
    case kKeyBackspace:
      tokens.backspace();
      return true;
    case kKeyUp:
    case kKeyDown:
      tokens.select_next(key == kKeyUp ? -1 : 1, height);
      return true;
    default:
      break;
  }
  // The range test must come first: isprint() is defined only for unsigned char values and EOF,
  // and special keys may have codes outside them. Letters that are shortcuts elsewhere are typed
  // as text here.
  if (key > 0 && key < 128 && std::isprint(key)) {
    tokens.type(static_cast<char>(key));
    return true;
  }
  return false;
}

// Setting input_ makes the next step() count a new revision even if the key did nothing. Keys with
// Ctrl skip the token panel, so shortcuts with Ctrl work while a value is being typed.
KeyOutcome WindowControls::key(int32_t key, bool shift, bool ctrl) {
  input_ = true;
  KeyOutcome out;
  if (!ctrl && token_key(key)) return out;
  const int32_t code = ctrl ? with_ctrl(key) : key;
  Editor& editor = bench_.editor();
  if (editor.active()) {
    // In edit mode this lookup alone decides; find_key() is not tried after it. An editing key
    // gets the shift state passed on to the editor, while a binding without an edit action runs
    // only if its shift matches exactly.
    const KeyBinding* k = find_edit_key(code, shift);
    if (k != nullptr && k->edit != EditAction::None) {
      edited(editor.act(k->edit, k->step_px, shift));
      return out;
    }
    if (k != nullptr && k->shift == shift) act(*k, out);
    return out;
  }
  if (const KeyBinding* k = find_key(code, shift)) act(*k, out);
  return out;
}

// Applies what an editor call reports. The rebuild comes before follow_panel(), which reads the
// new panel's size. An empty status leaves the previous message standing.
void WindowControls::edited(const Editor::Outcome& outcome) {
  if (outcome.rebuild) {
    bench_.rebuild();
    follow_panel();
  }
  if (!outcome.status.empty()) status_ = outcome.status;
  ++revision_;
}

void WindowControls::edit_mode(const KeyBinding&, KeyOutcome&) {
  status_ = bench_.editor().toggle();
  // One screen pixel measured in panel pixels: at a zoom of 2 it is 0.5. press() passes the editor
  // the same measure again.
  bench_.editor().set_screen_px(1.0 / view_.zoom());
}

// Window coordinates lose the view's origin first, because view_ counts from the view's own
// corner.
PanelPoint WindowControls::panel_point(double x, double y) const {
  const Rect v = layout().view;
  return view_.to_panel(x - v.x, y - v.y);
}

// What each action does, in the order of Action.
const WindowControls::Handler WindowControls::kHandlers[] = {
    &WindowControls::nothing,          // None
    &WindowControls::quit,             // Quit
    &WindowControls::pace,             // Pause
    &WindowControls::pace,             // Faster
    &WindowControls::pace,             // Slower
    &WindowControls::toggle_scenario,  // ScriptedPilot
    &WindowControls::steer,            // AimHigher
    &WindowControls::steer,            // AimLower
    &WindowControls::steer,            // BankLeft
    &WindowControls::steer,            // BankRight
    &WindowControls::move_lever,       // ThrottleUp
    &WindowControls::move_lever,       // ThrottleDown
    &WindowControls::move_lever,       // PropUp
    &WindowControls::move_lever,       // PropDown
    &WindowControls::steer,            // Gear
    &WindowControls::steer,            // Wep
    &WindowControls::toggle_failure,   // Failure
    &WindowControls::screenshot,       // Screenshot
    &WindowControls::toggle_keys,      // KeyList
    &WindowControls::workbench,        // Overlay
    &WindowControls::workbench,        // Night
    &WindowControls::workbench,        // TokenPanel
    &WindowControls::release_token,    // ReleaseToken
    &WindowControls::workbench,        // NextWindow
    &WindowControls::zoom,             // ZoomIn
    &WindowControls::zoom,             // ZoomOut
    &WindowControls::zoom,             // ZoomActual
    &WindowControls::zoom,             // ZoomFit
    &WindowControls::pan,              // PanLeft
    &WindowControls::pan,              // PanRight
    &WindowControls::pan,              // PanUp
    &WindowControls::pan,              // PanDown
    &WindowControls::edit_mode,        // EditMode
};

void WindowControls::act(const KeyBinding& k, KeyOutcome& out) {
  // This catches a missing or surplus handler but not two in the wrong order, so a new action
  // needs its entry at the same place in the table as in the enum.
  static_assert(std::size(kHandlers) == static_cast<size_t>(Action::_COUNT));
  if (k.action < Action::_COUNT) (this->*kHandlers[static_cast<int>(k.action)])(k, out);
}

// Gives Action::None a real entry, so act() can call through the table without testing for null.
void WindowControls::nothing(const KeyBinding&, KeyOutcome&) {}

// The editor decides whether quitting is allowed, and gets status_ to write its message into.
void WindowControls::quit(const KeyBinding&, KeyOutcome& out) { out.quit = bench_.editor().may_quit(&status_); }

// Only raises a flag; the picture is left to the caller of key().
void WindowControls::screenshot(const KeyBinding&, KeyOutcome& out) { out.screenshot = true; }

void WindowControls::toggle_keys(const KeyBinding&, KeyOutcome&) { show_keys_ = !show_keys_; }

void WindowControls::pace(const KeyBinding& k, KeyOutcome&) {
  if (k.action == Action::Pause) pacing_.toggle_pause();
  if (k.action == Action::Faster) pacing_.faster();
  if (k.action == Action::Slower) pacing_.slower();
}

void WindowControls::toggle_scenario(const KeyBinding&, KeyOutcome&) {
  // A reference, so flipping it switches the simulation's own flag and not a copy.
  bool& enabled = cockpit_.sim.scenario_enabled;
  enabled = !enabled;
  status_ = enabled ? "scripted pilot on" : "scripted pilot off: you fly";
}

// What the pilot aims for: height, bank, the gear handle, WEP.
void WindowControls::steer(const KeyBinding& k, KeyOutcome&) {
  // Only the pilot's targets change here, not the aircraft's state.
  sim::PilotTargets& pilot = cockpit_.aircraft.model.pilot;
  switch (k.action) {
    case Action::AimHigher:
      pilot.altitude_ft += kAimStepFt;
      break;
    case Action::AimLower:
      // Stops at the ground: from 300 ft a step down gives 0, not -200.
      pilot.altitude_ft = std::max(0.0, pilot.altitude_ft - kAimStepFt);
      break;
    case Action::BankLeft:
      pilot.bank_deg = std::min(kMaxBankDeg, pilot.bank_deg + kBankStepDeg);
      break;
    case Action::BankRight:
      pilot.bank_deg = std::max(-kMaxBankDeg, pilot.bank_deg - kBankStepDeg);
      break;
    case Action::Gear:
      pilot.gear_down = !pilot.gear_down;
      break;
    case Action::Wep:
      pilot.wep = !pilot.wep;
      break;
    default:
      break;
  }
}

// A tenth of the lever's travel up or down, sent as the lever's event.
void WindowControls::move_lever(const KeyBinding& k, KeyOutcome&) {
  const bool throttle = k.action == Action::ThrottleUp || k.action == Action::ThrottleDown;
  const bool up = k.action == Action::ThrottleUp || k.action == Action::PropUp;
  const uint32_t token = throttle ? TOKEN_THROTTLE_LEVER : TOKEN_PROP_LEVER;
  // The step starts from the lever's present value, so it also follows moves made by other means.
  // Clamping comes before the cast to unsigned, which is undefined for a negative number; the cast
  // then drops any fraction.
  const double v = std::clamp(cockpit_.aircraft.vars.get(token) + (up ? kLeverStep : -kLeverStep), 0.0, kLeverTravel);
  cockpit_.panel.send_event(throttle ? EVENT_THROTTLE_SET : EVENT_PROP_SET, static_cast<uint32_t>(v));
}

void WindowControls::toggle_failure(const KeyBinding& k, KeyOutcome&) {
  // The binding carries the failure's number and its help text, so one handler serves all failure
  // keys.
  const bool on = !cockpit_.panel.failure(k.failure);
  cockpit_.panel.set_failure(k.failure, on);
  status_ = std::string(k.help) + (on ? " failed" : " restored");
}

// The workbench's views; the window docks the token panel at its side and
// follows a panel built again for another window of the layout.
void WindowControls::workbench(const KeyBinding& k, KeyOutcome& out) {
  status_ = bench_.act(k.action);
  if (k.action == Action::TokenPanel) {
    // Read after bench_.act() has switched the panel, so the sign matches the new state: wider
    // when it has just appeared, narrower when it has gone.
    out.widen_px = bench_.tokens_shown() ? kTokenPanelPx : -kTokenPanelPx;
    ++geometry_;
  }
  if (k.action == Action::NextWindow) follow_panel();
}

void WindowControls::release_token(const KeyBinding&, KeyOutcome&) {
  if (!bench_.tokens_shown()) {
    status_ = "R releases a value held in the token panel (K shows it)";
    return;
  }
  TokenPanel& tokens = bench_.tokens();
  const Rect t = layout().tokens;
  // A selected row wins over the row under the pointer. With neither, the row is -1 and the status
  // line gives a hint instead of a token's name.
  const int row = tokens.selected() >= 0               ? tokens.selected()
                  : t.contains(pointer_x_, pointer_y_) ? tokens.row_at(pointer_y_ - t.y)
                                                       : -1;
  tokens.release(cockpit_.aircraft.vars, row);
  tokens.cancel();
  status_ = row >= 0 ? "released " + host::token_label(tokens.tokens()[row]) : "point at a token to release it";
}

// Zoom steps about the view's middle, 1:1, or the whole panel.
void WindowControls::zoom(const KeyBinding& k, KeyOutcome&) {
  // The middle is given in the view's own coordinates, so v.x and v.y are not added: a view of 800
  // by 600 zooms about 400, 300.
  const Rect v = layout().view;
  switch (k.action) {
    case Action::ZoomIn:
      view_.zoom_in(v.width / 2.0, v.height / 2.0);
      break;
    case Action::ZoomOut:
      view_.zoom_out(v.width / 2.0, v.height / 2.0);
      break;
    case Action::ZoomActual:
      view_.actual_size();
      break;
    default:
      view_.fit();
      break;
  }
  status_ = zoom_text(view_.zoom());
  ++geometry_;
}

void WindowControls::pan(const KeyBinding& k, KeyOutcome&) {
  const Rect v = layout().view;
  // The keys move the view, so the picture goes the other way: panning left in a view 800 wide
  // shifts the picture 100 to the right.
  const double dx = v.width / kPanShare, dy = v.height / kPanShare;
  view_.pan_by(k.action == Action::PanLeft    ? dx
               : k.action == Action::PanRight ? -dx
                                              : 0,
               k.action == Action::PanUp     ? dy
               : k.action == Action::PanDown ? -dy
                                             : 0);
  ++geometry_;
}

// Does what the ZoomFit key does, for callers that have no key binding to pass.
void WindowControls::fit() {
  view_.fit();
  status_ = zoom_text(view_.zoom());
  ++geometry_;
}

// The order of the tests settles who gets the click: the token panel, the palette lying over the
// view, the editor, panning, and last the cockpit's own controls.
void WindowControls::press(double x, double y, MouseButton button, Modifiers mods) {
  const bool shift = mods.shift;
  input_ = true;
  const WindowLayout l = layout();
  if (l.tokens.contains(x, y)) {
    if (button != MouseButton::Left) return;
    TokenPanel& tokens = bench_.tokens();
    // Row and position are kept for move(), which turns further motion into a drag of this value.
    // A negative row starts no drag.
    token_drag_row_ = tokens.row_at(y - l.tokens.y);
    token_drag_x_ = x;
    tokens.select(token_drag_row_);
    return;
  }
  if (!l.view.contains(x, y)) return;
  Editor& editor = bench_.editor();
  if (editor.active() && button == MouseButton::Left && editor.palette().shown()) {
    // The palette's box lies over the view: a click there chooses a gauge,
    // to drop with Enter or carry onto the panel.
    const TextBoxLayout box = palette_box(editor.palette(), l.view.width);
    if (x >= box.fill_x && x < box.fill_x + box.fill_w && y >= box.fill_y && y < box.fill_y + box.fill_h) {
      // A click in the box that hits no entry still ends here, so it does not select a gauge
      // hidden behind the palette.
      const int entry = palette_entry_at(box, y, static_cast<int>(editor.palette().entries().size()));
      if (entry >= 0) {
        editor.palette().choose(entry);
        status_ =
            "palette: " + editor.palette().chosen()->label() + " (Enter drops it at the pointer, or drag it there)";
        palette_drag_ = true;
      }
      return;
    }
  }
  if (editor.active() && button == MouseButton::Left) {
    // A click selects instead of working the gauge's knobs.
    const PanelPoint at = view_.to_panel(x - l.view.x, y - l.view.y);
    editor.press(at.x, at.y, mods, 1.0 / view_.zoom());
    edit_drag_ = true;
    return;
  }
  // Shift with a drag pans only outside edit mode, where the editor needs Shift for its own
  // clicks. The middle button pans in both.
  if ((shift && !editor.active()) || button == MouseButton::Middle) {
    panning_ = true;
    pan_x_ = x;
    pan_y_ = y;
    return;
  }
  const PanelPoint at = view_.to_panel(x - l.view.x, y - l.view.y);
  cockpit_.input.mouse_down(at.x, at.y);
}

void WindowControls::move(double x, double y, Modifiers mods) {
  input_ = true;
  // The position is stored before any branch returns, because release() gets no coordinates and
  // drops a palette gauge at the last place seen here. Clearing still_s_ starts the tooltip's
  // delay anew.
  pointer_x_ = x;
  pointer_y_ = y;
  still_s_ = 0.0;
  const WindowLayout l = layout();
  Editor& editor = bench_.editor();
  // A pan or token drag already under way keeps the pointer, even in edit mode.
  if (editor.active() && !panning_ && token_drag_row_ < 0) {
    const PanelPoint at = view_.to_panel(x - l.view.x, y - l.view.y);
    if (palette_drag_) {
      cursor_ = CURSOR_HAND;
      return;
    }
    if (edit_drag_) {
      editor.drag(at.x, at.y, mods);
    } else {
      editor.hover(at.x, at.y);
    }
    cursor_ = CURSOR_NONE;
    return;
  }
  if (token_drag_row_ >= 0) {
    // Dragging a value moves it instead of typing one.
    bench_.tokens().cancel();
    // The drag is told the distance since the last move, not since the press: pressed at 100 and
    // moved to 103, then 107, it gets 3 and then 4. The stored position must therefore advance
    // each time.
    bench_.tokens().drag(cockpit_.aircraft.vars, token_drag_row_, x - token_drag_x_);
    token_drag_x_ = x;
    return;
  }
  if (panning_) {
    view_.pan_by(x - pan_x_, y - pan_y_);
    pan_x_ = x;
    pan_y_ = y;
    ++geometry_;
    cursor_ = CURSOR_GRAB;
    return;
  }
  // A held drag follows the pointer even outside the view.
  const PanelPoint at = view_.to_panel(x - l.view.x, y - l.view.y);
  cockpit_.input.mouse_move(at.x, at.y);
  cursor_ = l.view.contains(x, y) ? cockpit_.input.pointer_info(at.x, at.y).cursor : CURSOR_NONE;
}

void WindowControls::release(MouseButton button) {
  input_ = true;
  if (palette_drag_ && button == MouseButton::Left) {
    palette_drag_ = false;
    Editor& editor = bench_.editor();
    const WindowLayout l = layout();
    const TextBoxLayout box = palette_box(editor.palette(), l.view.width);
    const bool on_palette = pointer_x_ >= box.fill_x && pointer_x_ < box.fill_x + box.fill_w &&
                            pointer_y_ >= box.fill_y && pointer_y_ < box.fill_y + box.fill_h;
    // Letting go over the palette drops nothing, so a plain click there just leaves the gauge
    // chosen.
    if (!on_palette && l.view.contains(pointer_x_, pointer_y_)) {
      const PanelPoint at = panel_point(pointer_x_, pointer_y_);
      edited(editor.drop_at(at.x, at.y));
    }
    return;
  }
  if (edit_drag_ && button == MouseButton::Left) {
    edit_drag_ = false;
    // The drag's outcome goes through edited(), so a change that needs a rebuild gets it once,
    // when the button comes up.
    edited(bench_.editor().release());
    return;
  }
  if (button == MouseButton::Left) cockpit_.input.mouse_up();
  token_drag_row_ = -1;
  panning_ = false;
}

// A negative x is the mark for no pointer that the tooltip, token_row() and pointer_line() test
// for.
void WindowControls::leave() { pointer_x_ = pointer_y_ = -1.0; }

void WindowControls::wheel(double x, double y, int steps) {
  input_ = true;
  if (steps == 0) return;
  const WindowLayout l = layout();
  if (l.tokens.contains(x, y)) {
    // The sign turns round here: a step that would zoom in scrolls the list towards its start, so
    // 2 steps give -6 rows.
    bench_.tokens().scroll(-steps * kWheelTokenRows, l.tokens.height);
    return;
  }
  if (!l.view.contains(x, y)) return;
  // Steps are applied one by one about the pointer, so a fast wheel ends at the same zoom as the
  // same number of slow steps.
  for (int i = 0; i < std::abs(steps); ++i) {
    if (steps > 0) view_.zoom_in(x - l.view.x, y - l.view.y);
    if (steps < 0) view_.zoom_out(x - l.view.x, y - l.view.y);
  }
  status_ = zoom_text(view_.zoom());
  ++geometry_;
}

void WindowControls::step(double real_dt) {
  still_s_ += real_dt;
  // pacing_.step() must stay on the left of the ||, or pending input would skip the simulation's
  // step. input_ is cleared only after both uses.
  if (pacing_.step(cockpit_, real_dt, input_) || input_) ++revision_;
  input_ = false;
  if (bench_.poll()) {
    // A file of the panel changed: it was built again, perhaps at a new size.
    follow_panel();
    status_ = bench_.problem().empty() ? "built again from the changed files" : bench_.problem();
    ++revision_;
  }
}

// True while a resting pointer still waits for its tooltip; without a pointer there is nothing to
// wait for.
bool WindowControls::tooltip_coming() const { return pointer_x_ >= 0 && still_s_ < kTooltipDelayS; }

// Nothing is due to change by itself: the simulation is paused, no control is held and no tooltip
// is pending.
bool WindowControls::idle() const { return pacing_.paused() && !cockpit_.input.holding() && !tooltip_coming(); }

int WindowControls::wait_ms() const {
  // With the pointer still for 0.1 s the limit passed on is the 0.3 s left until the tooltip;
  // otherwise it is the file check's interval.
  return pacing_.wait_ms(cockpit_, tooltip_coming() ? kTooltipDelayS - still_s_ : kFileCheckS);
}

// Looks the help up once per resting place and then returns the stored result. The reference is to
// that store, so a later call may change what it shows.
const WindowControls::Tooltip& WindowControls::tooltip() const {
  const Rect v = layout().view;
  const bool shown = pointer_x_ >= 0 && still_s_ >= kTooltipDelayS && !panning_ && v.contains(pointer_x_, pointer_y_);
  const TooltipKey key{.shown = shown, .x = pointer_x_, .y = pointer_y_, .geometry = geometry_};
  if (key == tooltip_key_) return tooltip_;
  tooltip_key_ = key;
  tooltip_ = {};
  if (!shown) return tooltip_;
  const PanelPoint at = view_.to_panel(pointer_x_ - v.x, pointer_y_ - v.y);
  tooltip_.text = cockpit_.input.pointer_info(at.x, at.y).help;
  if (!tooltip_.text.empty()) {
    // Relative to the view's corner, not the window's. Without help text the position keeps its
    // default.
    tooltip_.x = pointer_x_ - v.x;
    tooltip_.y = pointer_y_ - v.y;
  }
  return tooltip_;
}

// The token row under the pointer, -1 for none.
int WindowControls::token_row() const {
  const Rect t = layout().tokens;
  if (pointer_x_ < 0 || !t.contains(pointer_x_, pointer_y_)) return -1;
  return bench_.tokens().row_at(pointer_y_ - t.y);
}

// What is under the pointer: in the token panel the token's value; with the
// overlay, its place in panel and design pixels and the area's whole action.
std::string WindowControls::pointer_line() const {
  if (pointer_x_ < 0) return "";
  const WindowLayout l = layout();
  if (l.tokens.contains(pointer_x_, pointer_y_)) {
    const int row = token_row();
    if (row < 0) return "";
    const uint32_t token = bench_.tokens().tokens()[row];
    const sim::SimVars& vars = cockpit_.aircraft.vars;
    return host::token_label(token) + " " + host::token_value_text(token, vars.get(token)) +
           (vars.held(token) ? " held" : "");
  }
  if (!bench_.view().overlay || !l.view.contains(pointer_x_, pointer_y_)) return "";
  const PanelPoint at = view_.to_panel(pointer_x_ - l.view.x, pointer_y_ - l.view.y);
  const std::string action = host::pointer_action_text(cockpit_.panel, at.x, at.y);
  return host::pointer_position_text(cockpit_.panel, at.x, at.y) + (action.empty() ? "" : kGap + action);
}

// Everything the status line reads, so that it is made again only when
// one of them changed.
WindowControls::StatusKey WindowControls::status_key(double width_px) const {
  // A value newly shown in the status line must be added to this key, or the line goes stale.
  // Failures and the message are not in it because status_line() compares them itself.
  const int row = token_row();
  const uint32_t token = row >= 0 ? bench_.tokens().tokens()[row] : TOKEN_NONE;
  return {.time_s = cockpit_.sim.time_s(),
          .speed = pacing_.speed(),
          .paused = pacing_.paused(),
          .scenario = cockpit_.sim.scenario_enabled,
          .overlay = bench_.view().overlay,
          .tokens_shown = bench_.tokens_shown(),
          .pointer_x = pointer_x_,
          .pointer_y = pointer_y_,
          .geometry = geometry_,
          .width = width_,
          .height = height_,
          .token = token,
          .token_value = cockpit_.aircraft.vars.get(token),
          .token_held = cockpit_.aircraft.vars.held(token),
          .edit_revision = bench_.editor().revision(),
          .editing = bench_.editor().active(),
          .unsaved = bench_.editor().unsaved(),
          .width_px = width_px};
}

const std::string& WindowControls::status_line(double width_px, TextWidth text_width) const {
  // The measuring function is compared too, since another one can choose a different candidate or
  // cut. All the remembered inputs are stored before the line is made, ready for the next
  // comparison.
  const StatusKey key = status_key(width_px);
  if (key == status_key_ && status_ == status_made_from_ && cockpit_.panel.failures() == failures_made_from_ &&
      text_width == status_width_)
    return status_line_;
  status_key_ = key;
  status_made_from_ = status_;
  failures_made_from_ = cockpit_.panel.failures();
  status_width_ = text_width;
  status_line_ = make_status_line(width_px, text_width);
  return status_line_;
}

std::string WindowControls::make_status_line(double width_px, TextWidth text_width) const {
  char clock[64];
  // Gives, for example, "t 12.5 s   x2 paused"; %g leaves out needless zeros, so half speed reads
  // x0.5.
  std::snprintf(clock, sizeof clock, "t %.1f s   x%g%s", cockpit_.sim.time_s(), pacing_.speed(),
                pacing_.paused() ? " paused" : "");
  std::string failed;
  for (uint32_t f : cockpit_.panel.failures()) failed += (failed.empty() ? "" : ",") + std::to_string(f);
  const Editor& editor = bench_.editor();
  const std::string pointer = editor.active() ? "EDIT   " + editor.status() : pointer_line();
  const std::string unsaved = editor.unsaved() ? "unsaved edits" : "";
  // Empty parts are left out together with their gap, so a missing pointer or message leaves no
  // hole in the line.
  auto join = [](std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts)
      if (!p.empty()) out += (out.empty() ? "" : kGap) + p;
    return out;
  };
  // From the whole line to the shortest: the help hint, the pilot and the
  // failures go first; what the user did and points at stays.
  const std::string candidates[] = {
      join({clock, cockpit_.sim.scenario_enabled ? "scripted pilot" : "free flight",
            "failures: " + (failed.empty() ? std::string("none") : failed), pointer, unsaved, status_, "(H: keys)"}),
      join({clock, failed.empty() ? "" : "failed " + failed, pointer, unsaved, status_}),
      join({pointer, unsaved, status_, clock}),
      join({status_, pointer, clock}),
  };
  // The first that fits wins, so the order is the order of preference. If none fits, the cut keeps
  // the start of a line: candidate 2 begins with the pointer's part and candidate 3 with the
  // message. Reordering the list means changing those indexes too.
  for (const std::string& c : candidates)
    if (text_width(c) <= width_px) return c;
  // Edit mode keeps the pointer's coordinates longest.
  return cut_to_width(candidates[editor.active() ? 2 : 3], width_px, text_width);
}

}  // namespace preview
