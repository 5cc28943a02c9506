// Art of the flight instruments: airspeed, accelerometer, vertical speed,
// altimeter, artificial horizon, turn and slip, heading card, clock and
// stopwatch. Every scale mark is placed through the needle's own calibration
// table or callback, so it lies where the needle points for its reading.
#include <cmath>
#include <string>

#include "gauges/altimeter.h"
#include "gauges/attitude_turn_compass.h"
#include "gauges/clock_timer.h"
#include "gauges/flight_basic.h"
#include "painter/controls.h"
#include "painter/layout.h"
#include "painter/valdane_art.h"

namespace painter {
namespace {

constexpr const char* kMinus = "\u2212";

std::string signed_number(double v) { return v < 0 ? kMinus + number(-v) : number(v); }

// A window sunk in the face: a light rounded rim `rim_px` wide round the
// opening `w`, and the dark glass reaching `glass_px` past it on every side.
void window_frame(cairo_t* cr, Box w, double rim_px, double corner_px, double glass_px, double glass_grey) {
  cairo_set_source_rgb(cr, 0.36, 0.36, 0.37);
  rounded_rect(cr, w.x - rim_px, w.y - rim_px, w.w + 2 * rim_px, w.h + 2 * rim_px, corner_px);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, glass_grey, glass_grey, glass_grey);
  cairo_rectangle(cr, w.x - glass_px, w.y - glass_px, w.w + 2 * glass_px, w.h + 2 * glass_px);
  cairo_fill(cr);
}

}  // namespace

// --- Airspeed: KNOTS, outer ring 5..25 and inner ring 30..45 (tens of knots),
// placed through the needle's piecewise angle.
void airspeed_face(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const Dial asi = dial("Airspeed", kFlightDialNeedleDepth);
  face_278(cv, asi.pivot);
  const auto outer = layout::kAirspeedOuterRing, inner = layout::kAirspeedInnerRing;
  set_ink(cr, kMarkInk);
  arc_line(cr, asi.pivot, outer.outer_px, asi.angle_deg(50), asi.angle_deg(250), 1.2);
  arc_line(cr, asi.pivot, inner.inner_px, asi.angle_deg(250), asi.angle_deg(500), 1.2);
  for (int kts = 50; kts <= 250; kts += 10) {
    const bool major = kts % 50 == 0;
    dial_tick(cr, asi, kts, major ? outer.inner_px : outer.inner_px + 9, outer.outer_px, major ? 3.2 : 1.6);
  }
  dial_tick(cr, asi, 0, outer.inner_px + 9, outer.outer_px, 1.6);
  for (int kts = 250; kts <= 500; kts += 10) {
    const bool major = kts % 50 == 0;
    dial_tick(cr, asi, kts, inner.inner_px, major ? inner.outer_px : inner.outer_px - 6, major ? 2.6 : 1.4);
  }
  set_font(cr, Font::CondensedBold, 26);
  for (int kts = 50; kts <= 250; kts += 50) dial_label(cr, asi, kts, number(kts / 10), 96);
  set_font(cr, Font::CondensedBold, 17);
  for (int kts = 300; kts <= 450; kts += 50) dial_label(cr, asi, kts, number(kts / 10), 54);
  set_font(cr, Font::Bold, 13);
  text_at(cr, "KNOTS", {asi.pivot.x, asi.pivot.y - 30});
  set_ink(cr, kDimMarkInk);
  set_font(cr, Font::Condensed, 10);
  text_at(cr, "\u00d7 10", {asi.pivot.x, asi.pivot.y + 30});
}

void airspeed_needle(Canvas& cv) { needle_art(cv, "Airspeed", kFlightDialNeedleDepth, kSlimPointer); }

// --- Accelerometer: ACCELERATION g UNITS, -4..10 in steps of 2, half-g marks.
void accelerometer_face(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const Dial g = dial("Accelerometer", kFlightDialNeedleDepth);
  round_face(cr, cv.width(), cv.height(), g.pivot, 137.5, 132);
  const auto band = layout::kAccelerometerScale;
  set_ink(cr, kMarkInk);
  for (int half = -10; half <= 20; ++half) {
    const double v = half / 2.0;
    const bool even = half % 4 == 0, whole = half % 2 == 0;
    dial_tick(cr, g, v, even ? band.inner_px : (whole ? band.inner_px + 5 : band.inner_px + 10), band.outer_px,
              even ? 3.2 : (whole ? 2.2 : 1.4));
  }
  set_font(cr, Font::CondensedBold, 24);
  for (int v = -4; v <= 10; v += 2) dial_label(cr, g, v, signed_number(v), 92);
  set_font(cr, Font::Bold, 12);
  text_at(cr, "ACCELERATION", {g.pivot.x, g.pivot.y - 34});
  set_font(cr, Font::Bold, 14);
  text_at(cr, "g UNITS", {g.pivot.x, g.pivot.y + 36});
}

void accelerometer_needle(Canvas& cv) {
  needle_art(cv, "Accelerometer", kFlightDialNeedleDepth,
             {.blade_px = 5, .tip_px = 2.5, .point_len_px = 14, .tail_px = 5, .tail_disc_px = 9, .hub_px = 8});
}

// --- Vertical speed: 0 at the left, 1, 2 and 4 thousand feet per minute
// clockwise above it (UP) and anticlockwise below it.
void vsi_face(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const Dial vsi = dial("VSI", kFlightDialNeedleDepth);
  face_278(cv, vsi.pivot);
  const auto band = layout::kVsiScale;
  set_ink(cr, kMarkInk);
  for (int sign : {-1, 1}) {
    for (int k = 0; k <= 10; ++k) {
      const bool major = k == 0 || k == 10, half = k == 5;
      dial_tick(cr, vsi, sign * 100.0 * k, major ? band.inner_px : (half ? band.inner_px + 4 : band.inner_px + 9),
                band.outer_px, major ? 3.4 : (half ? 2.2 : 1.4));
    }
    for (int fpm = 1500; fpm <= 4000; fpm += 500) {
      const bool major = fpm % 1000 == 0;
      dial_tick(cr, vsi, sign * fpm, major ? band.inner_px : band.inner_px + 9, band.outer_px, major ? 3.2 : 1.6);
    }
  }
  set_font(cr, Font::CondensedBold, 26);
  dial_label(cr, vsi, 0, "0", 98);
  for (int thousands : {1, 2, 4}) {
    dial_label(cr, vsi, thousands * 1000.0, number(thousands), 98);
    dial_label(cr, vsi, -thousands * 1000.0, number(thousands), 98);
  }
  set_font(cr, Font::Bold, 20);
  text_at(cr, "UP", {vsi.pivot.x + 10, vsi.pivot.y - 52});
  set_font(cr, Font::Bold, 13);
  text_at(cr, "DOWN", {vsi.pivot.x + 10, vsi.pivot.y + 52});
  set_ink(cr, kDimMarkInk);
  set_font(cr, Font::Condensed, 10);
  text_at(cr, "1000 FT", {vsi.pivot.x + 68, vsi.pivot.y - 7});
  text_at(cr, "PER MIN", {vsi.pivot.x + 68, vsi.pivot.y + 7});
}

void vsi_needle(Canvas& cv) { needle_art(cv, "VSI", kFlightDialNeedleDepth, kSlimPointer); }

// --- Altimeter: 0..9 at 36 degrees a step (hundreds of feet on the long
// pointer), the millibar drum window below the centre, the setting knob.
namespace {

// The drums' window on the face, from the drum records: left, top, right, bottom.
Box drum_window() {
  double left = 1e9, right = -1e9, top = 0;
  for (uint32_t depth = ALTIMETER_DEPTH_UNITS_DRUM; depth <= ALTIMETER_DEPTH_THOUSANDS_DRUM; ++depth) {
    const ElementHeader* d = element("Altimeter", depth);
    left = std::min(left, double(d->position.x));
    right = std::max(right, double(d->position.x) + kDrumWidthPx);
    top = d->position.y;
  }
  return Box{left, top, right - left, kDrumCellPx};
}

}  // namespace

void altimeter_face(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const Dial feet = dial("Altimeter", ALTIMETER_DEPTH_LONG_POINTER);
  face_278(cv, feet.pivot);
  const auto band = layout::kAltimeterScale;
  set_ink(cr, kMarkInk);
  for (int k = 0; k < 50; ++k) {
    const bool major = k % 5 == 0;
    dial_tick(cr, feet, 20.0 * k, major ? band.inner_px : band.inner_px + 6, band.outer_px, major ? 3.2 : 1.4);
  }
  set_font(cr, Font::CondensedBold, 19);
  for (int digit = 0; digit <= 9; ++digit) dial_label(cr, feet, 100.0 * digit, number(digit), 110.5);
  set_font(cr, Font::Bold, 13);
  text_at(cr, "FEET", {feet.pivot.x, feet.pivot.y - 40});

  // Drum window: a sunk frame around the four drums.
  const Box w = drum_window();
  window_frame(cr, w, 2.5, 2, 1, 0.05);
  set_ink(cr, kMarkInk);
  set_font(cr, Font::Bold, 9);
  text_at(cr, "MILLIBARS", {w.centre().x, w.y - 11});

  // The setting knob below the dial, lowering on its left half and raising
  // on its right: each sign printed on the half that acts on it.
  const Box k = mouse_region_box("Altimeter", 0);
  knob(cr, k.centre(), controls::knob_radius("Altimeter", 0));
  set_ink(cr, kMarkInk);
  set_font(cr, Font::Bold, 14);
  print_signs(cr, "Altimeter", 100);
}

// Eleven cells of the counter drum, 0..9 then 0, each where the drum's y
// range puts it in the window.
void altimeter_drum(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const auto* drum = element_as<MovingImageElement>("Altimeter", ALTIMETER_DEPTH_UNITS_DRUM);
  cairo_set_source_rgb(cr, 0.09, 0.09, 0.09);
  cairo_paint(cr);
  const double travel = cv.height() - kDrumCellPx;
  set_ink(cr, kMarkInk);
  set_font(cr, Font::CondensedBold, 18);
  for (int cell = 0; cell <= 10; ++cell) {
    const double top = (10.0 * cell - drum->y_min) / (drum->y_max - drum->y_min) * travel;
    text_at(cr, number(cell % 10), {cv.width() / 2.0, top + kDrumCellPx / 2.0});
  }
}

// The drum's window: one cell, with the drum's curve darkening its edges.
void altimeter_drum_mask(Canvas& cv) {
  cairo_t* cr = cv.cr();
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  cairo_paint(cr);
  cv.punch_rect(0, 2, cv.width(), cv.height() - 4);
}

void altimeter_100k_needle(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const Point pivot = offset_of(element("Altimeter", ALTIMETER_DEPTH_SHORT_POINTER));
  set_ink(cr, kNeedleInk);
  // A thin shaft with a broad triangular head at the dial's edge.
  cairo_rectangle(cr, 1, pivot.y - 1.2, cv.width() - 14, 2.4);
  cairo_fill(cr);
  triangle(cr, {cv.width() - 22.0, pivot.y - cv.height() / 2.0 + 1.5}, {cv.width() - 0.5, pivot.y},
           {cv.width() - 22.0, pivot.y + cv.height() / 2.0 - 1.5});
  disc(cr, pivot, 6);
}

void altimeter_10k_needle(Canvas& cv) { needle_art(cv, "Altimeter", ALTIMETER_DEPTH_BROAD_POINTER, kShortHand); }

void altimeter_1k_needle(Canvas& cv) { needle_art(cv, "Altimeter", ALTIMETER_DEPTH_LONG_POINTER, kLongHand); }

// --- Artificial horizon: the case with its bank scale, the horizon sprite
// and the mask with the window and the aircraft symbol.
namespace {

constexpr Ink kWindowInk{30 / 255.0, 40 / 255.0, 54 / 255.0};
constexpr Ink kSymbolInk{240 / 255.0, 182 / 255.0, 60 / 255.0};
constexpr double kHorizonWindowPx = 92;

void attitude_case(Canvas& cv, bool window_filled) {
  cairo_t* cr = cv.cr();
  const Dial bank = dial("Attitude", ATTITUDE_DEPTH_BANK_POINTER);
  const Point c = bank.pivot;
  round_face(cr, cv.width(), cv.height(), c, 126.5, 118);
  if (window_filled) {
    // One even tint: the only horizon in the window is the moving bar.
    set_ink(cr, kWindowInk);
    disc(cr, c, kHorizonWindowPx);
  }
  // The bank scale, read by the pointer that turns with the horizon.
  set_ink(cr, kMarkInk);
  for (int deg : {-90, -60, -30, -20, -10, 10, 20, 30, 60, 90}) {
    const bool major = deg % 30 == 0;
    dial_tick(cr, bank, deg, kHorizonWindowPx + 2, major ? 116 : 106, major ? 3 : 2);
  }
  const Point tip = bank.at(0, kHorizonWindowPx + 3);
  const Point base_l = polar(c, bank.angle_deg(0) - 4, 114), base_r = polar(c, bank.angle_deg(0) + 4, 114);
  triangle(cr, tip, base_l, base_r);
  set_font(cr, Font::CondensedBold, 10);
  for (int deg : {-60, -30, 30, 60}) dial_label(cr, bank, deg, number(std::abs(deg)), kHorizonWindowPx + 20);
}

// Wings shorter than the bar, so that the bar's ends show beside them when
// the aircraft flies level.
void aircraft_symbol(cairo_t* cr, Point c) {
  set_ink(cr, kSymbolInk);
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, c.x - 46, c.y);
  cairo_line_to(cr, c.x - 16, c.y);
  cairo_line_to(cr, c.x - 8, c.y + 8);
  cairo_move_to(cr, c.x + 46, c.y);
  cairo_line_to(cr, c.x + 16, c.y);
  cairo_line_to(cr, c.x + 8, c.y + 8);
  cairo_stroke(cr);
  disc(cr, c, 4);
  cairo_move_to(cr, c.x, c.y - 4);
  cairo_line_to(cr, c.x, c.y - 16);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

}  // namespace

void attitude_bezel(Canvas& cv) {
  attitude_case(cv, true);
  aircraft_symbol(cv.cr(), dial("Attitude", ATTITUDE_DEPTH_BANK_POINTER).pivot);
}

void attitude_mask(Canvas& cv) {
  attitude_case(cv, false);
  const Point c = dial("Attitude", ATTITUDE_DEPTH_BANK_POINTER).pivot;
  cv.punch_disc(c, kHorizonWindowPx);
  aircraft_symbol(cv.cr(), c);
}

// The horizon bar across the sprite's full width and short pitch lines every
// 10 degrees, on pure black so that the window shows round them. The host
// draws the sprite at its texture scales and shifts it by pitch x scale in
// gauge pixels, so both are converted to the sprite's own pixels here.
void attitude_horizon(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const auto* sprite = element_as<SpriteElement>("Attitude", ATTITUDE_DEPTH_HORIZON);
  const double sx = sprite->texture_scale_x > 0 ? sprite->texture_scale_x : 1.0;
  const double sy = sprite->texture_scale_y > 0 ? sprite->texture_scale_y : 1.0;
  const Point c{cv.width() / 2.0, cv.height() / 2.0};
  set_ink(cr, kMarkInk);
  const double bar_px = 6 / sy;  // thicker than the wings, which it passes behind
  cairo_rectangle(cr, 0, c.y - bar_px / 2, cv.width(), bar_px);
  cairo_fill(cr);
  // A line for pitch p sits where the bar's shift for p brings it level with
  // the aircraft symbol: p x scale gauge pixels against the shift.
  const double sprite_px_per_deg = sprite->y_scale / sy;
  const double line_px = 2 / sy;
  for (int deg : {-20, -10, 10, 20}) {
    const double half = (deg % 20 == 0 ? 14 : 8) / sx;
    cairo_rectangle(cr, c.x - half, c.y - deg * sprite_px_per_deg - line_px / 2, 2 * half, line_px);
    cairo_fill(cr);
  }
}

void attitude_bank_pointer(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const Point pivot = offset_of(element("Attitude", ATTITUDE_DEPTH_BANK_POINTER));
  set_ink(cr, kNeedleInk);
  cairo_rectangle(cr, pivot.x, pivot.y - 1, cv.width() - pivot.x - 12, 2);
  cairo_fill(cr);
  triangle(cr, {cv.width() - 16.0, pivot.y - cv.height() / 2.0 + 0.5}, {cv.width() - 0.5, pivot.y},
           {cv.width() - 16.0, pivot.y + cv.height() / 2.0 - 0.5});
  disc(cr, pivot, 6);
}

// --- Turn and slip: slip scale above the pivot (5, 10, 20 either side of a
// centre index), turn scale below it (2 and 4 either side, L and R).
void turn_face(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const Dial slip = dial("Turn", 1), rate = dial("Turn", TURN_DEPTH_RATE);
  round_face(cr, cv.width(), cv.height(), slip.pivot, 140.5, 134);
  const auto sb = layout::kTurnSlipScale, tb = layout::kTurnRateScale;
  set_ink(cr, kMarkInk);
  arc_line(cr, slip.pivot, sb.inner_px, slip.angle_deg(-20), slip.angle_deg(20), 1.2);
  for (int v : {-20, -10, -5, 0, 5, 10, 20}) {
    const bool index = v == 0;
    dial_tick(cr, slip, v, sb.inner_px, index ? sb.outer_px + 4 : sb.outer_px, index ? 4 : 2.4);
  }
  set_font(cr, Font::CondensedBold, 13);
  for (int v : {-20, -10, -5, 5, 10, 20}) dial_label(cr, slip, v, number(std::abs(v)), sb.outer_px + 13);
  arc_line(cr, rate.pivot, tb.inner_px, rate.angle_deg(4), rate.angle_deg(-4), 1.2);
  for (int v = -4; v <= 4; ++v) {
    const bool major = v % 2 == 0;
    dial_tick(cr, rate, v, tb.inner_px, major ? tb.outer_px + (v == 0 ? 4 : 0) : tb.outer_px - 6, major ? 3 : 1.6);
  }
  set_font(cr, Font::CondensedBold, 15);
  for (int v : {-4, -2, 2, 4}) dial_label(cr, rate, v, number(std::abs(v)), tb.outer_px + 13);
  set_font(cr, Font::Bold, 18);
  text_polar(cr, "L", rate.pivot, rate.angle_deg(-4) + 16, tb.inner_px - 4);
  text_polar(cr, "R", rate.pivot, rate.angle_deg(4) - 16, tb.inner_px - 4);
  set_ink(cr, kDimMarkInk);
  set_font(cr, Font::Bold, 11);
  text_at(cr, "SLIP", {slip.pivot.x, slip.pivot.y - 62});
  text_at(cr, "TURN", {slip.pivot.x, slip.pivot.y + 62});
}

void turn_slip_needle(Canvas& cv) {
  needle_art(cv, "Turn", TURN_DEPTH_SIDE_SLIP,
             {.blade_px = 4, .tip_px = 3, .point_len_px = 9, .tail_px = 4, .hub_px = 5});
}

void turn_rate_needle(Canvas& cv) {
  needle_art(cv, "Turn", TURN_DEPTH_RATE,
             {.blade_px = 5, .tip_px = 3.5, .point_len_px = 10, .tail_px = 4, .hub_px = 5});
}

// --- Heading card behind a window: the case, the card and the window mask.
void compass_case(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const auto* card = element_as<MovingImageElement>("Compass", COMPASS_DEPTH_CARD);
  const Point c{cv.width() / 2.0, cv.height() / 2.0};
  round_face(cr, cv.width(), cv.height(), c, 54, 47, false);
  const Box w{double(card->header.position.x), double(card->header.position.y), kCompassWindowW, kCompassWindowH};
  window_frame(cr, w, 3, 3, 1, 0.04);
  set_ink(cr, kMarkInk);
  set_font(cr, Font::Bold, 9);
  text_at(cr, "HEADING", {c.x, w.y + w.h + 16});
  // Index below the window, in line with the lubber line.
  triangle(cr, {c.x, w.y + w.h + 4}, {c.x - 4, w.y + w.h + 9}, {c.x + 4, w.y + w.h + 9});
}

void compass_card(Canvas& cv) {
  cairo_t* cr = cv.cr();
  auto* card = element_as<MovingImageElement>("Compass", COMPASS_DEPTH_CARD);
  // Card x of a heading: the callback's position spread over the card's
  // travel, plus half the window, so the heading sits under the lubber line.
  auto x_at = [&](double heading) {
    card->x_var.value = heading;
    const double v = card->x_callback(card);
    return (v - card->x_min) / (card->x_max - card->x_min) * (cv.width() - kCompassWindowW) + kCompassWindowW / 2;
  };
  const double x0 = x_at(0), px_per_deg = (x_at(360) - x0) / 360;
  cairo_set_source_rgb(cr, 0.07, 0.07, 0.07);
  cairo_paint(cr);
  set_ink(cr, kMarkInk);
  const int first = static_cast<int>(std::floor(std::min(-x0 / px_per_deg, (cv.width() - x0) / px_per_deg))) - 5;
  const int last = static_cast<int>(std::ceil(std::max(-x0 / px_per_deg, (cv.width() - x0) / px_per_deg))) + 5;
  set_font(cr, Font::CondensedBold, 15);
  for (int h = first - first % 5; h <= last; h += 5) {
    const double x = x0 + h * px_per_deg;
    const int wrapped = ((h % 360) + 360) % 360;
    const bool thirty = wrapped % 30 == 0, ten = wrapped % 10 == 0;
    const double len = thirty ? 10 : (ten ? 7 : 4);
    cairo_rectangle(cr, x - (thirty ? 1.2 : 0.7), 0, thirty ? 2.4 : 1.4, len);
    cairo_fill(cr);
    if (thirty) text_at(cr, number(wrapped / 10), {x, 22});
  }
}

void compass_mask(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const auto* card = element_as<MovingImageElement>("Compass", COMPASS_DEPTH_CARD);
  Canvas face(kCompassCaseW, kCompassCaseH);
  compass_case(face);
  cv.copy_from(face, card->header.position.x, card->header.position.y);
  cv.punch_rect(0, 0, cv.width(), cv.height());
  // Lubber line down the middle of the window.
  cairo_set_source_rgb(cr, 0.85, 0.25, 0.18);
  cairo_rectangle(cr, cv.width() / 2.0 - 1, 0, 2, cv.height());
  cairo_fill(cr);
}

// --- Clock: numerals 1..12 through the hour hand, minute marks through the
// second hand, the setting knob in the lower left corner.
void clock_face(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const Dial hour = dial("Clock", 1), second = dial("Clock", CLOCK_DEPTH_SECOND_HAND);
  const Box k = mouse_region_box("Clock", 0);
  flange(cr, cv.width(), cv.height(), 16, 0);
  const double screw_r = 6;
  screw(cr, {16, 16}, screw_r, 30);
  screw(cr, {cv.width() - 16.0, 16}, screw_r, 80);
  screw(cr, {cv.width() - 16.0, cv.height() - 16.0}, screw_r, 130);
  bezel(cr, hour.pivot, 145, 136);
  const auto band = layout::kClockMinuteScale;
  set_ink(cr, kMarkInk);
  for (int s = 0; s < 60; ++s) {
    const bool five = s % 5 == 0;
    dial_tick(cr, second, s, five ? band.inner_px - 4 : band.inner_px + 4, band.outer_px, five ? 4 : 1.6);
  }
  set_font(cr, Font::CondensedBold, 28);
  for (int h = 1; h <= 12; ++h) dial_label(cr, hour, h, number(h), 98);
  knob(cr, k.centre(), controls::knob_radius("Clock", 0));
  set_ink(cr, kMarkInk);
  set_font(cr, Font::Bold, 9);
  text_at(cr, "SET", {k.centre().x, k.y + 4});
}

void clock_hour_hand(Canvas& cv) {
  needle_art(cv, "Clock", CLOCK_DEPTH_HOUR_HAND,
             {.blade_px = 11, .tip_px = 7, .point_len_px = 14, .tail_px = 6, .hub_px = 10, .lume_window = true});
}

void clock_minute_hand(Canvas& cv) {
  needle_art(cv, "Clock", CLOCK_DEPTH_MINUTE_HAND,
             {.blade_px = 9, .tip_px = 5, .point_len_px = 14, .tail_px = 6, .hub_px = 10, .lume_window = true});
}

void clock_second_hand(Canvas& cv) {
  needle_art(cv, "Clock", CLOCK_DEPTH_SECOND_HAND,
             {.blade_px = 2.4,
              .tip_px = 1.4,
              .point_len_px = 6,
              .tail_px = 2.4,
              .tail_disc_px = 6,
              .hub_px = 5,
              .ink = kRedInk});
}

// --- Stopwatch: seconds 0..55 in fives through the seconds hand, the minute
// window below the centre, the start/stop and reset buttons.
namespace {

// The minute window inside the disk's mask, in gauge pixels: straight below
// the pivot, between these distances from it.
constexpr double kMinuteWindowNearPx = 38, kMinuteWindowFarPx = 64, kMinuteWindowWidthPx = 24;
// On the disk bitmap: the numerals stay inside the window whether the host
// draws the disk at its own size or at its texture scale.
constexpr double kMinuteNumeralRadiusPx = 56;

void push_button(cairo_t* cr, Point at, double r, Point toward) {
  // Stem to the case, then the button.
  cairo_set_source_rgb(cr, 0.30, 0.30, 0.31);
  cairo_set_line_width(cr, r * 0.8);
  cairo_move_to(cr, at.x, at.y);
  cairo_line_to(cr, toward.x, toward.y);
  cairo_stroke(cr);
  knob(cr, at, r);
}

}  // namespace

void timer_dial(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const Dial hand = dial("Timer", TIMER_DEPTH_SECONDS_HAND);
  const Point c = hand.pivot;
  const Box start = mouse_region_box("Timer", 0);
  const Box reset = mouse_region_box("Timer", 1);
  flange(cr, cv.width(), cv.height(), 16, 0);
  screw(cr, {16, cv.height() - 16.0}, 6, 40);
  screw(cr, {cv.width() - 16.0, cv.height() - 16.0}, 6, 120);
  screw(cr, {16, 16}, 6, 75);
  push_button(cr, start.centre(), controls::knob_radius("Timer", 0), c);
  push_button(cr, reset.centre(), controls::knob_radius("Timer", 1), c);
  bezel(cr, c, 112, 104);
  const auto band = layout::kTimerSecondScale;
  set_ink(cr, kMarkInk);
  for (int s = 0; s < 60; ++s) {
    const bool five = s % 5 == 0;
    tick(cr, c, timer_seconds_hand_deg(s), five ? band.inner_px - 4 : band.inner_px + 3, band.outer_px,
         five ? 3.2 : 1.4);
  }
  set_font(cr, Font::CondensedBold, 15);
  for (int s = 0; s < 60; s += 5) text_polar(cr, number(s), c, timer_seconds_hand_deg(s), 79);
  // The minute window's frame; the mask cut from this face opens it.
  const Box w{c.x - kMinuteWindowWidthPx / 2, c.y + kMinuteWindowNearPx, kMinuteWindowWidthPx,
              kMinuteWindowFarPx - kMinuteWindowNearPx};
  window_frame(cr, w, 2.5, 3, 0, 0.05);
  set_ink(cr, kMarkInk);
  set_font(cr, Font::Bold, 8);
  text_at(cr, "START", {start.centre().x, start.y + start.h + 6});
  text_at(cr, "STOP", {start.centre().x, start.y + start.h + 15});
  text_at(cr, "RESET", {reset.x - 16, reset.centre().y});
}

void timer_minute_mask(Canvas& cv) {
  const auto* disk = element_as<SpriteElement>("Timer", TIMER_DEPTH_MINUTE_DISK);
  const Point c = offset_of(&disk->header);
  Canvas face(kTimerFaceW, kTimerFaceH);
  timer_dial(face);
  const Point at = position_of(&disk->header);
  cv.copy_from(face, static_cast<int>(at.x), static_cast<int>(at.y));
  cv.punch_rect(c.x - kMinuteWindowWidthPx / 2 - at.x, c.y + kMinuteWindowNearPx - at.y, kMinuteWindowWidthPx,
                kMinuteWindowFarPx - kMinuteWindowNearPx);
}

// Numerals 0..10, 30 degrees apart: numeral m sits where the disk's turn
// for m minutes brings it straight down into the window.
void timer_minute_disk(Canvas& cv) {
  cairo_t* cr = cv.cr();
  const auto* disk = element_as<SpriteElement>("Timer", TIMER_DEPTH_MINUTE_DISK);
  const Point c{cv.width() / 2.0, cv.height() / 2.0};
  cairo_set_source_rgb(cr, 0.09, 0.09, 0.09);
  disc(cr, c, kMinuteNumeralRadiusPx + 16);
  set_ink(cr, kMarkInk);
  set_font(cr, Font::CondensedBold, 17);
  for (int m = 0; m <= 10; ++m) {
    // The host turns a sprite counter-clockwise by value x scale degrees.
    const double turn_ccw = timer_minute_disk_deg(m) * disk->rotation_scale;
    const double at_deg = 90 + turn_ccw;
    text_turned(cr, number(m), polar(c, at_deg, kMinuteNumeralRadiusPx), at_deg - 90);
  }
}

void timer_seconds_hand(Canvas& cv) {
  needle_art(cv, "Timer", TIMER_DEPTH_SECONDS_HAND,
             {.blade_px = 4, .tip_px = 2.5, .point_len_px = 10, .tail_px = 4, .hub_px = 9});
}

}  // namespace painter
