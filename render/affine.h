// A 2-D affine transform, x' = xx x + xy y + x0 and y' = yx x + yy y + y0,
// as the renderer places pictures and shapes: translation, rotation about a
// pivot, scale, their products, the inverse. The member operations apply
// their step first, in the transform's own space, as a drawing context's
// translate, rotate and scale do.
#pragma once

#include <cmath>

namespace render {

struct Point {
  double x = 0.0, y = 0.0;
};

struct Affine {
  double xx = 1.0, yx = 0.0, xy = 0.0, yy = 1.0, x0 = 0.0, y0 = 0.0;

  static Affine translation(double dx, double dy) { return {.x0 = dx, .y0 = dy}; }
  static Affine scaling(double sx, double sy) { return {.xx = sx, .yy = sy}; }
  // Clockwise on the screen (y grows downward) for a positive angle.
  static Affine rotation(double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    return {.xx = c, .yx = s, .xy = -s, .yy = c};
  }

  Point apply(double x, double y) const { return {xx * x + xy * y + x0, yx * x + yy * y + y0}; }
  Point apply(Point p) const { return apply(p.x, p.y); }
  // The transform that applies `first`, then this one.
  Affine after(const Affine& first) const {
    return {.xx = xx * first.xx + xy * first.yx,
            .yx = yx * first.xx + yy * first.yx,
            .xy = xx * first.xy + xy * first.yy,
            .yy = yx * first.xy + yy * first.yy,
            .x0 = xx * first.x0 + xy * first.y0 + x0,
            .y0 = yx * first.x0 + yy * first.y0 + y0};
  }
  Affine translated(double dx, double dy) const { return after(translation(dx, dy)); }
  Affine rotated(double radians) const { return after(rotation(radians)); }
  Affine scaled(double sx, double sy) const { return after(scaling(sx, sy)); }

  double determinant() const { return xx * yy - xy * yx; }
  bool finite() const {
    return std::isfinite(xx) && std::isfinite(yx) && std::isfinite(xy) && std::isfinite(yy) && std::isfinite(x0) &&
           std::isfinite(y0);
  }
  // Whether the inverse exists: finite and not flattened to a line.
  bool invertible() const {
    const double d = determinant();
    return finite() && std::isfinite(d) && d != 0.0;
  }
  // The inverse; only meaningful when invertible().
  Affine inverted() const {
    const double d = determinant();
    const double ixx = yy / d, ixy = -xy / d, iyx = -yx / d, iyy = xx / d;
    return {.xx = ixx, .yx = iyx, .xy = ixy, .yy = iyy, .x0 = -(ixx * x0 + ixy * y0), .y0 = -(iyx * x0 + iyy * y0)};
  }
  // No rotation or shear: axes stay axes.
  bool axis_aligned() const { return xy == 0.0 && yx == 0.0; }
  // A shift by whole pixels only.
  bool whole_pixel_shift() const {
    return xx == 1.0 && yy == 1.0 && axis_aligned() && x0 == std::floor(x0) && y0 == std::floor(y0);
  }
  bool operator==(const Affine&) const = default;
};

}  // namespace render
