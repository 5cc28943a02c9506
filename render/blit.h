// Pictures drawn under an affine transform: the whole-pixel copy where the
// transform is a shift by whole pixels, bilinear filtering where it turns,
// shifts by a fraction or enlarges, and where it shrinks an axis, the mean
// of a grid of bilinear samples over each device pixel's footprint (up to
// 8 by 8), so that a face drawn small keeps its fine lines instead of
// dropping every other one.
//
// A device pixel takes its samples at its centre mapped back into the
// picture, in 32.32 fixed point counted from device pixel (0, 0): the same
// pixel gets the same colour whatever the target's origin or clip.
//
// A transform that is not finite, that flattens the picture (zero scale) or
// that shrinks it past 1/4096 draws nothing.
#pragma once

#include "render/affine.h"
#include "render/image.h"
#include "render/reduce.h"
#include "render/surface.h"

namespace render {

enum class Filter { WholePixel, Bilinear, Supersampled };

// The filter a picture gets under `to_device` (picture pixels to device
// pixels), and the grid of samples per device pixel along each device axis.
struct FilterChoice {
  Filter filter;
  int samples_x, samples_y;
};
FilterChoice filter_for(const Affine& to_device);

// The device pixels a picture of `width` by `height` placed by `to_device`
// may touch, filters included; empty for a transform that draws nothing.
PixelBox device_reach(const Affine& to_device, double width, double height);

// Draws `image` placed by `to_device` over the target.
void blit(const Target& t, const Image& image, const Affine& to_device);

// Draws `image` placed by `to_device` over the device pixels whose centres
// fall on it, its edge pixels repeated outward for the filter (a panel's
// background stretched over its window keeps its own colour to the edges).
void blit_padded(const Target& t, const Image& image, const Affine& to_device);

// Draws `image` placed by `to_device` through the window of `mask` placed
// by `mask_to_device`: each device pixel takes the picture's colour times
// the window's coverage there.
void blit_through(const Target& t, const Image& image, const Affine& to_device, const Image& mask,
                  const Affine& mask_to_device);

// The same, drawn shrunk from `copy`, the picture reduced once to the size
// drawn (render/reduce.h): one bilinear sample a device pixel. The copy is
// made when first needed and again when the scale changes; a picture not
// shrunk is drawn as blit() draws it.
void blit(const Target& t, const Image& image, const Affine& to_device, ReducedCopy& copy);
void blit_through(const Target& t, const Image& image, const Affine& to_device, ReducedCopy& copy, const Image& mask,
                  const Affine& mask_to_device, ReducedCopy& mask_copy);

}  // namespace render
