// The layout editor's step: a drag applies a move of one gauge per mouse
// step and the next step takes it back, on a panel.cfg of 300 lines. Each
// costs one line, however long the file: planned (found and written), then
// applied and reverted; and applied and reverted alone, as undo and redo do.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "layout/document.h"
#include "layout/edits.h"

namespace {

constexpr int kWindows = 5;
constexpr int kGaugesPerWindow = 50;
constexpr size_t kLines = 300;

// Five windows of keys, comments and 50 gauges each: 300 lines.
std::string panel_of_300_lines() {
  std::string cfg;
  for (int w = 0; w < kWindows; ++w) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "[Window%02d]\r\nsize_mm=1100,620\r\nposition=7\r\nvisible=1\r\nident=PANEL_%d\r\n// gauges\r\n", w,
                  w);
    cfg += line;
    for (int g = 0; g < kGaugesPerWindow; ++g) {
      std::snprintf(line, sizeof line, "gauge%02d=Valdane!Airspeed, %d, %d, 139, 139 // dial %d\r\n", g, g * 7, g * 3,
                    g);
      cfg += line;
    }
    cfg += "// spare: gauge50=Valdane!Clock, 0, 0\r\n\r\n; ----\r\n\r\n";
  }
  return cfg;
}

layout::Document bench_document(benchmark::State& state) {
  layout::Document doc = layout::Document::parse(panel_of_300_lines());
  if (doc.size() != kLines) state.SkipWithError("the panel is not 300 lines");
  return doc;
}

// A gauge in the last window, as far into the file as a drag goes.
const layout::GaugeRef kDragged{.window = "Window04", .gauge = "gauge49"};

void BM_PlanApplyRevertMove(benchmark::State& state) {
  layout::Document doc = bench_document(state);
  int step = 0;
  for (auto _ : state) {
    layout::Edit edit;
    std::string why;
    if (!plan_move(doc, kDragged, ++step % 500, 40, &edit, &why)) state.SkipWithError(why.c_str());
    edit.apply(doc);
    edit.revert(doc);
    benchmark::DoNotOptimize(doc);
  }
}
BENCHMARK(BM_PlanApplyRevertMove);

void BM_ApplyRevertMove(benchmark::State& state) {
  layout::Document doc = bench_document(state);
  layout::Edit edit;
  std::string why;
  if (!plan_move(doc, kDragged, 321, 40, &edit, &why)) state.SkipWithError(why.c_str());
  for (auto _ : state) {
    edit.apply(doc);
    edit.revert(doc);
    benchmark::DoNotOptimize(doc);
  }
}
BENCHMARK(BM_ApplyRevertMove);

// For scale: what a step would cost if it read the whole file again.
void BM_ParseWholeFile(benchmark::State& state) {
  const std::string cfg = panel_of_300_lines();
  for (auto _ : state) benchmark::DoNotOptimize(layout::Document::parse(cfg));
}
BENCHMARK(BM_ParseWholeFile);

}  // namespace

BENCHMARK_MAIN();
