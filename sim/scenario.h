// The scripted flight that the previewer's aircraft flies: timed key events,
// clicks on placed gauges and changes to what the pilot aims for, as rows
// built by small named helpers and kept in time order, which the aircraft
// relies on when it performs the rows that fall due.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "frame/tokens.h"
#include "sim/flight_model.h"

namespace sim {

// One timed action of a scenario.
struct ScenarioAction {
  enum Kind { Event, Click, Pilot } kind;
  double at_s;
  uint32_t event = 0;  // Event, and the fallback of a Click whose gauge is not placed
  uint32_t value = 0;
  const char* gauge = nullptr;  // Click: "Module!Gauge" and a point at design size
  int x = 0;
  int y = 0;
  void (*pilot)(PilotTargets&) = nullptr;
};

// A key event sent at `at_s`.
constexpr ScenarioAction event_at(double at_s, uint32_t event, uint32_t value) {
  return {.kind = ScenarioAction::Event, .at_s = at_s, .event = event, .value = value};
}
// A click on a placed gauge at (x, y) of its design size; where the gauge is
// not placed, `fallback` (if any) is sent instead.
constexpr ScenarioAction click_at(double at_s, const char* gauge, int x, int y, uint32_t fallback = EVENT_NONE) {
  return {.kind = ScenarioAction::Click, .at_s = at_s, .event = fallback, .gauge = gauge, .x = x, .y = y};
}
// A change of what the pilot aims for.
constexpr ScenarioAction pilot_at(double at_s, void (*change)(PilotTargets&)) {
  return {.kind = ScenarioAction::Pilot, .at_s = at_s, .pilot = change};
}

// The index of the first action that comes earlier than the one before it;
// -1 when the actions are in time order.
int first_out_of_order(std::span<const ScenarioAction> actions);

// The embedded scenario: cold and dark, magnetos on, starter cover up, start,
// warm-up, taxi, take-off, gear up, climb, a turn, level-off and cruise.
// Checked for time order when it is built: out of order, the program stops
// with the two rows named.
const std::vector<ScenarioAction>& default_scenario();
inline constexpr double kCruiseTimeS = 540.0;

}  // namespace sim
