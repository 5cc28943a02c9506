// What the host draws where a module lacks a bitmap or a gauge: visible
// stand-ins in magenta that still move with the element's value, and an
// outline over the panel's art where a whole gauge cannot be drawn. Each
// stand-in has its drawing and the rectangle it covers side by side, so that
// what is redrawn is always what was drawn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "render/affine.h"
#include "render/surface.h"
#include "render/text.h"

namespace host {

// A rectangle of user space: x, y, width, height.
struct Rect {
  double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
  Rect united(const Rect& r) const;
};

// Text with its baseline's left end at (x, y) of the user space that `m`
// places on the device, `size` user pixels high; nothing outside the target's
// clip. The rectangle it covers: its advance, the font's height above the
// baseline and below it.
void draw_label(const render::Target& t, const render::Affine& m, render::FontFace face, double x, double y,
                double size, const render::Colour& colour, std::string_view text);
Rect label_rect(render::FontFace face, double x, double y, double size, std::string_view text);

// A box striped in magenta, labelled with the bitmap id it stands for.
void draw_missing_bitmap(const render::Target& t, const render::Affine& m, double x, double y, double w, double h,
                         uint32_t id);
Rect missing_bitmap_rect(double x, double y, double w, double h, uint32_t id);

// A gauge's missing face: a dark panel with the gauge's name and bitmap id.
void draw_missing_face(const render::Target& t, const render::Affine& m, double x, double y, double w, double h,
                       const std::string& gauge, uint32_t id);
Rect missing_face_rect(double x, double y, double w, double h, const std::string& gauge, uint32_t id);

// A needle without its bitmap: an orange pointer from the pivot at (0, 0) of
// the needle's turned space, as long as a third of the gauge.
void draw_missing_needle(const render::Target& t, const render::Affine& m, double gauge_size_px);
Rect missing_needle_rect(double gauge_size_px);

// A lamp without its bitmaps: a disc, dark on its first image and lit after.
void draw_missing_lamp(const render::Target& t, const render::Affine& m, double cx, double cy, double r, bool lit);
Rect missing_lamp_rect(double cx, double cy, double r);

// A gauge that could not be placed, in panel pixels: its box, its name
// (Module!Gauge) and why it is missing.
struct MissingGauge {
  double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
  std::string name;
  std::string why;
};
// A magenta outline with a light tint, so that the background under it
// stays in view as the panel maker placed it, and a small label of the
// name and the reason at its top left.
void draw_missing_gauge(const render::Target& t, const render::Affine& m, const MissingGauge& g);
Rect missing_gauge_rect(const MissingGauge& g);

}  // namespace host
