// Shared pieces of the previewer program: building the cockpit from the
// command line's choices, rendering frames, and the interactive window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/cockpit.h"
#include "host/token_names.h"
#include "render/surface.h"

namespace preview {

// The panel.cfg built into the program (the sample cockpit).
const char* embedded_panel_config();

struct Setup {
  std::string panel_path;  // empty: the embedded layout
  std::vector<std::string> module_dirs;
  bool scenario = true;
  std::vector<uint32_t> failures;
  std::string gauge;                         // Module!Gauge alone, in place of the layout
  std::string panel_window;                  // one window of the layout by number or ident
  std::vector<host::TokenSetting> settings;  // held from the start
};

// The layout a setup draws: the file, the built-in sample, or one gauge
// alone. Read once per build and handed on to all that needs it.
layout::PanelConfig layout_of(const Setup& setup);
// Builds the panel anew from a layout already read at the cockpit's present
// moment, the modules loaded again, showing its window `window` (empty:
// every visible one).
void rebuild_panel(host::Cockpit& cockpit, const layout::PanelConfig& config, const std::string& window);

// Loads the modules of the setup's layout as read (`config`) and sets the
// gauges up. Messages (with file and line) are printed to stderr as they
// come.
std::unique_ptr<host::Cockpit> make_cockpit(const Setup& setup, const layout::PanelConfig& config);
// The same, reading the setup's layout itself.
inline std::unique_ptr<host::Cockpit> make_cockpit(const Setup& setup) { return make_cockpit(setup, layout_of(setup)); }

// Draws the panel into a new surface at `scale`.
render::Surface render(host::Panel& panel, double scale);
// The paint of the panel behind its gauges and backgrounds.
inline constexpr render::Colour kPanelPaint{0.16, 0.17, 0.15};

// How a frame is drawn besides the panel itself.
struct View {
  bool overlay = false;  // the mouse overlay over the panel
  bool night = false;    // the panel lit by its panel lights
};
// Draws the panel into existing pixels of the drawn size.
void render_into(const render::PixelView& pixels, host::Panel& panel, double scale, View view = {});

// A warning for each held setting that no placed gauge reads: the setting
// changes nothing the panel shows.
std::vector<std::string> unread_settings(const host::Panel& panel, const std::vector<host::TokenSetting>& settings);

// Why the panel has nothing to draw: no shown window has a background
// bitmap, a colour or a gauge whose module loads. Empty when it has.
std::string nothing_to_draw(const host::Panel& panel);

// The drawn size at `scale`, and why it cannot be drawn at that size (empty
// when it can): an image is bounded on each side and in area.
inline constexpr int kMaxImageSide = 16384;
inline constexpr long long kMaxImagePixels = 64LL * 1024 * 1024;
struct ImageSize {
  int width = 0, height = 0;
};
ImageSize drawn_size(const host::Panel& panel, double scale);
std::string image_too_big(ImageSize size, double scale);

// Moves the panel on to exactly `time_s`: whole panel frames while they
// fit, then one shorter step, so that frames drawn faster than the panel
// rate each show their own moment.
void step_to(sim::Simulation& sim, double time_s);

// The window shell, one source file per platform (window.cpp with SDL on
// Linux, window_win32.cpp on Windows). Why a window cannot be opened here
// (no display to open it on); empty when one may be.
std::string display_problem();
// The interactive window with the workbench over `cockpit`, built from
// `setup` as `layout`; returns the process exit code. The caller has checked
// the display (display_problem) before building the panel, so that a run
// without one fails before any work.
int run_window(host::Cockpit& cockpit, const Setup& setup, const layout::PanelConfig& layout, View view, double scale,
               const std::string& screenshot_dir);

// Where a module is looked for, in order, as the simulator looks: the
// --modules folders `given`, then the layout's own folder, then the
// simulator's Gauges folder found from the layout's place, then the
// program's own folders `own`. Each folder once; a module's name is matched
// in any letter case in each (host::ModuleShelf).
std::vector<std::string> module_search_folders(const std::vector<std::string>& given, const std::string& panel_path,
                                               const std::vector<std::string>& own);
// The same rule in words, for --help, with the platform's `own` in words.
std::string module_search_help(const std::string& own);

// The simulator's Gauges folder for a layout in an aircraft's panel folder
// (`<sim>/Aircraft/<name>/panel/panel.cfg` gives `<sim>/Gauges`, every name
// in any letter case, either slash); empty when the layout lies elsewhere or
// the simulator has no Gauges folder.
std::string simulator_gauges_folder(const std::string& panel_path);

}  // namespace preview
