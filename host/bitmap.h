// Module bitmaps as the host draws them: an 8-bit device-independent bitmap
// (RT_BITMAP bytes) decoded once into a render::Image: pure black turned
// transparent, and the window of a mask bitmap (its pure-black pixels).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "render/dib.h"
#include "render/image.h"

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
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int width() const { return image_.width(); }
  int height() const { return image_.height(); }
  // Colour with pure black transparent (premultiplied ARGB32), and the window
  // opaque where the bitmap is pure black: where a mask lets its moving
  // bitmap or sprite show through.
  const render::Image& image() const { return image_; }
  // Premultiplied ARGB of one pixel, for tests.
  uint32_t pixel(int x, int y) const { return image_.pixel(x, y); }

 private:
  // Decoded once and never changed: the picture's content is found once.
  explicit Bitmap(render::Image image) : image_(std::move(image)) { image_.find_content(); }
  // The bitmap's palette colours, pure black transparent; nullptr for none.
  static std::unique_ptr<Bitmap> from_dib(const std::optional<render::Dib8>& dib);
  render::Image image_;
};

}  // namespace host
