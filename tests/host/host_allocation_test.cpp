// The per-frame path allocates nothing: many frames of every gauge of both
// modules, through the host's operations, with the heap counted.
#include <string>

#include "host/panel_canvas.h"
#include "tests/host/all_gauges.h"
#include "tests/host/heap_count.h"
#include "tests/host/host_test_support.h"

namespace {

TEST(PerFrame, UpdatingEveryGaugeAllocatesNothing) {
  std::string cfg;
  int n = 0;
  for (const char* g : host_test::kAllGauges) {
    cfg += "gauge" + std::to_string(n) + "=" + g + ", " + std::to_string(n * 10) + ", 0\n";
    ++n;
  }
  auto cockpit = host_test::make_cockpit(cfg);
  for (int i = 0; i < 10; ++i) cockpit->panel.update_gauges();  // first frames may size the host's buffers

  heap_count::start();
  for (int frame = 0; frame < 2000; ++frame) cockpit->panel.update_gauges();
  const long allocations = heap_count::stop();
  EXPECT_EQ(allocations, 0) << "heap allocations in 2000 frames of 30 gauges";
}

TEST(PerFrame, DrawingWhatChangedAllocatesNothing) {
  long allocations = 0;
  auto cockpit = host_test::make_cockpit(host_test::all_gauges_grid());
  host::Panel& panel = cockpit->panel;
  render::Surface target(panel.width(), panel.height());
  {
    host::PanelCanvas canvas(target.view(), 1.0, {0.16, 0.17, 0.15});
    for (int i = 0; i < 10; ++i) {  // the first frames build the layers
      panel.update_gauges();
      canvas.frame(panel);
    }
    heap_count::start();
    for (int frame = 0; frame < 200; ++frame) {
      cockpit->aircraft.vars.set(TOKEN_AIRSPEED, 100.0 + frame);
      panel.update_gauges();
      canvas.frame(panel);
    }
    allocations = heap_count::stop();
  }
  EXPECT_EQ(allocations, 0) << "heap allocations in 200 drawn frames of 30 gauges";
}

}  // namespace
