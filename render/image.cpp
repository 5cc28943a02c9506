/*
 * Sizes an image's two planes with their border and looks up single pixels, reading 0 outside the
 * picture. find_content() narrows the content box, which later mutable access to the colours
 * widens again.
 */
#include "render/image.h"

#include <algorithm>

namespace render {

Image::Image(int width, int height) : width_(std::clamp(width, 0, kMaxSide)), height_(std::clamp(height, 0, kMaxSide)) {
  const size_t cells = static_cast<size_t>(width_ + 2) * (height_ + 2);
  colour_.assign(cells, 0u);
  window_.assign(cells, 0);
  content_ = whole();
}

void Image::find_content() {
  // Starts inside out, so the first row with ink sets all four sides; left so, the picture has
  // none.
  PixelBox box{width_, height_, 0, 0};
  for (int y = 0; y < height_; ++y) {
    const uint32_t* row = colour_.data() + (y + 1) * stride() + 1;
    int x0 = 0, x1 = width_;
    while (x0 < x1 && row[x0] == 0) ++x0;
    // Past this test row[x0] is nonzero, which stops the scan from the right without a bound.
    if (x0 == x1) continue;
    while (row[x1 - 1] == 0) --x1;
    box = {std::min(box.x0, x0), std::min(box.y0, y), std::max(box.x1, x1), y + 1};
  }
  content_ = box.empty() ? PixelBox{} : box;
}

uint32_t Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return colour_row(y)[x];
}

uint8_t Image::window(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return window_row(y)[x];
}

}  // namespace render
