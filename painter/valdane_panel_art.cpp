// Art of the engine, fuel and electrical instruments, the warning lamps, the
// start switches, the undercarriage indicator and the throttle quadrant.
#include <cmath>
#include <string>

#include "frame/tokens.h"
#include "gauges/engine.h"
#include "gauges/fuel_electrical_trim.h"
#include "gauges/gear_indicator.h"
#include "gauges/start_switches.h"
#include "gauges/throttle.h"
#include "painter/controls.h"
#include "painter/layout.h"
#include "painter/valdane_art.h"

namespace painter {
namespace {

// U+2212 is the true minus sign, wider than the keyboard hyphen; the string reaches the text calls
// as UTF-8.
constexpr const char* kMinus = "\u2212";

// The magnitude goes through number() and the sign is put on separately, so -4 becomes the U+2212
// sign followed by number(4). Zero and positive values get no sign.
std::string signed_number(double v) { return v < 0 ? kMinus + number(-v) : number(v); }

// Ticks every `step` from `from` to `to`; every `major`-th one long and broad.
void scale(cairo_t* cr, const Dial& d, double from, double to, double step, int major, layout::ScaleBand band,
           double major_w, double minor_w) {
  // Rounding guards against a quotient that falls a hair below a whole number, which truncation
  // would turn into a lost last tick. The range should be a whole number of steps: -50 to 130 by
  // 10 gives 18 steps.
  const int steps = static_cast<int>(std::lround((to - from) / step));
  // Both ends are drawn, so 18 steps make 19 ticks. Long ticks are chosen by their count from
  // `from`, not by their value: from -50 by 10 with `major` 5 they fall on -50, 0, 50 and 100.
  // Multiplying k by the step also keeps rounding errors from adding up along the scale.
  for (int k = 0; k <= steps; ++k) {
    const bool is_major = k % major == 0;
    // Long and short ticks end on the same outer radius; a short one starts 45% of the way across
    // the band. With a band from 60 to 80 it would run from 69 to 80.
    dial_tick(cr, d, from + k * step, is_major ? band.inner_px : band.inner_px + (band.outer_px - band.inner_px) * 0.45,
              band.outer_px, is_major ? major_w : minor_w);
  }
}

// A small screwless face with the scale of the gauge's first needle in
// `band`: ticks every `step` from `from` to `to`, every `major`-th long. The
// markings' ink stays set for the lettering.
Dial small_dial(Canvas& cv, const char* gauge_name, layout::ScaleBand band, double from, double to, double step,
                int major) {
  // Draws the face and the ticks, and hands back the dial so that the caller's labels go through
  // the same pivot and calibration as the marks.
  cairo_t* cr = cv.cr();
  const Dial d = dial(gauge_name, kEngineDialNeedleDepth);
  // The rim is centred on the bitmap, not on the needle's pivot, because some of these dials have
  // a low pivot. Both radii come from the width, so the bitmap is expected to be about square.
  round_face(cr, cv.width(), cv.height(), {cv.width() / 2.0, cv.height() / 2.0}, cv.width() / 2.0 - 0.5,
             cv.width() / 2.0 - 4.5, false);
  // This must come before scale(), which sets no colour of its own and draws with whatever source
  // is current.
  set_ink(cr, kMarkInk);
  scale(cr, d, from, to, step, major, band, 2.2, 1.2);
  return d;
}

// A recess in the flange: a grey rim `rim_px` wide round the floor, whose
// corners are rounded by `corner_px`.
void recess(cairo_t* cr, Box floor, double rim_px, double corner_px, Ink floor_ink) {
  // The rim is a larger filled shape that the floor then covers, so the two fills must stay in
  // this order. Adding `rim_px` to the outer corner radius gives both corners the same centre and
  // keeps the rim equally wide round the bend. The floor's ink is still the current source on
  // return, so callers set their own ink before drawing marks.
  cairo_set_source_rgb(cr, 0.30, 0.30, 0.31);
  rounded_rect(cr, floor.x - rim_px, floor.y - rim_px, floor.w + 2 * rim_px, floor.h + 2 * rim_px, corner_px + rim_px);
  cairo_fill(cr);
  set_ink(cr, floor_ink);
  rounded_rect(cr, floor.x, floor.y, floor.w, floor.h, corner_px);
  cairo_fill(cr);
}

}  // namespace

// --- Tachometer: one 0..9 scale, 36 degrees a step of the long hand.
void tachometer_face(Canvas& cv) {
  cairo_t* cr = cv.cr();
  // The marks use the long hand's element, the same depth that tachometer_100_needle draws, so a
  // change to that hand's calibration moves scale and hand together.
  const Dial rpm = dial("Tachometer", TACHOMETER_DEPTH_HUNDREDS_HAND);
  face_278(cv, rpm.pivot);
  const auto band = layout::kTachometerScale;
  set_ink(cr, kMarkInk);
  // Fifty marks of 20 go from 0 to 980. The mark for 1000 is left out because ten steps of 36
  // degrees make a full turn and bring it back onto 0. Every fifth mark is a round hundred and is
  // drawn long.
  for (int k = 0; k < 50; ++k) {
    const bool major = k % 5 == 0;
    dial_tick(cr, rpm, 20.0 * k, major ? band.inner_px : band.inner_px + 7, band.outer_px, major ? 3.4 : 1.4);
  }
  set_font(cr, Font::CondensedBold, 28);
  // The digit stands at the long hand's angle for that many hundreds: 3 is placed at 300. The
  // short hand is read against the same digits as thousands, as the two legends below say.
  for (int digit = 0; digit <= 9; ++digit) dial_label(cr, rpm, 100.0 * digit, number(digit), 101);
  set_font(cr, Font::Bold, 14);
  text_at(cr, "R.P.M.", {rpm.pivot.x, rpm.pivot.y - 40});
  set_ink(cr, kDimMarkInk);
  set_font(cr, Font::Condensed, 10);
  text_at(cr, "LONG \u00d7 100", {rpm.pivot.x, rpm.pivot.y + 34});
  text_at(cr, "SHORT \u00d7 1000", {rpm.pivot.x, rpm.pivot.y + 47});
}

void tachometer_1000_needle(Canvas& cv) { needle_art(cv, "Tachometer", TACHOMETER_DEPTH_THOUSANDS_HAND, kShortHand); }

void tachometer_100_needle(Canvas& cv) { needle_art(cv, "Tachometer", TACHOMETER_DEPTH_HUNDREDS_HAND, kLongHand); }

// --- Boost: -4 through 0 to 24 pounds per square inch, a stop at -5.
void boost_face(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const Dial b = dial("Boost", kEngineDialNeedleDepth);
  face_278(cv, b.pivot);
  const auto band = layout::kBoostScale;
  set_ink(cr, kMarkInk);
  // Adding 360 leaves the end direction unchanged and only makes its angle one turn larger, so the
  // sweep is described as running on from -4 to 24 past the point where angles wrap.
  arc_line(cr, b.pivot, band.outer_px, b.angle_deg(-4), b.angle_deg(24) + 360, 1.2);
  // Counting from -4 with every second tick long puts the long ticks on the even values, which are
  // the ones the loop below labels. An odd starting value would put them between the labels.
  scale(cr, b, -4, 24, 1, 2, band, 3.2, 1.5);
  set_font(cr, Font::CondensedBold, 19);
  for (int v = -4; v <= 24; v += 2) dial_label(cr, b, v, signed_number(v), 93);
  // The needle's stop below the lowest mark.
  dial_tick(cr, b, -5, band.inner_px + 6, band.outer_px, 2);
  // The stop pin, 3 px in radius and centred 4 px out from the band's inner edge, covers radii
  // from 1 to 7 px past that edge. It therefore overlaps the stop's tick, which starts at 6, and
  // the two read as one piece.
  disc(cr, b.at(-5, band.inner_px + 4), 3);
  set_font(cr, Font::Bold, 15);
  text_at(cr, "BOOST", {b.pivot.x, b.pivot.y - 38});
  set_ink(cr, kDimMarkInk);
  set_font(cr, Font::Condensed, 10);
  text_at(cr, "LBS. PER SQ. IN.", {b.pivot.x, b.pivot.y + 38});
}

void boost_needle(Canvas& cv) { needle_art(cv, "Boost", kEngineDialNeedleDepth, kSlimPointer); }

// --- Oil and radiator temperatures: one face and needle, an arc above a
// low pivot with ticks every 10 degrees Celsius.
namespace {

// Both temperature needles use this one style so that the pair matches; tail_disc_px is not given
// and keeps the default of NeedleStyle.
constexpr NeedleStyle kTemperatureNeedle{.blade_px = 3, .tip_px = 2, .point_len_px = 7, .tail_px = 3, .hub_px = 3.5};

// `name` is lettered above the unit; every `major`-th tick is long.
void temperature_face(Canvas& cv, const char* gauge_name, const char* name, int from_c, int to_c, int major,
                      int label_every_c) {
  cairo_t* cr = cv.cr();
  // `major` counts ticks of 10 degrees, so `label_every_c` should be a multiple of 10 x `major`
  // for numerals to stand at long ticks. Oil has long ticks every 20 and labels every 40; the
  // radiator has both every 50, at 40, 90 and 140.
  const Dial t = small_dial(cv, gauge_name, layout::kSmallTemperatureScale, from_c, to_c, 10, major);
  set_font(cr, Font::CondensedBold, 12);
  // The last numeral appears only if the range is a multiple of the label step: 0 to 120 by 40 and
  // 40 to 140 by 50 both reach their ends.
  for (int v = from_c; v <= to_c; v += label_every_c) dial_label(cr, t, v, number(v), 56);
  set_font(cr, Font::Bold, 10);
  // Bitmap y grows downwards, so subtracting from the pivot's y puts both lines above the low
  // pivot, in the space under the arc.
  text_at(cr, name, {t.pivot.x, t.pivot.y - 36});
  text_at(cr, "\u00b0C", {t.pivot.x, t.pivot.y - 23});
}

}  // namespace

void oil_temperature_face(Canvas& cv) { temperature_face(cv, "Oil_Temperature", "OIL", 0, 120, 2, 40); }

void radiator_temperature_face(Canvas& cv) { temperature_face(cv, "Radiator_Temperature", "RAD.", 40, 140, 5, 50); }

void temperature_needle(Canvas& cv) { needle_art(cv, "Oil_Temperature", kEngineDialNeedleDepth, kTemperatureNeedle); }

void radiator_needle(Canvas& cv) { needle_art(cv, "Radiator_Temperature", kEngineDialNeedleDepth, kTemperatureNeedle); }

// --- Oil pressure: 0..120 pounds per square inch round the centre.
void oil_pressure_face(Canvas& cv) {
  cairo_t* cr = cv.cr();
  // Twelve steps of 10 with every second one long give long ticks at each multiple of 20, matching
  // the numerals below.
  const Dial p = small_dial(cv, "Oil_Pressure", layout::kOilPressureScale, 0, 120, 10, 2);
  set_font(cr, Font::CondensedBold, 11);
  for (int v = 0; v <= 120; v += 20) dial_label(cr, p, v, number(v), 40);
  set_font(cr, Font::Bold, 10);
  text_at(cr, "OIL", {p.pivot.x, p.pivot.y + 22});
  set_ink(cr, kDimMarkInk);
  set_font(cr, Font::Condensed, 8);
  text_at(cr, "LBS/SQ.IN.", {p.pivot.x, p.pivot.y + 34});
}

void oil_pressure_needle(Canvas& cv) {
  needle_art(cv, "Oil_Pressure", kEngineDialNeedleDepth,
             {.blade_px = 3, .tip_px = 2, .point_len_px = 7, .tail_px = 3, .tail_disc_px = 4, .hub_px = 4});
}

// --- Fuel contents, two tanks on one 0..80 scale: the left needle reads
// 0..50, the right one continues from the 50 mark to 80.
void fuel_face(Canvas& cv) {
  cairo_t* cr = cv.cr();
  // The two needles belong to one element and differ by their index; each dial has its own pivot
  // and calibration table, so a mark has to be placed through the dial of the needle that reads
  // it.
  const Dial left = dial("Fuel_Quantity", kDialNeedleDepth, FUEL_NEEDLE_LEFT),
             right = dial("Fuel_Quantity", kDialNeedleDepth, FUEL_NEEDLE_RIGHT);
  flange(cr, cv.width(), cv.height(), 10, 4);
  recess(cr, {22, 8, cv.width() - 44.0, cv.height() - 16.0}, 4, 36, kFaceInk);
  const auto band = layout::kFuelScale;
  set_ink(cr, kMarkInk);
  arc_line(cr, left.pivot, band.inner_px, left.angle_deg(0), left.angle_deg(50), 1.2);
  // The end angle gets an extra turn here, as on the boost face, while the left needle's arc needs
  // none.
  arc_line(cr, right.pivot, band.inner_px, right.angle_deg(0), right.angle_deg(30) + 360, 1.2);
  scale(cr, left, 0, 50, 1, 5, band, 2.6, 1.2);
  // The right needle is calibrated from 0 to 30 in its own tank's gallons. Its 0 lies at the
  // shared 50 mark, so its scale takes over where the left one ends.
  scale(cr, right, 0, 30, 1, 5, band, 2.6, 1.2);
  set_font(cr, Font::CondensedBold, 15);
  // This loop stops short of 50 and the next starts at 10, so that the shared numeral is printed
  // once, at the meeting point. The right tank's labels add 50: its 10, 20 and 30 are printed as
  // 60, 70 and 80.
  for (int v = 0; v < 50; v += 10) dial_label(cr, left, v, number(v), 55);
  for (int v = 10; v <= 30; v += 10) dial_label(cr, right, v, number(50 + v), 55);
  // The shared 50 mark, where both needles' tables meet.
  const NonlinearityPoint& meet = left.needle->calibration[left.needle->calibration_count - 1];
  // The last point of the left needle's table is used directly as a position on the face, so the
  // table must have at least one point and end at the 50 mark. The upright bar, 12 px high and
  // centred there, goes over the ticks that both scales have already drawn.
  cairo_rectangle(cr, meet.x - 1.3, meet.y - 6, 2.6, 12);
  cairo_fill(cr);
  text_at(cr, "50", {double(meet.x), meet.y + 17.0});
  set_font(cr, Font::Bold, 14);
  // Halfway between the pivots across, but at a height taken from the left pivot alone, which
  // suits two pivots on one level.
  text_at(cr, "FUEL", {(left.pivot.x + right.pivot.x) / 2, left.pivot.y + 22});
  set_ink(cr, kDimMarkInk);
  set_font(cr, Font::Condensed, 10);
  text_at(cr, "GALLONS", {(left.pivot.x + right.pivot.x) / 2, left.pivot.y + 38});
}

void fuel_needle(Canvas& cv) {
  needle_art(cv, "Fuel_Quantity", kDialNeedleDepth,
             {.blade_px = 4, .tip_px = 2.5, .point_len_px = 9, .tail_px = 4, .hub_px = 8});
}

// --- Press-to-read fuel contents: 0..37 gallons on the right, the press
// button in the lower left corner under an arrow.
void fuel_read_face(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const Dial f = dial("Fuel_Quantity2", kDialNeedleDepth);
  // The button and its arrow are placed from the mouse region, so the picture follows the area
  // that reacts to the press.
  const Box button = mouse_region_box("Fuel_Quantity2", 0);
  flange(cr, cv.width(), cv.height(), 12, 4);
  // The recess is fixed by its left and right edges and its width is their difference. Its height
  // leaves 30 px of flange below the floor: 8 + (height - 38) is height - 30.
  const double left = f.pivot.x - 118, right = cv.width() - 8.0;
  recess(cr, {left, 8, right - left, cv.height() - 38.0}, 4, 20, kFaceInk);
  const auto band = layout::kFuelReadScale;
  set_ink(cr, kMarkInk);
  // The ends are given from 37 to 0, against the order of the readings. For an arc swept in one
  // direction, swapping them would draw the rest of the circle instead.
  arc_line(cr, f.pivot, band.inner_px, f.angle_deg(37), f.angle_deg(0), 1.2);
  scale(cr, f, 0, 35, 1, 5, band, 2.6, 1.2);
  // The full mark is not a multiple of 5, so scale() stops at 35 and this long tick is added by
  // hand; 36 has no mark.
  dial_tick(cr, f, 37, band.inner_px, band.outer_px, 2.6);
  set_font(cr, Font::CondensedBold, 15);
  for (int v : {0, 10, 20, 30, 37}) dial_label(cr, f, v, number(v), 132);
  set_font(cr, Font::Bold, 13);
  text_at(cr, "FUEL CONTENTS", {f.pivot.x, f.pivot.y + 52});
  set_ink(cr, kDimMarkInk);
  set_font(cr, Font::Condensed, 10);
  text_at(cr, "GALLONS", {f.pivot.x, f.pivot.y + 68});
  // The press button and its arrow.
  const Point b = button.centre();
  knob(cr, b, controls::knob_radius("Fuel_Quantity2", 0));
  set_ink(cr, kMarkInk);
  // The shaft ends 28 px above the region's top edge and the head starts at 30, so the 2 px
  // overlap leaves no seam. The tip stops 12 px above the region.
  cairo_rectangle(cr, b.x - 3, button.y - 58, 6, 30);
  cairo_fill(cr);
  triangle(cr, {b.x - 11, button.y - 30}, {b.x + 11, button.y - 30}, {b.x, button.y - 12});
  set_font(cr, Font::Bold, 11);
  text_at(cr, "PRESS", {b.x, button.y - 86});
  text_at(cr, "TO READ", {b.x, button.y - 72});
}

void fuel_read_needle(Canvas& cv) {
  needle_art(cv, "Fuel_Quantity2", kDialNeedleDepth,
             {.blade_px = 4, .tip_px = 2.5, .point_len_px = 10, .tail_px = 4, .hub_px = 6});
}

// --- Ammeter: -50..130 amperes round the centre.
void ammeter_face(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const auto band = layout::kAmmeterScale;
  const Dial a = small_dial(cv, "Ammeter", band, -50, 130, 10, 5);
  // scale() counts long ticks from -50, which makes 130 its tick number 18 and a short one. It is
  // drawn again here at full length, with the 2.2 px width that small_dial gives long ticks, to
  // close the scale.
  dial_tick(cr, a, 130, band.inner_px, band.outer_px, 2.2);
  set_font(cr, Font::CondensedBold, 11);
  for (int v : {-50, 0, 50, 100}) dial_label(cr, a, v, signed_number(v), 40);
  set_font(cr, Font::Bold, 10);
  text_at(cr, "AMPS", {a.pivot.x, a.pivot.y + 40});
}

void ammeter_needle(Canvas& cv) {
  needle_art(cv, "Ammeter", kDialNeedleDepth,
             {.blade_px = 3, .tip_px = 2, .point_len_px = 7, .tail_px = 3, .hub_px = 4.5});
}

// --- Voltmeter: 0..40 volts above a low pivot.
void voltmeter_face(Canvas& cv) {
  cairo_t* cr = cv.cr();
  // Steps of 2 volts with every fifth one long put the long ticks at 0, 10, 20, 30 and 40, where
  // the numerals stand.
  const Dial v = small_dial(cv, "Voltmeter", layout::kVoltmeterScale, 0, 40, 2, 5);
  set_font(cr, Font::CondensedBold, 12);
  for (int volts = 0; volts <= 40; volts += 10) dial_label(cr, v, volts, number(volts), 56);
  set_font(cr, Font::Bold, 10);
  text_at(cr, "VOLTS", {v.pivot.x, v.pivot.y - 28});
}

void voltmeter_needle(Canvas& cv) {
  needle_art(cv, "Voltmeter", kDialNeedleDepth,
             {.blade_px = 4, .tip_px = 2.5, .point_len_px = 8, .tail_px = 4, .hub_px = 8});
}

// --- Elevator trim: an arc near the right edge, UP at its top end and NOSE
// DOWN at its bottom end.
void trim_face(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const Dial t = dial("Trim_Indicator", kDialNeedleDepth);
  // The round face is centred on the bitmap while the scale below is centred on the needle's
  // pivot; the two are separate points.
  face_278(cv, {cv.width() / 2.0, cv.height() / 2.0});
  const auto band = layout::kTrimScale;
  set_ink(cr, kMarkInk);
  arc_line(cr, t.pivot, band.inner_px, t.angle_deg(-32), t.angle_deg(32), 1.4);
  // Sixteen steps of 4 with every fourth one long give long marks at -32, -16, 0, 16 and 32. Zero
  // is therefore a long mark, and changing the ends or the step must keep it so.
  scale(cr, t, -32, 32, 4, 4, band, 3.2, 1.6);
  set_font(cr, Font::Bold, 18);
  // The legend stands 9 degrees beyond the -32 end of the scale, clear of the last tick; NOSE DOWN
  // is set 11 degrees beyond the other end in the same way.
  text_polar(cr, "UP", t.pivot, t.angle_deg(-32) - 9, band.inner_px - 8);
  set_font(cr, Font::Bold, 15);
  const Point nd = polar(t.pivot, t.angle_deg(32) + 11, band.inner_px - 20);
  text_at(cr, "NOSE", {nd.x, nd.y - 9});
  text_at(cr, "DOWN", {nd.x, nd.y + 9});
  set_ink(cr, kDimMarkInk);
  set_font(cr, Font::Bold, 12);
  // The two words stand 30 px above and below the pivot's level, which leaves a free strip between
  // them for the needle near its middle.
  text_at(cr, "ELEVATOR", {t.pivot.x + 85, t.pivot.y - 30});
  text_at(cr, "TRIM", {t.pivot.x + 85, t.pivot.y + 30});
}

void trim_needle(Canvas& cv) {
  needle_art(cv, "Trim_Indicator", kDialNeedleDepth,
             {.blade_px = 5, .tip_px = 3, .point_len_px = 14, .tail_px = 5, .hub_px = 11});
}

// --- Warning lamps: a housing with the dark lens, and the lit lens that
// shows over it.
namespace {

// One set of colours serves both pictures of a lamp: the housing uses `dark`, and the lit lens
// runs from `lit_core` in the middle to `lit_edge` at the rim.
struct LampColours {
  Ink dark, lit_core, lit_edge;
};
constexpr LampColours kRedLamp{{0.26, 0.05, 0.04}, {1.0, 0.62, 0.52}, {0.78, 0.08, 0.05}};
constexpr LampColours kGreenLamp{{0.05, 0.20, 0.08}, {0.72, 1.0, 0.70}, {0.10, 0.62, 0.18}};

void lamp_housing(Canvas& cv, const char* gauge_name, LampColours colours) {
  cairo_t* cr = cv.cr();
  // The element at depth 1 gives the lens position on the housing. Adding half of kLampLensPx,
  // 9.5, yields the centre, so the dark lens lies exactly under a lit bitmap of that size.
  const Point lens_at = position_of(element(gauge_name, 1));
  const Point c{lens_at.x + kLampLensPx / 2.0, lens_at.y + kLampLensPx / 2.0};
  flange(cr, cv.width(), cv.height(), 0, 0);
  bezel(cr, c, 20, 12);
  // Twenty-four grooves 15 degrees apart make a full turn of knurling on the outer part of the
  // ring.
  for (int i = 0; i < 24; ++i) {
    cairo_set_source_rgb(cr, 0.22, 0.22, 0.23);
    tick(cr, c, i * 15.0, 16.5, 20, 1.2);
  }
  set_ink(cr, colours.dark);
  // The radius is 9.3 px, the same as lamp_lens gets from a bitmap 19 px wide, so no dark edge
  // shows round the lit lens.
  disc(cr, c, kLampLensPx / 2.0 - 0.2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
  disc(cr, {c.x - 3, c.y - 3}, 3);
}

void lamp_lens(Canvas& cv, LampColours colours) {
  cairo_t* cr = cv.cr();
  const Point c{cv.width() / 2.0, cv.height() / 2.0};
  // The inner circle is shifted up and to the left to suggest light from that side. The new
  // pattern goes straight into set_gradient and no pointer is kept here, so releasing it is left
  // to that function.
  set_gradient(cr, cairo_pattern_create_radial(c.x - 1.5, c.y - 1.5, 0, c.x, c.y, cv.width() / 2.0),
               {{0, colours.lit_core}, {1, colours.lit_edge}});
  disc(cr, c, cv.width() / 2.0 - 0.2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  disc(cr, {c.x - 3, c.y - 3}, 2.2);
}

}  // namespace

void red_lamp_housing(Canvas& cv) { lamp_housing(cv, "Fuel_Pressure_Warning", kRedLamp); }
void red_lamp_lit(Canvas& cv) { lamp_lens(cv, kRedLamp); }
void green_lamp_housing(Canvas& cv) { lamp_housing(cv, "Start_Isolate", kGreenLamp); }
void green_lamp_lit(Canvas& cv) { lamp_lens(cv, kGreenLamp); }

// --- Magneto switches: the plate with MAGNETO, No 1 and No 2, ON and OFF,
// and the toggle lever down (OFF) and up (ON).
namespace {

// The plate uses this as a y for the nut and toggle_lever uses it as a y in the lever bitmap. Nut
// and lever meet as long as the lever's icon has its top at the plate's top.
constexpr double kToggleY = 85;  // the switch's pivot nut on the plate
constexpr double kLeverPx = 33;  // from the nut to the ball

}  // namespace

void magneto_plate(Canvas& cv) {
  cairo_t* cr = cv.cr();
  flange(cr, cv.width(), cv.height(), 5, 2.5);
  set_ink(cr, kMarkInk);
  set_font(cr, Font::Bold, 11);
  text_at(cr, "MAGNETO", {cv.width() / 2.0, 15});
  for (uint32_t depth : {MAGNETO_DEPTH_SWITCH_2, MAGNETO_DEPTH_SWITCH_1}) {
    const auto* sw = element_as<IconElement>("Magneto_Switch", depth);
    // Column positions come from the icon records, so the lettering and nut move with the switch;
    // half of the 45 px lever width gives the centre.
    const double x = sw->header.position.x + kSwitchWidthPx / 2.0;
    // The number follows the variable that the switch acts on, not its depth, so reordering the
    // icons cannot swap the two captions.
    const bool first = sw->var.token == TOKEN_MAGNETO_1;
    // The ink is set inside the loop because drawing the nut leaves a dark grey source behind,
    // which would otherwise colour the second switch's lettering.
    set_ink(cr, kMarkInk);
    set_font(cr, Font::Bold, 10);
    text_at(cr, first ? "No 1" : "No 2", {x, 31});
    set_font(cr, Font::CondensedBold, 11);
    text_at(cr, "ON", {x, 47});
    text_at(cr, "OFF", {x, 124});
    // The switch's hexagon nut.
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.56);
    // Corners 60 degrees apart starting at 30 put one corner straight up and one straight down.
    // The first point opens the path and the other five extend it.
    for (int i = 0; i < 6; ++i) {
      const Point p = polar({x, kToggleY}, 30 + 60.0 * i, 9);
      i == 0 ? cairo_move_to(cr, p.x, p.y) : cairo_line_to(cr, p.x, p.y);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    disc(cr, {x, kToggleY}, 4);
  }
  cairo_set_source_rgb(cr, 0.22, 0.22, 0.23);
  cairo_rectangle(cr, cv.width() / 2.0 - 0.5, 24, 1, cv.height() - 34);
  cairo_fill(cr);
}

namespace {

void toggle_lever(Canvas& cv, bool up) {
  cairo_t* cr = cv.cr();
  const double x = cv.width() / 2.0;
  // The ball's centre is at 85 - 33 = 52 when up and at 85 + 33 = 118 when down.
  const double end = up ? kToggleY - kLeverPx : kToggleY + kLeverPx;
  set_gradient(cr, cairo_pattern_create_linear(x - 4, 0, x + 4, 0),
               {{0, {0.55, 0.55, 0.56}}, {0.4, {0.92, 0.92, 0.92}}, {1, {0.40, 0.40, 0.41}}});
  cairo_move_to(cr, x - 3.5, kToggleY);
  cairo_line_to(cr, x - 2, end);
  cairo_line_to(cr, x + 2, end);
  cairo_line_to(cr, x + 3.5, kToggleY);
  cairo_close_path(cr);
  cairo_fill(cr);
  // The ball is painted with the shaft's gradient still set. It is 1 px wider on each side than
  // the gradient, and there cairo by default carries on the end colours.
  disc(cr, {x, end}, 5);
  cairo_set_source_rgb(cr, 0.75, 0.75, 0.76);
  // Drawn last so that the round cap covers the shaft's square 7 px root at the pivot.
  disc(cr, {x, kToggleY}, 4.5);
}

}  // namespace

void magneto_lever_down(Canvas& cv) { toggle_lever(cv, false); }
void magneto_lever_up(Canvas& cv) { toggle_lever(cv, true); }

// --- Starter: the push button, and its red guard cover closed or lifted.
namespace {

// The cover and hinge share this centre line: 10 + 55 / 2 and 8 + 59 / 2 are both 37.5. Moving the
// button means moving those shapes as well.
constexpr Point kStarterButton{37.5, 61};
constexpr Ink kCoverInk{0.70, 0.12, 0.10};

void hinge(cairo_t* cr, double y) {
  cairo_set_source_rgb(cr, 0.58, 0.58, 0.60);
  rounded_rect(cr, 8, y, 59, 6, 2);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.30, 0.30, 0.31);
  for (double x : {22.0, 37.5, 53.0}) {
    cairo_rectangle(cr, x - 0.5, y, 1, 6);
    cairo_fill(cr);
  }
}

}  // namespace

void starter_button(Canvas& cv) {
  cairo_t* cr = cv.cr();
  flange(cr, cv.width(), cv.height(), 0, 0);
  cairo_set_source_rgb(cr, 0.62, 0.52, 0.28);
  // The discs go from the largest to the smallest, each leaving a ring of the one before: 3 px of
  // brass, then 2 px of shadow round the cap.
  disc(cr, kStarterButton, 18);
  cairo_set_source_rgb(cr, 0.30, 0.25, 0.12);
  disc(cr, kStarterButton, 15);
  set_gradient(cr,
               cairo_pattern_create_radial(kStarterButton.x - 4, kStarterButton.y - 4, 1, kStarterButton.x,
                                           kStarterButton.y, 14),
               {{0, {0.32, 0.32, 0.32}}, {1, {0.07, 0.07, 0.07}}});
  disc(cr, kStarterButton, 13);
  set_ink(cr, kMarkInk);
  set_font(cr, Font::Bold, 8);
  // print_signs is passed neither ink nor font, so the ones set just above must be in place first.
  print_signs(cr, "Starter_Switch", 365);
  text_at(cr, "STARTER", {kStarterButton.x, 37});
}

void starter_cover_closed(Canvas& cv) {
  cairo_t* cr = cv.cr();
  // The shades are fixed offsets from kCoverInk, here ending at 0.48, 0.06, 0.05. A cover colour
  // with much less green or blue would push the darkest shades, in the open cover, below zero.
  set_gradient(cr, cairo_pattern_create_linear(0, 20, 0, 88),
               {{0, {kCoverInk.r + 0.12, kCoverInk.g + 0.04, kCoverInk.b + 0.03}},
                {1, {kCoverInk.r - 0.22, kCoverInk.g - 0.06, kCoverInk.b - 0.05}}});
  // The closed cover spans y from 22 to 88 and x from 10 to 65, which takes in the whole 18 px
  // button surround. It also lies over the caption on the plate, so the word is printed again on
  // the cover.
  rounded_rect(cr, 10, 22, 55, 66, 9);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
  rounded_rect(cr, 14, 33, 47, 4, 2);
  cairo_fill(cr);
  // The hinge goes on after the cover so that it overlaps the cover's top edge by 1 px, from 22 to
  // 23.
  hinge(cr, 17);
  set_ink(cr, kMarkInk);
  set_font(cr, Font::Bold, 9);
  text_at(cr, "STARTER", {37.5, 55});
  // Where a click lifts the cover: the strip above the button's area.
  set_font(cr, Font::CondensedBold, 7);
  print_signs(cr, "Starter_Switch", 370);
}

void starter_cover_open(Canvas& cv) {
  cairo_t* cr = cv.cr();
  // Lifted against the top edge, its dark underside towards the pilot.
  set_gradient(cr, cairo_pattern_create_linear(0, 1, 0, 24),
               {{0, {kCoverInk.r - 0.30, kCoverInk.g - 0.08, kCoverInk.b - 0.07}},
                {1, {kCoverInk.r - 0.10, kCoverInk.g - 0.03, kCoverInk.b - 0.02}}});
  rounded_rect(cr, 10, 1, 55, 23, 6);
  cairo_fill(cr);
  // Here the hinge lies over the lower edge of the lifted cover and ends at y 28, above the
  // plate's caption at 37.
  hinge(cr, 22);
}

// --- Undercarriage indicator: the housing with both windows unlit, the
// night blind up or down, and the four lamps.
namespace {

constexpr Ink kUpLit{0.62, 0.08, 0.06}, kUpText{1.0, 0.80, 0.74};
constexpr Ink kDownLit{0.08, 0.52, 0.16}, kDownText{0.84, 1.0, 0.84};
constexpr double kDimFactor = 0.42;
constexpr Ink kBlindInk{0.15, 0.17, 0.25};

// Glass and lettering are dimmed by the same factor, so the caption keeps its relation to the
// glass; the red part of kUpLit goes from 0.62 to about 0.26.
Ink dimmed(Ink ink, bool dim) { return dim ? scaled(ink, kDimFactor) : ink; }

// The two windows, in lamp-bitmap pixels: UP in the upper part, DOWN in the lower.
Box up_window() { return Box{3, 3, kGearLampW - 6.0, 25}; }
// With a lamp bitmap 60 px high this window runs from y 32 to 57 and the upper one from 3 to 28,
// leaving 4 px between them and 3 px at either end.
Box down_window() { return Box{3, kGearLampH - 28.0, kGearLampW - 6.0, 25}; }

void window(cairo_t* cr, Box w, Ink glass, Ink text_ink, const char* text, double size) {
  set_ink(cr, glass);
  rounded_rect(cr, w.x, w.y, w.w, w.h, 3);
  cairo_fill(cr);
  set_ink(cr, text_ink);
  set_font(cr, Font::CondensedBold, size);
  text_at(cr, text, w.centre());
}

// Paints one window and leaves the rest of the bitmap as the canvas came, so that the other window
// can still be seen on the housing.
void lamp(Canvas& cv, bool up, bool dim) {
  cairo_t* cr = cv.cr();
  if (up) {
    window(cv.cr(), up_window(), dimmed(kUpLit, dim), dimmed(kUpText, dim), "UP", 19);
  } else {
    window(cr, down_window(), dimmed(kDownLit, dim), dimmed(kDownText, dim), "DOWN", 16);
  }
}

}  // namespace

void gear_housing(Canvas& cv) {
  cairo_t* cr = cv.cr();
  // The dim UP lamp's position stands for all four lamps here, so their records need to share one
  // position for the lit windows to cover the unlit ones.
  const Point lamps = position_of(element("Gear_Indicator", GEAR_DEPTH_DIM_UP));
  flange(cr, cv.width(), cv.height(), 0, 0);
  cairo_set_source_rgb(cr, 0.10, 0.10, 0.10);
  rounded_rect(cr, lamps.x - 3, lamps.y - 3, kGearLampW + 6, kGearLampH + 6, 5);
  cairo_fill(cr);
  // Moving the origin to the lamps' corner lets the window boxes, which are in lamp-bitmap pixels,
  // be used unchanged on the housing.
  cairo_translate(cr, lamps.x, lamps.y);
  // Captions and font sizes repeat those in lamp(); if they differed, the lettering would shift or
  // change size when a lamp comes on.
  window(cr, up_window(), {0.16, 0.04, 0.035}, {0.26, 0.08, 0.07}, "UP", 19);
  window(cr, down_window(), {0.035, 0.12, 0.05}, {0.07, 0.22, 0.10}, "DOWN", 16);
  knob(cr, {kGearLampW / 2.0, kGearLampH / 2.0}, 3.5);
  // The name plate is laid out in the housing's own pixels, so the shift must be undone first.
  // This call clears the whole transform, not just the translation.
  cairo_identity_matrix(cr);
  // Name plate.
  cairo_set_source_rgb(cr, 0.66, 0.66, 0.64);
  rounded_rect(cr, 7, 86, cv.width() - 14.0, 13, 2);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.08, 0.08, 0.08);
  set_font(cr, Font::CondensedBold, 6.8);
  text_at(cr, "UNDERCARRIAGE", {cv.width() / 2.0, 92.5});
}

void gear_blind_up(Canvas& cv) {
  cairo_t* cr = cv.cr();
  // Dark at both edges and brightest a little above the middle, which makes the flat strip look
  // like a roll of cloth.
  set_gradient(cr, cairo_pattern_create_linear(0, 0, 0, 18),
               {{0, scaled(kBlindInk, 0.6)}, {0.45, scaled(kBlindInk, 1.7)}, {1, scaled(kBlindInk, 0.6)}});
  rounded_rect(cr, 2, 0.5, cv.width() - 4.0, 17, 5);
  cairo_fill(cr);
  set_ink(cr, kMarkInk);
  set_font(cr, Font::CondensedBold, 6.5);
  text_at(cr, "PULL DOWN FOR", {cv.width() / 2.0, 5.5});
  text_at(cr, "NIGHT USE", {cv.width() / 2.0, 12.5});
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
  rounded_rect(cr, cv.width() / 2.0 - 5, 16, 10, 3, 1.5);
  cairo_fill(cr);
}

void gear_blind_down(Canvas& cv) {
  cairo_t* cr = cv.cr();
  set_ink(cr, kBlindInk);
  cairo_rectangle(cr, 2, 0, cv.width() - 4.0, cv.height() - 4.0);
  cairo_fill(cr);
  // Faint folds of the cloth, then the bottom rail with its pull.
  cairo_set_source_rgba(cr, 1, 1, 1, 0.05);
  // The folds stop 10 px above the bottom so that none falls on the rail, which begins at 8 px.
  for (double y = 10; y < cv.height() - 10; y += 12) {
    cairo_rectangle(cr, 2, y, cv.width() - 4.0, 1);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0.45, 0.45, 0.47);
  cairo_rectangle(cr, 2, cv.height() - 8.0, cv.width() - 4.0, 5);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
  // The pull starts 1 px above the rail's lower edge, so the two join without a gap.
  rounded_rect(cr, cv.width() / 2.0 - 6, cv.height() - 4.0, 12, 3.5, 1.5);
  cairo_fill(cr);
}

// The flags are `up` and then `dim`, so bright and dim versions of a lamp differ in colour alone
// and can replace each other in place.
void gear_lamp_up_bright(Canvas& cv) { lamp(cv, true, false); }
void gear_lamp_up_dim(Canvas& cv) { lamp(cv, true, true); }
void gear_lamp_down_bright(Canvas& cv) { lamp(cv, false, false); }
void gear_lamp_down_dim(Canvas& cv) { lamp(cv, false, true); }

// --- Throttle quadrant: three slots labelled MIXTURE, PROP and THROTTLE, a
// knurled wheel at the right edge, and the three levers.
namespace {

// What the quadrant and the lever pictures must agree on. `arm_x` is measured in the lever bitmap
// and becomes a place on the quadrant once the slider's position is added. `height` is stored
// because the quadrant draws the slots without having the lever's canvas at hand.
struct LeverLook {
  const char* gauge_depth_label;
  uint32_t depth;
  double arm_x;  // the arm's centre in the lever bitmap
  double knob_w, knob_h;
  Ink knob;
  int height;  // of the lever bitmap
};

// Levers by their depth in the quadrant's chain.
constexpr LeverLook kThrottleLook{"THROTTLE",     THROTTLE_DEPTH_THROTTLE_LEVER, 29, 48, 22, {0.10, 0.10, 0.10},
                                  kThrottleLeverH};
constexpr LeverLook kPropLook{"PROP", THROTTLE_DEPTH_PROP_LEVER, 23.5, 37, 19, {0.20, 0.26, 0.40}, kPropLeverH};
constexpr LeverLook kMixtureLook{"MIXTURE",     THROTTLE_DEPTH_MIXTURE_LEVER, 24, 36, 19, {0.62, 0.10, 0.08},
                                 kMixtureLeverH};
// The quadrant draws a slot and caption for each entry, so a further lever needs an entry here as
// well as its own drawing function.
constexpr LeverLook kLevers[] = {kMixtureLook, kPropLook, kThrottleLook};

void lever(Canvas& cv, const LeverLook& look) {
  cairo_t* cr = cv.cr();
  set_gradient(cr, cairo_pattern_create_linear(look.arm_x - 3.5, 0, look.arm_x + 3.5, 0),
               {{0, {0.40, 0.40, 0.41}}, {0.4, {0.80, 0.80, 0.80}}, {1, {0.32, 0.32, 0.33}}});
  // The arm starts 3 px above the knob's lower edge and runs to the bottom of the bitmap; the knob
  // is painted afterwards and hides the joint.
  cairo_rectangle(cr, look.arm_x - 3.5, look.knob_h - 2, 7, cv.height() - look.knob_h + 2);
  cairo_fill(cr);
  const double kx = look.arm_x - look.knob_w / 2;
  set_gradient(cr, cairo_pattern_create_linear(0, 1, 0, 1 + look.knob_h),
               {{0, lifted(look.knob, 0.25)}, {1, scaled(look.knob, 0.7)}});
  rounded_rect(cr, kx, 1, look.knob_w, look.knob_h, look.knob_h / 2.5);
  cairo_fill(cr);
  // The throttle alone gets a light bar across its knob, inset 6 px at each side: 36 px long on a
  // knob of 48.
  if (look.depth == kThrottleLook.depth) {
    set_ink(cr, kMarkInk);
    cairo_rectangle(cr, kx + 6, 1 + look.knob_h / 2 - 1.5, look.knob_w - 12, 3);
    cairo_fill(cr);
  }
}

}  // namespace

void throttle_quadrant(Canvas& cv) {
  cairo_t* cr = cv.cr();
  flange(cr, cv.width(), cv.height(), 0, 0);
  for (const LeverLook& look : kLevers) {
    const auto* s = element_as<SliderElement>("Throttle", look.depth);
    const double x = s->header.position.x + look.arm_x;
    // The slot runs from the arm's top position to its bottom one.
    const double top = s->header.position.y + 16384 * s->y_scale + look.knob_h + 4;
    // The lower end is measured from the slider's unshifted position. For the throttle it lies 60
    // - 4 = 56 px below it, so the arm, which fills the bitmap to its lower edge, reaches past the
    // slot's end.
    const double bottom = s->header.position.y + look.height - 4.0;
    // The slot is 8 px wide and centred on the arm, which is 7 px wide and so leaves half a pixel
    // of dark floor on each side.
    recess(cr, {x - 4, top, 8, bottom - top}, 2, 4, {0.05, 0.05, 0.05});
    set_ink(cr, kMarkInk);
    set_font(cr, Font::CondensedBold, 9);
    text_at(cr, look.gauge_depth_label, {x, cv.height() - 7.0});
    // Marks up the slot's side.
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.58);
    // Five marks divide the slot into quarters, with the longer ones at both ends and the middle.
    // They start 7 px from the centre, 1 px clear of the rim, which reaches 4 + 2 = 6.
    for (int i = 0; i <= 4; ++i) {
      const double y = top + (bottom - top) * i / 4.0;
      cairo_rectangle(cr, x + 7, y - 0.5, i % 2 == 0 ? 6 : 3, 1);
      cairo_fill(cr);
    }
  }
  // The knurled friction wheel at the right edge, seen edge-on.
  const double wx = cv.width() - 19.0, wy = 46, ww = 16, wh = cv.height() - 100.0;
  set_gradient(cr, cairo_pattern_create_linear(wx, 0, wx + ww, 0),
               {{0, {0.16, 0.16, 0.17}}, {0.45, {0.62, 0.62, 0.63}}, {1, {0.14, 0.14, 0.15}}});
  rounded_rect(cr, wx, wy, ww, wh, 4);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
  for (double y = wy + 3; y < wy + wh - 2; y += 3) {
    cairo_rectangle(cr, wx + 1, y, ww - 2, 1);
    cairo_fill(cr);
  }
}

void throttle_lever(Canvas& cv) { lever(cv, kThrottleLook); }
void prop_lever(Canvas& cv) { lever(cv, kPropLook); }
void mixture_lever(Canvas& cv) { lever(cv, kMixtureLook); }

}  // namespace painter
