// Artificial horizon, turn and slip, and heading card: the arithmetic behind
// their elements, shared by the callbacks, the tests, the painter and the
// previewer.
#pragma once

#include "frame/gauge_math.h"
#include "frame/records.h"
#include "frame/token_table.h"

// Depths below each root.
enum AttitudeDepth : uint32_t { ATTITUDE_DEPTH_HORIZON = 1, ATTITUDE_DEPTH_BANK_POINTER = 2 };
enum TurnDepth : uint32_t { TURN_DEPTH_SIDE_SLIP = 1, TURN_DEPTH_RATE = 2 };
enum CompassDepth : uint32_t { COMPASS_DEPTH_CARD = 1 };

inline constexpr double kPitchLimitDeg = 89.0;
inline constexpr double kSideSlipLimit = 20.0;  // ends of the side-slip scale
inline constexpr double kTurnLimit = 4.0;       // ends of the turn scale
inline constexpr double kHeadingCardRangeDeg = 360.0;
static_assert(token_spans(TOKEN_PITCH, -kPitchLimitDeg, kPitchLimitDeg));
static_assert(token_spans(TOKEN_SIDE_SLIP, -kSideSlipLimit / kSideSlipPerUnit, kSideSlipLimit / kSideSlipPerUnit));
static_assert(token_spans(TOKEN_TURN_RATE, -kTurnLimit / kTurnDpsPerUnit, kTurnLimit / kTurnDpsPerUnit));

// Horizon bar's pitch in degrees, kept short of the vertical; the sprite's y
// scale turns it into pixels.
constexpr double attitude_pitch_deg(double pitch_deg) {
  return clamp_reading(pitch_deg, -kPitchLimitDeg, kPitchLimitDeg);
}

// Bank pointer angle: straight down with wings level, turning clockwise with
// the bank, like the horizon bar.
constexpr double attitude_bank_pointer_deg(double bank_deg) { return bank_deg + 90.0; }

// Host side slip to the reading on the +-20 scale.
constexpr double side_slip_reading(double raw) {
  return clamp_reading(raw * kSideSlipPerUnit, -kSideSlipLimit, kSideSlipLimit);
}

// Host rate of turn to the reading on the +-4 scale.
constexpr double turn_reading(double raw) { return clamp_reading(raw * kTurnDpsPerUnit, -kTurnLimit, kTurnLimit); }

// Heading card position over the host's 0 to 360: heading h puts its mark in
// the window at 360 - h. A heading outside 0 to 360, or not a number, shows
// the card's left end, north.
constexpr double compass_card_pos(double heading_deg) {
  const double pos = kHeadingCardRangeDeg - heading_deg;
  if (pos >= 0.0 && pos <= kHeadingCardRangeDeg) return pos;
  return 0.0;
}
