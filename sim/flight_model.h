// A plausible single-engine fighter for the panel to show: engine, electrics,
// fuel, undercarriage and a simple point-mass flight path flown by a scripted
// pilot. Not a flight dynamics model: every token moves the way a pilot would
// expect from the levers and the phase of flight, deterministically in time.
#pragma once

#include <cstdint>

#include "sim/sim_vars.h"

namespace sim {

// What the pilot aims for; the scenario sets these and the keyboard may too.
struct PilotTargets {
  double taxi_kts = 0.0;       // ground speed held while not taking off
  double heading_deg = 160.0;  // steered on the ground
  bool take_off = false;       // full-power roll, rotation, climb
  double altitude_ft = 0.0;    // held once airborne
  double climb_fpm = 2400.0;   // best climb rate toward the altitude
  double bank_deg = 0.0;       // airborne; positive to the left
  bool gear_down = true;
  bool wep = false;
  double elevator_trim = 0.0;  // -kLeverTravel to kLeverTravel
  double pitch_trim = 0.0;     // -0.35 to 0.35
};

struct FlightState {
  double ias_kts = 0.0;
  double altitude_ft = 0.0;  // true, above sea level
  double vs_fpm = 0.0;
  double pitch_deg = 11.0;  // tail down on the ground
  double bank_deg = 0.0;    // positive to the left
  double heading_deg = 160.0;
  double turn_dps = 0.0;  // positive to the right
  double slip = 0.0;      // reading on the slip scale
  bool airborne = false;
  double rpm = 0.0;
  double manifold_lbft2 = 2116.0;
  double oil_c = 15.0;
  double radiator_c = 15.0;
  double oil_psi = 0.0;
  double fuel_pressure = 0.0;
  double charge = 0.0;  // token 352 units
  double fuel_1_gal = 55.0;
  double fuel_2_gal = 36.0;
  double gear_333 = kLeverFull;  // down and locked
  double gear_334 = kLeverFull;
  double tail_gear = kLeverFull;
  double run_time_s = 0.0;  // since the engine last started
};

class FlightModel {
 public:
  // Advances by dt seconds, reading the levers, switches and the engine state
  // from `vars`, and writes every token the gauges read.
  void step(double dt, SimVars& vars);
  void write(double time_s, SimVars& vars) const;

  PilotTargets pilot;
  FlightState state;
};

}  // namespace sim
