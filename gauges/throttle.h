// Throttle quadrant: the lever value under a dragging pointer, and the
// module-level pointer to the quadrant element whose drawn height scales it.
#pragma once

#include "frame/gauge_math.h"
#include "frame/records.h"
#include "frame/token_table.h"

// Depths of the levers below the quadrant.
enum ThrottleDepth : uint32_t {
  THROTTLE_DEPTH_THROTTLE_LEVER = 1,
  THROTTLE_DEPTH_PROP_LEVER = 2,
  THROTTLE_DEPTH_MIXTURE_LEVER = 3,
};

// Lever travel as a share of the quadrant's drawn height: 243 x 0.6584 is the
// mixture and propeller levers' 160 px at design size, 243 x 0.6667 the
// throttle's 162 px.
inline constexpr double kMixturePropTravelPerHeight = 0.6584;
inline constexpr double kThrottleTravelPerHeight = 0.6667;

// The quadrant, kept at pre-install; the drag handlers read its drawn height.
extern StaticImageElement* throttle_background;

// Value for a pointer `pointer_y_px` below the top of a lever's area, with the
// quadrant drawn `drawn_height_px` tall (which must be above 0): the pointer's
// height above the bottom of the travel, truncated to whole pixels, in lever
// units, truncated and limited to 0..kLeverFull.
//
// The pixels are kept in a double, so the product with kLeverTravel is exact
// for any height and pointer position and the quotient never leaves a range a
// conversion can take; within 32-bit range this is the same integer
// arithmetic as ever.
constexpr uint32_t lever_value(int32_t drawn_height_px, double travel_per_height, int32_t pointer_y_px) {
  const double travel_px = drawn_height_px * travel_per_height;
  const double above_bottom_px = trunc_toward_zero(travel_px - pointer_y_px);
  const double units = trunc_toward_zero(above_bottom_px * kLeverTravel / travel_px);
  return static_cast<uint32_t>(clamp_reading(units, 0.0, kLeverFull));
}
