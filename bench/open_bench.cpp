// Opening a panel and writing its PNG, as `valdane-preview --panel ... --out`
// does it: the sample panel beside a real aircraft's 1280 x 960 panel of 30
// gauges of which 20 have no module (tests/host/real_panels.h, 10 of ours
// swapped in). The program's messages go to /dev/null while it is timed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "previewer/run.h"
#include "tests/host/real_panels.h"

namespace {

namespace fs = std::filesystem;

// The real panel with its first ten gauges (the 172Things row and a half)
// ours: 30 gauges, 20 of them missing.
std::string real_panel_folder() {
  const fs::path root = fs::temp_directory_path() / ("valdane-open-bench-" + std::to_string(::getpid()));
  std::string layout = real_panels::trial_layout(false);
  const std::string ours = real_panels::trial_layout(true);
  // Line by line: the gauge lines of the first ten from our layout.
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= text.size()) {
      const size_t end = std::min(text.find('\n', at), text.size());
      out.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return out;
  };
  std::vector<std::string> theirs = lines(layout), mine = lines(ours);
  int swapped = 0;
  for (size_t i = 0; i < theirs.size() && swapped < 10; ++i)
    if (theirs[i].rfind("gauge", 0) == 0) {
      theirs[i] = mine[i];
      ++swapped;
    }
  layout.clear();
  for (size_t i = 0; i < theirs.size(); ++i) layout += theirs[i] + (i + 1 < theirs.size() ? "\n" : "");
  fs::create_directories(root / real_panels::kPanelFolder);
  std::ofstream(root / real_panels::kPanelFolder / "panel.cfg", std::ios::binary) << layout;
  const real_panels::File background = real_panels::trial_background();
  std::ofstream(root / background.path, std::ios::binary) << background.bytes;
  return (root / real_panels::kPanelFolder / "panel.cfg").string();
}

void open_and_write(benchmark::State& state, const std::string& panel) {
  const std::string out = (fs::temp_directory_path() / ("valdane-open-bench-" + std::to_string(::getpid()) + ".png"));
  const std::vector<std::string> args = {"--panel", panel, "--modules", VALDANE_MODULE_DIR, "--at", "0", "--out", out};
  const int saved = dup(STDERR_FILENO);
  const int quiet = open("/dev/null", O_WRONLY);
  dup2(quiet, STDERR_FILENO);
  int status = 0;
  for (auto _ : state) status |= preview::run(args);
  dup2(saved, STDERR_FILENO);
  close(quiet);
  close(saved);
  fs::remove(out);
  if (status != 0) state.SkipWithError("valdane-preview failed");
}

void BM_OpenSamplePanelAndWritePng(benchmark::State& state) { open_and_write(state, VALDANE_SAMPLE_PANEL); }
BENCHMARK(BM_OpenSamplePanelAndWritePng)->Unit(benchmark::kMillisecond);

void BM_OpenRealPanel30Gauges20MissingAndWritePng(benchmark::State& state) {
  static const std::string panel = real_panel_folder();
  open_and_write(state, panel);
}
BENCHMARK(BM_OpenRealPanel30Gauges20MissingAndWritePng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
