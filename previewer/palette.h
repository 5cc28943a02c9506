// The gauge palette of edit mode: every gauge of the modules the panel has
// found, one of them chosen to drop onto the panel. Which folders are
// searched for modules is the panel's business (its module folders); the
// palette lists what the panel loaded.
#pragma once

#include <string>
#include <vector>

#include "host/panel.h"

namespace preview {

struct PaletteEntry {
  std::string module;              // "Valdane"
  std::string gauge;               // "Airspeed"
  int design_w = 0, design_h = 0;  // as placed on the panel; 0: not placed, not known yet
  std::string label() const { return module + "!" + gauge; }
};

class Palette {
 public:
  // Every gauge of every module the panel has loaded, by module and in each
  // module's order.
  void fill_from(const host::Panel& panel);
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
  std::vector<PaletteEntry> entries_;
  int chosen_ = 0;
  bool shown_ = false;
  int revision_ = 0;
};

}  // namespace preview
