#include "host/flight_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gauges/attitude_turn_compass.h"
#include "gauges/engine.h"
#include "gauges/flight_basic.h"

namespace host {

namespace {

constexpr double kG_kts_per_s = 19.07;  // gravity in knots per second
constexpr double kFpmPerKt = 101.27;    // one knot in feet per minute
constexpr double kTopSpeedKts = 330.0;  // level flight at full power
constexpr double kThrustKtsPerS = 4.5;  // acceleration at full power from rest
constexpr double kRotateKts = 105.0;
constexpr double kTailUpKts = 55.0;
constexpr double kIdleRpm = 550.0;
constexpr double kGeneratorCutInRpm = 1100.0;
constexpr double kSeaLevelLbFt2 = 2116.2;
constexpr double kGearTravelPerS = 16383.0 / 7.0;
constexpr double kReserveGal = 8.0;  // the fuselage tank feeds down to this

// The host's units are the gauges' own: each conversion is defined once,
// beside the gauge that reads it.
double rankine(double celsius) { return celsius / kCelsiusPerRankine + kRankineAtZeroCelsius; }
double deg2rad(double d) { return d * std::numbers::pi / 180.0; }

// First-order lag of `value` toward `target` with time constant tau.
double lag(double value, double target, double tau_s, double dt) {
  return target + (value - target) * std::exp(-dt / tau_s);
}

double toward(double value, double target, double rate, double dt) {
  if (value < target) return std::min(target, value + rate * dt);
  return std::max(target, value - rate * dt);
}

double shortest(double from_deg, double to_deg) {
  double d = std::fmod(to_deg - from_deg + 540.0, 360.0);
  return (d < 0.0 ? d + 360.0 : d) - 180.0;
}

double wrap360(double d) {
  d = std::fmod(d, 360.0);
  return d < 0.0 ? d + 360.0 : d;
}

double ambient_lbft2(double altitude_ft) {
  return kSeaLevelLbFt2 * std::pow(std::max(0.05, 1.0 - 6.8756e-6 * altitude_ft), 5.2559);
}

}  // namespace

void FlightModel::step(double dt, SimVars& vars) {
  FlightState& s = state;
  const double throttle = vars.get(TOKEN_THROTTLE_LEVER) / kLeverTop;
  const double prop = vars.get(TOKEN_PROP_LEVER) / kLeverTop;
  const double mixture = vars.get(TOKEN_MIXTURE_LEVER) / kLeverTop;

  // Engine: ignition keeps it running once started, while the tank it draws
  // from (the fuselage tank down to its reserve, then the wing tank) holds fuel.
  const bool fed = s.fuel_2_gal > kReserveGal || s.fuel_1_gal > 0.0;
  if (!vars.magneto_on() || !fed) vars.set(TOKEN_ENGINE_RUNNING, 0.0);
  const bool running = vars.get(TOKEN_ENGINE_RUNNING) == 1.0;
  s.run_time_s = running ? s.run_time_s + dt : 0.0;
  const double governed_rpm = 1800.0 + 1200.0 * prop;
  const double windmill_rpm = s.airborne ? s.ias_kts * 4.0 : 0.0;
  const double rpm_target =
      running ? std::min(governed_rpm, kIdleRpm + 2600.0 * std::sqrt(std::max(0.0, throttle))) : windmill_rpm;
  s.rpm = lag(s.rpm, rpm_target, running ? 1.2 : 2.5, dt);
  const double ambient = ambient_lbft2(s.altitude_ft);
  const double supercharge = std::min(1.0, s.rpm / 2400.0);
  const double manifold_target =
      running ? 1500.0 + std::pow(throttle, 1.2) * 2300.0 * supercharge - std::max(0.0, s.altitude_ft - 12000.0) * 0.1
              : ambient;
  s.manifold_lbft2 = lag(s.manifold_lbft2, manifold_target, 0.6, dt);
  const double boost_fraction = std::clamp((s.manifold_lbft2 - 1500.0) / 2300.0, 0.0, 1.0);
  const double power = running ? boost_fraction * std::min(1.0, s.rpm / 2850.0) * (0.85 + 0.15 * mixture) : 0.0;
  s.oil_c = lag(s.oil_c, running ? 45.0 + 35.0 * power : 15.0, 90.0, dt);
  s.radiator_c = lag(s.radiator_c, running ? 72.0 + 40.0 * power : 15.0, 60.0, dt);
  s.oil_psi = lag(s.oil_psi, running ? 45.0 + 35.0 * std::min(1.0, s.rpm / 3000.0) : 0.0, 1.5, dt);
  s.fuel_pressure = lag(s.fuel_pressure, running ? 1650.0 : 0.0, 2.0, dt);

  // Electrics: the battery discharges with the ignition on until the
  // generator cuts in, which then recharges it, strongly at first.
  double charge_target = 0.0;
  if (running && s.rpm >= kGeneratorCutInRpm) {
    charge_target = 2800.0 + 14000.0 * std::exp(-s.run_time_s / 120.0);
  } else if (vars.magneto_on()) {
    charge_target = -2300.0;
  }
  s.charge = lag(s.charge, charge_target, 1.5, dt);

  // Fuel: two tanks, the fuselage tank (token 385) fed first.
  const double burn_gal = (running ? (6.0 + 80.0 * power) / 3600.0 : 0.0) * dt;
  if (s.fuel_2_gal > kReserveGal) {
    s.fuel_2_gal -= burn_gal;
  } else {
    s.fuel_1_gal = std::max(0.0, s.fuel_1_gal - burn_gal);
  }

  // Undercarriage follows the handle, the two legs at slightly different rates.
  const double gear_target = pilot.gear_down ? 16383.0 : 0.0;
  s.gear_333 = toward(s.gear_333, gear_target, kGearTravelPerS, dt);
  s.gear_334 = toward(s.gear_334, gear_target, kGearTravelPerS * 0.88, dt);
  s.tail_gear = toward(s.tail_gear, gear_target, kGearTravelPerS * 1.2, dt);

  // Speed: thrust against drag and the climb.
  const double gamma = s.ias_kts > 1.0 ? std::asin(std::clamp(s.vs_fpm / (s.ias_kts * kFpmPerKt), -0.9, 0.9)) : 0.0;
  if (!s.airborne && !pilot.take_off) {
    s.ias_kts = toward(s.ias_kts, running ? pilot.taxi_kts : 0.0, 2.0, dt);
    s.heading_deg =
        wrap360(s.heading_deg + std::clamp(shortest(s.heading_deg, pilot.heading_deg), -12.0 * dt, 12.0 * dt));
  } else {
    const double v = s.ias_kts / kTopSpeedKts;
    const double friction = s.airborne ? 0.0 : 0.4;
    s.ias_kts =
        std::max(0.0, s.ias_kts + (kThrustKtsPerS * (power - v * v) - friction - kG_kts_per_s * std::sin(gamma)) * dt);
  }

  // Flight path: the pilot climbs toward the altitude he wants, rolls to the
  // bank he wants and lets the nose follow.
  if (!s.airborne && pilot.take_off && s.ias_kts >= kRotateKts) s.airborne = true;
  double vs_target = 0.0;
  if (s.airborne) {
    vs_target = std::clamp((pilot.altitude_ft - s.altitude_ft) * 2.0, -1500.0, pilot.climb_fpm);
    if (s.ias_kts < 120.0) vs_target = std::min(vs_target, (s.ias_kts - 95.0) * 60.0);
  }
  s.vs_fpm = lag(s.vs_fpm, vs_target, 3.0, dt);
  s.altitude_ft = std::max(0.0, s.altitude_ft + s.vs_fpm / 60.0 * dt);
  const double bank_target = s.airborne ? pilot.bank_deg : 0.0;
  const double old_bank = s.bank_deg;
  s.bank_deg = toward(s.bank_deg, bank_target, 10.0, dt);
  const double roll_rate = dt > 0.0 ? (s.bank_deg - old_bank) / dt : 0.0;
  if (s.airborne) {
    s.turn_dps = -1091.0 * std::tan(deg2rad(s.bank_deg)) / std::max(60.0, s.ias_kts);
    s.heading_deg = wrap360(s.heading_deg + s.turn_dps * dt);
    const double aoa = std::min(12.0, 5.0 * std::pow(130.0 / std::max(60.0, s.ias_kts), 2.0));
    s.pitch_deg = lag(s.pitch_deg, gamma * 180.0 / std::numbers::pi + aoa, 1.0, dt);
  } else {
    s.turn_dps = 0.0;
    const double tail_up = std::clamp((s.ias_kts - 30.0) / (kTailUpKts - 30.0), 0.0, 1.0);
    s.pitch_deg = lag(s.pitch_deg, 11.0 - 9.0 * tail_up, 0.8, dt);
  }
  // The ball swings out briefly while the bank changes.
  s.slip = lag(s.slip, std::clamp(roll_rate * 0.35, -6.0, 6.0), 1.0, dt);
}

void FlightModel::write(double now_s, SimVars& vars) const {
  const FlightState& s = state;
  vars.write_clock(now_s);
  const double setting_mb = vars.get(TOKEN_KOHLSMAN);
  vars.set(TOKEN_AIRSPEED, s.ias_kts);
  vars.set(TOKEN_VERTICAL_SPEED, s.vs_fpm / kFpmPerVerticalSpeedUnit);
  vars.set(TOKEN_SIDE_SLIP, s.slip / kSideSlipPerUnit);
  vars.set(TOKEN_TURN_RATE, s.turn_dps / kTurnDpsPerUnit);
  vars.set(TOKEN_ALTITUDE, s.altitude_ft + (setting_mb - kDayPressureMb) * 27.3);
  vars.set(TOKEN_PITCH, s.pitch_deg);
  vars.set(TOKEN_BANK, s.bank_deg);
  vars.set(TOKEN_HEADING, s.heading_deg);
  vars.set(TOKEN_FUEL_TANK_1, s.fuel_1_gal);
  vars.set(TOKEN_FUEL_TANK_2, s.fuel_2_gal);
  vars.set(TOKEN_ELEVATOR_TRIM, pilot.elevator_trim);
  vars.set(TOKEN_TAIL_GEAR, s.tail_gear);
  vars.set(TOKEN_GEAR_LEG_333, s.gear_333);
  vars.set(TOKEN_GEAR_LEG_334, s.gear_334);
  // Load factor of a level turn, with a little runway rumble while rolling.
  const double rumble = !s.airborne && s.ias_kts > 1.0 ? 0.04 * std::sin(now_s * 23.0) : 0.0;
  vars.set(TOKEN_G_FORCE, kGForceUnitsPerG * (1.0 / std::cos(deg2rad(s.bank_deg)) + rumble));
  vars.set(TOKEN_ELECTRICAL, s.charge);
  vars.set(TOKEN_ENGINE_RPM, s.rpm);
  vars.set(TOKEN_MANIFOLD_PRESSURE, s.manifold_lbft2);
  const bool running = vars.get(TOKEN_ENGINE_RUNNING) == 1.0;
  vars.set(TOKEN_GENERATOR_WARNING, running && s.rpm < kGeneratorCutInRpm ? 1.0 : 0.0);
  vars.set(TOKEN_WEP_STATE, pilot.wep ? 1.0 : 0.0);
  vars.set(TOKEN_WEP_VALUE, 300.0 * vars.get(TOKEN_THROTTLE_LEVER) / kLeverTop);
  vars.set(TOKEN_OIL_TEMPERATURE, rankine(s.oil_c));
  vars.set(TOKEN_RADIATOR_TEMPERATURE, rankine(s.radiator_c));
  vars.set(TOKEN_OIL_PRESSURE, s.oil_psi * kPsfPerPsi);
  vars.set(TOKEN_FUEL_PRESSURE, s.fuel_pressure);
  vars.set(TOKEN_PITCH_TRIM, pilot.pitch_trim);
}

}  // namespace host
