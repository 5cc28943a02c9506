#include "tests/host/host_test_support.h"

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
  cockpit->panel.load(host::parse_panel_config("[Window00]\nsize_mm=800,600\n" + cfg_lines, "test.cfg"));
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
  render::Surface s(panel.width(), panel.height());
  panel.draw(s.target(), {});
  std::vector<uint32_t> out;
  for (int y = 0; y < panel.height(); ++y) out.insert(out.end(), s.row(y), s.row(y) + panel.width());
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
