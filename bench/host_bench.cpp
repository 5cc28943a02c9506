// One panel frame of all 30 gauges at their design size: every gauge updated
// (service 6, variables, callbacks) and drawn, against the cost of only
// clearing the frame buffer. A full frame draws everything; a canvas frame
// (the window's) redraws what changed since the frame before, standing still
// or flying the scenario at the panel rate. The summary at the end gives each
// frame's cost in clears and each cost's share.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/all_gauges.h"
#include "host/panel_canvas.h"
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
    cairo_set_source_rgb(cr, kPaint.r, kPaint.g, kPaint.b);
    cairo_paint(cr);
  }
  static constexpr host::PanelCanvas::Colour kPaint{0.16, 0.17, 0.15};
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

// The window's frame buffer: kept from frame to frame.
struct Canvas {
  explicit Canvas(Panel& p)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.host->panel_width(), p.host->panel_height())),
        canvas(surface, 1.0, Panel::kPaint) {
    canvas.frame(*p.host);
  }
  ~Canvas() { cairo_surface_destroy(surface); }
  cairo_surface_t* surface;
  host::PanelCanvas canvas;
};

Canvas& canvas() {
  static Canvas c(panel());
  return c;
}

// Nothing moved: what a paused or still window pays per frame.
void BM_CanvasFrameStill(benchmark::State& state) {
  Panel& p = panel();
  Canvas& c = canvas();
  for (auto _ : state) {
    p.host->update_gauges();
    c.canvas.frame(*p.host);
  }
}
BENCHMARK(BM_CanvasFrameStill)->Unit(benchmark::kMicrosecond);

// One panel step of the scenario (scenario, flight model, every gauge) alone.
void BM_AdvanceOneStep(benchmark::State& state) {
  Panel& p = panel();
  for (auto _ : state) p.host->advance(1.0 / host::kFrameRateHz);
}
BENCHMARK(BM_AdvanceOneStep)->Unit(benchmark::kMicrosecond);

// Flying at x1: one panel step, then the changes drawn.
void BM_CanvasFrameFlying(benchmark::State& state) {
  Panel& p = panel();
  Canvas& c = canvas();
  int64_t pixels = 0;
  for (auto _ : state) {
    p.host->advance(1.0 / host::kFrameRateHz);
    pixels += c.canvas.frame(*p.host).area();
  }
  state.counters["redrawn_px"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CanvasFrameFlying)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's CPU time per iteration for the summary.
class Summary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) cpu_us_[r.benchmark_name()] = r.GetAdjustedCPUTime();
  }
  void print() const {
    auto us = [&](const char* name) {
      auto it = cpu_us_.find(name);
      return it == cpu_us_.end() ? 0.0 : it->second;
    };
    const double clear = us("BM_ClearFrameBuffer"), update = us("BM_UpdateAllGauges"), full = us("BM_FullFrame");
    const double still = us("BM_CanvasFrameStill"), advance = us("BM_AdvanceOneStep");
    const double flying = us("BM_CanvasFrameFlying");
    if (clear <= 0 || full <= 0) return;
    std::printf("\nCPU time per frame, in framebuffer clears (%.0f us):\n", clear);
    std::printf("  full frame (update, clear, draw all)   %8.0f us  %5.2f clears\n", full, full / clear);
    std::printf("    update %4.1f%%   clear %4.1f%%   drawing %4.1f%%\n", 100 * update / full, 100 * clear / full,
                100 * (full - update - clear) / full);
    if (flying > 0)
      std::printf("  window frame, flying x1                %8.0f us  %5.2f clears\n", flying, flying / clear);
    if (flying > 0 && advance > 0)
      std::printf("    panel step %4.1f%%   drawing what changed %4.1f%%\n", 100 * advance / flying,
                  100 * (flying - advance) / flying);
    if (still > 0)
      std::printf("  window frame, nothing moved            %8.0f us  %5.2f clears\n", still, still / clear);
  }

 private:
  std::map<std::string, double> cpu_us_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.print();
  benchmark::Shutdown();
  return 0;
}
