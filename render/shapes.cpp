#include "render/shapes.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr double kDeviceLimit = 1 << 15;

// The device pixels a user rectangle may touch under `m`, one pixel wider
// for the antialiased edge; empty for a transform that draws nothing.
PixelBox reach_of(const Affine& m, double x0, double y0, double x1, double y1) {
  if (!m.invertible() || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
    return {};
  double lo_x = 1e300, lo_y = 1e300, hi_x = -1e300, hi_y = -1e300;
  for (const Point c : {Point{x0, y0}, Point{x1, y0}, Point{x0, y1}, Point{x1, y1}}) {
    const Point p = m.apply(c);
    lo_x = std::min(lo_x, p.x);
    lo_y = std::min(lo_y, p.y);
    hi_x = std::max(hi_x, p.x);
    hi_y = std::max(hi_y, p.y);
  }
  auto edge = [](double v) { return static_cast<int>(std::clamp(v, -kDeviceLimit, kDeviceLimit)); };
  return {edge(std::floor(lo_x) - 1), edge(std::floor(lo_y) - 1), edge(std::ceil(hi_x) + 1), edge(std::ceil(hi_y) + 1)};
}

// Paints `c` over `box` with each pixel's coverage (0..1) from `coverage`.
template <class Coverage>
void paint(const Target& t, const PixelBox& box, const Colour& c, Coverage coverage) {
  const PixelBox r = t.reach().clipped(box);
  if (r.empty()) return;
  const uint32_t p = premultiplied(t.tint.apply(c));
  if ((p >> 24) == 0) return;
  for (int y = r.y0; y < r.y1; ++y) {
    uint32_t* d = t.at(r.x0, y);
    for (int x = r.x0; x < r.x1; ++x, ++d) {
      const double k = coverage(x, y);
      if (!(k > 0.0)) continue;
      const uint32_t level = k >= 1.0 ? 255u : static_cast<uint32_t>(std::lround(k * 255.0));
      if (level) *d = over(level == 255 ? p : scale_pixel(p, level), *d);
    }
  }
}

double overlap(double a0, double a1, double b0, double b1) {
  return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

// A rectangle in device pixels.
struct DeviceRect {
  double x0, y0, x1, y1;
  double area_in(int x, int y) const { return overlap(x, x + 1.0, x0, x1) * overlap(y, y + 1.0, y0, y1); }
};

DeviceRect device_rect(const Affine& m, double x, double y, double w, double h) {
  const Point a = m.apply(x, y), b = m.apply(x + w, y + h);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The length of (dx, dy). The shapes' sizes are far from where x^2 + y^2
// overflows, so the square root serves without hypot's care and cost.
double length_of(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// Signed distance shapes, in user units: negative inside.
double box_distance(Point p, double x0, double y0, double x1, double y1) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const double qx = std::fabs(p.x - cx) - (x1 - x0) / 2, qy = std::fabs(p.y - cy) - (y1 - y0) / 2;
  return length_of(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0);
}

double segment_distance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double s = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  s = std::clamp(s, 0.0, 1.0);
  return length_of(p.x - (a.x + s * dx), p.y - (a.y + s * dy));
}

// Paints a shape given by its signed distance under `m`: one device pixel
// of ramp across the edge.
template <class Distance>
void paint_distance(const Target& t, const Affine& m, const PixelBox& box, const Colour& c, Distance distance) {
  if (box.empty()) return;
  const Affine inv = m.inverted();
  const double device_per_user = std::sqrt(std::fabs(m.determinant()));
  paint(t, box, c, [&](int x, int y) {
    const Point p = inv.apply(x + 0.5, y + 0.5);
    return 0.5 - distance(p) * device_per_user;
  });
}

void fill_span(const Target& t, const Affine& m, double x0, double y0, double x1, double y1, const Colour& c) {
  fill_rect(t, m, x0, y0, x1 - x0, y1 - y0, c);
}

// The dashes along one edge from `from` to `to` (a straight run of the
// outline), continuing the pattern at `phase` (distance into one period).
double dash_edge(const Target& t, const Affine& m, Point from, Point to, double phase, const Stroke& s,
                 const Colour& c) {
  const double length = length_of(to.x - from.x, to.y - from.y);
  if (!(length > 0)) return phase;
  const double period = s.dash_on + s.dash_off, half = s.width / 2;
  const double ux = (to.x - from.x) / length, uy = (to.y - from.y) / length;
  double at = 0.0;
  // At most a few thousand dashes: an outline longer than that is cut.
  for (int n = 0; at < length && n < 4096; ++n) {
    const double in_period = std::fmod(phase + at, period);
    const bool on = in_period < s.dash_on;
    const double run = std::min(length - at, on ? s.dash_on - in_period : period - in_period);
    if (on) {
      // The dash as a rectangle along the edge; one that goes on round a
      // corner reaches half the width past it, to meet its other part.
      const bool from_corner = at == 0.0 && in_period > 0.0;
      const bool round_corner = at + run >= length && in_period + run < s.dash_on;
      const double a = at - (from_corner ? half : 0.0), b = at + run + (round_corner ? half : 0.0);
      const Point p = {from.x + ux * a, from.y + uy * a}, q = {from.x + ux * b, from.y + uy * b};
      fill_span(t, m, std::min(p.x, q.x) - std::fabs(uy) * half, std::min(p.y, q.y) - std::fabs(ux) * half,
                std::max(p.x, q.x) + std::fabs(uy) * half, std::max(p.y, q.y) + std::fabs(ux) * half, c);
    }
    at += run;
  }
  return std::fmod(phase + length, period);
}

}  // namespace

void fill_rect(const Target& t, const Affine& m, double x, double y, double w, double h, const Colour& c) {
  if (!(w > 0) || !(h > 0)) return;
  const PixelBox box = reach_of(m, x, y, x + w, y + h);
  if (box.empty()) return;
  if (m.axis_aligned()) {
    const DeviceRect r = device_rect(m, x, y, w, h);
    paint(t, box, c, [&r](int px, int py) { return r.area_in(px, py); });
    return;
  }
  paint_distance(t, m, box, c, [&](Point p) { return box_distance(p, x, y, x + w, y + h); });
}

void stroke_rect(const Target& t, const Affine& m, double x, double y, double w, double h, const Stroke& s,
                 const Colour& c) {
  if (!(w >= 0) || !(h >= 0) || !(s.width > 0)) return;
  const double half = s.width / 2;
  if (s.dash_on > 0 && s.dash_off > 0) {
    double phase = 0.0;
    phase = dash_edge(t, m, {x, y}, {x + w, y}, phase, s, c);
    phase = dash_edge(t, m, {x + w, y}, {x + w, y + h}, phase, s, c);
    phase = dash_edge(t, m, {x + w, y + h}, {x, y + h}, phase, s, c);
    dash_edge(t, m, {x, y + h}, {x, y}, phase, s, c);
    return;
  }
  const PixelBox box = reach_of(m, x - half, y - half, x + w + half, y + h + half);
  if (box.empty()) return;
  const bool hollow = w > s.width && h > s.width;
  if (m.axis_aligned()) {
    const DeviceRect outer = device_rect(m, x - half, y - half, w + s.width, h + s.width);
    const DeviceRect inner = hollow ? device_rect(m, x + half, y + half, w - s.width, h - s.width) : DeviceRect{};
    paint(t, box, c, [&](int px, int py) { return outer.area_in(px, py) - inner.area_in(px, py); });
    return;
  }
  paint_distance(t, m, box, c, [&](Point p) {
    const double out = box_distance(p, x - half, y - half, x + w + half, y + h + half);
    if (!hollow) return out;
    return std::max(out, -box_distance(p, x + half, y + half, x + w - half, y + h - half));
  });
}

void stroke_line(const Target& t, const Affine& m, Point a, Point b, double width, const Colour& c) {
  if (!(width > 0)) return;
  const double half = width / 2;
  const PixelBox box = reach_of(m, std::min(a.x, b.x) - half, std::min(a.y, b.y) - half, std::max(a.x, b.x) + half,
                                std::max(a.y, b.y) + half);
  paint_distance(t, m, box, c, [&](Point p) { return segment_distance(p, a, b) - half; });
}

void fill_circle(const Target& t, const Affine& m, Point centre, double radius, const Colour& c) {
  if (!(radius > 0)) return;
  const PixelBox box = reach_of(m, centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
  paint_distance(t, m, box, c, [&](Point p) { return length_of(p.x - centre.x, p.y - centre.y) - radius; });
}

void stroke_circle(const Target& t, const Affine& m, Point centre, double radius, double width, const Colour& c) {
  if (!(radius > 0) || !(width > 0)) return;
  const double reach = radius + width / 2;
  const PixelBox box = reach_of(m, centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach);
  paint_distance(t, m, box, c,
                 [&](Point p) { return std::fabs(length_of(p.x - centre.x, p.y - centre.y) - radius) - width / 2; });
}

}  // namespace render
