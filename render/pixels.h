// The pixels the renderer draws into: premultiplied ARGB32 in native byte
// order (0xAARRGGBB per pixel), rows `stride_px` pixels apart, and the box of
// whole device pixels that a drawing call may touch. Every drawing routine
// of render/ takes these, so that a surface, a window's frame or a test's
// buffer can all be drawn on alike.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace render {

// A box of whole device pixels, [x0, x1) by [y0, y1); empty when x0 >= x1.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  PixelBox clipped(const PixelBox& b) const {
    return {std::max(x0, b.x0), std::max(y0, b.y0), std::min(x1, b.x1), std::min(y1, b.y1)};
  }
  bool intersects(const PixelBox& b) const {
    return !empty() && !b.empty() && x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1;
  }
  // The smallest box holding both; an empty box adds nothing.
  PixelBox united(const PixelBox& b) const {
    if (empty()) return b;
    if (b.empty()) return *this;
    return {std::min(x0, b.x0), std::min(y0, b.y0), std::max(x1, b.x1), std::max(y1, b.y1)};
  }
  bool operator==(const PixelBox&) const = default;
};

struct PixelView {
  uint32_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride_px = 0;
  uint32_t* row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * stride_px; }
  PixelBox bounds() const { return {0, 0, width, height}; }
};

// A straight (not premultiplied) colour, each channel 0..1.
struct Colour {
  double r = 0.0, g = 0.0, b = 0.0, a = 1.0;
};

}  // namespace render
