// The drawing kit of the painter: a Cairo canvas of one bitmap's size and the
// few shapes that instrument faces are made of (flanges, bezels, ticks,
// lettering, needles). Angles are in degrees, clockwise from pointing right,
// as the gauges' records and callbacks give them.
#pragma once

#include <cairo.h>

#include <initializer_list>
#include <string>

#include "painter/bmp8.h"

namespace painter {

struct Ink {
  double r, g, b;
};

// The panel's palette of materials.
inline constexpr Ink kFaceInk{16 / 255.0, 16 / 255.0, 16 / 255.0};     // matte near-black dial
inline constexpr Ink kMarkInk{236 / 255.0, 232 / 255.0, 214 / 255.0};  // cream-white markings
inline constexpr Ink kDimMarkInk{170 / 255.0, 166 / 255.0, 152 / 255.0};
inline constexpr Ink kNeedleInk{242 / 255.0, 238 / 255.0, 222 / 255.0};
inline constexpr Ink kCaseInk{46 / 255.0, 46 / 255.0, 48 / 255.0};  // painted steel of cases and flanges
inline constexpr Ink kRedInk{190 / 255.0, 40 / 255.0, 32 / 255.0};
inline constexpr Rgb kFaceRgb{16, 16, 16};

enum class Font { Condensed, CondensedBold, Bold };

struct Point {
  double x, y;
};

// Point at `radius` from `centre` in direction `angle_deg`.
Point polar(Point centre, double angle_deg, double radius);

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Makes a rectangle or a disc see-through (hard-edged, no blending).
  void punch_rect(double x, double y, double w, double h);
  void punch_disc(Point centre, double radius);

  // The painting as opaque colours and see-through pixels: pixels less than
  // half covered become see-through; partly covered edges are blended over
  // `matte`, the colour they will mostly be seen against.
  RgbImage finish(Rgb matte = kFaceRgb) const;

  // Copies a rectangle of another canvas here at (0, 0).
  void copy_from(const Canvas& other, int x, int y);

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

void set_ink(cairo_t* cr, Ink ink, double alpha = 1.0);
Ink mix(Ink a, Ink b, double t);
// Every channel raised by `d` (lowered when it is negative), or times `k`.
Ink lifted(Ink ink, double d);
Ink scaled(Ink ink, double k);

// --- Shading. A gradient's colour at `offset` along it.
struct Stop {
  double offset;
  Ink ink;
};
// Makes a freshly created gradient the source, with these stops. The source
// holds the pattern, so the caller keeps no reference to let go of.
void set_gradient(cairo_t* cr, cairo_pattern_t* pattern, std::initializer_list<Stop> stops);

// --- Lettering. Text is placed by the centre of its inked box.
void set_font(cairo_t* cr, Font font, double size_px);
void text_at(cairo_t* cr, const std::string& text, Point centre);
// Upright text centred at `radius` from `centre` in direction `angle_deg`.
void text_polar(cairo_t* cr, const std::string& text, Point centre, double angle_deg, double radius);
// Text centred at `at`, turned by `rotation_deg` (clockwise).
void text_turned(cairo_t* cr, const std::string& text, Point at, double rotation_deg);
double text_width(cairo_t* cr, const std::string& text);

// --- Shapes, filled with the current source.
void disc(cairo_t* cr, Point centre, double radius);
void triangle(cairo_t* cr, Point a, Point b, Point c);

// --- Scales.
void tick(cairo_t* cr, Point centre, double angle_deg, double r_inner, double r_outer, double width_px);
void arc_line(cairo_t* cr, Point centre, double radius, double from_deg, double to_deg, double width_px);

// --- Cases.
// A square mounting flange filling the bitmap, with a screw in each corner.
void flange(cairo_t* cr, double w, double h, double screw_inset, double screw_radius);
void screw(cairo_t* cr, Point at, double radius, double slot_deg);
// A turned bezel ring from r_outer to r_inner, then the matte dial inside it.
void bezel(cairo_t* cr, Point centre, double r_outer, double r_inner);
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double radius);
// A knurled knob seen from the front.
void knob(cairo_t* cr, Point centre, double radius);

// --- Needles, drawn pointing right with the pivot at `pivot`, filling the
// bitmap from its left to its right edge.
struct NeedleStyle {
  double blade_px = 3;      // blade width near the pivot
  double tip_px = 1;        // blade width near the tip
  double point_len_px = 8;  // length of the pointed end
  double tail_px = 4;       // counterweight bar width
  double tail_disc_px = 0;  // counterweight disc radius at the left end (0: none)
  double hub_px = 5;        // hub radius
  Ink ink = kNeedleInk;
  bool lume_window = false;  // a dark slot down the blade, as on broad hands
};
void needle(cairo_t* cr, double width, Point pivot, const NeedleStyle& style);

}  // namespace painter
