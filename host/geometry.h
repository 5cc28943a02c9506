// Geometry of drawn elements: the per-update turn limit, slider, moving-image
// and sprite placement. Pure functions of the element's values; the panel
// host, its tests and the benchmark share them. Where a needle points through
// its calibration table is read with the records, in frame/record_walk.h.
#pragma once

#include <cmath>
#include <cstdint>

#include "frame/record_walk.h"

namespace host {

// The angle the needle shows after one update: it turns toward `target_deg`
// by at most `max_deg` (0: no limit). Both angles are in one unwrapped space.
inline double limited_turn_deg(double shown_deg, double target_deg, uint32_t max_deg) {
  if (max_deg == 0 || !(shown_deg == shown_deg)) return target_deg;
  double d = target_deg - shown_deg;
  if (d > max_deg) return shown_deg + max_deg;
  if (d < -static_cast<double>(max_deg)) return shown_deg - max_deg;
  return target_deg;
}

struct Offset {
  double x = 0.0;
  double y = 0.0;
};

// A slider's top-left corner: its position moved by value times scale.
inline Offset slider_top_left(Point32 position, double x_value, double x_scale, double y_value, double y_scale) {
  return {position.x + x_value * x_scale, position.y + y_value * y_scale};
}

// How far a moving image is slid along one axis: the value range spread over
// the bitmap's length less the window's, minimum showing the bitmap's start.
// An axis whose maximum does not exceed its minimum stays put.
inline double moving_image_shift_px(double value, double minimum, double maximum, int bitmap_len, int window_len) {
  if (!(maximum > minimum)) return 0.0;
  double t = (value - minimum) / (maximum - minimum);
  if (!(t >= 0.0)) t = 0.0;
  if (t > 1.0) t = 1.0;
  return t * (bitmap_len - window_len);
}

// Where a sprite lies: its bitmap, scaled by the texture scales, has its
// centre at the element's offset shifted by the x and y values; it turns about
// that point, counter-clockwise for a positive product of rotation value and
// scale.
struct SpritePlacement {
  double centre_x;
  double centre_y;
  double turn_cw_deg;  // clockwise turn as drawn
  double scale_x;
  double scale_y;
};

inline SpritePlacement sprite_placement(Point32 centre, double x_value, double x_scale, double y_value, double y_scale,
                                        double rotation_value, double rotation_scale, float texture_scale_x,
                                        float texture_scale_y) {
  auto product = [](double v, double s) { return s == 0.0 ? 0.0 : v * s; };
  auto texture = [](float s) { return s > 0.0f ? static_cast<double>(s) : 1.0; };
  return {centre.x + product(x_value, x_scale), centre.y + product(y_value, y_scale),
          -product(rotation_value, rotation_scale), texture(texture_scale_x), texture(texture_scale_y)};
}

// The image of an icon for its value: truncated, held within the run.
inline uint32_t icon_image_index(double value, uint32_t image_count) {
  if (image_count <= 1 || !(value > 0.0)) return 0;
  if (value >= image_count - 1) return image_count - 1;
  return static_cast<uint32_t>(value);
}

}  // namespace host
