#include "host/mouse.h"

namespace host {

namespace {

constexpr int kMaxDepth = 16;
constexpr int kMaxEntries = 1024;  // a list without its end entry stops here

struct OpenRegion {
  int32_t x, y;
  bool contains;  // the point lies in this region and every one around it
};

bool inside(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h) {
  return px >= x && py >= y && px < x + w && py < y + h;
}

}  // namespace

MouseHit hit_test(const MouseRect* list, int32_t gauge_w, int32_t gauge_h, int32_t px, int32_t py) {
  MouseHit hit;
  if (list == nullptr) return hit;
  OpenRegion stack[kMaxDepth];
  int depth = 0;
  for (int i = 0; i < kMaxEntries && list[i].kind != MR_END_OF_LIST; ++i) {
    const MouseRect& r = list[i];
    const OpenRegion parent = depth > 0 ? stack[depth - 1] : OpenRegion{0, 0, true};
    switch (r.kind) {
      case MR_REGION: {
        if (depth == kMaxDepth) return hit;
        const bool whole = depth == 0 && r.width == 0 && r.height == 0;
        const int32_t x = parent.x + r.x;
        const int32_t y = parent.y + r.y;
        const bool contains = parent.contains && (whole ? inside(px, py, 0, 0, gauge_w, gauge_h)
                                                        : inside(px, py, x, y, r.width, r.height));
        stack[depth++] = {x, y, contains};
        if (contains && r.help_id != 0) hit.help_id = r.help_id;
        break;
      }
      case MR_AREA: {
        const int32_t x = parent.x + r.x;
        const int32_t y = parent.y + r.y;
        if (hit.area == nullptr && parent.contains && inside(px, py, x, y, r.width, r.height)) {
          hit.area = &r;
          hit.area_x = x;
          hit.area_y = y;
        }
        break;
      }
      case MR_END_REGION:
        if (depth > 0) --depth;
        break;
      default:
        return hit;
    }
  }
  return hit;
}

}  // namespace host
