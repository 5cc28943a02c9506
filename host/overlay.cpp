#include "host/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/record_walk.h"
#include "host/help_text.h"
#include "host/placeholders.h"
#include "host/token_names.h"
#include "render/shapes.h"
#include "render/text.h"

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
        box.label = help_text(r.rect->help_id);
        if (box.label.empty() && r.rect->help_id != 0) box.label = "help " + std::to_string(r.rect->help_id);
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
  const std::vector<PlacedGauge>& placements = panel.placements();
  for (int i = static_cast<int>(placements.size()) - 1; i >= 0; --i) {
    const PlacedGauge& p = placements[i];
    if (x < p.x || y < p.y || x >= p.x + p.width || y >= p.y + p.height || p.width <= 0 || p.height <= 0) continue;
    std::snprintf(text, sizeof text, "   %s %d, %d", p.label.c_str(),
                  static_cast<int>(std::floor((x - p.x) * p.design_w / p.width)),
                  static_cast<int>(std::floor((y - p.y) * p.design_h / p.height)));
    return out + text;
  }
  return out;
}

namespace {

struct Style {
  render::Colour colour;
  double fill_alpha;
  bool dashed;
};

Style style_of(OverlayBox::Kind kind) {
  switch (kind) {
    case OverlayBox::Gauge:
      return {{1.0, 0.85, 0.1}, 0.0, false};
    case OverlayBox::Region:
      return {{0.3, 1.0, 0.4}, 0.0, true};
    case OverlayBox::Area:
      break;
  }
  return {{0.2, 0.8, 1.0}, 0.22, false};
}

constexpr double kLabelSize = 9.5, kLabelBand = 12, kLabelBaseline = 9.5;
constexpr render::FontFace kLabelFace = render::FontFace::Regular;

// The device pixels a rectangle of panel pixels covers under `m`.
render::PixelBox device_pixels(const render::Affine& m, double x, double y, double w, double h) {
  const render::Point a = m.apply(x, y), b = m.apply(x + w, y + h);
  return {static_cast<int>(std::floor(std::min(a.x, b.x))), static_cast<int>(std::floor(std::min(a.y, b.y))),
          static_cast<int>(std::ceil(std::max(a.x, b.x))), static_cast<int>(std::ceil(std::max(a.y, b.y)))};
}

// A label on a dark band, so it reads over any face, cut at its box's width
// so that neighbours stay readable (the window's status line gives it whole).
void label(const render::Target& t, const render::Affine& m, const std::string& text, double x, double y, double width,
           const Style& s) {
  const double advance = render::text_width(kLabelFace, kLabelSize, text);
  const double band = std::min(advance + 4, std::max(width - 2, 12.0));
  const render::Target cut = t.clipped(device_pixels(m, x, y, band, kLabelBand));
  render::fill_rect(cut, m, x, y, band, kLabelBand, {0, 0, 0, 0.7});
  draw_label(cut, m, kLabelFace, x + 2, y + kLabelBaseline, kLabelSize, s.colour, text);
}

}  // namespace

void draw_overlay(const render::Target& t, const render::Affine& m, const Panel& panel) {
  for (const OverlayBox& b : overlay_boxes(panel)) {
    const Style s = style_of(b.kind);
    const double x = b.x + 0.5, y = b.y + 0.5, w = std::max(0.0, b.width - 1), h = std::max(0.0, b.height - 1);
    if (s.fill_alpha > 0) {
      render::Colour fill = s.colour;
      fill.a = s.fill_alpha;
      render::fill_rect(t, m, x, y, w, h, fill);
    }
    const render::Stroke line{.width = 1.0, .dash_on = s.dashed ? 4.0 : 0.0, .dash_off = s.dashed ? 3.0 : 0.0};
    render::stroke_rect(t, m, x, y, w, h, line, s.colour);
    // Gauge names above their box's corner, area texts inside their box,
    // region help texts at their box's foot.
    const double ly = b.kind == OverlayBox::Region ? b.y + b.height - 13 : b.y + 1;
    label(t, m, b.label, b.x + 1, ly, b.width, s);
  }
}

}  // namespace host
