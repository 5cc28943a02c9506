// Filled and stroked shapes, antialiased, in a user space placed on the
// device by an affine transform: rectangles (also with a dashed outline),
// lines with round caps, circles. What the host draws besides pictures and
// text: placeholders for missing bitmaps and the mouse overlay.
//
// A rectangle whose sides stay along the device axes gets the exact area of
// each pixel it covers; any other shape gets its coverage from the signed
// distance of the pixel's centre to its edge (a one-pixel ramp).
#pragma once

#include "render/affine.h"
#include "render/surface.h"

namespace render {

// A stroke: its width in user units and, for a dashed one, the lengths on
// and off (0: solid), starting on at the shape's first corner.
struct Stroke {
  double width = 1.0;
  double dash_on = 0.0;
  double dash_off = 0.0;
};

void fill_rect(const Target& t, const Affine& to_device, double x, double y, double w, double h, const Colour& c);
// The outline of the rectangle, centred on its edges, clockwise from (x, y).
void stroke_rect(const Target& t, const Affine& to_device, double x, double y, double w, double h, const Stroke& s,
                 const Colour& c);
// A line from a to b with round caps.
void stroke_line(const Target& t, const Affine& to_device, Point a, Point b, double width, const Colour& c);
void fill_circle(const Target& t, const Affine& to_device, Point centre, double radius, const Colour& c);
void stroke_circle(const Target& t, const Affine& to_device, Point centre, double radius, double width,
                   const Colour& c);

}  // namespace render
