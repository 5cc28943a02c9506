#include "layout/panel_config.h"

#include <charconv>
#include <cstdlib>
#include <map>

#include "text/ascii.h"

namespace layout {

namespace {

constexpr std::string_view kGaugeKeyPrefix = "gauge";
constexpr std::string_view kWindowSectionPrefix = "window";
constexpr size_t kNone = static_cast<size_t>(-1);

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool starts_with_any_case(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && text::iequals(s.substr(0, prefix.size()), prefix);
}

// Splits `value` at its commas into up to `max` fields, each without its
// blanks, as spans of `value`; gives the number of fields there are.
int split_fields(std::string_view value, Span* fields, int max) {
  int count = 0;
  size_t begin = 0;
  while (true) {
    const size_t comma = value.find(',', begin);
    const size_t end = comma == std::string_view::npos ? value.size() : comma;
    if (count < max) {
      const std::string_view field = text::trim(value.substr(begin, end - begin));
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

bool read_visible(std::string_view value, PanelWindow* window, std::string*) {
  window->visible = value != "0";
  return true;
}

bool read_ident(std::string_view value, PanelWindow* window, std::string*) {
  window->ident = value;
  return true;
}

bool read_file(std::string_view value, PanelWindow* window, std::string*) {
  window->background = value;
  return true;
}

// The window keys the host reads; position, background_color and the like
// are accepted as they are.
struct WindowKey {
  std::string_view key;
  bool (*read)(std::string_view value, PanelWindow* window, std::string* why);
};
constexpr WindowKey kWindowKeys[] = {
    {.key = "size_mm", .read = read_size_mm},
    {.key = "visible", .read = read_visible},
    {.key = "ident", .read = read_ident},
    {.key = "file", .read = read_file},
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
  const std::string& file;
  PanelConfig config;
  int line_no = 0;
  int gauges_in_panel = 0;
  // The first line of each section and of each key in the section being
  // read, in lower case, for the duplicates.
  std::map<std::string, int> sections;
  std::map<std::string, int> keys;
  size_t window = kNone;  // in config.windows: the window whose lines these are
  bool skipping = false;  // a duplicate section or one past the limit: its lines are left out
  std::vector<Overflow> overflows;
  size_t windows_overflow = kNone;  // in overflows
  size_t panel_overflow = kNone;
  size_t window_overflow = kNone;

  void error(const std::string& message) {
    config.errors.push_back(file + ":" + std::to_string(line_no) + ": " + message);
  }
  PanelWindow& current() { return config.windows[window]; }
};

// Reports the first line past a limit, and counts every one.
void leave_out(Reading& r, size_t* overflow, const std::string& message, const char* limit) {
  if (*overflow == kNone) {
    r.error(message);
    *overflow = r.overflows.size();
    r.overflows.push_back({.error = r.config.errors.size() - 1, .limit = limit});
  }
  ++r.overflows[*overflow].count;
}

void read_section(Reading& r, std::string_view name) {
  r.keys.clear();
  r.window = kNone;
  r.skipping = false;
  if (auto [first, added] = r.sections.emplace(text::ascii_lower(name), r.line_no); !added) {
    r.error("[" + std::string(name) + "] again (first at line " + std::to_string(first->second) +
            "): the simulator reads only the first; this section is left out");
    r.skipping = true;
    return;
  }
  if (!is_window_section(name)) return;
  if (static_cast<int>(r.config.windows.size()) == kMaxWindows) {
    leave_out(r, &r.windows_overflow, "more than " + std::to_string(kMaxWindows) + " [WindowNN] sections",
              "windows a layout may hold");
    r.skipping = true;  // its lines are left out with it
    return;
  }
  const std::string written(name);
  r.config.windows.push_back(PanelWindow{
      .name = written, .number = std::atoi(written.c_str() + kWindowSectionPrefix.size()), .line = r.line_no});
  r.window = r.config.windows.size() - 1;
  r.window_overflow = kNone;
}

// Whether a window or the whole layout is full; a gauge line past it is
// counted and left out.
bool past_gauge_limits(Reading& r) {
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
  if (!read_gauge_value(value, &gauge, nullptr, &why)) {
    r.error(why);
    return;
  }
  if (past_gauge_limits(r)) return;
  r.current().gauges.push_back(std::move(gauge));
  ++r.gauges_in_panel;
}

void read_entry(Reading& r, const Line& line) {
  if (r.window == kNone || r.skipping) return;  // other sections: not the host's concern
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
  if (!read_window_key(line.key(), line.value(), &r.current(), &why)) r.error(why);
}

void read_line(Reading& r, const Line& line) {
  switch (line.syntax.kind) {
    case LineKind::Blank:
      return;
    case LineKind::UnclosedSection:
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

void finish(Reading& r) {
  for (const Overflow& o : r.overflows)
    r.config.errors[o.error] += ": " + std::to_string(o.count) + " left out from here on, past the " + o.limit;
  if (r.config.windows.empty())
    r.config.errors.push_back(r.file + ":0: no [WindowNN] section: the file lays out no panel window");
}

}  // namespace

bool within(long long value, const PxRange& range, std::string* why) {
  if (value >= range.low && value <= range.high) return true;
  *why = outside(range, std::to_string(value));
  return false;
}

bool is_gauge_key(std::string_view key) {
  if (key.size() <= kGaugeKeyPrefix.size() || !starts_with_any_case(key, kGaugeKeyPrefix)) return false;
  for (char c : key.substr(kGaugeKeyPrefix.size()))
    if (!is_digit(c)) return false;
  return true;
}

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
  if (f.bang == std::string_view::npos || f.bang == 0 || f.bang + 1 == name.size() || count < 3 || count > 5) {
    *why = "gauge line wants Module!Gauge, x, y[, width[, height]], got \"" + std::string(value) + "\"";
    return false;
  }
  f.bang += f.name.begin;
  f.count = count - 1;
  for (int i = 0; i < f.count; ++i) f.numbers[i] = parts[i + 1];
  const PxRange* ranges[] = {&kGaugeX, &kGaugeY, &kWidth, &kHeight};
  int* numbers[] = {&gauge->x, &gauge->y, &gauge->width, &gauge->height};
  std::string range;
  for (int i = 0; i < f.count; ++i) {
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
  return true;
}

PanelConfig parse_panel_config(const Document& doc, const std::string& file_name) {
  Reading r{.file = file_name};
  if (holds_binary(doc)) {
    r.config.errors.push_back(file_name + ":0: not a panel layout: the file holds binary data (NUL bytes)");
    return std::move(r.config);
  }
  for (const Line& line : doc.lines()) {
    ++r.line_no;
    read_line(r, line);
  }
  finish(r);
  return std::move(r.config);
}

PanelConfig parse_panel_config(std::string_view text, const std::string& file_name) {
  return parse_panel_config(Document::parse(text), file_name);
}

const PanelWindow* find_window(const PanelConfig& config, const std::string& choice) {
  const std::string_view wanted = text::trim(choice);
  std::string key = text::ascii_lower(wanted);
  if (key.rfind(kWindowSectionPrefix, 0) == 0) key = key.substr(kWindowSectionPrefix.size());
  const bool numeric = !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
  for (const PanelWindow& w : config.windows) {
    if (numeric && key.size() <= 4 && w.number == std::atoi(key.c_str())) return &w;
    if (!w.ident.empty() && text::iequals(w.ident, wanted)) return &w;
  }
  return nullptr;
}

}  // namespace layout
