// One panel frame of all 30 gauges at their design size: every gauge updated
// (service 6, variables, callbacks) and drawn, against the cost of only
// clearing the frame buffer.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/all_gauges.h"
#include "host/cockpit.h"

namespace {

// All 30 gauges at design size on a grid, flown to cruise.
struct BenchPanel {
  BenchPanel() {
    std::string cfg = "[Window00]\n";
    int i = 0;
    for (const char* g : host::kAllGauges) {
      char line[160];
      std::snprintf(line, sizeof line, "gauge%02d=%s, %d, %d\n", i, g, (i % 6) * 320, (i / 6) * 320);
      cfg += line;
      ++i;
    }
    const char* dir = std::getenv("HOST_BENCH_MODULE_DIR");  // another build's modules
    cockpit = std::make_unique<host::Cockpit>(std::vector<std::string>{dir && *dir ? dir : VALDANE_MODULE_DIR});
    cockpit->panel.load(host::parse_panel_config(cfg, "bench.cfg"));
    cockpit->panel.set_up();
    cockpit->sim.run_to(host::kCruiseTimeS);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cockpit->panel.width(), cockpit->panel.height());
    cr = cairo_create(surface);
  }
  ~BenchPanel() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void clear() {
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.15);
    cairo_paint(cr);
  }
  std::unique_ptr<host::Cockpit> cockpit;
  cairo_surface_t* surface;
  cairo_t* cr;
};

BenchPanel& panel() {
  static BenchPanel p;
  return p;
}

void BM_ClearFrameBuffer(benchmark::State& state) {
  BenchPanel& p = panel();
  for (auto _ : state) {
    p.clear();
    cairo_surface_flush(p.surface);
  }
  state.counters["pixels"] = p.cockpit->panel.width() * p.cockpit->panel.height();
}
BENCHMARK(BM_ClearFrameBuffer)->Unit(benchmark::kMicrosecond);

void BM_UpdateAllGauges(benchmark::State& state) {
  BenchPanel& p = panel();
  for (auto _ : state) p.cockpit->panel.update_gauges();
}
BENCHMARK(BM_UpdateAllGauges)->Unit(benchmark::kMicrosecond);

void BM_FullFrame(benchmark::State& state) {
  BenchPanel& p = panel();
  for (auto _ : state) {
    p.cockpit->panel.update_gauges();
    p.clear();
    p.cockpit->panel.draw(p.cr);
    cairo_surface_flush(p.surface);
  }
  int placed = 0;
  for (const host::PlacedGauge& pl : p.cockpit->panel.placements()) placed += pl.set_up ? 1 : 0;
  state.counters["gauges"] = placed;
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
