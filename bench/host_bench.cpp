// One panel frame of all 30 gauges at their design size: every gauge updated
// (service 6, variables, callbacks) and drawn, against the cost of only
// clearing the frame buffer. A full frame draws everything; a canvas frame
// (the window's) redraws what changed since the frame before, standing still
// or flying the scenario at the panel rate. The summary at the end gives each
// frame's cost in clears and each cost's share. Edit mode's drag step is
// measured on the sample panel against a clear of the sample panel's frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/cockpit.h"
#include "host/panel_canvas.h"
#include "previewer/preview.h"
#include "previewer/workbench.h"
#include "render/surface.h"
#include "tests/host/all_gauges.h"

namespace {

// All 30 gauges at design size on a grid, flown to cruise.
struct BenchPanel {
  BenchPanel() {
    std::string cfg = "[Window00]\n";
    int i = 0;
    for (const char* g : host_test::kAllGauges) {
      char line[160];
      std::snprintf(line, sizeof line, "gauge%02d=%s, %d, %d\n", i, g, (i % 6) * 320, (i / 6) * 320);
      cfg += line;
      ++i;
    }
    const char* dir = std::getenv("HOST_BENCH_MODULE_DIR");  // another build's modules
    cockpit = std::make_unique<host::Cockpit>(std::vector<std::string>{dir && *dir ? dir : VALDANE_MODULE_DIR});
    cockpit->panel.load(layout::parse_panel_config(cfg, "bench.cfg"));
    cockpit->panel.set_up();
    cockpit->sim.run_to(sim::kCruiseTimeS);
    surface.resize(cockpit->panel.width(), cockpit->panel.height());
    // One frame drawn first builds the gauges' static layers, so that every
    // measured frame, the first included, costs what a running panel pays.
    clear();
    cockpit->panel.draw(surface.target(), {});
  }
  void clear() { render::clear(surface.target(), kPaint); }
  static constexpr host::PanelCanvas::Colour kPaint{0.16, 0.17, 0.15};
  std::unique_ptr<host::Cockpit> cockpit;
  render::Surface surface;
};

BenchPanel& panel() {
  static BenchPanel p;
  return p;
}

void BM_ClearFrameBuffer(benchmark::State& state) {
  BenchPanel& p = panel();
  for (auto _ : state) {
    p.clear();
    benchmark::DoNotOptimize(p.surface.row(0));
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
    p.cockpit->panel.draw(p.surface.target(), {});
    benchmark::DoNotOptimize(p.surface.row(0));
  }
  int placed = 0;
  for (const host::PlacedGauge& pl : p.cockpit->panel.placements()) placed += pl.set_up ? 1 : 0;
  state.counters["gauges"] = placed;
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMicrosecond);

// The full frame and a clear alone, in turn: a shared machine's memory runs
// faster and slower by turns, and timed side by side both see the same
// speed, so their ratio holds where the two benchmarks above drift apart.
void BM_FullFrameInClears(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  BenchPanel& p = panel();
  Clock::duration clearing{}, full{};
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    p.clear();
    benchmark::DoNotOptimize(p.surface.row(0));
    const Clock::time_point t1 = Clock::now();
    p.cockpit->panel.update_gauges();
    p.clear();
    p.cockpit->panel.draw(p.surface.target(), {});
    benchmark::DoNotOptimize(p.surface.row(0));
    const Clock::time_point t2 = Clock::now();
    clearing += t1 - t0;
    full += t2 - t1;
  }
  if (clearing.count() > 0)
    state.counters["clears"] = static_cast<double>(full.count()) / static_cast<double>(clearing.count());
}
BENCHMARK(BM_FullFrameInClears)->Unit(benchmark::kMicrosecond);

// The window's frame buffer: kept from frame to frame.
struct Canvas {
  explicit Canvas(BenchPanel& p)
      : surface(p.cockpit->panel.width(), p.cockpit->panel.height()), canvas(surface.view(), 1.0, BenchPanel::kPaint) {
    canvas.frame(p.cockpit->panel);
  }
  render::Surface surface;
  host::PanelCanvas canvas;
};

Canvas& canvas() {
  static Canvas c(panel());
  return c;
}

// Nothing moved: what a paused or still window pays per frame.
void BM_CanvasFrameStill(benchmark::State& state) {
  BenchPanel& p = panel();
  Canvas& c = canvas();
  for (auto _ : state) {
    p.cockpit->panel.update_gauges();
    c.canvas.frame(p.cockpit->panel);
  }
}
BENCHMARK(BM_CanvasFrameStill)->Unit(benchmark::kMicrosecond);

// One panel step of the scenario (scenario, flight model, every gauge) alone.
void BM_AdvanceOneStep(benchmark::State& state) {
  BenchPanel& p = panel();
  for (auto _ : state) p.cockpit->sim.advance(1.0 / sim::kFrameRateHz);
}
BENCHMARK(BM_AdvanceOneStep)->Unit(benchmark::kMicrosecond);

// Flying at x1: one panel step, then the changes drawn.
void BM_CanvasFrameFlying(benchmark::State& state) {
  BenchPanel& p = panel();
  Canvas& c = canvas();
  int64_t pixels = 0;
  for (auto _ : state) {
    p.cockpit->sim.advance(1.0 / sim::kFrameRateHz);
    pixels += c.canvas.frame(p.cockpit->panel).area();
  }
  state.counters["redrawn_px"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CanvasFrameFlying)->Unit(benchmark::kMicrosecond);

// Edit mode on the sample panel at cruise: the 150 x 150 Airspeed held by
// the pointer, which moves a pixel or two per step, as a hand drags.
struct DragPanel {
  DragPanel() {
    const char* dir = std::getenv("HOST_BENCH_MODULE_DIR");
    setup.module_dirs = {dir && *dir ? dir : VALDANE_MODULE_DIR};
    cockpit = preview::make_cockpit(setup);
    bench = std::make_unique<preview::Workbench>(*cockpit, setup);
    bench->open_for_editing(nullptr);
    bench->rebuild();
    cockpit->sim.run_to(sim::kCruiseTimeS);
    surface.resize(cockpit->panel.width(), cockpit->panel.height());
    canvas = std::make_unique<host::PanelCanvas>(surface.view(), 1.0, BenchPanel::kPaint);
    canvas->frame(cockpit->panel);
    bench->editor().toggle();
    const host::PlacedGauge* airspeed = cockpit->panel.find_placement("Valdane!Airspeed");
    x = airspeed->x + airspeed->width / 2;
    y = airspeed->y + airspeed->height / 2;
    bench->editor().press(x, y, {}, 1.0);
  }
  preview::Setup setup;
  std::unique_ptr<host::Cockpit> cockpit;
  std::unique_ptr<preview::Workbench> bench;
  render::Surface surface;
  std::unique_ptr<host::PanelCanvas> canvas;
  double x = 0, y = 0;
};

DragPanel& drag_panel() {
  static DragPanel p;
  return p;
}

void BM_ClearSamplePanel(benchmark::State& state) {
  DragPanel& p = drag_panel();
  for (auto _ : state) {
    render::clear(p.surface.target(), BenchPanel::kPaint);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearSamplePanel)->Unit(benchmark::kMicrosecond);

// One drag step: the pointer moved, the gauge moved with it (snapping on),
// what moved redrawn. The panel's own steps while the scenario flies are
// the flying frame's cost above, paid whether a gauge is dragged or not.
void BM_DragStep(benchmark::State& state) {
  DragPanel& p = drag_panel();
  constexpr int kSwing = 40;  // pixels the pointer swings back and forth
  int64_t pixels = 0, step = 0;
  for (auto _ : state) {
    const int along = static_cast<int>(step++ % (2 * kSwing));
    p.bench->editor().drag(p.x + (along < kSwing ? along : 2 * kSwing - along), p.y + along % 3, {});
    pixels += p.canvas->frame(p.cockpit->panel).area();
  }
  state.counters["redrawn_px"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
  state.counters["frame_px"] = p.cockpit->panel.width() * p.cockpit->panel.height();
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

// The drag step and a clear of a frame of the sample panel's size, in turn,
// for their ratio on a shared machine (as BM_FullFrameInClears).
void BM_DragStepInClears(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  DragPanel& p = drag_panel();
  render::Surface other(p.surface.width(), p.surface.height());
  constexpr int kSwing = 40;
  int64_t step = 0;
  Clock::duration clearing{}, dragging{};
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    render::clear(other.target(), BenchPanel::kPaint);
    benchmark::DoNotOptimize(other.row(0));
    const Clock::time_point t1 = Clock::now();
    const int along = static_cast<int>(step++ % (2 * kSwing));
    p.bench->editor().drag(p.x + (along < kSwing ? along : 2 * kSwing - along), p.y + along % 3, {});
    benchmark::DoNotOptimize(p.canvas->frame(p.cockpit->panel).area());
    const Clock::time_point t2 = Clock::now();
    clearing += t1 - t0;
    dragging += t2 - t1;
  }
  if (clearing.count() > 0)
    state.counters["drag_clears"] = static_cast<double>(dragging.count()) / static_cast<double>(clearing.count());
}
BENCHMARK(BM_DragStepInClears)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's CPU time per iteration for the summary.
class Summary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) {
        cpu_us_[r.benchmark_name()] = r.GetAdjustedCPUTime();
        if (auto it = r.counters.find("clears"); it != r.counters.end()) side_by_side_ = it->second;
        if (auto it = r.counters.find("drag_clears"); it != r.counters.end()) drag_side_by_side_ = it->second;
      }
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
    if (side_by_side_ > 0)
      std::printf("    timed in turn with a clear                     %5.2f clears\n", side_by_side_);
    if (flying > 0)
      std::printf("  window frame, flying x1                %8.0f us  %5.2f clears\n", flying, flying / clear);
    if (flying > 0 && advance > 0)
      std::printf("    panel step %4.1f%%   drawing what changed %4.1f%%\n", 100 * advance / flying,
                  100 * (flying - advance) / flying);
    if (still > 0)
      std::printf("  window frame, nothing moved            %8.0f us  %5.2f clears\n", still, still / clear);
    const double sample_clear = us("BM_ClearSamplePanel"), drag = us("BM_DragStep");
    if (sample_clear > 0 && drag > 0)
      std::printf("  edit mode's drag step, 150 x 150 gauge on the sample panel %8.0f us  %5.2f clears of its frame\n",
                  drag, drag / sample_clear);
    if (drag_side_by_side_ > 0)
      std::printf("    timed in turn with a clear                                          %5.2f clears\n",
                  drag_side_by_side_);
  }

 private:
  std::map<std::string, double> cpu_us_;
  double side_by_side_ = 0, drag_side_by_side_ = 0;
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
