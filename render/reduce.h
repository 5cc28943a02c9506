// Pictures drawn shrunk at a fixed scale (a needle on a gauge placed small,
// a sprite with its own texture scale) are reduced once to a copy at the
// size they are drawn, each copy pixel the area-weighted mean of the
// picture pixels under it (a box filter in premultiplied space), and the
// copy is drawn with one bilinear sample a device pixel. Turns, sub-pixel
// shifts and masks stay per frame; only the reduction is kept.
#pragma once

#include "render/affine.h"
#include "render/image.h"

namespace render {

// The size `width` by `height` is drawn at under `to_device`: each axis
// shortened to the length the transform gives it, rounded up, never
// lengthened.
struct Size {
  int width = 0, height = 0;
  bool operator==(const Size&) const = default;
};
Size reduced_size(const Affine& to_device, int width, int height);

// `source` reduced to `size` (no side longer than the source's): colour and
// window alike.
Image reduce(const Image& source, Size size);

// A copy of one picture reduced for the scale it is drawn at, kept between
// frames and made again only when the size drawn changes.
class ReducedCopy {
 public:
  // Makes the copy for `source` drawn under `to_device` unless the one kept
  // already serves; false where no axis is shrunk: draw the source itself.
  bool prepare(const Image& source, const Affine& to_device);
  const Image& image() const { return copy_; }
  // The transform that places the copy where `to_device` places the source.
  Affine place(const Affine& to_device) const { return to_device.scaled(scale_x_, scale_y_); }

 private:
  const Image* source_ = nullptr;
  Image copy_;
  double scale_x_ = 1.0, scale_y_ = 1.0;  // source pixels per copy pixel
};

}  // namespace render
