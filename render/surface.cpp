/*
 * Draws flat colours, coverage masks and pictures into a target's premultiplied pixels. Each
 * drawing call clips its box to the target's reach, passes colours through the tint, then replaces
 * or blends row by row. A Surface owns pixels and lends them out through target(), so a target
 * must be taken again after resize().
 */
#include "render/surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace render {

namespace {

uint32_t channel(double v) {
  // Written negated so that NaN gives 0 as well.
  if (!(v > 0.0)) return 0;
  if (v >= 1.0) return 255;
  return static_cast<uint32_t>(std::lround(v * 255.0));
}

// One is 256 here, not 255: 0.5 gives 128, and 1.0 or more gives 256.
uint32_t multiplier(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 1.0) return 256;
  return static_cast<uint32_t>(std::lround(v * 256.0));
}

}  // namespace

uint32_t premultiplied(const Colour& c) {
  const uint32_t a = channel(c.a);
  // The colours are multiplied by the rounded alpha, not by c.a, so they match the level stored:
  // alpha 0.5 is 127.5, stored as 128.
  return a << 24 | mul_255(channel(c.r), a) << 16 | mul_255(channel(c.g), a) << 8 | mul_255(channel(c.b), a);
}

Tint Tint::of(double r, double g, double b) { return {multiplier(r), multiplier(g), multiplier(b)}; }

void over_row(uint32_t* dest, const uint32_t* source, int n) {
  // Runs are found four pixels a test while they last.
  auto all_opaque = [source](int j) {
    // The AND keeps a top byte of 0xFF only when all four alphas are 0xFF; the OR below is 0 only
    // when all four are 0.
    return (source[j] & source[j + 1] & source[j + 2] & source[j + 3]) >> 24 == 0xFF;
  };
  auto all_clear = [source](int j) { return (source[j] | source[j + 1] | source[j + 2] | source[j + 3]) >> 24 == 0; };
  for (int i = 0; i < n;) {
    const uint32_t a = source[i] >> 24;
    int j = i + 1;
    if (a == 0xFF) {
      while (j + 4 <= n && all_opaque(j)) j += 4;
      while (j < n && (source[j] >> 24) == 0xFF) ++j;
      // A run of six opaque pixels is one copy: j goes from 1 to 5 by the test of four, then to 6
      // singly. Source and dest must not overlap.
      std::memcpy(dest + i, source + i, (j - i) * sizeof(uint32_t));
    } else if (a == 0) {
      while (j + 4 <= n && all_clear(j)) j += 4;
      while (j < n && (source[j] >> 24) == 0) ++j;
    } else {
      dest[i] = source[i] + scale_pixel(dest[i], 0xFF - a);
    }
    i = j;
  }
}

void fill_row(uint32_t* dest, int n, uint32_t p) {
  for (int i = 0; i < n; ++i) dest[i] = p;
}

// Gives what over_row gives, without seeking runs, as long as pixels of alpha 0 carry no colour.
void blend_row(uint32_t* dest, const uint32_t* source, int n) {
  for (int i = 0; i < n; ++i) dest[i] = source[i] + scale_pixel(dest[i], 0xFF - (source[i] >> 24));
}

Surface::Surface(int width, int height) { resize(width, height); }

void Surface::resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  // Every pixel becomes transparent, even when the size stays the same.
  pixels_.assign(static_cast<size_t>(width_) * height_, 0u);
}

Target Surface::target(int origin_x, int origin_y) {
  return {.pixels = view(),
          .clip = {origin_x, origin_y, origin_x + width_, origin_y + height_},
          .origin_x = origin_x,
          .origin_y = origin_y};
}

// Replaces what is there, alpha included, so a transparent colour erases, where fill_box would
// leave the pixels alone.
void clear(const Target& t, const Colour& c) {
  const PixelBox r = t.reach();
  if (r.empty()) return;
  const uint32_t p = premultiplied(t.tint.apply(c));
  for (int y = r.y0; y < r.y1; ++y) fill_row(t.at(r.x0, y), r.x1 - r.x0, p);
}

void fill_box(const Target& t, const PixelBox& box, const Colour& c) {
  const PixelBox r = t.reach().clipped(box);
  if (r.empty()) return;
  const uint32_t p = premultiplied(t.tint.apply(c));
  const uint32_t a = p >> 24;
  if (a == 0) return;
  for (int y = r.y0; y < r.y1; ++y) {
    uint32_t* d = t.at(r.x0, y);
    const int n = r.x1 - r.x0;
    if (a == 0xFF) {
      fill_row(d, n, p);
    } else {
      for (int x = 0; x < n; ++x) d[x] = p + scale_pixel(d[x], 0xFF - a);
    }
  }
}

void fill_coverage(const Target& t, const PixelBox& box, const Colour& c, const uint8_t* coverage, int stride) {
  const PixelBox r = t.reach().clipped(box);
  if (r.empty()) return;
  const uint32_t p = premultiplied(t.tint.apply(c));
  for (int y = r.y0; y < r.y1; ++y) {
    uint32_t* d = t.at(r.x0, y);
    // The mask's first byte belongs to the corner of the unclipped box: with box.x0 at 10 and the
    // clip starting at 12, each row is read from its third byte.
    const uint8_t* k = coverage + static_cast<ptrdiff_t>(y - box.y0) * stride + (r.x0 - box.x0);
    for (int x = 0; x < r.x1 - r.x0; ++x)
      if (k[x]) d[x] = over(k[x] == 0xFF ? p : scale_pixel(p, k[x]), d[x]);
  }
}

namespace {

// With kReplace the source's alpha overwrites the target's; without it the source is laid over.
template <bool kReplace>
void put(const Target& t, const PixelView& source, int x, int y) {
  const PixelBox r = t.reach().clipped({x, y, x + source.width, y + source.height});
  if (r.empty()) return;
  const bool tinted = !t.tint.identity();
  for (int row = r.y0; row < r.y1; ++row) {
    uint32_t* d = t.at(r.x0, row);
    // A picture placed at x = -3 and clipped at 0 is read from its column 3.
    const uint32_t* s = source.row(row - y) + (r.x0 - x);
    const int n = r.x1 - r.x0;
    if (kReplace && !tinted) {
      std::memcpy(d, s, n * sizeof(uint32_t));
    } else if (kReplace) {
      for (int i = 0; i < n; ++i) d[i] = t.tint.apply(s[i]);
    } else if (!tinted) {
      over_row(d, s, n);
    } else {
      for (int i = 0; i < n; ++i) d[i] = over(t.tint.apply(s[i]), d[i]);
    }
  }
}

}  // namespace

void composite(const Target& t, const PixelView& source, int x, int y) { put<false>(t, source, x, y); }

void copy(const Target& t, const PixelView& source, int x, int y) { put<true>(t, source, x, y); }

}  // namespace render
