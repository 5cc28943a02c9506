#include "tests/host/host_test_support.h"

#include <cairo.h>

#include <cstdlib>

#include "host/all_gauges.h"

namespace host_test {

const char* module_dir() {
  const char* dir = std::getenv("HOST_TEST_MODULE_DIR");
  return dir && *dir ? dir : VALDANE_MODULE_DIR;
}

std::unique_ptr<host::Cockpit> make_cockpit(const std::string& cfg_lines, bool scenario) {
  auto cockpit = std::make_unique<host::Cockpit>(std::vector<std::string>{module_dir()});
  cockpit->sim.scenario_enabled = scenario;
  // A window without a size grows to hold its gauges: none is cut.
  cockpit->panel.load(host::parse_panel_config("[Window00]\n" + cfg_lines, "test.cfg"));
  cockpit->panel.set_up();
  return cockpit;
}

std::string all_gauges_grid() {
  std::string cfg;
  int n = 0;
  for (const char* g : host::kAllGauges) {
    cfg += "gauge" + std::to_string(n) + "=" + g + ", " + std::to_string(n % 6 * 320) + ", " +
           std::to_string(n / 6 * 320) + "\n";
    ++n;
  }
  return cfg;
}

std::vector<uint32_t> drawn_pixels(host::Panel& panel) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, panel.width(), panel.height());
  cairo_t* cr = cairo_create(s);
  panel.draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  std::vector<uint32_t> out;
  for (int y = 0; y < panel.height(); ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    out.insert(out.end(), row, row + panel.width());
  }
  cairo_surface_destroy(s);
  return out;
}

const host::PlacedGauge* placed(host::Cockpit& cockpit, const std::string& label) {
  return cockpit.panel.find_placement(label);
}

const host::ElementSlot& chain_slot(const host::PlacedGauge& p, int depth) {
  int i = 0;
  for (int d = 0; d < depth; ++d) i = p.elements[i].first_child;
  return p.elements[i];
}

}  // namespace host_test
