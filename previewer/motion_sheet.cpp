// valdane-motion-sheet: every gauge of the sample panel drawn by the panel
// host at five readings across its range (lower end, quarter, middle, three
// quarters, upper end), and the artificial horizon at banks and pitches both
// ways, as one PNG. Art that looks right at rest can still leave its scale,
// show past its end or let the wrong thing through its mask once it moves.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/record_walk.h"
#include "frame/tokens.h"
#include "gauges/fuel_electrical_trim.h"
#include "host/panel.h"
#include "host/placeholders.h"
#include "host/token_names.h"
#include "output/png_writer.h"
#include "previewer/preview.h"

namespace {

constexpr int kCell = 140, kLabelW = 172, kTitleH = 28, kColumns = 5;
constexpr int kBlockW = kLabelW + kColumns * kCell;

// Each token's span in host units: the values that bring the gauges that
// read it from one end of their scale to the other (the token table's).
struct Span {
  uint32_t token;
  double lower, upper;
};
// Spans of one gauge: where two gauges read one token on different scales,
// and the tokens that a gauge reads through records of its own rather than
// through its elements' variables.
struct GaugeSpan {
  const char* gauge;
  Span span;
};
constexpr GaugeSpan kGaugeSpans[] = {
    {"Voltmeter", {TOKEN_ELECTRICAL, -24 * kElectricalUnitsPerVolt, 16 * kElectricalUnitsPerVolt}},
    {"Fuel_Quantity", {TOKEN_FUEL_TANK_1, 0, kFuelLeftNeedleMaxGal / kImperialPerUsGallon}},
    {"Gear_Indicator", {TOKEN_GEAR_LEG_333, 0, kLeverFull}},
    {"Gear_Indicator", {TOKEN_GEAR_LEG_334, 0, kLeverFull}},
    {"Start_Isolate", {TOKEN_ENGINE_RUNNING, 0, 1}},
    {"Starter_Switch", {TOKEN_ENGINE_RUNNING, 0, 1}},
    {"Fuel_Pressure_Warning", {TOKEN_ENGINE_RUNNING, 0, 1}},
    {"Fuel_Pressure_Warning", {TOKEN_FUEL_PRESSURE, 0, 2000}},
    {"Generator_Warning", {TOKEN_ELECTRICAL, -50 * kElectricalUnitsPerAmp, 130 * kElectricalUnitsPerAmp}},
    {"Generator_Warning", {TOKEN_GENERATOR_WARNING, 0, 1}},
};

// The attitude indicator at banks and pitches both ways: (bank, pitch).
struct AttitudeRow {
  const char* label;
  std::pair<double, double> at[kColumns];
};
constexpr AttitudeRow kAttitudeRows[] = {
    {"bank", {{-60, 0}, {-30, 0}, {0, 0}, {30, 0}, {60, 0}}},
    {"pitch", {{0, -20}, {0, -10}, {0, 0}, {0, 10}, {0, 20}}},
    {"bank and pitch", {{-30, -10}, {-30, 10}, {45, 15}, {30, -10}, {30, 10}}},
};

std::vector<uint32_t> tokens_of(const host::PlacedGauge& p, const std::string& gauge) {
  std::set<uint32_t> tokens;
  for (const GaugeSpan& g : kGaugeSpans)
    if (gauge == g.gauge) tokens.insert(g.span.token);
  for (const host::ElementSlot& s : p.elements)
    for_each_var(s.element, [&](const HostVar& v) {
      if (v.token != TOKEN_NONE) tokens.insert(v.token);
    });
  return {tokens.begin(), tokens.end()};
}

Span span_of(const std::string& gauge, uint32_t token) {
  for (const GaugeSpan& g : kGaugeSpans)
    if (gauge == g.gauge && g.span.token == token) return g.span;
  if (const TokenEntry* n = token_entry(token)) return {token, n->raw_lower, n->raw_upper};
  return {token, 0, 0};
}

void text(const render::Target& t, double x, double y, double size, const std::string& s) {
  host::draw_label(t, {}, render::FontFace::Bold, x, y, size, {0.85, 0.85, 0.8}, s);
}

// One gauge alone on its own panel, reading variables the sheet sets.
struct OneGauge {
  explicit OneGauge(const std::string& module_dir) : panel({module_dir}, vars) {}
  sim::SimVars vars;
  host::Panel panel;
};

std::unique_ptr<OneGauge> host_for(const layout::GaugePlacement& g, const std::string& module_dir) {
  const std::string cfg = "[Window00]\ngauge00=" + g.module + "!" + g.gauge + ", 0, 0\n";
  auto one = std::make_unique<OneGauge>(module_dir);
  one->panel.load(layout::parse_panel_config(cfg, "<motion sheet>"));
  one->panel.set_up();
  for (const std::string& m : one->panel.messages()) std::fprintf(stderr, "valdane-motion-sheet: %s\n", m.c_str());
  return one;
}

// Sets the tokens, lets every needle reach its place, draws the gauge fitted
// into the cell at (x, y).
void draw_cell(const render::Target& t, OneGauge& one, const std::vector<std::pair<uint32_t, double>>& values, double x,
               double y) {
  host::Panel& panel = one.panel;
  for (int i = 0; i < 400; ++i) {
    for (const auto& [token, value] : values) one.vars.set(token, value);
    panel.update_gauges();
  }
  const host::PlacedGauge& p = panel.placements().front();
  const double w = std::max(1.0, p.width), h = std::max(1.0, p.height);
  const double k = (kCell - 10) / std::max(w, h);
  panel.draw(t, render::Affine::translation(x + (kCell - w * k) / 2, y + (kCell - h * k) / 2).scaled(k, k));
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, module_dir = VALDANE_MODULE_DIR;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--out") {
      out = argv[i + 1];
    } else if (a == "--modules") {
      module_dir = argv[i + 1];
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: valdane-motion-sheet --out FILE.png [--modules DIR]\n");
    return 2;
  }
  const layout::PanelConfig sample =
      layout::parse_panel_config(preview::embedded_panel_config(), "<built-in panel.cfg>");
  std::vector<layout::GaugePlacement> gauges;
  for (const layout::PanelWindow& w : sample.windows) gauges.insert(gauges.end(), w.gauges.begin(), w.gauges.end());
  const int rows = static_cast<int>(gauges.size() + std::size(kAttitudeRows));
  const int per_block = (rows + 1) / 2;
  render::Surface surface(2 * kBlockW, kTitleH + per_block * kCell);
  const render::Target sheet = surface.target();
  render::clear(sheet, preview::kPanelPaint);
  const char* titles[kColumns] = {"lower end", "quarter", "middle", "three quarters", "upper end"};
  for (int b = 0; b < 2; ++b)
    for (int c = 0; c < kColumns; ++c) text(sheet, b * kBlockW + kLabelW + c * kCell + 8, 19, 12, titles[c]);

  int row = 0;
  auto cell_origin = [&](int r, int c) {
    return std::pair<double, double>{(r / per_block) * kBlockW + kLabelW + c * kCell,
                                     kTitleH + (r % per_block) * kCell};
  };
  for (const layout::GaugePlacement& g : gauges) {
    auto one = host_for(g, module_dir);
    if (one->panel.placements().empty()) continue;
    const std::vector<uint32_t> tokens = tokens_of(one->panel.placements().front(), g.gauge);
    const auto [lx, ly] = cell_origin(row, 0);
    text(sheet, lx - kLabelW + 8, ly + kCell / 2.0, 12, g.gauge);
    for (int c = 0; c < kColumns; ++c) {
      std::vector<std::pair<uint32_t, double>> values;
      for (uint32_t t : tokens) {
        const Span s = span_of(g.gauge, t);
        values.emplace_back(t, s.lower + (s.upper - s.lower) * c / (kColumns - 1));
      }
      const auto [x, y] = cell_origin(row, c);
      draw_cell(sheet, *one, values, x, y);
    }
    ++row;
    if (g.gauge != "Attitude") continue;
    for (const AttitudeRow& a : kAttitudeRows) {
      const auto [ax, ay] = cell_origin(row, 0);
      text(sheet, ax - kLabelW + 8, ay + kCell / 2.0, 12, "Attitude,");
      text(sheet, ax - kLabelW + 8, ay + kCell / 2.0 + 16, 12, a.label);
      for (int c = 0; c < kColumns; ++c) {
        const auto [bank, pitch] = a.at[c];
        const auto [x, y] = cell_origin(row, c);
        draw_cell(sheet, *one, {{TOKEN_BANK, bank}, {TOKEN_PITCH, pitch}}, x, y);
        text(sheet, x + 6, y + kCell - 4, 9,
             "bank " + std::to_string(int(bank)) + ", pitch " + std::to_string(int(pitch)));
      }
      ++row;
    }
  }
  std::string error;
  if (!output::write_png(out, surface.view(), &error)) {
    std::fprintf(stderr, "valdane-motion-sheet: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
