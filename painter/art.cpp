// Shared pieces of every module's art.
#include "painter/art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace painter {

// Runs a bitmap's drawing function on a fresh canvas and reduces the result to a palette, and
// holds the helpers such functions share. The dial helpers take readings, not angles, and turn
// them into directions through the same Dial, so ticks and labels agree.
IndexedImage paint(const Art& art) {
  Canvas canvas(art.width, art.height);
  art.paint(canvas);
  return quantize(canvas.finish(art.matte));
}

void round_face(cairo_t* cr, double w, double h, Point centre, double bezel_outer, double dial_radius, bool screws) {
  // 278 pixels give a radius of 6.1; sides under about 91 stop at 2.
  const double screw_r = std::max(2.0, std::min(w, h) * 0.022);
  flange(cr, w, h, std::min(w, h) * 0.06, screws ? screw_r : 0);
  bezel(cr, centre, bezel_outer, dial_radius);
}

void face_278(Canvas& cv, Point centre) { round_face(cv.cr(), cv.width(), cv.height(), centre, 138.5, 133); }

void dial_tick(cairo_t* cr, const Dial& dial, double reading, double r_inner, double r_outer, double width_px) {
  tick(cr, dial.pivot, dial.angle_deg(reading), r_inner, r_outer, width_px);
}

void dial_ticks(cairo_t* cr, const Dial& dial, double from, double to, int steps, double r_inner, double r_outer,
                double width_px) {
  // Both ends are drawn: 0 to 100 in 4 steps gives five ticks, 25 apart. steps must be at least 1.
  for (int k = 0; k <= steps; ++k) dial_tick(cr, dial, from + (to - from) * k / steps, r_inner, r_outer, width_px);
}

void dial_label(cairo_t* cr, const Dial& dial, double reading, const std::string& text, double radius) {
  text_polar(cr, text, dial.pivot, dial.angle_deg(reading), radius);
}

std::string number(double v) {
  char buffer[32];
  // Six significant digits without trailing zeros: 0.50 gives 0.5, and 1000000 gives 1e+06.
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

void needle_art(Canvas& cv, const char* gauge_name, uint32_t depth, const NeedleStyle& style, uint32_t sibling) {
  needle(cv.cr(), cv.width(), offset_of(element(gauge_name, depth, sibling)), style);
}

}  // namespace painter
