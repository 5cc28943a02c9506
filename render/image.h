// A picture to draw from: premultiplied ARGB32 colour and, beside it, its
// window (coverage 0..255), both decoded once. For a module's bitmap the
// colour has pure black transparent and the window is opaque exactly there:
// where a mask lets its moving bitmap or sprite show through.
//
// Both planes keep a transparent border of one pixel all round, so that a
// filtered sample next to an edge reads its neighbours without a test.
#pragma once

#include <cstdint>
#include <vector>

#include "render/pixels.h"

namespace render {

class Image {
 public:
  // Sides past this are refused by the makers of images.
  static constexpr int kMaxSide = 8192;

  Image() = default;
  // Transparent colour, closed window.
  Image(int width, int height);

  // One pixel from 0xRRGGBB, pure black transparent with its window open.
  void set_rgb(int x, int y, uint32_t rgb) {
    content_ = whole();
    const bool black = (rgb & 0xFFFFFFu) == 0;
    colour_row(y)[x] = black ? 0u : 0xFF000000u | rgb;
    window_row(y)[x] = black ? 0xFF : 0x00;
  }

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  // Rows one pixel-and-border apart; x may run from -1 to width.
  ptrdiff_t stride() const { return width_ + 2; }
  uint32_t* colour_row(int y) {
    content_ = whole();
    return colour_.data() + (y + 1) * stride() + 1;
  }
  const uint32_t* colour_row(int y) const { return colour_.data() + (y + 1) * stride() + 1; }
  uint8_t* window_row(int y) { return window_.data() + (y + 1) * stride() + 1; }
  const uint8_t* window_row(int y) const { return window_.data() + (y + 1) * stride() + 1; }
  uint32_t pixel(int x, int y) const;
  uint8_t window(int x, int y) const;
  // The colour plane, border excluded, for drawing into or reading.
  PixelView view() { return {colour_row(0), width_, height_, static_cast<int>(stride())}; }

  // The smallest box holding every pixel that is not transparent, once
  // find_content() has looked; the whole picture before, and again once
  // the colours are open to change. Past it every sample of the picture is
  // transparent, and a blit need not visit the device pixels it maps to.
  const PixelBox& content() const { return content_; }
  void find_content();
  PixelView view() const { return {const_cast<uint32_t*>(colour_row(0)), width_, height_, static_cast<int>(stride())}; }

 private:
  PixelBox whole() const { return {0, 0, width_, height_}; }

  int width_ = 0, height_ = 0;
  PixelBox content_;
  std::vector<uint32_t> colour_;
  std::vector<uint8_t> window_;
};

}  // namespace render
