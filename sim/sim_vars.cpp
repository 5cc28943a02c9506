/*
 * Turns key events into variable values and derives the time of day. Writes go through set, so a
 * held variable keeps its value even when an event names it. Clock knob events change only the
 * offset, which reaches the tokens at the next write_clock.
 */
#include "sim/sim_vars.h"

#include <cmath>

namespace sim {

namespace {

// The value is unsigned, so a negative number passed in wraps to a huge one and ends at full
// travel.
double lever_value(uint32_t value) { return value > kLeverTravel ? kLeverTravel : static_cast<double>(value); }

}  // namespace

SimVars::SimVars() {
  set(TOKEN_KOHLSMAN, kDayPressureMb);
  write_clock(0.0);
}

bool SimVars::apply_event(uint32_t event, uint32_t value) {
  switch (event) {
    case EVENT_KOHLSMAN_SET:
      set(TOKEN_KOHLSMAN, value / 16.0);
      break;
    case EVENT_THROTTLE_SET:
      set(TOKEN_THROTTLE_LEVER, lever_value(value));
      break;
    case EVENT_PROP_SET:
      set(TOKEN_PROP_LEVER, lever_value(value));
      break;
    case EVENT_MIXTURE_SET:
      set(TOKEN_MIXTURE_LEVER, lever_value(value));
      break;
    case EVENT_MAGNETO_1_TOGGLE:
      set(TOKEN_MAGNETO_1, get(TOKEN_MAGNETO_1) != 0.0 ? 0.0 : 1.0);
      break;
    case EVENT_MAGNETO_2_TOGGLE:
      set(TOKEN_MAGNETO_2, get(TOKEN_MAGNETO_2) != 0.0 ? 0.0 : 1.0);
      break;
    case EVENT_ENGINE_START:
    case EVENT_ENGINE_START_FALLBACK:
      // The starter turns the engine over; it fires only with ignition.
      if (magneto_on()) set(TOKEN_ENGINE_RUNNING, 1.0);
      break;
    case EVENT_CLOCK_BACK:
      clock_offset_s_ -= kClockStepS;
      break;
    case EVENT_CLOCK_FORWARD:
      clock_offset_s_ += kClockStepS;
      break;
    default:
      return false;
  }
  // Counts known events even when nothing changed, as with a start without ignition.
  ++events_applied_;
  return true;
}

double SimVars::clock_s(double time_s) const {
  // fmod keeps the dividend's sign: 846 steps back from 50700 give -60, which the next line wraps
  // to 86340, or 23:59:00.
  double s = std::fmod(kClockStartS + clock_offset_s_ + std::floor(time_s), 86400.0);
  return s < 0.0 ? s + 86400.0 : s;
}

void SimVars::write_clock(double time_s) {
  const double s = clock_s(time_s);
  set(TOKEN_CLOCK_HOUR, std::floor(s / 3600.0));
  set(TOKEN_CLOCK_MINUTE, std::floor(std::fmod(s, 3600.0) / 60.0));
  set(TOKEN_CLOCK_SECOND, std::fmod(s, 60.0));
}

}  // namespace sim
