// Helpers for the panel host tests: a host over the real native modules with
// a small layout, and the gauges and elements it placed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/cockpit.h"

namespace host_test {

// The build's modules, or those of HOST_TEST_MODULE_DIR when it is set.
const char* module_dir();

// A cockpit with the gauges of `cfg_lines` (gauge lines of one window) set up,
// the scripted scenario off and the clock at its start.
std::unique_ptr<host::Cockpit> make_cockpit(const std::string& cfg_lines, bool scenario = false);

// Gauge lines placing every gauge of both modules at its design size on a
// grid, six to a row, 320 pixels apart.
std::string all_gauges_grid();

// The panel drawn whole at its size, its pixels row by row.
std::vector<uint32_t> drawn_pixels(host::Panel& panel);

// A drawn pixel's colour, from pixels 0xAARRGGBB row by row.
struct Rgb {
  int r, g, b;
};
Rgb rgb_at(const std::vector<uint32_t>& pixels, int width, int x, int y);

// Colours as far apart as two renderers' anti-aliasing and rounding may put
// the same paint are still the same colour.
inline constexpr int kColourLevels = 12;
bool same_colour(const Rgb& a, const Rgb& b, int levels = kColourLevels);
::testing::AssertionResult colour_near(const Rgb& seen, const Rgb& expected, int levels = kColourLevels);

// The placed gauge, or nullptr when the module lacks it (the test skips).
const host::PlacedGauge* placed(host::Cockpit& cockpit, const std::string& label);

// Element `depth` steps down the first-child chain of a placed gauge.
const host::ElementSlot& chain_slot(const host::PlacedGauge& p, int depth);

#define REQUIRE_PLACED(cockpit, label)                                              \
  ({                                                                                \
    const host::PlacedGauge* found_ = host_test::placed(cockpit, label);            \
    if (found_ == nullptr) GTEST_SKIP() << label << " is not in the built modules"; \
    found_;                                                                         \
  })

}  // namespace host_test
