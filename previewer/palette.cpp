/*
 * Finds module files in the given folders, loads them on a lent panel to learn their gauges'
 * names, then places those gauges in batches on a grid to measure and draw them. Palette keeps the
 * resulting list with the index of the chosen entry, and counts a revision up as these change.
 * Once a module file is found, whatever the panel held before is gone.
 */
#include "previewer/palette.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "host/input_file.h"
#include "host/module_loader.h"
#include "previewer/preview.h"
#include "text/ascii.h"

namespace preview {

namespace {

// Gauges lie in cells this far apart on the panel lent to the palette, so
// that drawing one reaches none of the others, as many a side as the
// largest panel holds (and no more than a window's gauges).
constexpr int kGridCellPx = 1024;
// The cell taken off leaves at least 1024 pixels free past the last column and row; a limit of
// 8192 would give 8 - 1 = 7 a side.
constexpr int kGridCells = std::min(layout::kMaxPanelPx / kGridCellPx - 1, 15);
static_assert(kGridCells * kGridCells <= layout::kMaxGaugesPerWindow);

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::shared_ptr<const render::Surface> draw_thumbnail(host::Panel& panel, const host::PlacedGauge& p) {
  if (!p.set_up || p.design_w <= 0 || p.design_h <= 0) return nullptr;
  // Only shrinks, never enlarges: 200 x 100 gives 48 / 200 = 0.24 and a picture of 48 x 24. A side
  // that would round to 0 becomes 1.
  const double scale = std::min(1.0, static_cast<double>(kThumbnailPx) / std::max(p.design_w, p.design_h));
  auto picture = std::make_shared<render::Surface>(std::max(1, static_cast<int>(std::lround(p.width * scale))),
                                                   std::max(1, static_cast<int>(std::lround(p.height * scale))));
  const render::Target t{.pixels = picture->view(), .clip = picture->view().bounds()};
  render::clear(t, kPanelPaint);
  panel.draw(t, render::Affine::scaling(scale, scale).translated(-p.x, -p.y));
  return picture;
}

}  // namespace

std::vector<std::string> modules_in(const std::vector<std::string>& folders) {
  const std::string suffix = lower(host::module_file_name(""));
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const std::string& folder : folders) {
    std::vector<std::string> here;
    std::error_code ec;
    // The error code keeps a missing or unreadable folder from throwing: the loop ends and the
    // next folder is tried.
    for (std::filesystem::directory_iterator it(host::path_of(folder), ec), end; !ec && it != end; it.increment(ec)) {
      const std::string file = host::text_of(it->path().filename());
      // A name no longer than the suffix has no module name in it, and the check also keeps the
      // unsigned subtraction from wrapping.
      if (file.size() <= suffix.size() || lower(file.substr(file.size() - suffix.size())) != suffix) continue;
      std::error_code file_ec;
      if (!it->is_regular_file(file_ec)) continue;
      here.push_back(file.substr(0, file.size() - suffix.size()));
    }
    // The directory gives its files in no set order. Sorting also settles which of two spellings
    // in one folder is kept: capitals come first.
    std::sort(here.begin(), here.end());
    for (std::string& name : here)
      if (seen.insert(lower(name)).second) names.push_back(std::move(name));
  }
  return names;
}

std::vector<PaletteEntry> gauges_in(host::Panel& panel, const std::vector<std::string>& folders) {
  const std::vector<std::string> modules = modules_in(folders);
  if (modules.empty()) return {};
  panel.clear();
  // First the modules alone, for the names of their gauges.
  layout::PanelWindow window{.name = "Window00"};
  for (const std::string& m : modules) window.gauges.push_back({.module = m, .gauge = ""});
  panel.load({.windows = {window}});
  std::vector<PaletteEntry> entries;
  for (const std::string& m : modules)
    if (const host::Module* module = panel.module(m))
      for (GaugeHeader* const* g = module->gauges(); g && *g != nullptr; ++g)
        if ((*g)->name) entries.push_back({.module = m, .gauge = (*g)->name});
  panel.clear();
  // Then each gauge at its design size, set up, updated once and drawn: a
  // grid of cells within the largest panel, as many panels as it takes.
  for (size_t first = 0; first < entries.size(); first += kGridCells * kGridCells) {
    const size_t count = std::min(entries.size() - first, static_cast<size_t>(kGridCells * kGridCells));
    window.gauges.clear();
    for (size_t i = 0; i < count; ++i)
      window.gauges.push_back({.module = entries[first + i].module,
                               .gauge = entries[first + i].gauge,
                               .x = static_cast<int>(i % kGridCells) * kGridCellPx,
                               .y = static_cast<int>(i / kGridCells) * kGridCellPx});
    panel.load({.windows = {window}});
    panel.set_up();
    panel.update_gauges();
    const std::vector<host::PlacedGauge>& placed = panel.placements();
    // Matches placement i to the i-th gauge listed above; an entry without a placement keeps size
    // 0 and no picture.
    for (size_t i = 0; i < count && i < placed.size(); ++i) {
      PaletteEntry& e = entries[first + i];
      e.design_w = placed[i].design_w;
      e.design_h = placed[i].design_h;
      e.thumbnail = draw_thumbnail(panel, placed[i]);
    }
    panel.clear();
  }
  return entries;
}

void Palette::fill_from(host::Panel& panel, const std::vector<std::string>& folders) {
  // The label is copied first, since chosen() points into the list about to be replaced.
  const std::string was = chosen() ? chosen()->label() : "";
  entries_ = gauges_in(panel, folders);
  keep_chosen(was);
}

// Falls back to the first entry when the old label is gone; an empty label matches nothing, as
// each label holds a "!".
void Palette::keep_chosen(const std::string& was) {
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
  // The remainder of a negative number is negative, hence the added n: from 0 of 5, step -1 gives
  // -1, then 4. The test for n keeps an empty list from dividing by zero.
  if (n > 0) chosen_ = ((chosen_ + step) % n + n) % n;
  ++revision_;
}

}  // namespace preview
