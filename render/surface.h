// Where drawing goes and the plain operations on it: an owned ARGB32
// premultiplied surface, the target of a drawing call (pixels, the device
// pixel they start at, the clip), solid fills and copies of boxes, and the
// tint that multiplies everything drawn (the panel lights at night).
//
// Every routine works in device pixels. A target's pixels may be a window's
// frame (starting at device pixel 0, 0) or a cached layer that starts
// elsewhere: where a picture's samples fall depends only on the device
// pixel, never on the target or the clip, so a layer copied onto the frame
// equals the same pictures drawn on the frame, and a frame redrawn in parts
// equals one drawn whole.
#pragma once

#include <cstdint>
#include <vector>

#include "render/pixels.h"

namespace render {

// One premultiplied ARGB32 pixel from a straight colour.
uint32_t premultiplied(const Colour& c);

// Channel products as the compositing formulas take them: a * b / 255,
// rounded to nearest.
inline uint32_t mul_255(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 0x80;
  return (t + (t >> 8)) >> 8;
}

// All four channels of `p` times `a` / 255.
inline uint32_t scale_pixel(uint32_t p, uint32_t a) {
  uint32_t rb = (p & 0x00FF00FFu) * a + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t ag = ((p >> 8) & 0x00FF00FFu) * a + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// `source` over `dest`, both premultiplied.
inline uint32_t over(uint32_t source, uint32_t dest) {
  const uint32_t a = source >> 24;
  if (a == 0xFF) return source;
  if (a == 0) return dest;
  return source + scale_pixel(dest, 0xFF - a);
}

// Sets `n` pixels to `p`: wide stores, for the clears of whole frames.
void fill_row(uint32_t* dest, int n, uint32_t p);

// A row of `n` premultiplied pixels over another: opaque runs copied whole,
// transparent runs skipped, the rest blended.
void over_row(uint32_t* dest, const uint32_t* source, int n);
// The same without looking for runs: every pixel blended, in a loop the
// compiler vectorises (a blend gives exactly what over() gives).
void blend_row(uint32_t* dest, const uint32_t* source, int n);

// A multiply of the colour channels of everything drawn, each 0..256
// (256: unchanged). Alpha is kept, so that what lies under a drawn pixel
// keeps its own light.
struct Tint {
  uint32_t r = 256, g = 256, b = 256;
  bool identity() const { return r == 256 && g == 256 && b == 256; }
  static Tint of(double r, double g, double b);
  uint32_t apply(uint32_t p) const {
    return (p & 0xFF000000u) | (((p >> 16 & 0xFF) * r >> 8) << 16) | (((p >> 8 & 0xFF) * g >> 8) << 8) |
           ((p & 0xFF) * b >> 8);
  }
  Colour apply(const Colour& c) const { return {c.r * r / 256.0, c.g * g / 256.0, c.b * b / 256.0, c.a}; }
};

// Where a drawing call draws: `pixels` holds device pixels from
// (origin_x, origin_y); nothing outside `clip` (device pixels) or outside
// the pixels is touched.
struct Target {
  PixelView pixels;
  PixelBox clip;
  int origin_x = 0, origin_y = 0;
  Tint tint;

  // The device pixels that may be drawn: the clip within the pixels.
  PixelBox reach() const {
    return clip.clipped({origin_x, origin_y, origin_x + pixels.width, origin_y + pixels.height});
  }
  uint32_t* at(int device_x, int device_y) const { return pixels.row(device_y - origin_y) + (device_x - origin_x); }
  Target clipped(const PixelBox& box) const {
    Target t = *this;
    t.clip = clip.clipped(box);
    return t;
  }
  Target tinted(const Tint& t) const {
    Target copy = *this;
    copy.tint = t;
    return copy;
  }
};

// An owned surface of premultiplied ARGB32 pixels, transparent when made.
class Surface {
 public:
  Surface() = default;
  Surface(int width, int height);
  // Keeps the pixels' memory when the size shrinks or stays.
  void resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  PixelView view() { return {pixels_.data(), width_, height_, width_}; }
  // For reading: the pixels are not to be written through it.
  PixelView view() const { return {const_cast<uint32_t*>(pixels_.data()), width_, height_, width_}; }
  const uint32_t* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  uint32_t pixel(int x, int y) const { return row(y)[x]; }
  // The whole surface as a target starting at device pixel (origin_x, origin_y).
  Target target(int origin_x = 0, int origin_y = 0);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};

// Sets every pixel of the target's reach to `c` (no blending).
void clear(const Target& t, const Colour& c);
// `c` over every pixel of `box` (device pixels) within the target's reach.
void fill_box(const Target& t, const PixelBox& box, const Colour& c);
// `c` over `box` with the coverage of each pixel given by `coverage`
// (0..255, one byte a pixel, `stride` bytes a row, starting at the box's
// top-left corner).
void fill_coverage(const Target& t, const PixelBox& box, const Colour& c, const uint8_t* coverage, int stride);
// The pixels of `source`, whose (0, 0) lies at device pixel (x, y), over the
// target.
void composite(const Target& t, const PixelView& source, int x, int y);
// The same, replacing what was there.
void copy(const Target& t, const PixelView& source, int x, int y);

}  // namespace render
