// Writes the real aircraft's panel folders of tests/host/real_panels.h under
// a folder, for the native previewer to draw as the Windows viewer's driver
// draws them; prints "NAME<TAB>LAYOUT" for each one that the driver draws.
//
// Usage: real_panel_folders <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/host/real_panels.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: real_panel_folders <folder>\n");
    return 2;
  }
  namespace fs = std::filesystem;
  for (const real_panels::Panel& panel : real_panels::panels()) {
    if (!panel.modules.empty()) continue;  // the native test modules: the native tests' own
    const fs::path sim = fs::path(argv[1]) / panel.name;
    for (const real_panels::File& f : panel.files) {
      fs::create_directories((sim / f.path).parent_path());
      std::ofstream(sim / f.path, std::ios::binary) << f.bytes;
    }
    std::printf("%s\t%s\n", panel.name.c_str(), (sim / real_panels::kPanelFolder / "panel.cfg").c_str());
  }
  return 0;
}
