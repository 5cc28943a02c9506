// Altimeter: the arithmetic behind its pointers, its millibar drums and its
// setting knob, shared by the callbacks, the tests, the painter and the
// previewer; and the knob's setting, which the module owns.
#pragma once

#include <cstdint>

#include "frame/gauge_math.h"
#include "frame/records.h"

// Depths below the face: the four drums, units first, then the three pointers.
enum AltimeterDepth : uint32_t {
  ALTIMETER_DEPTH_UNITS_DRUM = 1,
  ALTIMETER_DEPTH_TENS_DRUM = 2,
  ALTIMETER_DEPTH_HUNDREDS_DRUM = 3,
  ALTIMETER_DEPTH_THOUSANDS_DRUM = 4,
  ALTIMETER_DEPTH_SHORT_POINTER = 5,  // 100,000 ft a turn
  ALTIMETER_DEPTH_BROAD_POINTER = 6,  // 10,000 ft a turn
  ALTIMETER_DEPTH_LONG_POINTER = 7,   // 1,000 ft a turn
};

// The pressure setting in sixteenths of a millibar, as event 66040 carries it.
inline constexpr int32_t kAltimeterSettingInitial = 16208;  // 1013 mb
inline constexpr int32_t kAltimeterSettingMin = 15168;      // 948 mb
inline constexpr int32_t kAltimeterSettingMax = 17344;      // 1084 mb
inline constexpr int32_t kAltimeterKnobStep = 16;           // one millibar per click

// Written by the knob, sent to the host before every frame; one per loaded
// module, never reset.
extern int32_t altimeter_setting;

// Pointer factors in degrees per foot: one turn per 100,000, 10,000 and
// 1,000 ft.
inline constexpr double kAltimeterShortDegPerFt = 0.0036;
inline constexpr double kAltimeterBroadDegPerFt = 0.036;
inline constexpr double kAltimeterLongDegPerFt = 0.36;

// Pointer angle (clockwise from pointing right, not reduced): straight up at
// 0 ft.
constexpr double altimeter_pointer_deg(double altitude_ft, double deg_per_ft) {
  return 270.0 + deg_per_ft * altitude_ft;
}

// One click of the knob, stopping at the ends of its range. Written so that
// no setting, however far outside the range, overflows.
constexpr int32_t altimeter_setting_down(int32_t setting) {
  if (setting < kAltimeterSettingMin + kAltimeterKnobStep) return kAltimeterSettingMin;
  return setting - kAltimeterKnobStep;
}
constexpr int32_t altimeter_setting_up(int32_t setting) {
  if (setting > kAltimeterSettingMax - kAltimeterKnobStep) return kAltimeterSettingMax;
  return setting + kAltimeterKnobStep;
}

// Drum positions on the host's 0 to 100 travel: 10 x n shows digit n, and
// 90 to 100 rolls from 9 to the strip's second 0.
struct AltimeterDrums {
  double thousands;
  double hundreds;
  double tens;
  double units;  // rolls continuously with the fraction of a millibar
};

// Whole millibars modulo 10,000, exactly, for whole values below 2^53 in
// magnitude: the quotient may round one off, but the product and difference
// are exact, so one correction step lands in 0 to 9999.
constexpr int32_t altimeter_last_four_digits(double whole_mb) {
  double rest = whole_mb - 10000.0 * trunc_toward_zero(whole_mb / 10000.0);
  if (rest < 0.0) {
    rest += 10000.0;
  } else if (rest >= 10000.0) {
    rest -= 10000.0;
  }
  return static_cast<int32_t>(rest);
}

// The last four digits of a setting in millibars (a ten-thousands digit is
// dropped). The whole part is split off exactly and its digits taken in
// integer arithmetic, so every whole value shows its true digits; only the
// exact fraction moves the units drum between digits. A negative setting
// mirrors its magnitude below 0. Values that are not numbers, infinite or of
// 2^53 and beyond in magnitude (where whole numbers are no longer told apart)
// leave every drum at 0.
constexpr AltimeterDrums altimeter_drums(double mb) {
  constexpr double kExactWholeLimit = 9007199254740992.0;  // 2^53
  const bool negative = mb < 0.0;
  const double magnitude = negative ? -mb : mb;
  if (!(magnitude < kExactWholeLimit)) return AltimeterDrums{0.0, 0.0, 0.0, 0.0};
  const double whole = trunc_toward_zero(magnitude);
  const double fraction = magnitude - whole;  // exact: no bits are lost
  const int32_t shown = altimeter_last_four_digits(whole);
  const double sign = negative ? -1.0 : 1.0;
  return AltimeterDrums{
      .thousands = sign * 10.0 * (shown / 1000),
      .hundreds = sign * 10.0 * (shown / 100 % 10),
      .tens = sign * 10.0 * (shown / 10 % 10),
      .units = sign * 10.0 * ((shown % 10) + fraction),
  };
}
