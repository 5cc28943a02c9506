// What the painter paints: one entry per bitmap of a module, with its size and
// the function that draws it, plus the dial-drawing helpers the entries share.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "painter/canvas.h"
#include "painter/records.h"

namespace painter {

struct Art {
  uint32_t id;
  int width;
  int height;
  void (*paint)(Canvas& canvas);
  Rgb matte = kFaceRgb;  // what the see-through edges are mostly seen against
};

// The bitmaps of the module linked into this painter, sorted by id.
std::span<const Art> module_art();

// Paints one entry into an indexed picture.
IndexedImage paint(const Art& art);

// --- Dial helpers.

// A square flange with corner screws, a bezel ring and the matte dial.
void round_face(cairo_t* cr, double w, double h, Point centre, double bezel_outer, double dial_radius,
                bool screws = true);
// The round face of the standard 278-pixel instruments, centred on `centre`.
void face_278(Canvas& cv, Point centre);

// Ticks for readings from..to in `steps` equal steps, through the dial's
// own mapping from reading to direction.
void dial_ticks(cairo_t* cr, const Dial& dial, double from, double to, int steps, double r_inner, double r_outer,
                double width_px);
void dial_tick(cairo_t* cr, const Dial& dial, double reading, double r_inner, double r_outer, double width_px);
// An upright label centred at `radius` in the direction of `reading`.
void dial_label(cairo_t* cr, const Dial& dial, double reading, const std::string& text, double radius);

std::string number(double v);

// A needle bitmap for the needle `depth` (and `sibling`) down the gauge's
// chain: pivot at the record's offset, pointing right.
void needle_art(Canvas& cv, const char* gauge_name, uint32_t depth, const NeedleStyle& style, uint32_t sibling = 0);

}  // namespace painter
