#include "sim/simulation.h"

namespace sim {

void Simulation::advance(double dt) {
  aircraft_.advance(dt, scenario_enabled, panel_);
  panel_.frame(dt);
}

void Simulation::run_to(double time_s) {
  // Whole panel frames only, so that a moment is reached the same way
  // however the run is split. The clock is a sum of frame steps, so a
  // moment on a frame boundary is reached within a millionth of a frame
  // rather than a fixed epsilon that the sum outgrows.
  const double dt = 1.0 / kFrameRateHz;
  while (aircraft_.time_s() + dt <= time_s + dt * 1e-6) advance(dt);
  if (!panel_.gauges_updated()) panel_.update_gauges();
}

}  // namespace sim
