// The window shell of the Windows build. This build draws to files only:
// --window is refused before the panel is built, with what to use instead.
#include <cstdio>

#include "previewer/preview.h"

namespace preview {

namespace {
constexpr const char* kNoWindow =
    "--window: this Windows build of valdane-preview has no window; use --out to draw to a file";
}  // namespace

std::string display_problem() { return kNoWindow; }

int run_window(host::Cockpit&, const Setup&, const host::PanelConfig&, View, double, const std::string&) {
  std::fprintf(stderr, "valdane-preview: %s\n", kNoWindow);
  return 1;
}

}  // namespace preview
