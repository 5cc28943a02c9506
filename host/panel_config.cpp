#include "host/panel_config.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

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

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) parts.push_back(trim(part));
  if (!s.empty() && s.back() == sep) parts.push_back("");
  return parts;
}

bool parse_int(const std::string& s, int* out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && ptr == end;
}

bool is_gauge_key(const std::string& key) {
  if (key.size() <= 5 || key.compare(0, 5, "gauge") != 0) return false;
  for (size_t i = 5; i < key.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(key[i]))) return false;
  return true;
}

bool is_window_section(const std::string& section) {
  return section.size() > 6 && section.compare(0, 6, "window") == 0 &&
         std::isdigit(static_cast<unsigned char>(section[6]));
}

}  // namespace

PanelConfig parse_panel_config(const std::string& text, const std::string& file_name) {
  PanelConfig config;
  PanelWindow* window = nullptr;
  std::istringstream in(text);
  std::string raw;
  int line_no = 0;
  auto error = [&](const std::string& message) {
    config.errors.push_back(file_name + ":" + std::to_string(line_no) + ": " + message);
  };
  while (std::getline(in, raw)) {
    ++line_no;
    std::string line = raw;
    if (size_t c = line.find("//"); c != std::string::npos) line.erase(c);
    if (size_t c = line.find(';'); c != std::string::npos) line.erase(c);
    line = trim(line);
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.back() != ']') {
        error("section header without its closing ']'; the lines after it stay in the section before");
        continue;
      }
      std::string name = trim(line.substr(1, line.size() - 2));
      if (is_window_section(lower(name))) {
        config.windows.push_back(PanelWindow{.name = name});
        window = &config.windows.back();
      } else {
        window = nullptr;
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
    if (window == nullptr) continue;  // other sections: not the host's concern
    if (key == "size_mm") {
      auto parts = split(value, ',');
      int w = 0, h = 0;
      if (parts.empty() || parts.size() > 2 || !parse_int(parts[0], &w) || w <= 0 ||
          (parts.size() == 2 && (!parse_int(parts[1], &h) || h <= 0))) {
        error("size_mm wants a width and an optional height in pixels, got \"" + value + "\"");
        continue;
      }
      window->width = w;
      window->height = h;
    } else if (key == "visible") {
      window->visible = value != "0";
    } else if (is_gauge_key(key)) {
      auto parts = split(value, ',');
      size_t bang = parts.empty() ? std::string::npos : parts[0].find('!');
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
      bool ok = parse_int(parts[1], &g.x) && parse_int(parts[2], &g.y);
      if (ok && parts.size() >= 4) ok = parse_int(parts[3], &g.width) && g.width > 0;
      if (ok && parts.size() == 5) ok = parse_int(parts[4], &g.height) && g.height > 0;
      if (!ok) {
        error("gauge position and size must be whole numbers (sizes above 0), got \"" + value + "\"");
        continue;
      }
      window->gauges.push_back(g);
    }
    // position, ident, file, background_color and the like are accepted as is.
  }
  return config;
}

PanelConfig load_panel_config(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    PanelConfig config;
    config.errors.push_back(path + ":0: cannot read the panel layout");
    return config;
  }
  std::stringstream text;
  text << in.rdbuf();
  return parse_panel_config(text.str(), path);
}

}  // namespace host
