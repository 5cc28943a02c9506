// Shared pieces of the previewer program: building the cockpit from the
// command line's choices, rendering frames, and the interactive window.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "host/cockpit.h"

namespace preview {

// The panel.cfg built into the program (the sample cockpit).
const char* embedded_panel_config();

struct Setup {
  std::string panel_path;  // empty: the embedded layout
  std::vector<std::string> module_dirs;
  bool scenario = true;
  std::vector<uint32_t> failures;
};

// Loads the layout and the modules and sets the gauges up. Messages (with
// file and line) are printed to stderr as they come.
std::unique_ptr<host::Cockpit> make_cockpit(const Setup& setup);

// Draws the panel into a new image surface at `scale`.
cairo_surface_t* render(host::Panel& panel, double scale);

// The interactive window; returns the process exit code.
int run_window(host::Cockpit& cockpit, double scale, const std::string& screenshot_dir);

class Window;

}  // namespace preview
