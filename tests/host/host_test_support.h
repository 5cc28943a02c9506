// Helpers for the panel host tests: a host over the real native modules with
// a small layout, and the gauges and elements it placed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/panel_host.h"

namespace host_test {

// The build's modules, or those of HOST_TEST_MODULE_DIR when it is set.
const char* module_dir();

// A host with the gauges of `cfg_lines` (gauge lines of one window) set up,
// the scripted scenario off and the clock at its start.
std::unique_ptr<host::PanelHost> make_panel(const std::string& cfg_lines, bool scenario = false);

// The placed gauge, or nullptr when the module lacks it (the test skips).
const host::PlacedGauge* placed(host::PanelHost& panel, const std::string& label);

// Element `depth` steps down the first-child chain of a placed gauge.
const host::ElementSlot& chain_slot(const host::PlacedGauge& p, int depth);

#define REQUIRE_PLACED(panel, label)                                                \
  ({                                                                                \
    const host::PlacedGauge* found_ = host_test::placed(panel, label);              \
    if (found_ == nullptr) GTEST_SKIP() << label << " is not in the built modules"; \
    found_;                                                                         \
  })

}  // namespace host_test
