// One panel frame of all 30 gauges at their design size: every gauge updated
// (service 6, variables, callbacks) and drawn, against the cost of only
// clearing the frame buffer.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/all_gauges.h"
#include "host/panel_host.h"

namespace {

// All 30 gauges at design size on a grid, flown to cruise.
struct Panel {
  Panel() {
    std::string cfg = "[Window00]\n";
    int i = 0;
    for (const char* g : host::kAllGauges) {
      char line[160];
      std::snprintf(line, sizeof line, "gauge%02d=%s, %d, %d\n", i, g, (i % 6) * 320, (i / 6) * 320);
      cfg += line;
      ++i;
    }
    const char* dir = std::getenv("HOST_BENCH_MODULE_DIR");  // another build's modules
    host = std::make_unique<host::PanelHost>(host::PanelHost::Options{{dir && *dir ? dir : VALDANE_MODULE_DIR}, true});
    host->load(host::parse_panel_config(cfg, "bench.cfg"));
    host->set_up();
    host->run_to(host::kCruiseTimeS);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, host->panel_width(), host->panel_height());
    cr = cairo_create(surface);
  }
  ~Panel() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void clear() {
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.15);
    cairo_paint(cr);
  }
  std::unique_ptr<host::PanelHost> host;
  cairo_surface_t* surface;
  cairo_t* cr;
};

Panel& panel() {
  static Panel p;
  return p;
}

void BM_ClearFrameBuffer(benchmark::State& state) {
  Panel& p = panel();
  for (auto _ : state) {
    p.clear();
    cairo_surface_flush(p.surface);
  }
  state.counters["pixels"] = p.host->panel_width() * p.host->panel_height();
}
BENCHMARK(BM_ClearFrameBuffer)->Unit(benchmark::kMicrosecond);

void BM_UpdateAllGauges(benchmark::State& state) {
  Panel& p = panel();
  for (auto _ : state) p.host->update_gauges();
}
BENCHMARK(BM_UpdateAllGauges)->Unit(benchmark::kMicrosecond);

void BM_FullFrame(benchmark::State& state) {
  Panel& p = panel();
  for (auto _ : state) {
    p.host->update_gauges();
    p.clear();
    p.host->draw(p.cr);
    cairo_surface_flush(p.surface);
  }
  int placed = 0;
  for (const host::PlacedGauge& pl : p.host->placements()) placed += pl.set_up ? 1 : 0;
  state.counters["gauges"] = placed;
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
