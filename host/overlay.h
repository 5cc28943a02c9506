// What the mouse does on a panel, drawn over it for panel makers: each placed
// gauge's box and name, each region's help text and each area's box with the
// action it takes (event or handler; click, drag, repeat). Areas the faces do
// not show, or show elsewhere, stand out.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/panel.h"
#include "render/affine.h"
#include "render/surface.h"

namespace host {

struct OverlayBox {
  enum Kind { Gauge, Region, Area } kind;
  int placement;
  double x, y, width, height;       // panel pixels
  std::string label;                // gauge name, help text, or the area's action
  const MouseRect* rect = nullptr;  // regions and areas
};

// Every box the overlay draws, gauges first, then each gauge's mouse list in
// stored order. Regions without help text are left out.
std::vector<OverlayBox> overlay_boxes(const Panel& panel);

// What an area does, as the overlay labels it: "click: event CLOCK_BACK",
// "drag: handler", "click, repeat: handler".
std::string area_action(const MouseRect& area);

// Where the pointer is, in panel pixels and in the design pixels of the
// gauge under it: "panel 412, 96   Valdane!Clock 112, 96".
std::string pointer_position_text(const Panel& panel, double x, double y);

// What the area under a point does, whole, as the overlay labels it
// ("Valdane!Clock: click: event CLOCK_BACK"); empty where no area is.
std::string pointer_action_text(const Panel& panel, double x, double y);

// Where a box's label is drawn, in panel pixels: inside its box where it
// fits whole, else beside the box (right, left, below, above) where it stays
// on the panel and covers no label placed before it, joined to the box by a
// leader line. A label is never cut.
inline constexpr double kLabelHeightPx = 12.0;
struct LabelPlace {
  double x = 0.0, y = 0.0, width = 0.0, height = kLabelHeightPx;
  bool leader = false;  // beside its box: a line from (from_x, from_y) on the box to (to_x, to_y) on the label
  double from_x = 0.0, from_y = 0.0, to_x = 0.0, to_y = 0.0;
};
// One place per box, in the boxes' order; `text_width` measures a label.
std::vector<LabelPlace> place_labels(const std::vector<OverlayBox>& boxes, double panel_w, double panel_h,
                                     const std::function<double(const std::string&)>& text_width);

// Draws the boxes onto `t`, panel pixels placed on the device by `m`.
void draw_overlay(const render::Target& t, const render::Affine& m, const Panel& panel);

}  // namespace host
