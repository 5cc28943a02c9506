/*
 * Plays due scenario actions before stepping the flight model, so pilot targets they change
 * already count in the same step.
 */
#include "sim/aircraft.h"

namespace sim {

void Aircraft::advance(double dt, bool perform, ScenarioHands& hands) {
  time_s_ += dt;
  const auto& actions = default_scenario();
  // Ten steps of 0.1 sum to 0.9999999999999999; the tolerance still fires an action due at 1.0.
  while (next_action_ < actions.size() && actions[next_action_].at_s <= time_s_ + 1e-9) {
    const ScenarioAction& a = actions[next_action_++];
    // Already consumed, so turning perform on later does not replay it.
    if (!perform) continue;
    switch (a.kind) {
      case ScenarioAction::Event:
        hands.send_event(a.event, a.value);
        break;
      case ScenarioAction::Click:
        if (!hands.click(a.gauge, a.x, a.y) && a.event != EVENT_NONE) hands.send_event(a.event, a.value);
        break;
      case ScenarioAction::Pilot:
        a.pilot(model.pilot);
        break;
    }
  }
  model.step(dt, vars);
  model.write(time_s_, vars);
}

}  // namespace sim
