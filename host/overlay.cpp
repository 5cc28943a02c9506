#include "host/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/record_walk.h"
#include "host/help_text.h"
#include "host/token_names.h"

namespace host {

std::string area_action(const MouseRect& area) {
  std::string how;
  auto add = [&](const char* what) { how += (how.empty() ? "" : ", ") + std::string(what); };
  if (area.flags & MOUSE_LEFT_CLICK) add("click");
  if (area.flags & MOUSE_LEFT_DRAG) add("drag");
  if (area.flags & MOUSE_REPEAT) add("repeat");
  if (how.empty()) how = "no action";
  if (area.event != EVENT_NONE) return how + ": event " + event_label(area.event);
  return how + (area.handler ? ": handler" : ": nothing");
}

std::vector<OverlayBox> overlay_boxes(const Panel& panel) {
  std::vector<OverlayBox> boxes;
  const std::vector<PlacedGauge>& placements = panel.placements();
  for (int i = 0; i < static_cast<int>(placements.size()); ++i) {
    const PlacedGauge& p = placements[i];
    boxes.push_back({OverlayBox::Gauge, i, p.x, p.y, p.width, p.height, p.label});
  }
  for (int i = 0; i < static_cast<int>(placements.size()); ++i) {
    const PlacedGauge& p = placements[i];
    if (!p.set_up || p.design_w <= 0 || p.design_h <= 0) continue;
    const double sx = p.width / p.design_w, sy = p.height / p.design_h;
    for_each_mouse_rect(p.gauge->mouse, [&](const PlacedMouseRect& r) {
      const double w = r.whole_gauge ? p.design_w : r.rect->width;
      const double h = r.whole_gauge ? p.design_h : r.rect->height;
      OverlayBox box{OverlayBox::Area, i, p.x + r.x * sx, p.y + r.y * sy, w * sx, h * sy, {}, r.rect};
      if (r.rect->kind == MR_REGION) {
        box.kind = OverlayBox::Region;
        box.label = help_label(r.rect->help_id);
        if (box.label.empty()) return;
      } else {
        box.label = area_action(*r.rect);
      }
      boxes.push_back(std::move(box));
    });
  }
  return boxes;
}

std::string pointer_position_text(const Panel& panel, double x, double y) {
  char text[160];
  std::snprintf(text, sizeof text, "panel %d, %d", static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
  std::string out = text;
  const int i = placement_at(panel, x, y);
  if (i < 0) return out;
  const PlacedGauge& p = panel.placements()[i];
  std::snprintf(text, sizeof text, "   %s %d, %d", p.label.c_str(),
                static_cast<int>(std::floor((x - p.x) * p.design_w / p.width)),
                static_cast<int>(std::floor((y - p.y) * p.design_h / p.height)));
  return out + text;
}

namespace {

struct Style {
  double r, g, b;
  double fill_alpha;
  bool dashed;
};

Style style_of(OverlayBox::Kind kind) {
  switch (kind) {
    case OverlayBox::Gauge:
      return {1.0, 0.85, 0.1, 0.0, false};
    case OverlayBox::Region:
      return {0.3, 1.0, 0.4, 0.0, true};
    case OverlayBox::Area:
      break;
  }
  return {0.2, 0.8, 1.0, 0.22, false};
}

// A label on a dark band, so it reads over any face, cut at its box's width
// so that neighbours stay readable (the window's status line gives it whole).
void label(cairo_t* cr, const std::string& text, double x, double y, double width, const Style& s) {
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  cairo_save(cr);
  cairo_rectangle(cr, x, y, std::min(ext.x_advance + 4, std::max(width - 2, 12.0)), 12);
  cairo_clip_preserve(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.7);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, s.r, s.g, s.b);
  cairo_move_to(cr, x + 2, y + 9.5);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

}  // namespace

void draw_overlay(cairo_t* cr, const Panel& panel) {
  cairo_save(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 9.5);
  cairo_set_line_width(cr, 1.0);
  for (const OverlayBox& b : overlay_boxes(panel)) {
    const Style s = style_of(b.kind);
    cairo_rectangle(cr, b.x + 0.5, b.y + 0.5, std::max(0.0, b.width - 1), std::max(0.0, b.height - 1));
    if (s.fill_alpha > 0) {
      cairo_set_source_rgba(cr, s.r, s.g, s.b, s.fill_alpha);
      cairo_fill_preserve(cr);
    }
    const double dash[] = {4.0, 3.0};
    cairo_set_dash(cr, dash, s.dashed ? 2 : 0, 0);
    cairo_set_source_rgb(cr, s.r, s.g, s.b);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // Gauge names above their box's corner, area texts inside their box,
    // region help texts at their box's foot.
    const double ly = b.kind == OverlayBox::Gauge  ? b.y + 1
                      : b.kind == OverlayBox::Area ? b.y + 1
                                                   : b.y + b.height - 13;
    label(cr, b.label, b.x + 1, ly, b.width, s);
  }
  cairo_restore(cr);
}

}  // namespace host
