/*
 * Turns what changed between two frames into boxes of target pixels and repaints those alone.
 * find_changes() compares each set-up gauge's elements with the marks kept from the last
 * comparison and lists the boxes that differ; redraw() then clears and draws inside them. Since
 * find_changes() starts by emptying the damage and the kept boxes, calls to add_damage() and
 * keep_whole() count when made between the two steps. invalidate() sets a flag instead, which
 * lasts until the next find_changes().
 */
#include "host/panel_canvas.h"

namespace host {

PanelCanvas::PanelCanvas(const render::PixelView& target, double scale, Colour background, int origin_x, int origin_y)
    : target_(target),
      scale_(scale),
      origin_x_(origin_x),
      origin_y_(origin_y),
      background_(background),
      bounds_{0, 0, target.width, target.height} {}

// The panel's pixels on the target's: scaled, less the pan.
render::Affine PanelCanvas::panel_to_target() const {
  return {.xx = scale_, .yy = scale_, .x0 = static_cast<double>(-origin_x_), .y0 = static_cast<double>(-origin_y_)};
}

void PanelCanvas::invalidate() { whole_ = true; }

void PanelCanvas::add_damage(const render::PixelBox& box) { damage_.add(box.clipped(bounds_)); }

void PanelCanvas::keep_whole(const render::PixelBox& box) {
  if (keep_count_ < kMaxKept && !box.empty()) kept_[keep_count_++] = box;
}

void PanelCanvas::find_changes(const Panel& panel) {
  damage_.clear();
  keep_count_ = 0;
  const std::vector<PlacedGauge>& placements = panel.placements();
  // Marks are matched to placements by index, so a different count makes them meaningless: they
  // start afresh and the whole target is redrawn.
  if (marks_.size() != placements.size()) {
    marks_.assign(placements.size(), {});
    whole_ = true;
  }
  const render::Affine outer = panel_to_target();
  for (size_t i = 0; i < placements.size(); ++i) {
    const PlacedGauge& p = placements[i];
    std::vector<Mark>& marks = marks_[i];
    if (!p.set_up) continue;
    if (marks.size() != p.elements.size()) {
      marks.assign(p.elements.size(), {});
      whole_ = true;
    }
    const render::Affine m = outer.after(p.to_panel());
    for (int e = 0; e < static_cast<int>(p.elements.size()); ++e) {
      const ElementSlot& s = p.elements[e];
      Mark now{p.element_visible(e), s.angle_deg, s.x, s.y, s.rotation, s.image, {}};
      if (now.visible) now.box = p.element_box(e, m);
      if (now == marks[e]) continue;
      add_damage(marks[e].box);
      add_damage(now.box);
      marks[e] = now;
    }
  }
  // Tested after the loop, so the marks are brought up to date even when the whole target replaces
  // the boxes collected from them.
  if (whole_) {
    damage_.clear();
    damage_.add(bounds_);
    whole_ = false;
  }
}

void PanelCanvas::redraw(Panel& panel) {
  if (damage_.empty()) return;
  // Translucent overlays are drawn whole over a panel redrawn under them.
  for (int k = 0; k < keep_count_; ++k)
    if (damage_.intersects(kept_[k])) damage_.add(kept_[k]);
  // A sample depends only on its device pixel: the boxes redrawn give the
  // pixels a whole redraw would.
  const render::Target t{.pixels = target_, .clip = bounds_};
  for (const render::PixelBox& box : damage_) render::clear(t.clipped(box), background_);
  panel.draw(t, panel_to_target(), &damage_);
}

const Damage& PanelCanvas::frame(Panel& panel) {
  find_changes(panel);
  redraw(panel);
  return damage_;
}

}  // namespace host
