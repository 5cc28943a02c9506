// libFuzzer target: the panel.cfg parser on arbitrary text. Beyond not
// crashing, every result must be one the rest of the host can trust: each
// error names the file and a line, each window and placement is within the
// panel limits, each placement names a module and a gauge, and a file that
// lays out no window says so.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "layout/panel_config.h"

namespace {

void require(bool ok, const char* property) {
  if (ok) return;
  std::fprintf(stderr, "property violated: %s\n", property);
  std::abort();
}

bool within(int v, int low, int high) { return v >= low && v <= high; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const layout::PanelConfig c = layout::parse_panel_config(text, "fuzz.cfg");

  for (const std::string& e : c.errors) {
    require(e.rfind("fuzz.cfg:", 0) == 0, "every error starts with the file name");
    const size_t colon = e.find(": ", 9);
    require(colon != std::string::npos && colon > 9, "every error names a line");
    for (size_t i = 9; i < colon; ++i) require(e[i] >= '0' && e[i] <= '9', "the line is a number");
  }
  require(!c.windows.empty() || !c.errors.empty(), "a file with no window is reported");
  for (const layout::PanelWindow& w : c.windows) {
    require(!w.name.empty(), "a window has its section name");
    require(within(w.width, 0, layout::kMaxPanelPx) && within(w.height, 0, layout::kMaxPanelPx),
            "a window's size is within the limit");
    for (const layout::GaugePlacement& g : w.gauges) {
      require(!g.module.empty() && !g.gauge.empty(), "a placement names a module and a gauge");
      require(g.line >= 1 && g.file == "fuzz.cfg", "a placement knows where it was written");
      require(within(g.x, -layout::kMaxPanelPx, layout::kMaxPanelPx) &&
                  within(g.y, -layout::kMaxPanelPx, layout::kMaxPanelPx),
              "a placement's offset is within the limit");
      require(within(g.width, 0, layout::kMaxPanelPx) && within(g.height, 0, layout::kMaxPanelPx),
              "a placement's size is within the limit");
      require(g.width > 0 || g.height == 0, "a height is only given after a width");
    }
  }
  return 0;
}
