// Module bitmaps as the host draws them: an 8-bit device-independent bitmap
// (RT_BITMAP bytes) decoded into a Cairo image surface, pure black turned
// transparent, plus the window of a mask bitmap (its pure-black pixels).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

namespace host {

class Bitmap {
 public:
  // Decodes `size` bytes of `dib`; nullptr with `error` set when the bytes
  // are not an uncompressed 8-bit bitmap with its palette.
  static std::unique_ptr<Bitmap> decode(const uint8_t* dib, uint32_t size, std::string* error);
  // Reads a .bmp file as a panel window's background: 8 bits with a
  // palette, or 24 or 32 bits, uncompressed. Pure black is transparent, as
  // in the module's bitmaps.
  static std::unique_ptr<Bitmap> load_file(const std::string& path, std::string* error);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Colour with pure black transparent (premultiplied ARGB32).
  cairo_surface_t* surface() const { return surface_; }
  // Opaque where the bitmap is pure black: where a mask lets its moving
  // bitmap or sprite show through (A8).
  cairo_surface_t* window() const { return window_; }
  // Premultiplied ARGB of one pixel, for tests.
  uint32_t pixel(int x, int y) const;

 private:
  Bitmap() = default;
  int width_ = 0;
  int height_ = 0;
  cairo_surface_t* surface_ = nullptr;
  cairo_surface_t* window_ = nullptr;
};

}  // namespace host
