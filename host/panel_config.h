// Panel layout in the simulator's panel.cfg format:
//
//   [Window00]
//   size_mm=1024,768
//   position=7
//   visible=1
//   gauge00=Valdane!Airspeed, 10, 10, 139, 139
//
// A gauge line names Module!Gauge and its top-left corner, then optionally
// its drawn width and height (height alone follows the gauge's proportions).
// Other keys and sections are accepted and ignored; a malformed gauge line
// is reported with its file and line and left out. A UTF-8 byte order mark
// and CR LF line ends are read as written on Windows. A file that is binary
// or lays out no [WindowNN] section is reported as a whole (line 0).
//
// Duplicates are read as the simulator's profile reader reads them: the
// first of two sections of one name (in any case) and the first of two
// equal keys in a section count, and each later one is reported and left
// out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// The largest window, gauge or gauge offset a panel file may give, in
// pixels: a panel drawn at this size is already far larger than any screen.
inline constexpr int kMaxPanelPx = 16384;
// The most gauges a window and a whole layout may place, and the most
// windows: a real cockpit places a few dozen gauges in a handful of windows.
// Lines past these are reported with the limit and left out, so that a
// runaway file cannot load without end.
inline constexpr int kMaxGaugesPerWindow = 256;
inline constexpr int kMaxGaugesPerPanel = 1024;
inline constexpr int kMaxWindows = 100;
// The largest layout file read: a real panel.cfg is a few KB.
inline constexpr uint64_t kMaxLayoutBytes = 4 * 1024 * 1024;

struct GaugePlacement {
  std::string module;  // "Valdane"
  std::string gauge;   // "Airspeed"
  int x = 0;
  int y = 0;
  int width = 0;  // 0: the gauge's design size
  int height = 0;
  std::string file;
  int line = 0;  // 0: not a line of a file (one gauge named on the command line)
  std::string where() const { return line > 0 ? file + ":" + std::to_string(line) : file; }
};

struct PanelWindow {
  std::string name;        // "Window00"
  int number = 0;          // the NN of the section
  std::string ident;       // ident=, empty when not given
  std::string background;  // file=: a .bmp beside the layout, empty for none
  int width = 0;           // from size_mm; 0 when not given
  int height = 0;
  bool visible = true;
  std::vector<GaugePlacement> gauges;
};

struct PanelConfig {
  std::string folder;  // where the layout lies, for its windows' bitmaps; empty: the current folder
  std::vector<PanelWindow> windows;
  std::vector<std::string> errors;  // "file:line: message"
};

PanelConfig parse_panel_config(const std::string& text, const std::string& file_name);

// The window a choice names: its number ("1", "01", "Window01") or its ident,
// in any case. nullptr when none matches.
const PanelWindow* find_window(const PanelConfig& config, const std::string& choice);
// Reads and parses a file; a file that cannot be read gives one error.
PanelConfig load_panel_config(const std::string& path);

}  // namespace host
