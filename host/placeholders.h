// What the host draws where a module lacks a bitmap or a gauge: visible
// stand-ins in magenta that still move with the element's value.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace host {

// A bold label in DejaVu Sans at (x, y), the text's baseline.
void draw_label(cairo_t* cr, double x, double y, double size, const std::string& text);

// A box striped in magenta, labelled with the bitmap id it stands for.
void draw_missing_bitmap(cairo_t* cr, double x, double y, double w, double h, uint32_t id);

// A gauge's missing face: a dark panel with the gauge's name and bitmap id.
void draw_missing_face(cairo_t* cr, double x, double y, double w, double h, const std::string& gauge, uint32_t id);

// A needle without its bitmap: an orange pointer from the pivot, in the
// needle's turned frame, as long as a third of the gauge.
void draw_missing_needle(cairo_t* cr, double gauge_size_px);

// A lamp without its bitmaps: a disc, dark on its first image and lit after.
void draw_missing_lamp(cairo_t* cr, double cx, double cy, double r, bool lit);

// A gauge that could not be placed, in panel pixels.
void draw_missing_gauge(cairo_t* cr, double x, double y, double w, double h, const std::string& label);

}  // namespace host
