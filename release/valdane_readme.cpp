// valdane-readme: writes the readme.txt of the release archive from its
// template. What the build already knows is filled in, so the text cannot
// drift from what ships: the version (the project's), every gauge of each
// module with its design size (its face bitmap, as the panel host loads it),
// and the size_mm= and gaugeNN= lines of each window of the sample panel.
// The readme is for Windows users: plain ASCII, CR LF line ends.
//
//   valdane-readme --template FILE --panel FILE --modules DIR --out FILE
//   valdane-readme --version
//
// Template fields: @VERSION@ anywhere; @GAUGES@, @WINDOWS@ and @KEYS@ (the
// viewer's keys, from its key table) alone on a line, replaced by blocks
// indented as that line is.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/panel.h"
#include "previewer/keys.h"
#include "text/ascii.h"
#include "valdane_version.h"

namespace {

// What each gauge shows, in a simmer's words; the modules' gauge tables
// decide which gauges there are, and a gauge missing here is an error.
const std::map<std::string, std::string> kWhatItShows = {
    {"Accelerometer", "accelerometer, -5 to 10 g"},
    {"Attitude", "artificial horizon with bank pointer"},
    {"Altimeter", "altimeter, millibar setting knob"},
    {"Airspeed", "airspeed indicator, 0 to 500 knots"},
    {"Ammeter", "ammeter, -50 to 130 A"},
    {"Clock", "clock; its knob sets the time"},
    {"Compass", "heading card"},
    {"Fuel_Quantity", "fuel contents, two tanks"},
    {"Fuel_Quantity2", "fuel contents, press-to-read button"},
    {"Fuel_Pressure_Warning", "fuel pressure warning lamp"},
    {"Gear_Indicator", "undercarriage lamps; click: night blind"},
    {"Generator_Warning", "generator warning lamp"},
    {"Magneto_Switch", "the two magneto switches"},
    {"Starter_Switch", "starter button under its cover"},
    {"Start_Isolate", "start isolate lamp"},
    {"Trim_Indicator", "elevator trim indicator"},
    {"Timer", "stopwatch: start/stop and reset"},
    {"Turn", "turn and slip indicator"},
    {"Tachometer", "engine speed, thousands and hundreds"},
    {"Boost", "boost, -5 to 24 psi"},
    {"Oil_Temperature", "oil temperature, 0 to 120 C"},
    {"Oil_Pressure", "oil pressure, 0 to 120 psi"},
    {"Radiator_Temperature", "radiator temperature, 40 to 140 C"},
    {"Voltmeter", "voltmeter, 0 to 40 V"},
    {"VSI", "vertical speed indicator"},
    {"Throttle", "mixture, propeller and throttle levers"},
    {"WEP_Gauge", "the two WEP indicators"},
    {"TailGear_Lamp", "tail wheel lamp"},
    {"Pitch_Trim", "pitch trim, NOSE UP to NOSE DOWN"},
    {"Fuel_Level", "fuel contents, 0 to 115 US gallons"},
};

int fail(const std::string& message) {
  std::fprintf(stderr, "valdane-readme: %s\n", message.c_str());
  return 1;
}

bool read_text(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The lines a simmer copies from each window of the sample panel: the section
// header, size_mm= and the gaugeNN= lines, as the file writes them.
std::vector<std::string> window_lines(const std::string& panel_text) {
  std::vector<std::string> out;
  bool in_window = false;
  for (std::string line : lines_of(panel_text)) {
    if (size_t c = line.find("//"); c != std::string::npos) line.erase(c);
    line = std::string(text::trim(line));
    if (line.empty()) continue;
    if (line.front() == '[') {
      const std::string section = text::ascii_lower(line);
      in_window = section.size() == 10 && section.starts_with("[window") && section != "[window titles]";
      if (in_window) out.push_back((out.empty() ? "" : "\n") + line);
      continue;
    }
    const std::string key = text::ascii_lower(text::trim(std::string_view(line).substr(0, line.find('='))));
    if (in_window && (key == "size_mm" || (key.starts_with("gauge") && key.size() > 5))) out.push_back(line);
  }
  return out;
}

struct GaugeRow {
  std::string name;
  int width = 0, height = 0;  // 0: the module carries no face for it
};

struct ModuleRows {
  std::string module;
  std::vector<GaugeRow> gauges;
};

// Every gauge of every module the panel names, in gauge-table order, sized
// from the placements: the host measures a placed gauge by its face bitmap.
bool gauge_rows(const host::Panel& panel, std::vector<ModuleRows>* rows, std::string* error) {
  for (const host::PlacedGauge& p : panel.placements()) {
    bool known = false;
    for (const ModuleRows& m : *rows) known = known || m.module == p.module->name();
    if (known) continue;
    ModuleRows m{.module = p.module->name()};
    for (GaugeHeader* const* g = p.module->gauges(); *g; ++g) {
      GaugeRow row{.name = (*g)->name};
      const host::PlacedGauge* placed = panel.find_placement(m.module + "!" + row.name);
      if (!placed) {
        *error = "the sample panel leaves out " + m.module + "!" + row.name;
        return false;
      }
      if (!placed->elements.empty() && placed->elements[0].bitmap) {
        row.width = placed->design_w;
        row.height = placed->design_h;
      }
      m.gauges.push_back(row);
    }
    rows->push_back(m);
  }
  return true;
}

std::vector<std::string> gauge_table(const std::vector<ModuleRows>& rows) {
  std::vector<std::string> out;
  bool faceless = false;
  for (const ModuleRows& m : rows) {
    if (!out.empty()) out.push_back("");
    out.push_back(m.module + " (" + m.module + ".gau), " + std::to_string(m.gauges.size()) + " gauges:");
    out.push_back("");
    char line[160];
    std::snprintf(line, sizeof line, "  %-22s %-10s %s", "Gauge", "Size", "What it shows");
    out.push_back(line);
    for (const GaugeRow& g : m.gauges) {
      const std::string size =
          g.width ? std::to_string(g.width) + " x " + std::to_string(g.height) : std::string("(*)");
      faceless = faceless || !g.width;
      std::snprintf(line, sizeof line, "  %-22s %-10s %s", g.name.c_str(), size.c_str(),
                    kWhatItShows.at(g.name).c_str());
      out.push_back(line);
    }
  }
  if (faceless) {
    out.push_back("");
    out.push_back("(*) The gauge file does not hold this gauge's face: give the gauge a");
    out.push_back("    width and height on its gaugeNN= line, as the sample panel does.");
  }
  return out;
}

void replace_all(std::string* s, const std::string& from, const std::string& to) {
  for (size_t at = s->find(from); at != std::string::npos; at = s->find(from, at + to.size()))
    s->replace(at, from.size(), to);
}

}  // namespace

// The viewer's key list in the readme's 78 columns, indented by two: the key
// table's groups as its help writes them, a longer line (a mouse binding's
// help) broken at a space and carried on under its text.
constexpr size_t kKeyHelpWidth = 74;

std::vector<std::string> key_lines() {
  std::vector<std::string> out;
  for (std::string line : lines_of(preview::key_help_text(kKeyHelpWidth))) {
    const size_t label = line.find(": ");
    const std::string carry(label == std::string::npos || label + 2 >= kKeyHelpWidth / 2 ? 4 : label + 2, ' ');
    while (line.size() > kKeyHelpWidth) {
      const size_t space = line.rfind(' ', kKeyHelpWidth);
      if (space == std::string::npos || space <= carry.size()) break;
      out.push_back(line.substr(0, space));
      line = carry + line.substr(space + 1);
    }
    out.push_back(line);
  }
  return out;
}

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--version") {
      std::printf("%s\n", VALDANE_VERSION_STRING);
      return 0;
    }
    if (!a.starts_with("--") || i + 1 >= argc)
      return fail("usage: valdane-readme --template F --panel F --modules D --out F");
    options[a.substr(2)] = argv[++i];
  }
  for (const char* needed : {"template", "panel", "modules", "out"})
    if (!options.count(needed)) return fail(std::string("--") + needed + " is needed");

  std::string template_text, panel_text;
  if (!read_text(options["template"], &template_text)) return fail("cannot read " + options["template"]);
  if (!read_text(options["panel"], &panel_text)) return fail("cannot read " + options["panel"]);

  // The sample panel must load as it ships: every module and gauge found.
  sim::SimVars vars;
  host::Panel panel({options["modules"]}, vars);
  panel.load(layout::parse_panel_config(panel_text, options["panel"]));
  panel.set_up();
  if (!panel.messages().empty()) return fail(panel.messages().front());
  std::vector<ModuleRows> rows;
  std::string error;
  if (!gauge_rows(panel, &rows, &error)) return fail(error);
  for (const ModuleRows& m : rows)
    for (const GaugeRow& g : m.gauges)
      if (!kWhatItShows.count(g.name)) return fail("no description of " + m.module + "!" + g.name);

  const std::map<std::string, std::vector<std::string>> blocks = {
      {"@GAUGES@", gauge_table(rows)},
      {"@WINDOWS@", window_lines(panel_text)},
      {"@KEYS@", key_lines()},
  };
  std::string out;
  for (std::string line : lines_of(template_text)) {
    const std::string field(text::trim(line));
    if (auto block = blocks.find(field); block != blocks.end()) {
      const std::string indent = line.substr(0, line.find('@'));
      for (const std::string& entry : block->second) {
        if (entry.empty()) out += "\r\n";
        std::istringstream parts(entry);  // a window's block starts with a blank line
        for (std::string part; std::getline(parts, part);) out += (part.empty() ? "" : indent + part) + "\r\n";
      }
      continue;
    }
    replace_all(&line, "@VERSION@", VALDANE_VERSION_STRING);
    out += line + "\r\n";
  }
  for (size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 0x80 || (c < 0x20 && c != '\r' && c != '\n'))
      return fail("the readme would hold a byte that is not plain ASCII text at offset " + std::to_string(i));
  }
  if (out.find('@') != std::string::npos) return fail("a template field is left in the readme");

  std::ofstream file(options["out"], std::ios::binary);
  file << out;
  if (!file.flush()) return fail("cannot write " + options["out"]);
  return 0;
}
