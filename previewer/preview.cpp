/*
 * Turns a Setup into a layout, the layout into a running cockpit, and the cockpit's panel into
 * pixels. make_cockpit and later rebuilds share rebuild_panel, so a first load and a reload take
 * the same steps. The scale passes through drawn_size for both checking and drawing, and
 * image_too_big should accept that size before a surface is made from it. The rest finds the
 * folders searched for modules and words the warnings and refusals, where an empty string means no
 * objection.
 */
#include "previewer/preview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "host/input_file.h"
#include "host/layout_file.h"
#include "host/overlay.h"
#include "previewer/embedded_panel.h"
#include "text/ascii.h"

namespace preview {

const char* embedded_panel_config() { return kEmbeddedPanelConfig; }

// A lone gauge wins over panel_path, and panel_path over the built-in layout. The gauge text is
// cut at its first '!', so "Fuel!Left!2" gives module "Fuel" and gauge "Left!2".
layout::PanelConfig layout_of(const Setup& setup) {
  if (!setup.gauge.empty()) {
    // Not a file: its messages name the option, with no line number.
    const size_t bang = setup.gauge.find('!');
    const layout::GaugePlacement alone{
        .module = setup.gauge.substr(0, bang), .gauge = setup.gauge.substr(bang + 1), .file = "--gauge " + setup.gauge};
    return {.windows = {layout::PanelWindow{.name = "Window00", .gauges = {alone}}}};
  }
  return setup.panel_path.empty() ? layout::parse_panel_config(embedded_panel_config(), "<built-in panel.cfg>")
                                  : host::load_panel_config(setup.panel_path);
}

void rebuild_panel(host::Cockpit& cockpit, const layout::PanelConfig& config, const std::string& window) {
  cockpit.input.mouse_up();  // a held area belongs to the old modules
  host::Panel& panel = cockpit.panel;
  panel.clear();
  panel.load(config, window);
  panel.set_up();
  // Drawn at the moment it was rebuilt, not before its first update.
  if (cockpit.sim.time_s() > 0.0) panel.update_gauges();
  // Messages and notes stay apart because a --strict run counts messages() as failures, while
  // notes are only printed.
  for (const std::string& m : panel.messages()) std::fprintf(stderr, "valdane-preview: %s\n", m.c_str());
  for (const std::string& m : panel.notes()) std::fprintf(stderr, "valdane-preview: note: %s\n", m.c_str());
}

std::unique_ptr<host::Cockpit> make_cockpit(const Setup& setup, const layout::PanelConfig& config) {
  auto cockpit = std::make_unique<host::Cockpit>(setup.module_dirs);
  cockpit->sim.scenario_enabled = setup.scenario;
  // Held values and failures go in before the panel is loaded, so the gauges are set up with them
  // already in place.
  for (const host::TokenSetting& s : setup.settings) cockpit->aircraft.vars.hold(s.token, s.value);
  for (uint32_t key : setup.failures) cockpit->panel.set_failure(key, true);
  rebuild_panel(*cockpit, config, setup.panel_window);
  return cockpit;
}

render::Surface render(host::Panel& panel, double scale) {
  const ImageSize size = drawn_size(panel, scale);
  // A side can round to 0, as 40 units at scale 0.01 do (0.4); the surface still gets at least one
  // pixel each way.
  render::Surface surface(std::max(size.width, 1), std::max(size.height, 1));
  render_into(surface.view(), panel, scale);
  return surface;
}

void render_into(const render::PixelView& pixels, host::Panel& panel, double scale, View view) {
  const render::Target t{.pixels = pixels, .clip = pixels.bounds()};
  // Clearing first lets a caller reuse one surface for many frames without traces of the one
  // before.
  render::clear(t, kPanelPaint);
  const render::Affine m = render::Affine::scaling(scale, scale);
  // Set for day as well as night, since the panel is shared between calls and would otherwise keep
  // the lighting of the last frame.
  panel.set_lighting(view.night ? host::Lighting::Night : host::Lighting::Day);
  panel.draw(t, m);
  if (view.overlay) host::draw_overlay(t, m, panel);
}

std::vector<std::string> unread_settings(const host::Panel& panel, const std::vector<host::TokenSetting>& settings) {
  const std::vector<uint32_t> read = host::tokens_read(panel);
  std::vector<std::string> warnings;
  for (const host::TokenSetting& s : settings)
    if (std::find(read.begin(), read.end(), s.token) == read.end())
      warnings.push_back("--set " + host::token_label(s.token) + ": no placed gauge reads this token");
  return warnings;
}

std::string nothing_to_draw(const host::Panel& panel) {
  // A window draws what it has: its bitmap, its colour, any gauge that loads.
  if (panel.width() > 0 && panel.height() > 0 && panel.has_background()) return "";
  // Reached when the panel has no area or no background, so from here one gauge that was set up
  // decides.
  const auto& placed = panel.placements();
  if (placed.empty() || panel.width() <= 0 || panel.height() <= 0)
    return "no gauge in a visible window, no background: nothing to draw";
  for (const host::PlacedGauge& p : placed)
    if (p.set_up) return "";
  return "none of the layout's " + std::to_string(placed.size()) +
         " gauges could be loaded and no window has a background: nothing to draw";
}

ImageSize drawn_size(const host::Panel& panel, double scale) {
  // Each side is rounded on its own, halves away from zero: 1001 at scale 0.5 is 500.5 and gives
  // 501.
  return {static_cast<int>(std::lround(panel.width() * scale)), static_cast<int>(std::lround(panel.height() * scale))};
}

std::string image_too_big(ImageSize size, double scale) {
  // Both limits are needed: 16384 x 16384 passes on its sides but has four times the pixels
  // allowed, while 8192 x 8192 is exactly at the area limit.
  if (size.width >= 1 && size.height >= 1 && size.width <= kMaxImageSide && size.height <= kMaxImageSide &&
      static_cast<long long>(size.width) * size.height <= kMaxImagePixels)
    return "";
  char text[200];
  std::snprintf(text, sizeof text,
                "at scale %g the panel would be %d x %d pixels; an image is 1 to %d pixels a side and at most %lld "
                "million pixels",
                scale, size.width, size.height, kMaxImageSide, kMaxImagePixels / (1024 * 1024));
  return text;
}

void step_to(sim::Simulation& sim, double time_s) {
  sim.run_to(time_s);
  const double rest = time_s - sim.time_s();
  // The tolerance drops what floating-point subtraction leaves over, so a time that falls on a
  // whole frame gets no extra tiny step. A time already passed gives a negative rest and no step
  // either.
  if (rest > 1e-9) sim.advance(rest);
}

std::vector<std::string> module_search_folders(const std::vector<std::string>& given, const std::string& panel_path,
                                               const std::vector<std::string>& own) {
  std::vector<std::string> folders = given;
  if (!panel_path.empty()) {
    std::string forward = panel_path;
    // On POSIX a backslash is an ordinary character in a name, so parent_path() would not split at
    // it.
    std::replace(forward.begin(), forward.end(), '\\', '/');
    const std::filesystem::path folder = host::path_of(forward).parent_path();
    // A bare "panel.cfg" has an empty parent, which stands for the current folder.
    folders.push_back(folder.empty() ? "." : host::text_of(folder));
  }
  if (std::string gauges = simulator_gauges_folder(panel_path); !gauges.empty()) folders.push_back(gauges);
  folders.insert(folders.end(), own.begin(), own.end());
  // Each folder once, at its first place.
  std::vector<std::string> once;
  // Folders are compared as text, so "mods" and "./mods" both stay. Order is kept because an
  // earlier folder is searched first.
  for (const std::string& f : folders)
    if (std::find(once.begin(), once.end(), f) == once.end()) once.push_back(f);
  return once;
}

std::string module_search_help(const std::string& own) {
  return "repeatable;\nafter them the layout's own folder, then the simulator's Gauges folder for a layout\n"
         "in <sim>/Aircraft/<name>/panel/, " +
         own;
}

std::string simulator_gauges_folder(const std::string& panel_path) {
  if (panel_path.empty()) return "";
  std::string forward = panel_path;
  std::replace(forward.begin(), forward.end(), '\\', '/');
  // Made absolute so that a relative path such as "panel.cfg", given from inside the panel folder,
  // still has the parents examined below.
  const std::filesystem::path panel_folder = std::filesystem::absolute(host::path_of(forward)).parent_path();
  const std::filesystem::path aircraft_folder = panel_folder.parent_path();
  const std::filesystem::path aircraft_list = aircraft_folder.parent_path();
  // For /sim/Aircraft/X/panel/panel.cfg the folders are .../panel, .../X and /sim/Aircraft; the
  // first and last must match by name, while the aircraft's own name is free.
  if (!text::iequals(host::text_of(panel_folder.filename()), "panel") ||
      !text::iequals(host::text_of(aircraft_list.filename()), "Aircraft"))
    return "";
  const std::string gauges = host::find_any_case(host::text_of(aircraft_list.parent_path()), "Gauges");
  // With an error code, a folder that cannot be examined counts as absent instead of throwing.
  std::error_code ec;
  return !gauges.empty() && std::filesystem::is_directory(host::path_of(gauges), ec) ? gauges : "";
}

}  // namespace preview
