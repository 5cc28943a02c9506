// The simulated aircraft behind the panel: the store of host variables, the
// flight model that feeds it each frame and the clock of the scripted
// scenario that flies it. The panel reads the variables and sends its events
// here; the aircraft knows nothing of gauges.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/flight_model.h"
#include "sim/scenario.h"
#include "sim/sim_vars.h"

namespace sim {

// What the scenario's actions act through: events as the host takes them,
// and clicks on a placed gauge at its design size.
class ScenarioHands {
 public:
  virtual ~ScenarioHands() = default;
  virtual void send_event(uint32_t event, uint32_t value) = 0;
  // False when no such gauge is placed.
  virtual bool click(const char* gauge, int design_x, int design_y) = 0;
};

class Aircraft {
 public:
  Aircraft() { model.write(0.0, vars); }

  // Moves simulated time on by dt: the scenario's actions that fall due (or
  // only passed, when `perform` is off), then the flight model.
  void advance(double dt, bool perform, ScenarioHands& hands);
  double time_s() const { return time_s_; }

  SimVars vars;
  FlightModel model;

 private:
  double time_s_ = 0.0;
  size_t next_action_ = 0;
};

}  // namespace sim
