// Undercarriage indicator: which of its four lamps shows, and the module-level
// state behind it.
#pragma once

#include "frame/records.h"

// A leg above this position counts as down and locked.
inline constexpr double kGearLegLockedAbove = 16372.0;

// Depths below the housing: the blind, then the four lamps of one chain.
enum GearDepth : uint32_t {
  GEAR_DEPTH_BLIND = 1,
  GEAR_DEPTH_DIM_UP = 2,
  GEAR_DEPTH_BRIGHT_UP = 3,
  GEAR_DEPTH_DIM_DOWN = 4,
  GEAR_DEPTH_BRIGHT_DOWN = 5,
};

// The lamps in the order the gauge callback sets them, deepest first.
inline constexpr GearDepth kGearLampOrder[] = {GEAR_DEPTH_BRIGHT_DOWN, GEAR_DEPTH_DIM_DOWN, GEAR_DEPTH_BRIGHT_UP,
                                               GEAR_DEPTH_DIM_UP};

extern int32_t gear_blind_down;   // 1: blind pulled down (night); toggled by clicks
extern int32_t gear_down_locked;  // 1: both legs down and locked; set by the blind's update
extern HostVar gear_leg_333_var;  // bound at pre-install, refreshed before each read
extern HostVar gear_leg_334_var;

constexpr int32_t gear_legs_locked(double leg_333, double leg_334) {
  return leg_334 > kGearLegLockedAbove && leg_333 > kGearLegLockedAbove ? 1 : 0;
}

// The one lamp that shows: DOWN or UP, bright by day and dim by night.
constexpr GearDepth gear_lamp_shown(int32_t blind_down, int32_t down_locked) {
  if (blind_down == 0) return down_locked != 0 ? GEAR_DEPTH_BRIGHT_DOWN : GEAR_DEPTH_BRIGHT_UP;
  return down_locked != 0 ? GEAR_DEPTH_DIM_DOWN : GEAR_DEPTH_DIM_UP;
}
