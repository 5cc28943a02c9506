// Airspeed, accelerometer and vertical speed: the arithmetic behind the
// needles, shared by the callbacks, the tests, the painter and the previewer.
#pragma once

#include "frame/gauge_math.h"
#include "frame/records.h"
#include "frame/token_table.h"

// Depth of the needle below the face of each of the three dials.
inline constexpr uint32_t kFlightDialNeedleDepth = 1;

inline constexpr double kAirspeedMaxKts = 500.0;
static_assert(token_spans(TOKEN_AIRSPEED, 0.0, kAirspeedMaxKts));

// Needle angle in degrees (clockwise from pointing right, not reduced) for an
// indicated airspeed: eleven straight pieces that follow the dial's uneven
// spacing, 95 degrees at 0 knots to 725 at 500.
constexpr double airspeed_needle_deg(double kts) {
  double s = kts;
  if (s > kAirspeedMaxKts) {
    s = kAirspeedMaxKts;
  } else if (!(s >= 0.0)) {
    s = 0.0;
  }
  if (s > 450.0) return 675.0 + (s - 450.0);
  if (s > 400.0) return 615.0 + 1.2 * (s - 400.0);
  if (s > 350.0) return 545.0 + 1.4 * (s - 350.0);
  if (s > 300.0) return 470.0 + 1.5 * (s - 300.0);
  if (s > 270.0) return 422.0 + 1.6 * (s - 270.0);
  if (s > 250.0) return 385.0 + 1.85 * (s - 250.0);
  if (s > 200.0) return 310.0 + 1.5 * (s - 200.0);
  if (s > 150.0) return 225.0 + 1.7 * (s - 150.0);
  if (s > 100.0) return 150.0 + 1.5 * (s - 100.0);
  if (s > 50.0) return 100.0 + (s - 50.0);
  return 95.0 + 0.1 * s;
}

inline constexpr double kVsiLimitFpm = 4000.0;  // the dial's ends, up and down
static_assert(token_spans(TOKEN_VERTICAL_SPEED, -kVsiLimitFpm / kFpmPerVerticalSpeedUnit,
                          kVsiLimitFpm / kFpmPerVerticalSpeedUnit));

// Host acceleration value to g, limited to the dial's -5 to 10.
constexpr double accelerometer_g(double raw) { return clamp_reading(raw * kGPerGForceUnit, -5.0, 10.0); }

// Host vertical speed to the dial's -4000 to 4000 scale.
constexpr double vsi_reading(double raw) {
  return clamp_reading(raw * kFpmPerVerticalSpeedUnit, -kVsiLimitFpm, kVsiLimitFpm);
}
