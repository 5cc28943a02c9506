/*
 * Reads a panel layout document into a PanelConfig of windows, their gauges, and the errors and
 * notes met on the way. parse_panel_config walks the lines once with a Reading that remembers the
 * current section; read_line sends section headers to read_section, which sets that state, and
 * entries to read_entry, which uses it to pick the title, gauge or window key reader. Bad lines
 * are reported and left out and reading goes on, so one pass reports them together. Titles,
 * repeated idents and the counts of lines past a limit need the whole file, so finish settles them
 * after the last line. The gauge and key readers, the name tests and find_window also work alone,
 * without a Reading.
 */
#include "layout/panel_config.h"

#include <charconv>
#include <cstdlib>
#include <map>

#include "text/ascii.h"

namespace layout {

namespace {

constexpr std::string_view kGaugeKeyPrefix = "gauge";
// Has to stay in lower case: find_window compares it byte for byte with a lowered choice, while
// the other uses ignore case.
constexpr std::string_view kWindowSectionPrefix = "window";
// Stands for "no window" in Reading::window and for "nothing left out yet" in the overflow
// indexes.
constexpr size_t kNone = static_cast<size_t>(-1);

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool starts_with_any_case(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && text::iequals(s.substr(0, prefix.size()), prefix);
}

// Splits `value` at its commas into up to `max` fields, each without its
// blanks, as spans of `value`; gives the number of fields there are.
int split_fields(std::string_view value, Span* fields, int max) {
  // A value has one field more than it has commas: "a, b ," gives 3, with spans [0,1), [3,4) and
  // the empty [6,6), and an empty value gives 1. Fields past `max` are counted but not stored, so
  // that a caller can tell there are too many.
  int count = 0;
  size_t begin = 0;
  while (true) {
    const size_t comma = value.find(',', begin);
    const size_t end = comma == std::string_view::npos ? value.size() : comma;
    if (count < max) {
      const std::string_view field = text::trim(value.substr(begin, end - begin));
      // An empty field is placed where it begins in `value`, so that its span does not depend on
      // where trim's empty result points.
      const size_t at = field.empty() ? begin : static_cast<size_t>(field.data() - value.data());
      fields[count] = {at, at + field.size()};
    }
    ++count;
    if (comma == std::string_view::npos) return count;
    begin = comma + 1;
  }
}

std::string outside(const PxRange& range, std::string_view written) {
  return std::string(range.name) + " " + std::string(written) + " is outside " + std::to_string(range.low) + ".." +
         std::to_string(range.high);
}

// A whole number, as written, within `range`.
bool parse_bounded(std::string_view s, const PxRange& range, int* out, std::string* why) {
  // False has two meanings, told apart by `why`: left untouched, the text is no whole number
  // (empty, trailing characters, or too large even for long long); filled, the number was read but
  // lies outside the range. Callers pass an empty string and test it afterwards.
  long long value = 0;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, value);
  if (s.empty() || ec != std::errc() || ptr != end) return false;
  if (value < range.low || value > range.high) {
    *why = outside(range, s);
    return false;
  }
  *out = static_cast<int>(value);
  return true;
}

bool read_size_mm(std::string_view value, PanelWindow* window, std::string* why) {
  Span parts[2];
  const int count = split_fields(value, parts, 2);
  // The numbers go to locals first, so a good width with a bad height leaves the window's size as
  // it was. With a width alone, height stays 0, which tells later code that none was given.
  int width = 0, height = 0;
  std::string range;
  if (count > 2 || !parse_bounded(parts[0].of(value), kWidth, &width, &range) ||
      (count == 2 && !parse_bounded(parts[1].of(value), kHeight, &height, &range))) {
    *why = range.empty() ? "size_mm wants a width and an optional height in pixels, got \"" + std::string(value) + "\""
                         : "size_mm: " + range + " pixels";
    return false;
  }
  window->width = width;
  window->height = height;
  return true;
}

// The numbers of a value separated by commas, exactly `count` of them,
// each within [low, high]; false when the value is not that.
bool read_numbers(std::string_view value, int count, double low, double high, double* out) {
  // Room for four fields, so `count` may be at most 4.
  Span parts[4];
  if (split_fields(value, parts, 4) != count) return false;
  for (int i = 0; i < count; ++i) {
    // strtod needs a terminated string and would otherwise read on past the comma, hence the copy.
    const std::string field(parts[i].of(value));
    char* end = nullptr;
    out[i] = std::strtod(field.c_str(), &end);
    // The range test is written as a negated "inside" so that NaN, which strtod accepts as a
    // number, fails it too. On failure `out` may already hold some of the numbers.
    if (field.empty() || end != field.c_str() + field.size() || !(out[i] >= low && out[i] <= high)) return false;
  }
  return true;
}

// The cast is defined only for values that fit a long long, so callers let read_numbers check the
// range first.
bool is_whole(double v) { return v == static_cast<double>(static_cast<long long>(v)); }

// Gives the readers' messages one wording, such as: visible wants 0 or 1, got "yes".
std::string got(std::string_view key, std::string_view wants, std::string_view value) {
  return std::string(key) + " wants " + std::string(wants) + ", got \"" + std::string(value) + "\"";
}

bool read_visible(std::string_view value, PanelWindow* window, std::string* why) {
  // Compared as text, so "01" or "1.0" is refused although it equals 1. The window keeps the value
  // it had.
  if (value != "0" && value != "1") {
    *why = got("visible", "0 or 1", value) + "; the window stays visible";
    return false;
  }
  window->visible = value == "1";
  return true;
}

bool read_ident(std::string_view value, PanelWindow* window, std::string* why) {
  if (value.empty()) {
    *why = got("ident", "a number or a name", value);
    return false;
  }
  window->ident = value;
  return true;
}

// Any value is accepted, an empty one too; nothing looks for the bitmap here, so there is no
// message to give.
bool read_file(std::string_view value, PanelWindow* window, std::string*) {
  window->background = value;
  return true;
}

bool read_file_1024(std::string_view value, PanelWindow* window, std::string*) {
  window->background_1024 = value;
  return true;
}

constexpr double kMaxColourLevel = 255;

bool read_background_color(std::string_view value, PanelWindow* window, std::string* why) {
  double rgb[3];
  // The order matters: is_whole may look at rgb only after read_numbers has filled all three and
  // bounded them. "255,128,0" passes; "255,128" fails on its count and "255,12.5,0" on its
  // fraction.
  if (!read_numbers(value, 3, 0, kMaxColourLevel, rgb) || !is_whole(rgb[0]) || !is_whole(rgb[1]) || !is_whole(rgb[2])) {
    *why = got("background_color", "red, green, blue from 0 to 255", value);
    return false;
  }
  window->has_colour = true;
  window->colour = {static_cast<int>(rgb[0]), static_cast<int>(rgb[1]), static_cast<int>(rgb[2])};
  return true;
}

// The simulator's nine screen anchors, 0 (top left) to 8 (bottom right).
constexpr double kLastPosition = 8;

// Only checks the value: the number is dropped and the window is not changed, so true means no
// more than that the line is well formed.
bool read_position(std::string_view value, PanelWindow*, std::string* why) {
  double position = 0;
  if (!read_numbers(value, 1, 0, kLastPosition, &position) || !is_whole(position)) {
    *why = got("position", "a screen anchor from 0 to 8", value);
    return false;
  }
  return true;
}

bool read_zorder(std::string_view value, PanelWindow* window, std::string* why) {
  double zorder = 0;
  // The panel's pixel limit, in both directions, serves as the bound here. A whole number past it
  // is refused with the same message as a text that is no number.
  if (!read_numbers(value, 1, -kMaxPanelPx, kMaxPanelPx, &zorder) || !is_whole(zorder)) {
    *why = got("zorder", "a whole number", value);
    return false;
  }
  window->zorder = static_cast<int>(zorder);
  return true;
}

// A window's share of the screen's width and height, as window_size and
// window_pos give it.
bool read_screen_pair(std::string_view key, std::string_view value, std::string* why) {
  double pair[2];
  if (!read_numbers(value, 2, 0, 1, pair)) {
    *why = got(key, "two fractions of the screen from 0 to 1", value);
    return false;
  }
  return true;
}

// The readers in kWindowKeys are not told which key they were called for, so this and
// read_window_pos each supply the name for the message.
bool read_window_size(std::string_view value, PanelWindow*, std::string* why) {
  return read_screen_pair("window_size", value, why);
}

bool read_window_pos(std::string_view value, PanelWindow*, std::string* why) {
  return read_screen_pair("window_pos", value, why);
}

constexpr double kMaxSizeRatio = 16;

bool read_window_size_ratio(std::string_view value, PanelWindow*, std::string* why) {
  double ratio = 0;
  // read_numbers counts its lower bound as inside, so 0 has to be refused separately; 16 itself is
  // accepted.
  if (!read_numbers(value, 1, 0, kMaxSizeRatio, &ratio) || ratio <= 0) {
    *why = got("window_size_ratio", "a number above 0 and at most 16", value);
    return false;
  }
  return true;
}

// The window keys a real panel uses, each read here (or checked and left to
// the simulator), with what it does in this host: the documentation's key
// table is checked against these rows.
struct WindowKey {
  std::string_view key;
  // Gives false with `why` filled when the value is refused; read_entry then reports it and goes
  // on with the next line.
  bool (*read)(std::string_view value, PanelWindow* window, std::string* why);
  std::string_view effect;
};
// read_window_key looks keys up here and layout_key_docs copies the rows in this order, so a row
// added here is both read and documented.
constexpr WindowKey kWindowKeys[] = {
    {.key = "file",
     .read = read_file,
     .effect = "the window's background bitmap, found beside the layout in any letter case; blanks at its ends are "
               "not part of the name"},
    {.key = "file_1024",
     .read = read_file_1024,
     .effect = "the simulator's high-resolution background: drawn in place of `file` when it is found, with a note "
               "saying which one was chosen"},
    {.key = "background_color",
     .read = read_background_color,
     .effect = "`r,g,b`: the window's colour where it has no bitmap"},
    {.key = "size_mm",
     .read = read_size_mm,
     .effect = "`w[,h]`: the window's size in panel pixels, the bitmap stretched over it; a width alone takes the "
               "height from the bitmap's shape (without a bitmap, from the gauges' extent, with a note); a shape "
               "other than the bitmap's is a warning, unless the bitmap is of one colour"},
    {.key = "window_size_ratio", .read = read_window_size_ratio, .effect = "checked; the simulator's to apply"},
    {.key = "window_size",
     .read = read_window_size,
     .effect = "checked (fractions of the screen); where the simulator puts the window, not drawn here"},
    {.key = "window_pos",
     .read = read_window_pos,
     .effect = "checked (fractions of the screen); windows are drawn from the panel's corner here"},
    {.key = "position", .read = read_position, .effect = "checked (0 to 8); the simulator's screen anchor"},
    {.key = "visible",
     .read = read_visible,
     .effect = "`0` leaves the window out of the whole panel; `--panel-window` and Tab still show it"},
    {.key = "ident",
     .read = read_ident,
     .effect = "a number or a name that `--panel-window` takes; two windows of one ident are a warning"},
    {.key = "zorder", .read = read_zorder, .effect = "windows are drawn from the lowest `zorder` up"},
};

constexpr std::string_view kTitlesSection = "Window Titles";
constexpr std::string_view kVcockpitPrefix = "vcockpit";

// The sections besides [WindowNN] that real panels have, with what they do here.
constexpr KeyDoc kSectionDocs[] = {
    {.key = "[Window Titles]",
     .effect = "`WindowNN=title`: the window's title, in the status line and in lists of windows; "
               "`--panel-window` takes it"},
    {.key = "[VcockpitNN]", .effect = "the virtual cockpit's gauges: listed in a note, not drawn by this host"},
    {.key = "[Color]", .effect = "the simulator's colours for its own displays: not read"},
    {.key = "[Default View]", .effect = "the simulator's view: not read"},
};

// Lines past a limit, counted so that the message at the first of them can
// say how many were left out.
struct Overflow {
  size_t error = 0;  // the message to complete with the count
  int count = 0;
  const char* limit = "";
};

// One reading of a document, line by line.
struct Reading {
  // A reference, so the name given to parse_panel_config has to outlive the Reading.
  const std::string& file;
  PanelConfig config;
  int line_no = 0;
  int gauges_in_panel = 0;
  // The first line of each section and of each key in the section being
  // read, in lower case, for the duplicates.
  std::map<std::string, int> sections;
  // Cleared at each section header, so the same key may stand in two windows; `sections` is kept
  // for the whole file.
  std::map<std::string, int> keys;
  // An index rather than a pointer, because config.windows grows while reading and may move its
  // elements.
  size_t window = kNone;   // in config.windows: the window whose lines these are
  bool skipping = false;   // a duplicate section or one past the limit: its lines are left out
  bool in_titles = false;  // the lines are [Window Titles]'
  // [Window Titles]: the title of each window number, with its line.
  std::map<int, std::pair<std::string, int>> titles;
  std::vector<Overflow> overflows;
  size_t windows_overflow = kNone;  // in overflows
  size_t panel_overflow = kNone;
  size_t window_overflow = kNone;

  void error(const std::string& message) {
    config.errors.push_back(file + ":" + std::to_string(line_no) + ": " + message);
  }
  void note(const std::string& message) {
    config.notes.push_back(file + ":" + std::to_string(line_no) + ": " + message);
  }
  // Only valid while `window` is not kNone; read_entry makes sure of that before it calls the
  // gauge and key readers.
  PanelWindow& current() { return config.windows[window]; }
};

// Reports the first line past a limit, and counts every one.
void leave_out(Reading& r, size_t* overflow, const std::string& message, const char* limit) {
  if (*overflow == kNone) {
    r.error(message);
    *overflow = r.overflows.size();
    // The message just reported is the last in errors. Its index stays right because errors are
    // only appended to, so finish can still find it.
    r.overflows.push_back({.error = r.config.errors.size() - 1, .limit = limit});
  }
  // The first line past the limit is counted as well, so the count is the full number left out.
  ++r.overflows[*overflow].count;
}

void read_section(Reading& r, std::string_view name) {
  // Everything about the section before is reset first, so that a section which is then skipped or
  // ignored cannot add its lines to the previous window.
  r.keys.clear();
  r.window = kNone;
  r.skipping = false;
  r.in_titles = false;
  // This comes before the kind of section is looked at, so a second [Window Titles] or an unknown
  // section met twice is reported just like a second window.
  if (auto [first, added] = r.sections.emplace(text::ascii_lower(name), r.line_no); !added) {
    r.error("[" + std::string(name) + "] again (first at line " + std::to_string(first->second) +
            "): the simulator reads only the first; this section is left out");
    r.skipping = true;
    return;
  }
  if (text::iequals(name, kTitlesSection)) {
    r.in_titles = true;
    return;
  }
  if (is_vcockpit_section(name)) {
    r.note("[" + std::string(name) + "] is a virtual cockpit's panel: not drawn by this host");
    return;
  }
  // Any other section leaves `window` at kNone, and read_entry passes over its lines without a
  // message.
  if (!is_window_section(name)) return;
  if (static_cast<int>(r.config.windows.size()) == kMaxWindows) {
    leave_out(r, &r.windows_overflow, "more than " + std::to_string(kMaxWindows) + " [WindowNN] sections",
              "windows a layout may hold");
    r.skipping = true;  // its lines are left out with it
    return;
  }
  // atoi needs a terminated string, so the name is copied. Past the six letters of the prefix
  // "Window03" leaves "03", which gives 3; is_window_section has made sure that a digit comes
  // first there.
  const std::string written(name);
  r.config.windows.push_back(PanelWindow{
      .name = written, .number = std::atoi(written.c_str() + kWindowSectionPrefix.size()), .line = r.line_no});
  r.window = r.config.windows.size() - 1;
  // Starts the next window without an overflow, so each window that is too full gets its own
  // message and count. The panel's overflow runs on across windows.
  r.window_overflow = kNone;
}

// Whether a window or the whole layout is full; a gauge line past it is
// counted and left out.
bool past_gauge_limits(Reading& r) {
  // When both limits are reached, the line counts against the window alone. gauges_in_panel counts
  // gauges that were kept, so lines left out of a full window use up nothing of the layout's
  // limit.
  const bool window_full = static_cast<int>(r.current().gauges.size()) == kMaxGaugesPerWindow;
  if (!window_full && r.gauges_in_panel < kMaxGaugesPerPanel) return false;
  if (window_full)
    leave_out(r, &r.window_overflow,
              "[" + r.current().name + "] places more than " + std::to_string(kMaxGaugesPerWindow) + " gauges",
              "gauges a window may place");
  else
    leave_out(r, &r.panel_overflow, "the layout places more than " + std::to_string(kMaxGaugesPerPanel) + " gauges",
              "gauges a layout may place");
  return true;
}

void read_gauge(Reading& r, std::string_view key, std::string_view value) {
  GaugePlacement gauge{.file = r.file, .line = r.line_no, .key = std::string(key)};
  std::string why;
  // Read before the limits are tested: a malformed line past a limit gets its own error and is not
  // in the count of those left out.
  if (!read_gauge_value(value, &gauge, nullptr, &why)) {
    r.error(why);
    return;
  }
  if (past_gauge_limits(r)) return;
  r.current().gauges.push_back(std::move(gauge));
  ++r.gauges_in_panel;
}

// "Window03=Gunsight" in [Window Titles]: the title of window 3.
void read_title(Reading& r, std::string_view key, std::string_view value) {
  if (!is_window_section(key)) {
    r.error("[" + std::string(kTitlesSection) + "] wants WindowNN=title, got \"" + std::string(key) + "\"");
    return;
  }
  const std::string written(key);
  // emplace keeps the first title given for a number; a later one is passed over without a
  // message.
  r.titles.emplace(std::atoi(written.c_str() + kWindowSectionPrefix.size()),
                   std::pair<std::string, int>{std::string(value), r.line_no});
}

void read_entry(Reading& r, const Line& line) {
  if (r.in_titles && !r.skipping) {
    read_title(r, line.key(), line.value());
    return;
  }
  if (r.window == kNone || r.skipping) return;  // other sections: not the host's concern
  // The key is taken before its value is read. If the first gauge03 is malformed, a second gauge03
  // is still a repeat and is left out. Keys are compared as text in lower case, so "Gauge03"
  // repeats "gauge03" but "gauge3" does not.
  if (auto [first, added] = r.keys.emplace(text::ascii_lower(line.key()), r.line_no); !added) {
    r.error(std::string(line.key()) + "= again in [" + r.current().name + "] (first at line " +
            std::to_string(first->second) + "): the simulator reads only the first; this line is left out");
    return;
  }
  if (is_gauge_key(line.key())) {
    read_gauge(r, line.key(), line.value());
    return;
  }
  std::string why;
  // A key that kWindowKeys does not have counts as read, so it gives no error here.
  if (!read_window_key(line.key(), line.value(), &r.current(), &why)) r.error(why);
}

void read_line(Reading& r, const Line& line) {
  switch (line.syntax.kind) {
    case LineKind::Blank:
      return;
    case LineKind::UnclosedSection:
      // The state is left as it is, so entries below the broken header are still read into the
      // section before it.
      r.error("section header without its closing ']'; the lines after it stay in the section before");
      return;
    case LineKind::NoEquals:
      r.error("expected key=value, got \"" + std::string(line.syntax.content.of(line.text)) + "\"");
      return;
    case LineKind::Section:
      read_section(r, line.name());
      return;
    case LineKind::Entry:
      read_entry(r, line);
      return;
  }
}

bool holds_binary(const Document& doc) {
  for (const Line& line : doc.lines())
    if (line.text.find('\0') != std::string::npos) return true;
  return false;
}

// Titles go to their windows; a title for no window and two windows of one
// ident are reported.
void finish_windows(Reading& r) {
  // Keyed by the ident in lower case, as find_window ignores case too. The pointers hold because
  // no window is added during this loop.
  std::map<std::string, const PanelWindow*> idents;
  for (PanelWindow& w : r.config.windows) {
    if (auto title = r.titles.find(w.number); title != r.titles.end()) {
      w.title = title->second.first;
      // A title that found its window is taken out, so what is left in the map after the loop
      // names no window and becomes a note.
      r.titles.erase(title);
    }
    if (w.ident.empty()) continue;
    if (auto [first, added] = idents.emplace(text::ascii_lower(w.ident), &w); !added)
      r.config.errors.push_back(r.file + ":" + std::to_string(w.line) + ": [" + w.name + "] ident " + w.ident +
                                " again (first in [" + first->second->name +
                                "]): --panel-window takes the first by this ident");
  }
  // The simulator passes over a title of no window.
  for (const auto& [number, title] : r.titles)
    r.config.notes.push_back(r.file + ":" + std::to_string(title.second) + ": title \"" + title.first +
                             "\" names window " + std::to_string(number) + ", which the layout does not have");
}

void finish(Reading& r) {
  // This may add errors, but only at the end, so the indexes kept in the overflows still point at
  // their messages. Three lines past a limit then give one error ending in ": 3 left out from here
  // on, past the" and the limit's name.
  finish_windows(r);
  for (const Overflow& o : r.overflows)
    r.config.errors[o.error] += ": " + std::to_string(o.count) + " left out from here on, past the " + o.limit;
  if (r.config.windows.empty())
    r.config.errors.push_back(r.file + ":0: no [WindowNN] section: the file lays out no panel window");
}

}  // namespace

// Takes a long long so that a wide value is compared before it is narrowed to an int. The refusal
// is worded by the same helper as the parser's.
bool within(long long value, const PxRange& range, std::string* why) {
  if (value >= range.low && value <= range.high) return true;
  *why = outside(range, std::to_string(value));
  return false;
}

// Digits must follow the prefix up to the end: "Gauge03" is a gauge key, "gauge" and "gauge3a" are
// not, and read_entry then treats those as window keys.
bool is_gauge_key(std::string_view key) {
  if (key.size() <= kGaugeKeyPrefix.size() || !starts_with_any_case(key, kGaugeKeyPrefix)) return false;
  for (char c : key.substr(kGaugeKeyPrefix.size()))
    if (!is_digit(c)) return false;
  return true;
}

bool is_vcockpit_section(std::string_view name) {
  return name.size() > kVcockpitPrefix.size() && starts_with_any_case(name, kVcockpitPrefix) &&
         is_digit(name[kVcockpitPrefix.size()]);
}

std::string PanelWindow::described() const {
  // Ident and title are joined in brackets: Window03 with ident 50 and title Gunsight gives
  // "Window03 (50, Gunsight)", and with neither just "Window03".
  std::string extra = ident;
  if (!title.empty()) extra += (extra.empty() ? "" : ", ") + title;
  return extra.empty() ? name : name + " (" + extra + ")";
}

std::vector<KeyDoc> layout_key_docs() {
  std::vector<KeyDoc> docs;
  for (const WindowKey& k : kWindowKeys) docs.push_back({.key = k.key, .effect = k.effect});
  docs.insert(docs.end(), std::begin(kSectionDocs), std::end(kSectionDocs));
  return docs;
}

std::string layout_key_table_markdown() {
  std::string table = "| Key | What it does here |\n|---|---|\n";
  for (const KeyDoc& d : layout_key_docs()) {
    // Section names are told by their bracket and printed bare, keys in backticks. The effect
    // texts go in unescaped, so one that held a vertical bar would split its table cell.
    const bool section = d.key.front() == '[';
    table += "| " + std::string(section ? "" : "`") + std::string(d.key) + (section ? "" : "`") + " | " +
             std::string(d.effect) + " |\n";
  }
  return table;
}

// Only the character after the prefix has to be a digit, which is what atoi needs to find a
// number. read_title uses the same test for the keys of [Window Titles].
bool is_window_section(std::string_view name) {
  return name.size() > kWindowSectionPrefix.size() && starts_with_any_case(name, kWindowSectionPrefix) &&
         is_digit(name[kWindowSectionPrefix.size()]);
}

bool read_gauge_value(std::string_view value, GaugePlacement* gauge, GaugeFields* fields, std::string* why) {
  GaugeFields f;
  Span parts[5];
  const int count = split_fields(value, parts, 5);
  f.name = parts[0];
  const std::string_view name = f.name.of(value);
  f.bang = name.find('!');
  // The first '!' parts module from gauge. The name has no blanks at its ends, so a '!' that is
  // neither first nor last leaves something on both sides even after the trims below.
  if (f.bang == std::string_view::npos || f.bang == 0 || f.bang + 1 == name.size() || count < 3 || count > 5) {
    *why = "gauge line wants Module!Gauge, x, y[, width[, height]], got \"" + std::string(value) + "\"";
    return false;
  }
  // Turned from an offset in the name into one in the whole value, like the spans: in " A!B, 5, 6"
  // the name is [1,4) and the '!' moves from 1 to 2.
  f.bang += f.name.begin;
  // The numbers without the name, 2 to 4 of them. Width and height that are not written keep what
  // `gauge` held on entry.
  f.count = count - 1;
  for (int i = 0; i < f.count; ++i) f.numbers[i] = parts[i + 1];
  const PxRange* ranges[] = {&kGaugeX, &kGaugeY, &kWidth, &kHeight};
  int* numbers[] = {&gauge->x, &gauge->y, &gauge->width, &gauge->height};
  std::string range;
  for (int i = 0; i < f.count; ++i) {
    // Each number is stored as soon as it is read, so after a refusal `gauge` may hold some of the
    // new ones and should be discarded. `fields` is filled only on success.
    if (parse_bounded(f.numbers[i].of(value), *ranges[i], numbers[i], &range)) continue;
    *why = range.empty()
               ? "gauge position and size must be whole numbers (sizes above 0), got \"" + std::string(value) + "\""
               : "gauge " + range + " pixels";
    return false;
  }
  gauge->module = text::trim(name.substr(0, f.bang - f.name.begin));
  gauge->gauge = text::trim(name.substr(f.bang - f.name.begin + 1));
  if (fields != nullptr) *fields = f;
  return true;
}

bool read_window_key(std::string_view key, std::string_view value, PanelWindow* window, std::string* why) {
  for (const WindowKey& known : kWindowKeys)
    if (text::iequals(key, known.key)) return known.read(value, window, why);
  // An unknown key is not an error, so true does not say that the window was changed.
  return true;
}

PanelConfig parse_panel_config(const Document& doc, const std::string& file_name) {
  Reading r{.file = file_name};
  r.config.file = file_name;
  // A file with NUL bytes gets this one error and no windows, instead of an error for nearly every
  // line of it.
  if (holds_binary(doc)) {
    r.config.errors.push_back(file_name + ":0: not a panel layout: the file holds binary data (NUL bytes)");
    return std::move(r.config);
  }
  for (const Line& line : doc.lines()) {
    ++r.line_no;
    read_line(r, line);
  }
  finish(r);
  // A member of a local is not moved by a plain return, so without std::move the whole config
  // would be copied.
  return std::move(r.config);
}

PanelConfig parse_panel_config(std::string_view text, const std::string& file_name) {
  return parse_panel_config(Document::parse(text), file_name);
}

const PanelWindow* find_window(const PanelConfig& config, const std::string& choice) {
  const std::string_view wanted = text::trim(choice);
  std::string key = text::ascii_lower(wanted);
  // The prefix may be left out: "Window03", "03" and "3" all ask for number 3. Idents and titles
  // are still compared with the choice as given, so one that starts with "window" can be found
  // too.
  if (key.rfind(kWindowSectionPrefix, 0) == 0) key = key.substr(kWindowSectionPrefix.size());
  const bool numeric = !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
  for (const PanelWindow& w : config.windows) {
    // At most four digits, which keeps atoi well within an int; a longer number can still match an
    // ident. Number and ident are tried together in file order, so for "3" an earlier window with
    // ident 3 comes before Window03.
    if (numeric && key.size() <= 4 && w.number == std::atoi(key.c_str())) return &w;
    if (!w.ident.empty() && text::iequals(w.ident, wanted)) return &w;
  }
  // Titles are tried only after no window matched by number or ident, so a title cannot hide
  // another window's ident. The pointer given leads into `config` and lasts as long as its windows
  // stay unchanged.
  for (const PanelWindow& w : config.windows)
    if (!w.title.empty() && text::iequals(text::trim(w.title), wanted)) return &w;
  return nullptr;
}

}  // namespace layout
