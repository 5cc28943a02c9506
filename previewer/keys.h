// The window's keys in one table: each row a key, its help text and the
// action it takes. Every window (the SDL one here, any other that shows the
// panel) maps its own key codes to these and looks the action up here; the
// key list in the window, the previewer's --help and the key table of
// docs/workbench.md are all written from the same rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace preview {

// A key as the table names it: a printable character as itself (letters in
// lower case), the others by these codes.
enum KeyCode : int32_t {
  kKeyNone = 0,
  kKeyBackspace = 8,
  kKeyTab = '\t',
  kKeyReturn = '\r',
  kKeyEscape = 27,
  kKeySpace = ' ',
  kKeyDelete = 127,
  kKeyUp = 0x100,
  kKeyDown,
  kKeyLeft,
  kKeyRight,
  kKeyPageUp,
  kKeyPageDown,
  kKeyHome,
  kKeyEnd,
  kKeyF1 = 0x200,  // F1 to F12 follow in order
};
inline constexpr int32_t function_key(int n) { return kKeyF1 + n - 1; }
// A key pressed with Ctrl held: its own code, so that Ctrl+S is a row apart
// from S.
inline constexpr int32_t kCtrl = 0x10000;
inline constexpr int32_t with_ctrl(int32_t key) { return key | kCtrl; }

// What a key does. The window carries the actions out; the table only names
// them.
enum class Action {
  None,
  Quit,
  Pause,
  Faster,
  Slower,
  ScriptedPilot,
  AimHigher,
  AimLower,
  BankLeft,
  BankRight,
  ThrottleUp,
  ThrottleDown,
  PropUp,
  PropDown,
  Gear,
  Wep,
  Failure,  // toggles the row's failure key
  Screenshot,
  KeyList,
  Overlay,
  Night,
  TokenPanel,
  ReleaseToken,
  NextWindow,
  ZoomIn,
  ZoomOut,
  ZoomActual,
  ZoomFit,
  PanLeft,
  PanRight,
  PanUp,
  PanDown,
  EditMode,
  _COUNT
};

// What a key does in edit mode, where it acts on the panel's layout and the
// gauges selected in it. A row with one acts so only in edit mode; outside
// it the row does its Action (none for the keys that only edit).
enum class EditAction {
  None,
  NextGauge,  // Tab; with Shift the one before
  MoveLeft,   // the selection by the row's step in pixels
  MoveRight,
  MoveUp,
  MoveDown,
  DesignSize,         // as its module draws it
  DesignProportions,  // its width kept, its height from the design
  Forward,            // drawn after the next gauge of its window
  Back,
  Remove,
  Duplicate,
  Undo,
  Redo,
  Save,
  Palette,    // the gauge palette shown or not
  DropGauge,  // the palette's gauge at the pointer
  _COUNT
};

// The groups the help lists the keys under, in order.
enum class KeyGroup { Flight, Failures, PanelMaker, View, Editing, _COUNT };

struct KeyBinding {
  int32_t key;
  bool shift;        // the row applies only with Shift held (without it, only without)
  const char* name;  // the key as the help shows it; nullptr: an alias the help leaves out
  const char* help;  // what it does, as the help says it
  Action action;
  uint32_t failure;  // for Action::Failure: the failure key toggled
  KeyGroup group;
  EditAction edit = EditAction::None;  // in edit mode, this instead
  const char* edit_help = nullptr;     // what it does in edit mode; null: `help`
  int step_px = 0;                     // MoveLeft ... : pixels a press moves
};

std::span<const KeyBinding> key_bindings();
// The row a key takes in edit mode: the row's edit action, else what it
// does outside. A key with Shift and no Shift row of its own takes its
// plain row's edit action (Shift+Tab: the gauge before). nullptr: none.
const KeyBinding* find_edit_key(int32_t key, bool shift);
// The row for a key, nullptr when the key does nothing. Shift on a printable
// key without a Shift row of its own is ignored.
const KeyBinding* find_key(int32_t key, bool shift);
// The row that does an action (the first of its aliases), nullptr for none.
const KeyBinding* binding_of(Action action, uint32_t failure = 0);

// What the mouse does in the window, listed with the keys.
struct MouseBinding {
  const char* name;
  const char* help;
};
std::span<const MouseBinding> mouse_bindings();

// The group's title as the help prints it ("Flight", "Failures", ...).
const char* group_title(KeyGroup group);

// The keys as lines of at most `width` characters: per group its title and
// its keys ("Space pause", "+ faster") run together and wrapped. The window's
// key list and --help print these.
std::string key_help_text(int width, const std::string& indent = "");
// The keys as the Markdown table of docs/workbench.md (key, what it does),
// group by group. The page's section holds exactly this text.
std::string key_help_markdown();

}  // namespace preview
