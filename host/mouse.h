// Hit testing of a gauge's mouse list: regions nest, every box is relative to
// the region around it, and the outer region's (0, 0, 0, 0) box is the whole
// gauge. Points are in pixels of the gauge's design size.
#pragma once

#include <cstdint>

#include "frame/records.h"

namespace host {

struct MouseHit {
  const MouseRect* area = nullptr;  // the first area, in stored order, under the point
  int32_t area_x = 0;               // the area's top-left corner in gauge pixels
  int32_t area_y = 0;
  uint32_t help_id = 0;  // of the innermost region under the point that carries one
};

// Boxes are half-open: a box (x, y, w, h) holds x <= px < x + w, so two areas
// that meet share no column. Returns an empty hit for a point outside every
// area. `gauge_w` and `gauge_h` size the outer region.
MouseHit hit_test(const MouseRect* list, int32_t gauge_w, int32_t gauge_h, int32_t px, int32_t py);

}  // namespace host
