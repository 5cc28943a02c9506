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
// Every window key a real panel uses is read by one table (kWindowKeys in
// panel_config.cpp, which also says what each does here); other keys and
// sections are accepted and ignored, [Window Titles] names the windows and
// [VcockpitNN] sections are noted as not drawn here. A malformed gauge line
// or a value refused is reported with its file and line and left out. A UTF-8 byte order mark
// and CR LF line ends are read as written on Windows. A file that is binary
// or lays out no [WindowNN] section is reported as a whole (line 0).
//
// Duplicates are read as the simulator's profile reader reads them: the
// first of two sections of one name (in any case) and the first of two
// equal keys in a section count, and each later one is reported and left
// out.
//
// The layout is read from a Document's lines (layout/document.h), so that
// the host and the editor read one syntax, and each window and placement
// names the line it came from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layout/document.h"

namespace layout {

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

// The whole numbers a panel file may give for a placement, with the names
// its messages use.
struct PxRange {
  const char* name;
  int low;
  int high;
};
inline constexpr PxRange kGaugeX{.name = "x", .low = -kMaxPanelPx, .high = kMaxPanelPx};
inline constexpr PxRange kGaugeY{.name = "y", .low = -kMaxPanelPx, .high = kMaxPanelPx};
inline constexpr PxRange kWidth{.name = "width", .low = 1, .high = kMaxPanelPx};
inline constexpr PxRange kHeight{.name = "height", .low = 1, .high = kMaxPanelPx};

// Whether `value` lies in `range`; one outside says so in `why` as
// "NAME VALUE is outside LOW..HIGH".
bool within(long long value, const PxRange& range, std::string* why);

struct GaugePlacement {
  std::string module;  // "Valdane"
  std::string gauge;   // "Airspeed"
  int x = 0;
  int y = 0;
  int width = 0;  // 0: the gauge's design size
  int height = 0;
  std::string file;
  int line = 0;     // 0: not a line of a file (one gauge named on the command line); else 1 + its document line
  std::string key;  // "gauge03", as the file writes it
  std::string where() const { return line > 0 ? file + ":" + std::to_string(line) : file; }
};

// A colour as panel files write it: red, green, blue from 0 to 255.
struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct PanelWindow {
  std::string name;             // "Window00", as the file writes it
  int number = 0;               // the NN of the section
  std::string ident;            // ident=, a number or a name; empty when not given
  std::string title;            // from [Window Titles]; empty when not given
  std::string background;       // file=: a .bmp beside the layout, empty for none
  std::string background_1024;  // file_1024=: the simulator's high-resolution background
  bool has_colour = false;      // background_color= given
  Rgb colour;
  int width = 0;  // from size_mm; 0 when not given
  int height = 0;
  int zorder = 0;  // windows are drawn from the lowest zorder up
  bool visible = true;
  std::vector<GaugePlacement> gauges;
  int line = 0;  // of its section header: 1 + its document line
  // "Window00 (MAIN_PANEL, Main panel)": the name with its ident and title.
  std::string described() const;
};

struct PanelConfig {
  std::string file;    // the layout's name in messages
  std::string folder;  // where the layout lies, for its windows' bitmaps; empty: the current folder
  std::vector<PanelWindow> windows;
  std::vector<std::string> errors;  // "file:line: message": differences from what the simulator reads
  std::vector<std::string> notes;   // "file:line: message": what this host knowingly leaves to the simulator
};

// What a window key or a section does in this host, for the layout's key
// table in the documentation (checked against it by a test).
struct KeyDoc {
  std::string_view key;     // "size_mm", "[Window Titles]"
  std::string_view effect;  // what it does here
};
// Every window key the host reads, then the sections, in the table's order.
std::vector<KeyDoc> layout_key_docs();
// The same as the documentation's Markdown table: "| Key | Here |" rows.
std::string layout_key_table_markdown();

PanelConfig parse_panel_config(const Document& doc, const std::string& file_name);
PanelConfig parse_panel_config(std::string_view text, const std::string& file_name);

// The window a choice names: its number ("1", "01", "Window01"), its ident
// or its title, in any case. nullptr when none matches.
const PanelWindow* find_window(const PanelConfig& config, const std::string& choice);

// The parts of a gauge line's value "Module!Gauge, x, y[, width[, height]]"
// as spans of the value, each without its blanks.
struct GaugeFields {
  Span name;        // Module!Gauge
  size_t bang;      // where the '!' is
  Span numbers[4];  // x, y, width, height
  int count = 0;    // how many of the numbers are given: 2 to 4
};

// False, with the message a panel file's reader gives, when `value` is not
// a gauge line's value or a number is out of its range. `fields` may be null.
bool read_gauge_value(std::string_view value, GaugePlacement* gauge, GaugeFields* fields, std::string* why);

// Whether `key` names a gauge line: "gauge" and a number, in any case.
bool is_gauge_key(std::string_view key);
// Whether a section `name` is a panel window: "Window" and a number, in any case.
bool is_window_section(std::string_view name);
// Whether a section `name` is a virtual cockpit's: "Vcockpit" and a number.
bool is_vcockpit_section(std::string_view name);

// Reads a window key the host knows into `window`; other keys are accepted
// as they are. False with the message a panel file's reader gives.
bool read_window_key(std::string_view key, std::string_view value, PanelWindow* window, std::string* why);

}  // namespace layout
