// The variant module's bitmaps: the pitch-trim dial and needle and the
// fuel-level needle. The module carries no other bitmap.
#include <cmath>

#include "painter/art.h"
#include "painter/layout.h"
#include "variant/wep_gauges.h"

namespace painter {
namespace {

// A round face, NOSE UP above and NOSE DOWN below, the scale along the
// right-hand edge at the needle's calibration points.
void pitch_trim_dial(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const Dial t = dial("Pitch_Trim", kVariantChildDepth);
  const Point c{cv.width() / 2.0, cv.height() / 2.0};
  round_face(cr, cv.width(), cv.height(), c, cv.width() / 2.0 - 0.5, cv.width() / 2.0 - 6.5);
  const auto band = layout::kPitchTrimScale;
  set_ink(cr, kMarkInk);
  arc_line(cr, t.pivot, band.inner_px, t.angle_deg(0.35), t.angle_deg(-0.35), 1.4);
  for (int k = -7; k <= 7; ++k) {
    const bool major = k % 7 == 0, mid = k % 2 == 0;
    dial_tick(cr, t, k * 0.05, major ? band.inner_px : (mid ? band.inner_px + 5 : band.inner_px + 10), band.outer_px,
              major ? 3.4 : (mid ? 2.2 : 1.4));
  }
  set_font(cr, Font::Bold, 16);
  text_at(cr, "NOSE UP", {c.x - 8, c.y - 60});
  text_at(cr, "NOSE DOWN", {c.x - 8, c.y + 60});
  set_ink(cr, kDimMarkInk);
  set_font(cr, Font::Bold, 11);
  text_at(cr, "TRIM", {c.x + 20, c.y - 22});
}

void pitch_trim_needle(Canvas& cv) {
  needle_art(cv, "Pitch_Trim", kVariantChildDepth,
             {.blade_px = 5, .tip_px = 3, .point_len_px = 14, .tail_px = 5, .hub_px = 9});
}

void fuel_level_needle(Canvas& cv) {
  needle_art(cv, "Fuel_Level", kVariantChildDepth,
             {.blade_px = 4, .tip_px = 2.5, .point_len_px = 10, .tail_px = 4, .tail_disc_px = 6, .hub_px = 5.5});
}

const Art kArt[] = {
    {4608, 251, 251, pitch_trim_dial},
    {4611, 180, 23, pitch_trim_needle},
    {4867, 125, 13, fuel_level_needle},
};

}  // namespace

std::span<const Art> module_art() { return kArt; }

}  // namespace painter
