/*
 * Turns pointer positions in panel pixels into presses on the mouse areas of the placed gauges. A
 * press of the button finds the gauge and the area under the point and keeps both in held_. Moves
 * and ticks then act on that record with no new hit test, until release empties it. Presses reach
 * the panel through press_held, which reads held_, so the record has to be filled first.
 */
#include "host/panel_input.h"

#include <cmath>

#include "host/help_text.h"
#include "host/mouse.h"

namespace host {

// The area under a panel point of one gauge: the point is taken to the
// gauge's design size for the hit test.
PanelInput::AreaHit PanelInput::area_at(int placement, double x, double y) const {
  AreaHit hit;
  const PlacedGauge& p = panel_.placements()[placement];
  const double sx = p.design_w / p.width;
  const double sy = p.design_h / p.height;
  // Floor, not a plain cast: a point 0.4 pixels left of the gauge has to become -1, where a cast
  // would give 0 and count as inside.
  const MouseHit h = hit_test(p.gauge->mouse, p.design_w, p.design_h, static_cast<int32_t>(std::floor((x - p.x) * sx)),
                              static_cast<int32_t>(std::floor((y - p.y) * sy)));
  hit.area = h.area;
  hit.help_id = h.help_id;
  hit.area_x = p.x + h.area_x / sx;
  hit.area_y = p.y + h.area_y / sy;
  return hit;
}

// A handler gets the pointer in drawn pixels from the area's corner, the
// scale at which the gauge reads the drawn height of its image.
void PanelInput::press_held(uint32_t flags) {
  const MousePosition position{static_cast<int32_t>(std::floor(held_.x - held_.area_x)),
                               static_cast<int32_t>(std::floor(held_.y - held_.area_y))};
  panel_.press(held_.placement, *held_.area, position, flags);
}

void PanelInput::mouse_down_on(int placement, double x, double y) {
  held_ = {};
  const AreaHit hit = area_at(placement, x, y);
  if (hit.area == nullptr) return;
  held_ = {placement, hit.area, hit.area_x, hit.area_y, x, y, kRepeatS};
  // An area with both flags gets the click here; its drag presses start with the first move.
  if (hit.area->flags & MOUSE_LEFT_CLICK) {
    press_held(MOUSE_LEFT_CLICK);
  } else if (hit.area->flags & MOUSE_LEFT_DRAG) {
    press_held(MOUSE_LEFT_DRAG);
  }
}

void PanelInput::mouse_down(double x, double y) {
  const int i = placement_at(panel_, x, y);
  if (i >= 0) mouse_down_on(i, x, y);
}

void PanelInput::mouse_move(double x, double y) {
  if (held_.area == nullptr) return;
  held_.x = x;
  held_.y = y;
  if (held_.area->flags & MOUSE_LEFT_DRAG) press_held(MOUSE_LEFT_DRAG);
}

void PanelInput::tick(double dt) {
  if (held_.area == nullptr || !(held_.area->flags & MOUSE_REPEAT)) return;
  held_.repeat_in_s -= dt;
  // A long step fires several times: just after a press, dt 0.25 takes 0.1 to -0.15, and two
  // presses bring it to 0.05. The 1e-9 lets steps that add up to 0.1 only within rounding fire on
  // time.
  while (held_.repeat_in_s <= 1e-9) {
    press_held(held_.area->flags);
    held_.repeat_in_s += kRepeatS;
  }
}

bool PanelInput::click_gauge(const std::string& label, int design_x, int design_y) {
  const std::vector<PlacedGauge>& placements = panel_.placements();
  for (int i = 0; i < static_cast<int>(placements.size()); ++i) {
    const PlacedGauge& p = placements[i];
    if (p.label != label || !p.set_up) continue;
    // The half aims at the middle of the design pixel, so that area_at's scaling and floor come
    // back to it: at double size, design x 10 is 21 panel pixels in, which scales to 10.5 and
    // floors to 10.
    mouse_down_on(i, p.x + (design_x + 0.5) * p.width / p.design_w, p.y + (design_y + 0.5) * p.height / p.design_h);
    mouse_up();
    return true;
  }
  return false;
}

PointerInfo PanelInput::pointer_info(double x, double y) const {
  PointerInfo info;
  info.placement = placement_at(panel_, x, y);
  if (info.placement < 0) return info;
  const AreaHit hit = area_at(info.placement, x, y);
  info.cursor = hit.area ? hit.area->cursor : CURSOR_NONE;
  info.help_id = hit.help_id;
  info.help = help_label(hit.help_id);
  return info;
}

}  // namespace host
