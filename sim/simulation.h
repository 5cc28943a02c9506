// Simulated time for a panel in flight: each step moves the aircraft (its
// scenario and flight model), then hands the frame to the panel, which fires
// the held mouse button's repeats and updates every gauge, as the simulator
// does once per panel frame. The aircraft and the panel belong to the
// caller.
#pragma once

#include "sim/aircraft.h"

namespace sim {

inline constexpr double kFrameRateHz = 18.0;  // the simulator's panel rate

// The panel as simulated time drives it: the scenario's hands, and what
// follows each step of the aircraft.
class PanelFrames : public ScenarioHands {
 public:
  // After the aircraft's step of `dt` seconds: the held button's repeats
  // over dt, then every gauge's update.
  virtual void frame(double dt) = 0;
  // Whether the gauges have been updated since they were set up, and their
  // update alone.
  virtual bool gauges_updated() const = 0;
  virtual void update_gauges() = 0;
};

class Simulation {
 public:
  Simulation(Aircraft& aircraft, PanelFrames& panel) : aircraft_(aircraft), panel_(panel) {}

  void advance(double dt);
  // Advances at the panel rate until simulated time reaches `time_s`; the
  // gauges are updated at least once, so the panel can be drawn.
  void run_to(double time_s);
  double time_s() const { return aircraft_.time_s(); }

  bool scenario_enabled = true;  // the scripted pilot acts; off, its due actions pass unperformed

 private:
  Aircraft& aircraft_;
  PanelFrames& panel_;
};

}  // namespace sim
