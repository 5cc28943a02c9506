// The gauge palette of edit mode: every gauge of every module in the folders
// modules are looked for in (module_search_folders), one of them chosen to
// drop onto the panel, each with its design size and a small picture the
// host drew of it when the palette was filled.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/panel.h"
#include "render/surface.h"

namespace preview {

struct PaletteEntry {
  std::string module;              // "Valdane"
  std::string gauge;               // "Airspeed"
  int design_w = 0, design_h = 0;  // 0: not known (the gauge could not be set up)
  // The gauge drawn at its first moment, at most kThumbnailPx a side; null
  // when it could not be drawn. Shared: entries are copied, pictures not.
  std::shared_ptr<const render::Surface> thumbnail;
  std::string label() const { return module + "!" + gauge; }
};

// The longest side of a palette picture, in pixels.
inline constexpr int kThumbnailPx = 48;

// The module names in `folders` (files named as a module is on this
// platform, any letter case), each once at its first folder, in folder
// order and by name within a folder.
std::vector<std::string> modules_in(const std::vector<std::string>& folders);
// Every gauge of every module in `folders`, by module and in each module's
// order, with its design size and picture: the modules loaded on `panel`
// (whose module folders are `folders`), each gauge placed once at its
// design size and drawn once. A module is loaded once per process, its
// gauges shared by every panel that loads it, so this uses the one panel
// and leaves it cleared: the caller builds it again.
std::vector<PaletteEntry> gauges_in(host::Panel& panel, const std::vector<std::string>& folders);

class Palette {
 public:
  // Every gauge of every module in `folders` (gauges_in, which leaves
  // `panel` to be built again); the chosen one kept where it is still
  // listed.
  void fill_from(host::Panel& panel, const std::vector<std::string>& folders);
  const std::vector<PaletteEntry>& entries() const { return entries_; }

  bool shown() const { return shown_; }
  void toggle() {
    shown_ = !shown_;
    ++revision_;
  }
  // Changes whenever what the palette shows changed.
  int revision() const { return revision_; }
  // Its lines as the window lists them: the chosen one marked, each gauge
  // with its design size where known.
  std::vector<std::string> lines() const;
  // The gauge a drop places; null when the palette is empty.
  const PaletteEntry* chosen() const;
  void choose(int index);
  int chosen_index() const { return chosen_; }
  // The next (or, `step` < 0, an earlier) gauge, round the list.
  void step(int step);

 private:
  void keep_chosen(const std::string& was);
  std::vector<PaletteEntry> entries_;
  int chosen_ = 0;
  bool shown_ = false;
  int revision_ = 0;
};

}  // namespace preview
