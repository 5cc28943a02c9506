#include "host/panel_canvas.h"

namespace host {

PanelCanvas::PanelCanvas(cairo_surface_t* target, double scale, Colour background, int origin_x, int origin_y)
    : target_(target),
      cr_(cairo_create(target)),
      scale_(scale),
      origin_x_(origin_x),
      origin_y_(origin_y),
      background_(background),
      bounds_{0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)} {}

PanelCanvas::~PanelCanvas() { cairo_destroy(cr_); }

void PanelCanvas::invalidate() { whole_ = true; }

void PanelCanvas::add_damage(const DeviceBox& box) { damage_.add(box.clipped(bounds_)); }

void PanelCanvas::keep_whole(const DeviceBox& box) {
  if (keep_count_ < kMaxKept && !box.empty()) kept_[keep_count_++] = box;
}

void PanelCanvas::find_changes(const Panel& panel) {
  damage_.clear();
  keep_count_ = 0;
  const std::vector<PlacedGauge>& placements = panel.placements();
  if (marks_.size() != placements.size()) {
    marks_.assign(placements.size(), {});
    whole_ = true;
  }
  cairo_matrix_t outer;
  cairo_matrix_init(&outer, scale_, 0, 0, scale_, -origin_x_, -origin_y_);
  for (size_t i = 0; i < placements.size(); ++i) {
    const PlacedGauge& p = placements[i];
    std::vector<Mark>& marks = marks_[i];
    if (!p.set_up) continue;
    if (marks.size() != p.elements.size()) {
      marks.assign(p.elements.size(), {});
      whole_ = true;
    }
    const cairo_matrix_t to_panel = p.to_panel();
    cairo_matrix_t m;
    cairo_matrix_multiply(&m, &to_panel, &outer);
    const bool unit = m.xx == 1.0 && m.yy == 1.0 && m.xy == 0.0 && m.yx == 0.0;
    for (int e = 0; e < static_cast<int>(p.elements.size()); ++e) {
      const ElementSlot& s = p.elements[e];
      Mark now{p.element_visible(e), s.angle_deg, s.x, s.y, s.rotation, s.image, {}, !p.layered(e, m, true) && !unit};
      if (now.visible) now.box = p.element_box(e, m);
      if (now == marks[e]) continue;
      add_damage(marks[e].box);
      add_damage(now.box);
      marks[e] = now;
    }
  }
  if (whole_) {
    damage_.clear();
    damage_.add(bounds_);
    whole_ = false;
  }
}

// Cairo samples a scaled picture from the origin of what it composites,
// and composites a clip of several boxes box by box: a picture redrawn under
// a clip that cuts it, or under several boxes, can differ at edge pixels from
// the same picture drawn whole. So every damage box that reaches an element
// drawn scaled grows to cover it whole, and is redrawn on its own under a
// single rectangle; the other boxes are redrawn together.
bool PanelCanvas::cover_resampled(const Panel& panel, DeviceBox& box) const {
  const std::vector<PlacedGauge>& placements = panel.placements();
  bool reached = false;
  for (int pass = 0; pass < kMaxCoverPasses; ++pass) {
    const DeviceBox before = box;
    for (size_t i = 0; i < placements.size(); ++i) {
      if (!placements[i].set_up) continue;
      for (const Mark& mark : marks_[i]) {
        if (!mark.visible || !mark.resampled || !box.intersects(mark.box)) continue;
        box = box.united(mark.box.clipped(bounds_));
        reached = true;
      }
    }
    if (box == before) break;
  }
  return reached;
}

void PanelCanvas::redraw_boxes(Panel& panel, const Damage& boxes) {
  cairo_save(cr_);
  boxes.clip(cr_);
  cairo_set_source_rgb(cr_, background_.r, background_.g, background_.b);
  cairo_paint(cr_);
  cairo_translate(cr_, -origin_x_, -origin_y_);
  cairo_scale(cr_, scale_, scale_);
  panel.draw(cr_, &boxes);
  cairo_restore(cr_);
}

void PanelCanvas::redraw(Panel& panel) {
  if (damage_.empty()) return;
  // Translucent overlays are drawn whole over a panel redrawn under them.
  for (int k = 0; k < keep_count_; ++k)
    if (damage_.intersects(kept_[k])) damage_.add(kept_[k]);
  Damage together, grown;
  for (DeviceBox box : damage_) {
    if (cover_resampled(panel, box)) {
      grown.add(box);
    } else {
      together.add(box);
    }
  }
  if (!together.empty()) redraw_boxes(panel, together);
  for (const DeviceBox& box : grown) {
    Damage one;
    one.add(box);
    redraw_boxes(panel, one);
    damage_.add(box);
  }
  cairo_surface_flush(target_);
}

const Damage& PanelCanvas::frame(Panel& panel) {
  find_changes(panel);
  redraw(panel);
  return damage_;
}

}  // namespace host
