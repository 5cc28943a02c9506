// Cairo drawing kit. Lettering uses DejaVu fonts loaded from their files
// through FreeType with hinting off, so a picture comes out the same on every
// machine with the same packages, whatever the font configuration.
#include "painter/canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace painter {
namespace {

// Draws instrument parts on a Cairo image surface and reduces the result to the
// one-colour-per-pixel picture that quantize takes. A Canvas owns the surface and its context, and
// the free functions draw through that context. What they share is the context's state: a simple
// shape or text uses the source and font set last, while compound parts such as a bezel or needle
// set their own sources and leave the last one in place. Fills and strokes consume the path, so
// each shape starts afresh. Painting and punching come first, then finish reads the pixels.
constexpr double kPi = 3.14159265358979323846;
double rad(double deg) { return deg * kPi / 180.0; }

const char* font_file(Font font) {
  switch (font) {
    case Font::Condensed:
      return "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf";
    case Font::CondensedBold:
      return "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";
    case Font::Bold:
      return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  }
  return "";
}

// Loads each face on first use and keeps it for the life of the process. The FT_Face has to
// outlive the Cairo face built on it, so neither is released here. A failure ends the program
// rather than letting another font change the picture.
cairo_font_face_t* font_face(Font font) {
  static FT_Library library = nullptr;
  // Indexed by the Font value, so a new enumerator needs a slot here as well as a path in
  // font_file.
  static cairo_font_face_t* faces[3] = {};
  const int i = static_cast<int>(font);
  if (faces[i] != nullptr) return faces[i];
  if (library == nullptr && FT_Init_FreeType(&library) != 0) {
    std::fprintf(stderr, "painter: FreeType did not start\n");
    std::exit(1);
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library, font_file(font), 0, &face) != 0) {
    std::fprintf(stderr, "painter: cannot load %s (install the DejaVu font packages)\n", font_file(font));
    std::exit(1);
  }
  faces[i] = cairo_ft_font_face_create_for_ft_face(face, 0);
  return faces[i];
}

}  // namespace

// With y growing downward, a positive sine moves down, which makes angles run clockwise: 90
// degrees is straight below the centre. A negative radius lands on the opposite side, which screw
// relies on.
Point polar(Point centre, double angle_deg, double radius) {
  return Point{centre.x + radius * std::cos(rad(angle_deg)), centre.y + radius * std::sin(rad(angle_deg))};
}

// The context is created from surface_, so the members must stay declared in that order. Metrics
// hinting is off too, which keeps text extents fractional and centring exact to less than a pixel.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::punch_rect(double x, double y, double w, double h) {
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  // Without antialiasing a pixel is either cleared or untouched, so no half-erased edge is left
  // for finish to blend with the matte.
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  cairo_rectangle(cr_, x, y, w, h);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void Canvas::punch_disc(Point centre, double radius) {
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  disc(cr_, centre, radius);
  cairo_restore(cr_);
}

// The negative offset brings the other canvas's pixel (x, y) to (0, 0). SOURCE replaces instead of
// blending, so see-through pixels are copied as such, and whatever lies past the other canvas's
// edge becomes see-through here.
void Canvas::copy_from(const Canvas& other, int x, int y) {
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr_, other.surface_, -x, -y);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

RgbImage Canvas::finish(Rgb matte) const {
  // Pending drawing must reach the image before its memory is read directly.
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  RgbImage out;
  out.width = width_;
  out.height = height_;
  out.pixels.reserve(static_cast<size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      uint32_t p;
      // ARGB32 is a native-endian 32-bit word with alpha in the top byte, so reading it whole
      // makes the shifts below right on any byte order. Rows are stepped by stride, which may
      // exceed four bytes per pixel.
      std::memcpy(&p, data + static_cast<size_t>(y) * stride + 4 * x, 4);
      const uint32_t a = p >> 24;
      if (a < 128) {
        out.pixels.push_back(kTransparent);
        continue;
      }
      // Premultiplied colour over the matte.
      auto over = [&](uint32_t channel, uint8_t m) {
        // The channel already carries its alpha, so only the matte is weighted, and 127 rounds to
        // nearest. With alpha 128, channel 100 and matte 16 this gives 100 + (127 * 16 + 127) /
        // 255 = 108.
        const uint32_t v = channel + ((255 - a) * m + 127) / 255;
        return static_cast<uint8_t>(v > 255 ? 255 : v);
      };
      Rgb c{over((p >> 16) & 0xFF, matte.r), over((p >> 8) & 0xFF, matte.g), over(p & 0xFF, matte.b)};
      if (c == kTransparent) c = Rgb{1, 1, 1};  // opaque black would read as see-through
      out.pixels.push_back(c);
    }
  }
  return out;
}

void set_ink(cairo_t* cr, Ink ink, double alpha) { cairo_set_source_rgba(cr, ink.r, ink.g, ink.b, alpha); }

Ink mix(Ink a, Ink b, double t) { return Ink{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// The sum is not clamped here; Cairo limits colours to 0..1 when they are set as a source or stop.
Ink lifted(Ink ink, double d) { return Ink{ink.r + d, ink.g + d, ink.b + d}; }

Ink scaled(Ink ink, double k) { return Ink{ink.r * k, ink.g * k, ink.b * k}; }

// The pattern is destroyed only after cairo_set_source has taken its own reference; the other way
// round it would already be freed.
void set_gradient(cairo_t* cr, cairo_pattern_t* pattern, std::initializer_list<Stop> stops) {
  for (const Stop& s : stops) cairo_pattern_add_color_stop_rgb(pattern, s.offset, s.ink.r, s.ink.g, s.ink.b);
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
}

void disc(cairo_t* cr, Point centre, double radius) {
  cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * kPi);
  cairo_fill(cr);
}

void triangle(cairo_t* cr, Point a, Point b, Point c) {
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  cairo_line_to(cr, c.x, c.y);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void set_font(cairo_t* cr, Font font, double size_px) {
  cairo_set_font_face(cr, font_face(font));
  cairo_set_font_size(cr, size_px);
}

// Width of the ink, not the advance, so leading and trailing spaces add nothing. The font must be
// set first.
double text_width(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  return e.width;
}

void text_at(cairo_t* cr, const std::string& text, Point centre) { text_turned(cr, text, centre, 0.0); }

void text_polar(cairo_t* cr, const std::string& text, Point centre, double angle_deg, double radius) {
  text_at(cr, text, polar(centre, angle_deg, radius));
}

void text_turned(cairo_t* cr, const std::string& text, Point at, double rotation_deg) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  cairo_save(cr);
  cairo_translate(cr, at.x, at.y);
  cairo_rotate(cr, rad(rotation_deg));
  // Moves the pen so that the ink box, not the pen origin, is centred on the turning point. With
  // x_bearing 1 and width 10 the pen starts at -6 and the ink spans -5 to 5.
  cairo_move_to(cr, -e.x_bearing - e.width / 2, -e.y_bearing - e.height / 2);
  cairo_text_path(cr, text.c_str());
  cairo_fill(cr);
  cairo_restore(cr);
}

void tick(cairo_t* cr, Point centre, double angle_deg, double r_inner, double r_outer, double width_px) {
  const Point a = polar(centre, angle_deg, r_inner), b = polar(centre, angle_deg, r_outer);
  cairo_save(cr);
  cairo_set_line_width(cr, width_px);
  // Butt caps end the line exactly at the two radii.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Runs clockwise from from_deg; Cairo adds full turns to an end angle below the start, so 300 to
// 60 sweeps 120 degrees through 0.
void arc_line(cairo_t* cr, Point centre, double radius, double from_deg, double to_deg, double width_px) {
  cairo_save(cr);
  cairo_set_line_width(cr, width_px);
  cairo_new_sub_path(cr);
  cairo_arc(cr, centre.x, centre.y, radius, rad(from_deg), rad(to_deg));
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Only builds the path; the caller fills or strokes it. Cairo joins successive arcs with straight
// edges, and closing the path adds the top one. The radius should not exceed half the shorter
// side.
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - radius, y + radius, radius, rad(-90), rad(0));
  cairo_arc(cr, x + w - radius, y + h - radius, radius, rad(0), rad(90));
  cairo_arc(cr, x + radius, y + h - radius, radius, rad(90), rad(180));
  cairo_arc(cr, x + radius, y + radius, radius, rad(180), rad(270));
  cairo_close_path(cr);
}

void screw(cairo_t* cr, Point at, double radius, double slot_deg) {
  set_gradient(cr, cairo_pattern_create_radial(at.x - radius * 0.3, at.y - radius * 0.3, 0, at.x, at.y, radius),
               {{0, {0.55, 0.55, 0.56}}, {1, {0.22, 0.22, 0.23}}});
  disc(cr, at, radius);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  // The negative inner radius carries one tick through the centre as the slot. Its width stays at
  // least a pixel: radius 3 would give 0.9 and gets 1.
  tick(cr, at, slot_deg, -radius * 0.8, radius * 0.8, std::max(1.0, radius * 0.3));
}

void flange(cairo_t* cr, double w, double h, double screw_inset, double screw_radius) {
  set_gradient(cr, cairo_pattern_create_linear(0, 0, w, h),
               {{0, lifted(kCaseInk, 0.06)}, {1, lifted(kCaseInk, -0.06)}});
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  // A fine lighter edge where the flange meets the panel.
  cairo_set_source_rgb(cr, 0.30, 0.30, 0.31);
  cairo_set_line_width(cr, 1);
  // Half-pixel offsets centre the one-pixel line on pixels, so it fills the outermost row and
  // column without smearing over two.
  cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
  cairo_stroke(cr);
  if (screw_radius > 0) {
    const Point corners[] = {{screw_inset, screw_inset},
                             {w - screw_inset, screw_inset},
                             {screw_inset, h - screw_inset},
                             {w - screw_inset, h - screw_inset}};
    // Slots turn by 50 degrees per screw, giving 30, 80, 130 and 180, so that no two look alike.
    double slot = 30;
    for (const Point& c : corners) {
      screw(cr, c, screw_radius, slot);
      slot += 50;
    }
  }
}

// Three discs laid over each other, largest first, so the order makes the rings. With radii 50 and
// 40 the lip reaches 43, leaving 43 to 50 for the outer ring.
void bezel(cairo_t* cr, Point centre, double r_outer, double r_inner) {
  set_gradient(
      cr, cairo_pattern_create_linear(centre.x - r_outer, centre.y - r_outer, centre.x + r_outer, centre.y + r_outer),
      {{0, {0.42, 0.42, 0.43}}, {0.5, {0.20, 0.20, 0.21}}, {1, {0.10, 0.10, 0.11}}});
  disc(cr, centre, r_outer);
  // The inner lip, lit from the other side.
  set_gradient(
      cr, cairo_pattern_create_linear(centre.x - r_inner, centre.y - r_inner, centre.x + r_inner, centre.y + r_inner),
      {{0, {0.08, 0.08, 0.09}}, {1, {0.34, 0.34, 0.35}}});
  disc(cr, centre, r_inner + std::max(1.5, (r_outer - r_inner) * 0.3));
  set_ink(cr, kFaceInk);
  disc(cr, centre, r_inner);
}

void knob(cairo_t* cr, Point centre, double radius) {
  cairo_set_source_rgb(cr, 0.12, 0.12, 0.12);
  disc(cr, centre, radius);
  cairo_set_source_rgb(cr, 0.30, 0.30, 0.31);
  // 24 ticks at 15 degrees close the circle. The cap drawn afterwards stops at 0.66 of the radius,
  // short of the ticks at 0.72, so a dark groove remains between.
  for (int i = 0; i < 24; ++i) tick(cr, centre, i * 15.0, radius * 0.72, radius - 0.5, 1.2);
  set_gradient(cr,
               cairo_pattern_create_radial(centre.x - radius * 0.25, centre.y - radius * 0.25, 0, centre.x, centre.y,
                                           radius * 0.7),
               {{0, {0.38, 0.38, 0.39}}, {1, {0.14, 0.14, 0.15}}});
  disc(cr, centre, radius * 0.66);
}

// Layers go on in order: blade, counterweight, slot, then the hub, which covers the joint at the
// pivot.
void needle(cairo_t* cr, double width, Point pivot, const NeedleStyle& s) {
  const double tip_x = width - 0.5;
  const double shoulder_x = tip_x - s.point_len_px;
  set_ink(cr, s.ink);
  // Blade: tapering from the hub to the shoulder, then to a point.
  cairo_move_to(cr, pivot.x, pivot.y - s.blade_px / 2);
  // The point keeps a blunt end, so that its last pixels stay solid once the
  // edges are made either opaque or see-through.
  const double end_half = std::min(s.tip_px / 2, 0.75);
  cairo_line_to(cr, shoulder_x, pivot.y - s.tip_px / 2);
  cairo_line_to(cr, tip_x, pivot.y - end_half);
  cairo_line_to(cr, tip_x, pivot.y + end_half);
  cairo_line_to(cr, shoulder_x, pivot.y + s.tip_px / 2);
  cairo_line_to(cr, pivot.x, pivot.y + s.blade_px / 2);
  cairo_close_path(cr);
  cairo_fill(cr);
  // Counterweight to the left of the pivot.
  const double tail_end = s.tail_disc_px > 0 ? 0.5 + s.tail_disc_px : 1.0;
  if (pivot.x > tail_end) {
    cairo_rectangle(cr, tail_end, pivot.y - s.tail_px / 2, pivot.x - tail_end, s.tail_px);
    cairo_fill(cr);
  }
  if (s.tail_disc_px > 0) disc(cr, {0.5 + s.tail_disc_px, pivot.y}, s.tail_disc_px);
  if (s.lume_window) {
    // The slot is placed by fractions of the pivot-to-shoulder length, which keeps it off the
    // pointed end.
    const double len = shoulder_x - pivot.x;
    cairo_set_source_rgb(cr, 0.25, 0.22, 0.18);
    cairo_move_to(cr, pivot.x + len * 0.28, pivot.y - s.blade_px * 0.18);
    cairo_line_to(cr, pivot.x + len * 0.92, pivot.y - s.tip_px * 0.2);
    cairo_line_to(cr, pivot.x + len * 0.92, pivot.y + s.tip_px * 0.2);
    cairo_line_to(cr, pivot.x + len * 0.28, pivot.y + s.blade_px * 0.18);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  // Hub: a dark boss with a bright rim.
  set_ink(cr, s.ink);
  disc(cr, pivot, s.hub_px);
  cairo_set_source_rgb(cr, 0.18, 0.18, 0.18);
  disc(cr, pivot, s.hub_px * 0.55);
}

}  // namespace painter
