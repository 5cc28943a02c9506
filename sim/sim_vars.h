// The simulator's side of the panel: the value of every host variable token,
// the host's clock, and the effect of every key event the gauges send or name.
#pragma once

#include <array>
#include <cstdint>

#include "frame/token_table.h"

namespace sim {

inline constexpr uint32_t kTokenSlots = 1024;
inline constexpr double kClockStepS = 60.0;  // one click of the clock knob

class SimVars {
 public:
  SimVars();

  double get(uint32_t token) const { return token < kTokenSlots ? values_[token] : 0.0; }
  // Changes a variable unless it is held.
  void set(uint32_t token, double value) {
    if (token < kTokenSlots && !held_[token]) values_[token] = value;
  }
  // Holds a variable at a value: the flight model, the clock and key events
  // leave it there until it is released.
  void hold(uint32_t token, double value) {
    if (token >= kTokenSlots) return;
    values_[token] = value;
    held_[token] = true;
  }
  // The variable follows the aircraft again from its next step.
  void release(uint32_t token) {
    if (token < kTokenSlots) held_[token] = false;
  }
  bool held(uint32_t token) const { return token < kTokenSlots && held_[token]; }

  // Acts on a key event; unknown events change nothing. Returns whether the
  // event was known.
  bool apply_event(uint32_t event, uint32_t value);

  // Seconds since midnight of the host's clock at simulated time `time_s`,
  // including the steps made with the clock knob.
  double clock_s(double time_s) const;
  // Writes the clock tokens (hour, minute, second: whole numbers, the second
  // changing once per simulated second).
  void write_clock(double time_s);

  bool magneto_on() const { return get(TOKEN_MAGNETO_1) != 0.0 || get(TOKEN_MAGNETO_2) != 0.0; }

  uint32_t events_applied() const { return events_applied_; }

 private:
  std::array<double, kTokenSlots> values_{};
  std::array<bool, kTokenSlots> held_{};
  double clock_offset_s_ = 0.0;
  uint32_t events_applied_ = 0;
};

// Start of the day's flying on the host's clock: 14:05:00.
inline constexpr double kClockStartS = 14 * 3600.0 + 5 * 60.0;
// The day's sea-level pressure in millibars; an altimeter set to it reads the
// true altitude.
inline constexpr double kDayPressureMb = 1013.0;

}  // namespace sim
