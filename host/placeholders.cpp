#include "host/placeholders.h"

#include <algorithm>
#include <cmath>

#include "host/layer_cache.h"
#include "render/shapes.h"

namespace host {

namespace {

constexpr render::Colour kMagenta{1.0, 0.2, 0.9};
constexpr render::Colour kGlaze{0.25, 0.0, 0.25, 0.55};
// Line widths in user units, used by the drawings and by their rectangles alike.
constexpr double kThinLine = 1.5, kThickLine = 2.0;
// Of the text's size: how far the font reaches above and below its baseline.
constexpr double kAscent = 1.0, kDescent = 0.3;

// A filled box outlined in the placeholders' magenta.
void outlined_box(const render::Target& t, const render::Affine& m, double x, double y, double w, double h,
                  const render::Colour& fill, double line) {
  render::fill_rect(t, m, x, y, w, h, fill);
  render::stroke_rect(t, m, x, y, w, h, {.width = line}, kMagenta);
}

// A stroke lies half outside the edge it follows: a line of 2 round a 50 by 20 box at (10, 10)
// covers 52 by 22 from (9, 9).
Rect outline_rect(double x, double y, double w, double h, double line) {
  return {x - line / 2, y - line / 2, w + line, h + line};
}

// The bitmap id's label inside a stand-in box, where it fits.
struct IdLabel {
  bool shown;
  double x, y, size;
};
// The text shrinks with a low box: at height 10 it is 8 high with its baseline 8 down, and from 14
// on the baseline stays at 12. The width of the id is not measured here, so a long one may pass
// the box's right edge.
IdLabel id_label(double x, double y, double w, double h) {
  return {w >= 24 && h >= 10, x + 3, y + std::min(h - 2.0, 12.0), std::min(10.0, h - 2.0)};
}

// The face's labels: the gauge's name at its top, the bitmap id at its foot.
struct FaceLabels {
  double name_x, name_y, name_size;
  double id_x, id_y, id_size;
};
// The name's size is a tenth of the width, held between 8 and 12: a face 100 wide gets 10, one 60
// wide gets 8.
FaceLabels face_labels(double x, double y, double w, double h) {
  return {x + 4, y + 13, std::max(8.0, std::min(12.0, w / 10.0)), x + 4, y + h - 5, 9};
}

// One source for the text, so that the string measured is the string drawn.
std::string bitmap_text(uint32_t id) { return "bitmap " + std::to_string(id); }

struct NeedleShape {
  double from, to, width, hub;
};
// The pointer has a short tail behind the pivot at 0: for a gauge of 100 it runs from -7.2 to 36.
NeedleShape needle_shape(double gauge_size_px) {
  const double length = gauge_size_px * 0.36;
  return {-length * 0.2, length, 4.0, 5.0};
}

}  // namespace

// The smallest rectangle holding both. An empty one still counts by its corner, so uniting with a
// default Rect stretches the result to the origin.
Rect Rect::united(const Rect& r) const {
  const double x0 = std::min(x, r.x), y0 = std::min(y, r.y);
  return {x0, y0, std::max(x + w, r.x + r.w) - x0, std::max(y + h, r.y + r.h) - y0};
}

void draw_label(const render::Target& t, const render::Affine& m, render::FontFace face, double x, double y,
                double size, const render::Colour& colour, std::string_view text) {
  const render::Point at = m.apply(x, y);
  // Text takes one size, so the scale is the square root of the area's: 2 by 2 gives 2, and 4 by 1
  // gives 2 as well. A mirroring matrix has a negative determinant, hence the fabs before the
  // root. Only the starting point goes through the matrix; the letters are neither turned nor
  // stretched.
  const double size_px = size * std::sqrt(std::fabs(m.determinant()));
  render::draw_text(t, face, size_px, at.x, at.y, colour, text);
}

// y is the baseline, not the top: size 10 at y 50 covers 40 to 53.
Rect label_rect(render::FontFace face, double x, double y, double size, std::string_view text) {
  return {x, y - size * kAscent, render::text_width(face, size, text), size * (kAscent + kDescent)};
}

void draw_missing_bitmap(const render::Target& t, const render::Affine& m, double x, double y, double w, double h,
                         uint32_t id) {
  render::fill_rect(t, m, x, y, w, h, kGlaze);
  render::stroke_rect(t, m, x, y, w, h, {.width = kThinLine}, kMagenta);
  const IdLabel l = id_label(x, y, w, h);
  if (l.shown) draw_label(t, m, render::FontFace::Bold, l.x, l.y, l.size, {1.0, 0.7, 1.0}, std::to_string(id));
}

Rect missing_bitmap_rect(double x, double y, double w, double h, uint32_t id) {
  const Rect box = outline_rect(x, y, w, h, kThinLine);
  const IdLabel l = id_label(x, y, w, h);
  // The label is united with the box because a long id may reach past it.
  return l.shown ? box.united(label_rect(render::FontFace::Bold, l.x, l.y, l.size, std::to_string(id))) : box;
}

void draw_missing_face(const render::Target& t, const render::Affine& m, double x, double y, double w, double h,
                       const std::string& gauge, uint32_t id) {
  outlined_box(t, m, x, y, w, h, {0.12, 0.12, 0.13}, kThickLine);
  const FaceLabels l = face_labels(x, y, w, h);
  draw_label(t, m, render::FontFace::Bold, l.name_x, l.name_y, l.name_size, {0.85, 0.85, 0.85}, gauge);
  draw_label(t, m, render::FontFace::Bold, l.id_x, l.id_y, l.id_size, {1.0, 0.6, 0.95}, bitmap_text(id));
}

// The labels are not clipped to the face, so a long name on a narrow gauge widens the rectangle.
Rect missing_face_rect(double x, double y, double w, double h, const std::string& gauge, uint32_t id) {
  const FaceLabels l = face_labels(x, y, w, h);
  return outline_rect(x, y, w, h, kThickLine)
      .united(label_rect(render::FontFace::Bold, l.name_x, l.name_y, l.name_size, gauge))
      .united(label_rect(render::FontFace::Bold, l.id_x, l.id_y, l.id_size, bitmap_text(id)));
}

void draw_missing_needle(const render::Target& t, const render::Affine& m, double gauge_size_px) {
  const NeedleShape s = needle_shape(gauge_size_px);
  render::stroke_line(t, m, {s.from, 0}, {s.to, 0}, s.width, {1.0, 0.55, 0.1});
  render::fill_circle(t, m, {0, 0}, s.hub, kMagenta);
}

Rect missing_needle_rect(double gauge_size_px) {
  const NeedleShape s = needle_shape(gauge_size_px);
  const double half = s.width / 2;
  // Half the line's width is added at both ends as well as at the sides. For a gauge of 100 this
  // runs from -9.2 to 38 and is 4 high; the hub of radius 5 then brings the height to 10.
  const Rect line{s.from - half, -half, s.to - s.from + s.width, s.width};
  return line.united({-s.hub, -s.hub, 2 * s.hub, 2 * s.hub});
}

void draw_missing_lamp(const render::Target& t, const render::Affine& m, double cx, double cy, double r, bool lit) {
  render::fill_circle(t, m, {cx, cy}, r, lit ? render::Colour{1.0, 0.75, 0.2} : render::Colour{0.25, 0.18, 0.05});
  render::stroke_circle(t, m, {cx, cy}, r, kThinLine, kMagenta);
}

Rect missing_lamp_rect(double cx, double cy, double r) {
  // Half of the outline lies outside the disc: radius 10 reaches 10.75.
  const double reach = r + kThinLine / 2;
  return {cx - reach, cy - reach, 2 * reach, 2 * reach};
}

namespace {

// The missing gauge's label: two lines of small text on a translucent
// backing, so that it reads over any art.
constexpr double kLabelSize = 9, kLabelPad = 2, kLabelLine = 11;
constexpr render::Colour kLabelText{1.0, 0.85, 1.0};
constexpr render::Colour kLabelBacking{0.1, 0.0, 0.1, 0.6};
constexpr render::Colour kMissingTint{1.0, 0.2, 0.9, 0.05};

// Inside the box, cut at its edge where the box is narrower than the text:
// a row of small gauges keeps each label over its own gauge.
Rect missing_label_rect(const MissingGauge& g) {
  // The two lines use different faces, so each is measured in its own and the wider one sets the
  // width.
  const double text_w = std::max(render::text_width(render::FontFace::Bold, kLabelSize, g.name),
                                 render::text_width(render::FontFace::Regular, kLabelSize, g.why));
  // The outline's width is kept free on both sides: a gauge 60 wide leaves 56. The max keeps a
  // gauge narrower than 4 from giving a negative width.
  const double room_w = std::max(0.0, g.w - 2 * kThickLine);
  return {g.x + kThickLine, g.y + kThickLine, std::min(text_w + 2 * kLabelPad, room_w),
          std::min(2 * kLabelLine + kLabelPad, std::max(0.0, g.h - 2 * kThickLine))};
}

}  // namespace

void draw_missing_gauge(const render::Target& t, const render::Affine& m, const MissingGauge& g) {
  render::fill_rect(t, m, g.x, g.y, g.w, g.h, kMissingTint);
  render::stroke_rect(t, m, g.x, g.y, g.w, g.h, {.width = kThickLine}, kMagenta);
  const Rect l = missing_label_rect(g);
  // The rectangle may be narrower than the text, so backing and text are drawn through a target
  // clipped to it. Without this a long reason would run over the next gauge and out of
  // missing_gauge_rect.
  const render::Target label = t.clipped(device_box(m, l.x, l.y, l.w, l.h));
  render::fill_rect(label, m, l.x, l.y, l.w, l.h, kLabelBacking);
  // Baselines lie 9 and 20 below the label's top, in a backing that is 24 high when there is room.
  draw_label(label, m, render::FontFace::Bold, l.x + kLabelPad, l.y + kLabelLine - kLabelPad, kLabelSize, kLabelText,
             g.name);
  draw_label(label, m, render::FontFace::Regular, l.x + kLabelPad, l.y + 2 * kLabelLine - kLabelPad, kLabelSize,
             kLabelText, g.why);
}

Rect missing_gauge_rect(const MissingGauge& g) {
  return outline_rect(g.x, g.y, g.w, g.h, kThickLine).united(missing_label_rect(g));
}

}  // namespace host
