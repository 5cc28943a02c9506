/*
 * Sets up small cockpits for the host tests and reads back what they draw. Layout lines become a
 * loaded panel, the panel is drawn into a flat list of pixels, and single colours from that list
 * are compared within a tolerance; placed gauges and their elements can be looked up directly.
 */
#include "tests/host/host_test_support.h"

#include <cstdlib>

#include "tests/host/all_gauges.h"

namespace host_test {

const char* module_dir() {
  const char* dir = std::getenv("HOST_TEST_MODULE_DIR");
  // An empty variable counts as unset; the null test comes first because getenv returns null for
  // an unset one.
  return dir && *dir ? dir : VALDANE_MODULE_DIR;
}

std::unique_ptr<host::Cockpit> make_cockpit(const std::string& cfg_lines, bool scenario) {
  auto cockpit = std::make_unique<host::Cockpit>(std::vector<std::string>{module_dir()});
  cockpit->sim.scenario_enabled = scenario;
  // A window without a size grows to hold its gauges: none is cut.
  cockpit->panel.load(layout::parse_panel_config("[Window00]\n" + cfg_lines, "test.cfg"));
  cockpit->panel.set_up();
  return cockpit;
}

std::string all_gauges_grid() {
  std::string cfg;
  int n = 0;
  for (const char* g : host_test::kAllGauges) {
    // Gauge 7 lands in the second column of the second row: 7 % 6 * 320 = 320 across and 7 / 6 *
    // 320 = 320 down.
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
  // Takes exactly width() pixels from each row, so pixel x, y sits at y * width + x, where rgb_at
  // looks for it.
  for (int y = 0; y < panel.height(); ++y) out.insert(out.end(), s.row(y), s.row(y) + panel.width());
  return out;
}

Rgb rgb_at(const std::vector<uint32_t>& pixels, int width, int x, int y) {
  const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
  return {.r = static_cast<int>(p >> 16 & 0xFF), .g = static_cast<int>(p >> 8 & 0xFF), .b = static_cast<int>(p & 0xFF)};
}

bool same_colour(const Rgb& a, const Rgb& b, int levels) {
  return std::abs(a.r - b.r) <= levels && std::abs(a.g - b.g) <= levels && std::abs(a.b - b.b) <= levels;
}

::testing::AssertionResult colour_near(const Rgb& seen, const Rgb& expected, int levels) {
  if (same_colour(seen, expected, levels)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "colour (" << seen.r << ", " << seen.g << ", " << seen.b << "), expected ("
                                       << expected.r << ", " << expected.g << ", " << expected.b << ") within "
                                       << levels << " levels";
}

const host::PlacedGauge* placed(host::Cockpit& cockpit, const std::string& label) {
  return cockpit.panel.find_placement(label);
}

// Depth 0 is element 0 itself. The chain must be at least `depth` links long, since first_child is
// used as an index untested.
const host::ElementSlot& chain_slot(const host::PlacedGauge& p, int depth) {
  int i = 0;
  for (int d = 0; d < depth; ++d) i = p.elements[i].first_child;
  return p.elements[i];
}

}  // namespace host_test
