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
  for (PaletteEntry& e : entries_)
    for (const host::PlacedGauge& p : panel.placements())
      if (p.gauge != nullptr && p.label == e.label()) {
        e.design_w = p.design_w;
        e.design_h = p.design_h;
      }
  chosen_ = 0;
  ++revision_;
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i)
    if (entries_[i].label() == was) chosen_ = i;
}

const PaletteEntry* Palette::chosen() const {
  return chosen_ >= 0 && chosen_ < static_cast<int>(entries_.size()) ? &entries_[chosen_] : nullptr;
}

void Palette::choose(int index) {
  if (index >= 0 && index < static_cast<int>(entries_.size())) chosen_ = index;
  ++revision_;
}

std::vector<std::string> Palette::lines() const {
  std::vector<std::string> out{"Gauges (click one, then Enter or drag it onto the panel)"};
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
    const PaletteEntry& e = entries_[i];
    std::string line = (i == chosen_ ? "> " : "   ") + e.label();
    if (e.design_w > 0) line += "   " + std::to_string(e.design_w) + " x " + std::to_string(e.design_h);
    out.push_back(std::move(line));
  }
  return out;
}

void Palette::step(int step) {
  const int n = static_cast<int>(entries_.size());
  if (n > 0) chosen_ = ((chosen_ + step) % n + n) % n;
  ++revision_;
}

}  // namespace preview
