#include "render/image.h"

#include <algorithm>

namespace render {

Image::Image(int width, int height) : width_(std::clamp(width, 0, kMaxSide)), height_(std::clamp(height, 0, kMaxSide)) {
  const size_t cells = static_cast<size_t>(width_ + 2) * (height_ + 2);
  colour_.assign(cells, 0u);
  window_.assign(cells, 0);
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
