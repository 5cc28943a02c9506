// What the mouse does on a panel, drawn over it for panel makers: each placed
// gauge's box and name, each region's help text and each area's box with the
// action it takes (event or handler; click, drag, repeat). Areas the faces do
// not show, or show elsewhere, stand out.
#pragma once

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

// Draws the boxes onto `t`, panel pixels placed on the device by `m`.
void draw_overlay(const render::Target& t, const render::Affine& m, const Panel& panel);

}  // namespace host
