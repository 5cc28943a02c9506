/*
 * Holds the keys and the mouse gestures as two constant tables, answers look-ups from them and
 * writes the help. A key press goes through find_key, or find_edit_key in edit mode, which return
 * the matching row for the caller to act on; no action is carried out here. The help writers walk
 * the same rows group by group, so a row added to a table reaches look-up and help together. The
 * tables have static storage, so the spans and row pointers handed out stay valid for the whole
 * run.
 */
#include "previewer/keys.h"

#include <iterator>

#include "frame/tokens.h"

namespace preview {

namespace {

using enum Action;
constexpr KeyGroup kFlight = KeyGroup::Flight, kFailures = KeyGroup::Failures, kMaker = KeyGroup::PanelMaker,
                   kView = KeyGroup::View, kEditing = KeyGroup::Editing;
// The help texts of the arrow rows spell these steps out ("1 px up", "10 px"), so a change here
// needs one there.
constexpr int kNudgePx = 1, kShiftNudgePx = 10;

// Row order matters. The look-ups return the first match, so '+' stands before its alias '=' and Q
// before Escape, and binding_of then names the key that the help shows. A null name keeps a row
// out of the help while its key still works: "Shift+arrows" speaks for four rows, and the other
// three have no name. A pair of key and shift must occur once, or find_key cannot reach the later
// row.
constexpr KeyBinding kKeys[] = {
    {' ', false, "Space", "pause", Pause, 0, kFlight},
    {'+', false, "+", "faster", Faster, 0, kFlight},
    {'=', false, nullptr, "faster", Faster, 0, kFlight},
    {'-', false, "-", "slower", Slower, 0, kFlight},
    {'p', false, "P", "scripted pilot on/off", ScriptedPilot, 0, kFlight},
    {kKeyUp, false, "Up", "aim 500 ft higher", AimHigher, 0, kFlight, EditAction::MoveUp, "the selection 1 px up",
     kNudgePx},
    {kKeyDown, false, "Down", "aim 500 ft lower", AimLower, 0, kFlight, EditAction::MoveDown, "the selection 1 px down",
     kNudgePx},
    {kKeyLeft, false, "Left", "bank 10 deg left", BankLeft, 0, kFlight, EditAction::MoveLeft, "the selection 1 px left",
     kNudgePx},
    {kKeyRight, false, "Right", "bank 10 deg right", BankRight, 0, kFlight, EditAction::MoveRight,
     "the selection 1 px right", kNudgePx},
    {kKeyPageUp, false, "PgUp", "throttle up", ThrottleUp, 0, kFlight, EditAction::Forward,
     "bring the selection forward"},
    {kKeyPageDown, false, "PgDn", "throttle down", ThrottleDown, 0, kFlight, EditAction::Back,
     "send the selection back"},
    {kKeyHome, false, "Home", "propeller up", PropUp, 0, kFlight},
    {kKeyEnd, false, "End", "propeller down", PropDown, 0, kFlight},
    {'g', false, "G", "gear", Gear, 0, kFlight},
    {'w', false, "W", "WEP", Wep, 0, kFlight},
    {'s', false, "S", "screenshot", Screenshot, 0, kFlight},
    {with_ctrl('s'), false, "Ctrl+S", "save the layout", None, 0, kEditing, EditAction::Save},
    {'h', false, "H", "this list of keys", KeyList, 0, kFlight},
    {'q', false, "Q", "quit", Quit, 0, kFlight},
    {kKeyEscape, false, nullptr, "quit", Quit, 0, kFlight},
    {function_key(3), false, "F3", "pitot-static", Failure, FAILURE_PITOT_STATIC, kFailures},
    {function_key(6), false, "F6", "airspeed", Failure, FAILURE_AIRSPEED, kFailures},
    {function_key(7), false, "F7", "altimeter", Failure, FAILURE_ALTIMETER, kFailures},
    {function_key(8), false, "F8", "attitude", Failure, FAILURE_ATTITUDE, kFailures},
    {function_key(10), false, "F10", "fuel gauges", Failure, FAILURE_FUEL_INDICATORS, kFailures},
    {function_key(11), false, "F11", "compass", Failure, FAILURE_COMPASS, kFailures},
    {'t', false, "T", "turn", Failure, FAILURE_TURN_COORDINATOR, kFailures},
    {'v', false, "V", "vertical speed", Failure, FAILURE_VERTICAL_SPEED, kFailures},
    {'l', false, "L", "electrics", Failure, FAILURE_ELECTRICAL, kFailures},
    {'o', false, "O", "mouse overlay", Overlay, 0, kMaker},
    {'n', false, "N", "night", Night, 0, kMaker},
    {'k', false, "K", "token panel", TokenPanel, 0, kMaker},
    {'r', false, "R", "release the token under the pointer", ReleaseToken, 0, kMaker},
    {kKeyTab, false, "Tab", "the layout's next window", NextWindow, 0, kMaker, EditAction::NextGauge,
     "the next gauge (Shift+Tab: the one before)"},
    {']', false, "]", "zoom in", ZoomIn, 0, kView},
    {'[', false, "[", "zoom out", ZoomOut, 0, kView},
    {'1', false, "1", "actual size (1:1)", ZoomActual, 0, kView, EditAction::DesignProportions,
     "the selection in its design proportions"},
    {'f', false, "F", "fit the window", ZoomFit, 0, kView},
    {kKeyLeft, true, "Shift+arrows", "pan", PanLeft, 0, kView, EditAction::MoveLeft, "the selection 10 px",
     kShiftNudgePx},
    {kKeyRight, true, nullptr, "pan right", PanRight, 0, kView, EditAction::MoveRight, nullptr, kShiftNudgePx},
    {kKeyUp, true, nullptr, "pan up", PanUp, 0, kView, EditAction::MoveUp, nullptr, kShiftNudgePx},
    {kKeyDown, true, nullptr, "pan down", PanDown, 0, kView, EditAction::MoveDown, nullptr, kShiftNudgePx},
    {'e', false, "E", "edit mode: select, move and size gauges", EditMode, 0, kEditing},
    {'0', false, "0", "the selection at its design size", None, 0, kEditing, EditAction::DesignSize},
    {kKeyDelete, false, "Delete", "remove the selection", None, 0, kEditing, EditAction::Remove},
    {with_ctrl('d'), false, "Ctrl+D", "duplicate the selection", None, 0, kEditing, EditAction::Duplicate},
    {with_ctrl('z'), false, "Ctrl+Z", "undo", None, 0, kEditing, EditAction::Undo},
    {with_ctrl('y'), false, "Ctrl+Y", "redo", None, 0, kEditing, EditAction::Redo},
    {with_ctrl('z'), true, "Ctrl+Shift+Z", "redo", None, 0, kEditing, EditAction::Redo},
    {'a', false, "A", "the gauge palette", None, 0, kEditing, EditAction::Palette},
    {kKeyReturn, false, "Enter", "drop the palette's gauge at the pointer", None, 0, kEditing, EditAction::DropGauge},
};

// Text for the help alone: the rows hold no codes, so a changed gesture has to be reworded here by
// hand.
constexpr MouseBinding kMouse[] = {
    {"Click, hold, drag", "the gauges' knobs, switches and levers"},
    {"Wheel", "zoom at the pointer; over the token panel, scroll it"},
    {"Shift+drag", "pan (the middle button drags too)"},
    {"Token panel", "click a value, type, Enter holds it; Up/Down the next row; drag to move it"},
    {"Edit mode: click", "select a gauge (Shift+click adds one)"},
    {"Edit mode: drag", "move the selection, snapping to edges and centres (Alt: free)"},
    {"Edit mode: handles", "size the gauge (corners keep its proportions)"},
    {"Edit mode: drag on empty panel", "select a box of gauges (Ctrl: measure the box)"},
};

// Indexed by the value of KeyGroup, so the titles must stand in the enum's order. The assertion
// below catches a missing title, but not two that are swapped.
constexpr const char* kGroupTitles[] = {"Flight", "Failures", "Panel makers", "View", "Edit mode (E)"};
static_assert(std::size(kGroupTitles) == static_cast<size_t>(KeyGroup::_COUNT));

// "Space pause" etc., for the rows the help lists.
std::string entry(const KeyBinding& k) { return std::string(k.name) + " " + k.help; }

// A key that acts on the selection in edit mode, as its group lists it.
bool edits_apart(const KeyBinding& k) {
  // Rows of the Editing group are left out because that group lists them already, and nameless
  // ones because edit_entry builds a string from the name. Tab passes: it sits under PanelMaker
  // and carries NextGauge.
  return k.name != nullptr && k.edit != EditAction::None && k.group != KeyGroup::Editing;
}
std::string edit_entry(const KeyBinding& k) { return std::string(k.name) + " " + (k.edit_help ? k.edit_help : k.help); }

}  // namespace

std::span<const KeyBinding> key_bindings() { return kKeys; }
std::span<const MouseBinding> mouse_bindings() { return kMouse; }
// The group must be a real one, not _COUNT, since its value indexes the titles directly.
const char* group_title(KeyGroup group) { return kGroupTitles[static_cast<int>(group)]; }

// Tries the exact pair of key and Shift first, so a Shift row wins over the plain row of the same
// key.
const KeyBinding* find_key(int32_t key, bool shift) {
  for (const KeyBinding& k : kKeys)
    if (k.key == key && k.shift == shift) return &k;
  // Windows name a key by what it types without Shift, and some rows need
  // Shift on some layouts ("+" is Shift+"=" on a US keyboard): a printable
  // key with no Shift row of its own does what it does without.
  const bool printable = key > ' ' && key < 127;
  // The inner call passes false, so it goes one level deep at most. Shift with 'g' finds the G
  // row, while Shift+Space and Shift+F3 (0x202) give nullptr, as neither code lies strictly
  // between ' ' and 127.
  return shift && printable ? find_key(key, false) : nullptr;
}

// Both fields must match, because the failure rows share Action::Failure and differ in the failure
// key. The rows of other actions hold 0 there, which is the default argument.
const KeyBinding* binding_of(Action action, uint32_t failure) {
  for (const KeyBinding& k : kKeys)
    if (k.action == action && k.failure == failure) return &k;
  return nullptr;
}

const KeyBinding* find_edit_key(int32_t key, bool shift) {
  const KeyBinding* k = find_key(key, shift);
  // Drops Shift for keys that find_key does not, such as Tab and the Ctrl codes. Shift+Tab thus
  // returns the same row as Tab, so the caller has to look at Shift itself to step backwards.
  if (k == nullptr && shift) k = find_key(key, false);
  return k;
}

std::string key_help_text(int width, const std::string& indent) {
  std::string out;
  // Writes one titled block. for_each_entry is handed a function to call once per entry, and that
  // function does the wrapping, so the mouse list and the key groups share it.
  auto group_lines = [&](const std::string& title, auto&& for_each_entry) {
    std::string line = indent + title + ":";
    const std::string cont(line.size(), ' ');
    bool first = true;
    for_each_entry([&](const std::string& e) {
      const std::string sep = first ? " " : "   ";
      // An entry is not split, and the first on a line is placed without this test, so one that is
      // too long makes its line wider than `width`. "Flight: Space pause" is 19 characters; "+
      // faster" after three spaces makes 30, so it stays at width 30 and wraps at 29.
      if (!first && static_cast<int>(line.size() + sep.size() + e.size()) > width) {
        out += line + "\n";
        line = cont;
        first = true;
      }
      // Chosen anew instead of taken from `sep`, because a wrap just above has set `first` again.
      line += (first ? " " : "   ") + e;
      first = false;
    });
    out += line + "\n";
  };
  group_lines("Mouse", [&](auto&& add) {
    for (const MouseBinding& m : kMouse) add(std::string(m.name) + ": " + m.help);
  });
  for (int g = 0; g < static_cast<int>(KeyGroup::_COUNT); ++g)
    group_lines(kGroupTitles[g], [&](auto&& add) {
      for (const KeyBinding& k : kKeys)
        if (k.name != nullptr && static_cast<int>(k.group) == g) add(entry(k));
      // The keys that act on the selection instead, under edit mode.
      if (static_cast<KeyGroup>(g) == KeyGroup::Editing)
        for (const KeyBinding& k : kKeys)
          if (edits_apart(k)) add(edit_entry(k));
    });
  return out;
}

std::string key_help_markdown() {
  std::string out = "| Key | What it does |\n|---|---|\n";
  // Texts go into the cells unescaped, so a name or help with a '|' in it would split its row.
  for (const MouseBinding& m : kMouse) out += "| " + std::string(m.name) + " | " + m.help + " |\n";
  for (int g = 0; g < static_cast<int>(KeyGroup::_COUNT); ++g)
    for (const KeyBinding& k : kKeys) {
      if (k.name == nullptr || static_cast<int>(k.group) != g) continue;
      // A failure row's help names just what fails, and the table prints no group titles, so the
      // prefix has to say what the key does.
      const std::string what = k.group == KeyGroup::Failures ? "failure on or off: " + std::string(k.help) : k.help;
      out += "| " + std::string(k.name) + " | " + what + " |\n";
    }
  // Keys with a second meaning get a second row after all the groups: "1" appears as actual size
  // and again here for the design proportions.
  for (const KeyBinding& k : kKeys)
    if (edits_apart(k))
      out += "| " + std::string(k.name) + " | in edit mode: " + (k.edit_help ? k.edit_help : k.help) + " |\n";
  return out;
}

}  // namespace preview
