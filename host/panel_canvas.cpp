#include "host/panel_canvas.h"

namespace host {

PanelCanvas::PanelCanvas(cairo_surface_t* target, double scale, Colour background)
    : target_(target),
      cr_(cairo_create(target)),
      scale_(scale),
      background_(background),
      bounds_{0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)} {}

PanelCanvas::~PanelCanvas() { cairo_destroy(cr_); }

void PanelCanvas::invalidate() { whole_ = true; }

void PanelCanvas::add_damage(const DeviceBox& box) { damage_.add(box.clipped(bounds_)); }

void PanelCanvas::find_changes(const PanelHost& panel) {
  damage_.clear();
  const std::vector<PlacedGauge>& placements = panel.placements();
  if (marks_.size() != placements.size()) {
    marks_.assign(placements.size(), {});
    whole_ = true;
  }
  cairo_matrix_t outer;
  cairo_matrix_init_scale(&outer, scale_, scale_);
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
  if (whole_) {
    damage_.clear();
    damage_.add(bounds_);
    whole_ = false;
  }
}

void PanelCanvas::redraw(PanelHost& panel) {
  if (damage_.empty()) return;
  cairo_save(cr_);
  damage_.clip(cr_);
  cairo_set_source_rgb(cr_, background_.r, background_.g, background_.b);
  cairo_paint(cr_);
  cairo_scale(cr_, scale_, scale_);
  panel.draw(cr_, &damage_);
  cairo_restore(cr_);
  cairo_surface_flush(target_);
}

const Damage& PanelCanvas::frame(PanelHost& panel) {
  find_changes(panel);
  redraw(panel);
  return damage_;
}

}  // namespace host
