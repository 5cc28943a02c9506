/*
 * Finds the area and help id under a point in one walk over the mouse list.
 */
#include "host/mouse.h"

#include "frame/record_walk.h"

namespace host {

namespace {

bool inside(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h) {
  return px >= x && py >= y && px < x + w && py < y + h;
}

}  // namespace

MouseHit hit_test(const MouseRect* list, int32_t gauge_w, int32_t gauge_h, int32_t px, int32_t py) {
  MouseHit hit;
  // contains[d]: the point lies in the d regions open around an entry.
  bool contains[kMaxMouseDepth + 1] = {true};
  for_each_mouse_rect(list, [&](const PlacedMouseRect& r) {
    const MouseRect& m = *r.rect;
    const bool in_box =
        r.whole_gauge ? inside(px, py, 0, 0, gauge_w, gauge_h) : inside(px, py, r.x, r.y, m.width, m.height);
    if (m.kind == MR_REGION) {
      // A region at depth 0 sets contains[1], which entries at depth 1 then read. Each sibling
      // region overwrites the value.
      contains[r.depth + 1] = contains[r.depth] && in_box;
      // Later matches overwrite earlier ones, so an inner region's help id replaces the outer
      // one's.
      if (contains[r.depth + 1] && m.help_id != 0) hit.help_id = m.help_id;
    } else if (hit.area == nullptr && contains[r.depth] && in_box) {
      hit.area = &m;
      hit.area_x = r.x;
      hit.area_y = r.y;
    }
  });
  return hit;
}

}  // namespace host
