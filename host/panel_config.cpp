/*
 * Reads a panel layout, a text of [section] headers and key=value lines, into a PanelConfig, and
 * finds a window in the result. load_panel_config() fetches the bytes and hands them to
 * parse_panel_config(), which goes through them line by line; a window header selects the window
 * that the following keys fill. A faulty line is reported in config.errors with file and line and
 * then skipped, so the rest of the layout still loads. Sections and keys are compared in lower
 * case, and the first of two equal ones wins.
 */
#include "host/panel_config.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <sstream>
#include <string_view>

#include "host/input_file.h"

namespace host {

namespace {

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// getline yields no part after a final separator, so that one is added by hand: "5," gives "5" and
// "", which lets callers reject the missing number, while an empty string gives no parts.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) parts.push_back(trim(part));
  if (!s.empty() && s.back() == sep) parts.push_back("");
  return parts;
}

// Expects a key already in lower case: "gauge00" passes, while "gauge" alone and "gauge1x" do not.
bool is_gauge_key(const std::string& key) {
  if (key.size() <= 5 || key.compare(0, 5, "gauge") != 0) return false;
  for (size_t i = 5; i < key.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(key[i]))) return false;
  return true;
}

// A whole number within [low, high]; one out of range says so in `why` as
// "NAME VALUE is outside LOW..HIGH".
bool parse_bounded(const std::string& s, int low, int high, const char* name, int* out, std::string* why) {
  long long value = 0;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, value);
  // The whole string must be the number, so "12px" fails. `why` stays empty here, as it does for a
  // value too large for long long; callers use that to tell a malformed number from one out of
  // range.
  if (s.empty() || ec != std::errc() || ptr != end) return false;
  if (value < low || value > high) {
    *why = std::string(name) + " " + s + " is outside " + std::to_string(low) + ".." + std::to_string(high);
    return false;
  }
  *out = static_cast<int>(value);
  return true;
}

bool is_window_section(const std::string& section) {
  return section.size() > 6 && section.compare(0, 6, "window") == 0 &&
         std::isdigit(static_cast<unsigned char>(section[6]));
}

}  // namespace

PanelConfig parse_panel_config(const std::string& text, const std::string& file_name) {
  PanelConfig config;
  int gauges_in_panel = 0;
  // The first line of each section and of each key in the section being
  // read, in lower case, for the duplicates; and what the limits left out.
  std::map<std::string, int> sections;
  std::map<std::string, int> keys;
  bool in_duplicate = false;
  struct Overflow {
    // An index rather than a pointer, because config.errors may move its strings as more messages
    // are added.
    size_t error = 0;  // the message to complete with the count
    int count = 0;
    std::string limit;
  };
  std::deque<Overflow> overflows;  // keeps its elements in place as it grows
  // Each is null until its limit is first passed, then points to the entry that counts what is
  // left out. The window's is reset for every new window, so each overfull window gets its own
  // message.
  Overflow* window_overflow = nullptr;
  Overflow* panel_overflow = nullptr;
  Overflow* windows_overflow = nullptr;
  // Panel files saved on Windows often start with a UTF-8 byte order mark.
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // Left in place, the mark would stand before the first '[' and that header would not be
  // recognised.
  const std::string_view body =
      std::string_view(text).substr(std::string_view(text).substr(0, kBom.size()) == kBom ? kBom.size() : 0);
  if (body.find('\0') != std::string_view::npos) {
    config.errors.push_back(file_name + ":0: not a panel layout: the file holds binary data (NUL bytes)");
    return config;
  }
  // Points into config.windows, whose elements may move when a window is added; it is therefore
  // set again right after each push_back.
  PanelWindow* window = nullptr;
  std::istringstream in{std::string(body)};
  std::string raw;
  int line_no = 0;
  auto error = [&](const std::string& message) {
    config.errors.push_back(file_name + ":" + std::to_string(line_no) + ": " + message);
  };
  while (std::getline(in, raw)) {
    ++line_no;
    std::string line = raw;
    // Comments are cut before anything is interpreted, so neither "//" nor ';' can be part of a
    // value.
    if (size_t c = line.find("//"); c != std::string::npos) line.erase(c);
    if (size_t c = line.find(';'); c != std::string::npos) line.erase(c);
    line = trim(line);
    if (line.empty()) continue;
    if (line.front() == '[') {
      // This also turns away a lone '[', so a line that gets past it has at least two characters
      // and size() - 2 below cannot wrap.
      if (line.back() != ']') {
        error("section header without its closing ']'; the lines after it stay in the section before");
        continue;
      }
      std::string name = trim(line.substr(1, line.size() - 2));
      // Reset before the duplicate check, so that the lines of a repeated or non-window section
      // cannot land in the window before it.
      keys.clear();
      window = nullptr;
      in_duplicate = false;
      if (auto [first, added] = sections.emplace(lower(name), line_no); !added) {
        error("[" + name + "] again (first at line " + std::to_string(first->second) +
              "): the simulator reads only the first; this section is left out");
        in_duplicate = true;
        continue;
      }
      if (is_window_section(lower(name))) {
        // The first window past the limit creates the message and later ones only raise its count.
        if (static_cast<int>(config.windows.size()) == kMaxWindows) {
          if (windows_overflow == nullptr) {
            error("more than " + std::to_string(kMaxWindows) + " [WindowNN] sections");
            overflows.push_back({config.errors.size() - 1, 0, "windows a layout may hold"});
            windows_overflow = &overflows.back();
          }
          ++windows_overflow->count;
          in_duplicate = true;  // its lines are left out with it
          continue;
        }
        // The number is read from the seventh character on, just after "window": [Window02] gets
        // number 2.
        config.windows.push_back(PanelWindow{.name = name, .number = std::atoi(name.c_str() + 6)});
        window = &config.windows.back();
        window_overflow = nullptr;
      }
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      error("expected key=value, got \"" + line + "\"");
      continue;
    }
    const std::string key = lower(trim(line.substr(0, eq)));
    const std::string value = trim(line.substr(eq + 1));
    if (window == nullptr || in_duplicate) continue;  // other sections: not the host's concern
    // The key is claimed before its value is checked, so a malformed first line still causes a
    // later line with the same key to be left out.
    if (auto [first, added] = keys.emplace(key, line_no); !added) {
      error(trim(line.substr(0, eq)) + "= again in [" + window->name + "] (first at line " +
            std::to_string(first->second) + "): the simulator reads only the first; this line is left out");
      continue;
    }
    std::string why;
    // Width and height go through locals, so a bad line leaves the window's size untouched. With a
    // width alone, the height is set to 0.
    if (key == "size_mm") {
      auto parts = split(value, ',');
      int w = 0, h = 0;
      if (parts.empty() || parts.size() > 2 || !parse_bounded(parts[0], 1, kMaxPanelPx, "width", &w, &why) ||
          (parts.size() == 2 && !parse_bounded(parts[1], 1, kMaxPanelPx, "height", &h, &why))) {
        error(why.empty() ? "size_mm wants a width and an optional height in pixels, got \"" + value + "\""
                          : "size_mm: " + why + " pixels");
        continue;
      }
      window->width = w;
      window->height = h;
    } else if (key == "visible") {
      // Anything but exactly "0" counts as visible, an empty value included.
      window->visible = value != "0";
    } else if (key == "ident") {
      window->ident = value;
    } else if (key == "file") {
      window->background = value;
    } else if (is_gauge_key(key)) {
      auto parts = split(value, ',');
      size_t bang = parts.empty() ? std::string::npos : parts[0].find('!');
      // Both names must be present: "!Gauge" and "Module!" are refused, as is a value without '!'.
      if (bang == std::string::npos || bang == 0 || bang + 1 == parts[0].size()) {
        error("gauge line wants Module!Gauge, x, y[, width[, height]], got \"" + value + "\"");
        continue;
      }
      if (parts.size() < 3 || parts.size() > 5) {
        error("gauge line wants Module!Gauge, x, y[, width[, height]], got \"" + value + "\"");
        continue;
      }
      GaugePlacement g{.module = trim(parts[0].substr(0, bang)),
                       .gauge = trim(parts[0].substr(bang + 1)),
                       .file = file_name,
                       .line = line_no};
      // The checks stop at the first failure, so `why` describes that one alone. Positions may be
      // negative, which lets a gauge begin left of or above the window's corner.
      bool ok = parse_bounded(parts[1], -kMaxPanelPx, kMaxPanelPx, "x", &g.x, &why) &&
                parse_bounded(parts[2], -kMaxPanelPx, kMaxPanelPx, "y", &g.y, &why);
      // A size that is left out keeps the default of GaugePlacement; one that is written must be
      // at least 1.
      if (ok && parts.size() >= 4) ok = parse_bounded(parts[3], 1, kMaxPanelPx, "width", &g.width, &why);
      if (ok && parts.size() == 5) ok = parse_bounded(parts[4], 1, kMaxPanelPx, "height", &g.height, &why);
      if (!ok) {
        error(why.empty() ? "gauge position and size must be whole numbers (sizes above 0), got \"" + value + "\""
                          : "gauge " + why + " pixels");
        continue;
      }
      // Tested after the line has been validated, so malformed lines are not counted as left out.
      // When both limits are reached, the line is charged to the window's.
      if (static_cast<int>(window->gauges.size()) == kMaxGaugesPerWindow || gauges_in_panel == kMaxGaugesPerPanel) {
        const bool window_full = static_cast<int>(window->gauges.size()) == kMaxGaugesPerWindow;
        // A reference to the pointer itself, so the assignment below is remembered for the next
        // line past the same limit.
        Overflow*& overflow = window_full ? window_overflow : panel_overflow;
        if (overflow == nullptr) {
          error(window_full
                    ? "[" + window->name + "] places more than " + std::to_string(kMaxGaugesPerWindow) + " gauges"
                    : "the layout places more than " + std::to_string(kMaxGaugesPerPanel) + " gauges");
          overflows.push_back(
              {config.errors.size() - 1, 0, window_full ? "gauges a window may place" : "gauges a layout may place"});
          overflow = &overflows.back();
        }
        ++overflow->count;
        continue;
      }
      window->gauges.push_back(g);
      ++gauges_in_panel;
    }
    // position, ident, file, background_color and the like are accepted as is.
  }
  // The totals are known only once all lines are read. Three gauges too many in one window give a
  // single message, at the line of the first, ending in "3 left out from here on, past the gauges
  // a window may place".
  for (const Overflow& o : overflows)
    config.errors[o.error] += ": " + std::to_string(o.count) + " left out from here on, past the " + o.limit;
  if (config.windows.empty()) {
    config.errors.push_back(file_name + ":0: no [WindowNN] section: the file lays out no panel window");
  }
  return config;
}

PanelConfig load_panel_config(const std::string& path) {
  PanelConfig config;
  auto fail = [&](const std::string& why) {
    config.errors.push_back(path + ":0: cannot read the panel layout: " + why);
    return config;
  };
  std::vector<uint8_t> bytes;
  std::string why;
  if (!read_input_file(path, kMaxLayoutBytes, false, &bytes, &why)) return fail(why);
  PanelConfig parsed = parse_panel_config(std::string(bytes.begin(), bytes.end()), path);
  // The folder is set only here; a layout parsed directly from text keeps the default one.
  parsed.folder = text_of(path_of(path).parent_path());
  return parsed;
}

// Returns the first window in file order that matches by number or ident, or nullptr. "Window02",
// "02" and "2" all select number 2. The pointer refers into `config` and is good only while its
// windows stay unchanged.
const PanelWindow* find_window(const PanelConfig& config, const std::string& choice) {
  std::string key = lower(trim(choice));
  if (key.rfind("window", 0) == 0) key = key.substr(6);
  const bool numeric = !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
  for (const PanelWindow& w : config.windows) {
    // The limit of four digits keeps atoi within int; a longer run of digits can still match an
    // ident.
    if (numeric && key.size() <= 4 && w.number == std::atoi(key.c_str())) return &w;
    // The ident is compared with the whole choice, "window" prefix included. Windows without an
    // ident are passed over, so an empty choice matches nothing.
    if (!w.ident.empty() && lower(w.ident) == lower(trim(choice))) return &w;
  }
  return nullptr;
}

}  // namespace host
