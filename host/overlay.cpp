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

std::string pointer_action_text(const Panel& panel, double x, double y) {
  const std::vector<OverlayBox> boxes = overlay_boxes(panel);
  for (auto b = boxes.rbegin(); b != boxes.rend(); ++b) {
    if (b->kind != OverlayBox::Area || x < b->x || y < b->y || x >= b->x + b->width || y >= b->y + b->height) continue;
    return panel.placements()[b->placement].label + ": " + b->label;
  }
  return "";
}

namespace {

constexpr double kLabelPadPx = 2.0;    // text from its band's left edge
constexpr double kLabelGapPx = 3.0;    // a label beside its box, off the box
constexpr double kLabelInsetPx = 1.0;  // a label inside its box, off the edge
constexpr int kLabelFanRows = 4;       // rows up and down tried for a crowded label

struct Band {
  double x0, y0, x1, y1;
  bool overlaps(const Band& b) const { return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1; }
};

Band band_of(const LabelPlace& p) { return {p.x, p.y, p.x + p.width, p.y + p.height}; }

// The point of the box's edge nearest to the label's band, and the band's
// point nearest to that: the leader's ends.
void set_leader(const OverlayBox& b, LabelPlace& p) {
  p.leader = true;
  p.from_x = std::clamp(p.x + p.width / 2, b.x, b.x + b.width);
  p.from_y = std::clamp(p.y + p.height / 2, b.y, b.y + b.height);
  p.to_x = std::clamp(p.from_x, p.x, p.x + p.width);
  p.to_y = std::clamp(p.from_y, p.y, p.y + p.height);
}

}  // namespace

std::vector<LabelPlace> place_labels(const std::vector<OverlayBox>& boxes, double panel_w, double panel_h,
                                     const std::function<double(const std::string&)>& text_width) {
  std::vector<LabelPlace> places;
  std::vector<Band> taken;
  auto is_free = [&](const LabelPlace& p) {
    const Band band = band_of(p);
    if (band.x0 < 0 || band.y0 < 0 || band.x1 > panel_w || band.y1 > panel_h) return false;
    for (const Band& t : taken)
      if (band.overlaps(t)) return false;
    return true;
  };
  for (const OverlayBox& b : boxes) {
    const double w = text_width(b.label) + 2 * kLabelPadPx, h = kLabelHeightPx;
    // Gauge names and area actions at their box's top, region help at its foot.
    const double inside_y = b.kind == OverlayBox::Region ? b.y + b.height - h - kLabelInsetPx : b.y + kLabelInsetPx;
    const LabelPlace inside{.x = b.x + kLabelInsetPx, .y = inside_y, .width = w, .height = h};
    const bool fits_inside = w <= b.width - 2 * kLabelInsetPx && h <= b.height - 2 * kLabelInsetPx;
    // A gauge's name may lie over its face's other labels: it is the first.
    LabelPlace chosen = inside;
    if (!fits_inside || (b.kind != OverlayBox::Gauge && !is_free(inside))) {
      // Right, left, below, above; then right and left again a row further
      // up or down each time, so that a crowd of small areas fans out.
      const LabelPlace right{.x = b.x + b.width + kLabelGapPx, .y = b.y, .width = w, .height = h};
      const LabelPlace left{.x = b.x - kLabelGapPx - w, .y = b.y, .width = w, .height = h};
      const LabelPlace below{.x = b.x, .y = b.y + b.height + kLabelGapPx, .width = w, .height = h};
      const LabelPlace above{.x = b.x, .y = b.y - kLabelGapPx - h, .width = w, .height = h};
      bool found = false;
      for (const LabelPlace& c : {right, left, below, above})
        if (!found && is_free(c)) chosen = c, found = true;
      for (int row = 1; row <= kLabelFanRows && !found; ++row)
        for (const double dy : {row * (h + 1), -row * (h + 1)})
          for (LabelPlace c : {right, left}) {
            c.y += dy;
            if (!found && is_free(c)) chosen = c, found = true;
          }
      if (!found) {
        // Crowded: right of the box, kept on the panel, over what lies there.
        chosen = right;
        chosen.x = std::clamp(chosen.x, 0.0, std::max(0.0, panel_w - w));
        chosen.y = std::clamp(chosen.y, 0.0, std::max(0.0, panel_h - h));
      }
      if (!fits_inside || !band_of(chosen).overlaps({b.x, b.y, b.x + b.width, b.y + b.height})) set_leader(b, chosen);
    }
    taken.push_back(band_of(chosen));
    places.push_back(chosen);
  }
  return places;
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

constexpr double kLabelSizePx = 9.5, kLabelBaselinePx = 9.5;
constexpr render::FontFace kLabelFace = render::FontFace::Regular;

// A label on a dark band, so it reads over any face, where place_labels put
// it; one beside its box hangs from a leader line.
void label(const render::Target& t, const render::Affine& m, const std::string& text, const LabelPlace& p,
           const Style& s) {
  if (p.leader) render::stroke_line(t, m, {p.from_x, p.from_y}, {p.to_x, p.to_y}, 1.0, s.colour);
  render::fill_rect(t, m, p.x, p.y, p.width, p.height, {0, 0, 0, 0.7});
  draw_label(t, m, kLabelFace, p.x + kLabelPadPx, p.y + kLabelBaselinePx, kLabelSizePx, s.colour, text);
}

}  // namespace

void draw_overlay(const render::Target& t, const render::Affine& m, const Panel& panel) {
  const std::vector<OverlayBox> boxes = overlay_boxes(panel);
  const std::vector<LabelPlace> places =
      place_labels(boxes, panel.width(), panel.height(),
                   [](const std::string& text) { return render::text_width(kLabelFace, kLabelSizePx, text); });
  for (const OverlayBox& b : boxes) {
    const Style s = style_of(b.kind);
    const double x = b.x + 0.5, y = b.y + 0.5, w = std::max(0.0, b.width - 1), h = std::max(0.0, b.height - 1);
    if (s.fill_alpha > 0) {
      render::Colour fill = s.colour;
      fill.a = s.fill_alpha;
      render::fill_rect(t, m, x, y, w, h, fill);
    }
    const render::Stroke line{.width = 1.0, .dash_on = s.dashed ? 4.0 : 0.0, .dash_off = s.dashed ? 3.0 : 0.0};
    render::stroke_rect(t, m, x, y, w, h, line, s.colour);
  }
  // Labels over every box, so that a label beside its box is not crossed
  // by the boxes drawn after it.
  for (size_t i = 0; i < boxes.size(); ++i) label(t, m, boxes[i].label, places[i], style_of(boxes[i].kind));
}

}  // namespace host
