#include "previewer/palette.h"

#include <set>

namespace preview {

void Palette::fill_from(const host::Panel& panel) {
  const std::string was = chosen() ? chosen()->label() : "";
  entries_.clear();
  std::set<const host::Module*> listed;
  for (const host::PlacedGauge& p : panel.placements()) {
    if (p.module == nullptr || !listed.insert(p.module).second) continue;
    for (GaugeHeader* const* g = p.module->gauges(); g && *g != nullptr; ++g)
      if ((*g)->name) entries_.push_back({.module = p.where.module, .gauge = (*g)->name});
  }
  chosen_ = 0;
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i)
    if (entries_[i].label() == was) chosen_ = i;
}

const PaletteEntry* Palette::chosen() const {
  return chosen_ >= 0 && chosen_ < static_cast<int>(entries_.size()) ? &entries_[chosen_] : nullptr;
}

void Palette::choose(int index) {
  if (index >= 0 && index < static_cast<int>(entries_.size())) chosen_ = index;
}

void Palette::step(int step) {
  const int n = static_cast<int>(entries_.size());
  if (n > 0) chosen_ = ((chosen_ + step) % n + n) % n;
}

}  // namespace preview
