#include "sim/flight_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {

namespace {

// The air: pressure falls with height as in the standard atmosphere.
constexpr double kSeaLevelLbFt2 = 2116.2;
constexpr double kPressureLapsePerFt = 6.8756e-6, kPressureExponent = 5.2559;
constexpr double kThinnestAir = 0.05;  // a share of sea level the model never goes below
constexpr double kAmbientC = 15.0;     // the day's temperature: a cold engine's
constexpr double kFeetPerMillibar = 27.3;

// The engine. The propeller's governor holds an rpm set by the lever
// (coarse to fine); the throttle opens from idle. Off, the propeller
// windmills in the airflow.
constexpr double kGovernedMinRpm = 1800.0, kGovernedSpanRpm = 1200.0;
constexpr double kIdleRpm = 550.0, kThrottleSpanRpm = 2600.0;
constexpr double kWindmillRpmPerKt = 4.0;
constexpr double kSpoolUpS = 1.2, kSpoolDownS = 2.5;
constexpr double kGeneratorCutInRpm = 1100.0;
// Manifold pressure: from the closed throttle's up by the throttle's share
// (on a curve) as far as the supercharger turns fast enough, less what the
// thin air takes above the full-throttle height.
constexpr double kClosedThrottlePsf = 1500.0, kThrottleSpanPsf = 2300.0, kThrottleCurve = 1.2;
constexpr double kSuperchargerFullRpm = 2400.0;
constexpr double kFullThrottleHeightFt = 12000.0, kHeightLossPsfPerFt = 0.1;
constexpr double kManifoldLagS = 0.6;
// Power: the boost's share times the rpm's share of full power, a little
// more with the mixture rich.
constexpr double kFullPowerRpm = 2850.0;
constexpr double kLeanPower = 0.85, kMixturePower = 0.15;

// A reading that settles, with time constant tau_s, on `idle` plus `span`
// times the engine's load while it runs.
struct Response {
  double idle, span, tau_s;
};
constexpr Response kOilC{45.0, 35.0, 90.0};       // load: power
constexpr Response kRadiatorC{72.0, 40.0, 60.0};  // load: power
constexpr Response kOilPsi{45.0, 35.0, 1.5};      // load: rpm's share of kOilPressureRpm
constexpr double kOilPressureRpm = 3000.0;
constexpr double kFuelPressure = 1650.0, kFuelPressureLagS = 2.0;  // host units; the lamp lights below 1050

// Electrics: the ignition drains the battery until the generator cuts in;
// then it recharges, strongly at first. Token 352 units.
constexpr double kFloatCharge = 2800.0, kRechargeSurge = 14000.0, kRechargeFadeS = 120.0;
constexpr double kIgnitionDrain = -2300.0;
constexpr double kChargeLagS = 1.5;

// Fuel: burnt in gallons an hour, from the fuselage tank down to its
// reserve, then from the wing tank.
constexpr double kIdleBurnGph = 6.0, kPowerBurnGph = 80.0;
constexpr double kSecondsPerHour = 3600.0;
constexpr double kReserveGal = 8.0;

// Undercarriage: a leg takes seven seconds to travel; the other leg and the
// tail wheel at their own rates.
constexpr double kGearTravelPerS = kLeverFull / 7.0;
constexpr double kSecondLegRate = 0.88, kTailWheelRate = 1.2;

// Speed: thrust against drag, rolling friction on the ground and the climb.
constexpr double kG_kts_per_s = 19.07;  // gravity in knots per second
constexpr double kFpmPerKt = 101.27;    // one knot in feet per minute
constexpr double kTopSpeedKts = 330.0;  // level flight at full power
constexpr double kThrustKtsPerS = 4.5;  // acceleration at full power from rest
constexpr double kRollingFrictionKtsPerS = 0.4;
constexpr double kMovingKts = 1.0;  // slower, the aircraft stands: no flight path, no rumble
constexpr double kSteepestClimbSine = 0.9;
constexpr double kTaxiAccelKtsPerS = 2.0, kTaxiTurnDps = 12.0;

// Flight path: the pilot climbs toward the altitude he wants at a rate set by
// how far off it is, slower near the stall, and rolls at a steady rate.
constexpr double kRotateKts = 105.0;
constexpr double kClimbFpmPerFtShort = 2.0, kMaxDescentFpm = 1500.0;
constexpr double kSlowClimbKts = 120.0, kNoClimbKts = 95.0, kClimbFpmPerKtAboveNone = 60.0;
constexpr double kVerticalSpeedLagS = 3.0;
constexpr double kSecondsPerMinute = 60.0;
constexpr double kRollRateDps = 10.0;
// A level turn's rate: g tan(bank) / v, in degrees a second with v in knots
// (negative: right for a negative, right-wing-down bank).
constexpr double kTurnDpsKtsPerTanBank = -1091.0;
constexpr double kSlowestFlightKts = 60.0;  // the turn and angle of attack hold below it
// The nose above the flight path: the angle of attack, larger when slow.
constexpr double kCruiseAoaDeg = 5.0, kCruiseAoaKts = 130.0, kMaxAoaDeg = 12.0;
constexpr double kPitchLagS = 1.0;
// On the ground the tail lifts between these speeds, lowering the nose.
constexpr double kTailLiftStartKts = 30.0, kTailUpKts = 55.0;
constexpr double kTailDownPitchDeg = 11.0, kTailLiftPitchDeg = 9.0;
constexpr double kTailPitchLagS = 0.8;
// The ball swings out briefly while the bank changes.
constexpr double kSlipPerRollDps = 0.35, kMaxSlip = 6.0, kSlipLagS = 1.0;

// What the gauges read beyond the state: runway rumble on the accelerometer,
// the WEP gauge's scale.
constexpr double kRumbleG = 0.04, kRumbleRadPerS = 23.0;
constexpr double kWepValueFull = 300.0;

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
  return kSeaLevelLbFt2 * std::pow(std::max(kThinnestAir, 1.0 - kPressureLapsePerFt * altitude_ft), kPressureExponent);
}

double settled(const Response& r, double load) { return r.idle + r.span * load; }

// The levers as shares of their travel.
struct Levers {
  double throttle, prop, mixture;
};

Levers levers_of(const SimVars& vars) {
  return {.throttle = vars.get(TOKEN_THROTTLE_LEVER) / kLeverTravel,
          .prop = vars.get(TOKEN_PROP_LEVER) / kLeverTravel,
          .mixture = vars.get(TOKEN_MIXTURE_LEVER) / kLeverTravel};
}

struct Engine {
  bool running;
  double power;  // 0 to 1
};

// Ignition keeps the engine running once started, while the tank it draws
// from (the fuselage tank down to its reserve, then the wing tank) holds fuel.
bool keep_running(const FlightState& s, SimVars& vars) {
  const bool fed = s.fuel_2_gal > kReserveGal || s.fuel_1_gal > 0.0;
  if (!vars.magneto_on() || !fed) vars.set(TOKEN_ENGINE_RUNNING, 0.0);
  return vars.get(TOKEN_ENGINE_RUNNING) == 1.0;
}

// The rpm, the manifold pressure and what follows from them.
Engine run_engine(FlightState& s, const Levers& l, bool running, double dt) {
  s.run_time_s = running ? s.run_time_s + dt : 0.0;
  const double governed_rpm = kGovernedMinRpm + kGovernedSpanRpm * l.prop;
  const double windmill_rpm = s.airborne ? s.ias_kts * kWindmillRpmPerKt : 0.0;
  const double rpm_target =
      running ? std::min(governed_rpm, kIdleRpm + kThrottleSpanRpm * std::sqrt(std::max(0.0, l.throttle)))
              : windmill_rpm;
  s.rpm = lag(s.rpm, rpm_target, running ? kSpoolUpS : kSpoolDownS, dt);
  const double supercharge = std::min(1.0, s.rpm / kSuperchargerFullRpm);
  const double manifold_target =
      running ? kClosedThrottlePsf + std::pow(l.throttle, kThrottleCurve) * kThrottleSpanPsf * supercharge -
                    std::max(0.0, s.altitude_ft - kFullThrottleHeightFt) * kHeightLossPsfPerFt
              : ambient_lbft2(s.altitude_ft);
  s.manifold_lbft2 = lag(s.manifold_lbft2, manifold_target, kManifoldLagS, dt);
  const double boost_fraction = std::clamp((s.manifold_lbft2 - kClosedThrottlePsf) / kThrottleSpanPsf, 0.0, 1.0);
  const double power =
      running ? boost_fraction * std::min(1.0, s.rpm / kFullPowerRpm) * (kLeanPower + kMixturePower * l.mixture) : 0.0;
  s.oil_c = lag(s.oil_c, running ? settled(kOilC, power) : kAmbientC, kOilC.tau_s, dt);
  s.radiator_c = lag(s.radiator_c, running ? settled(kRadiatorC, power) : kAmbientC, kRadiatorC.tau_s, dt);
  s.oil_psi =
      lag(s.oil_psi, running ? settled(kOilPsi, std::min(1.0, s.rpm / kOilPressureRpm)) : 0.0, kOilPsi.tau_s, dt);
  s.fuel_pressure = lag(s.fuel_pressure, running ? kFuelPressure : 0.0, kFuelPressureLagS, dt);
  return {.running = running, .power = power};
}

void charge_battery(FlightState& s, const Engine& e, bool ignition, double dt) {
  double charge_target = 0.0;
  if (e.running && s.rpm >= kGeneratorCutInRpm) {
    charge_target = kFloatCharge + kRechargeSurge * std::exp(-s.run_time_s / kRechargeFadeS);
  } else if (ignition) {
    charge_target = kIgnitionDrain;
  }
  s.charge = lag(s.charge, charge_target, kChargeLagS, dt);
}

void burn_fuel(FlightState& s, const Engine& e, double dt) {
  const double burn_gal = (e.running ? (kIdleBurnGph + kPowerBurnGph * e.power) / kSecondsPerHour : 0.0) * dt;
  if (s.fuel_2_gal > kReserveGal) {
    s.fuel_2_gal -= burn_gal;
  } else {
    s.fuel_1_gal = std::max(0.0, s.fuel_1_gal - burn_gal);
  }
}

// The undercarriage follows the handle, the legs at slightly different rates.
void move_gear(FlightState& s, bool down, double dt) {
  const double target = down ? kLeverFull : 0.0;
  s.gear_333 = toward(s.gear_333, target, kGearTravelPerS, dt);
  s.gear_334 = toward(s.gear_334, target, kGearTravelPerS * kSecondLegRate, dt);
  s.tail_gear = toward(s.tail_gear, target, kGearTravelPerS * kTailWheelRate, dt);
}

// The climb angle in radians from the vertical and the air speed.
double flight_path_rad(const FlightState& s) {
  if (!(s.ias_kts > kMovingKts)) return 0.0;
  return std::asin(std::clamp(s.vs_fpm / (s.ias_kts * kFpmPerKt), -kSteepestClimbSine, kSteepestClimbSine));
}

// On the ground before the take-off the pilot taxis and steers; rolling and
// in the air, thrust works against drag, friction and the climb.
void change_speed(FlightState& s, const PilotTargets& pilot, const Engine& e, double gamma, double dt) {
  if (!s.airborne && !pilot.take_off) {
    s.ias_kts = toward(s.ias_kts, e.running ? pilot.taxi_kts : 0.0, kTaxiAccelKtsPerS, dt);
    const double turn = std::clamp(shortest(s.heading_deg, pilot.heading_deg), -kTaxiTurnDps * dt, kTaxiTurnDps * dt);
    s.heading_deg = wrap360(s.heading_deg + turn);
    return;
  }
  const double v = s.ias_kts / kTopSpeedKts;
  const double friction = s.airborne ? 0.0 : kRollingFrictionKtsPerS;
  s.ias_kts =
      std::max(0.0, s.ias_kts + (kThrustKtsPerS * (e.power - v * v) - friction - kG_kts_per_s * std::sin(gamma)) * dt);
}

// The pilot climbs toward the altitude he wants; near the stall he climbs
// less, and below kNoClimbKts not at all.
void climb(FlightState& s, const PilotTargets& pilot, double dt) {
  if (!s.airborne && pilot.take_off && s.ias_kts >= kRotateKts) s.airborne = true;
  double vs_target = 0.0;
  if (s.airborne) {
    vs_target = std::clamp((pilot.altitude_ft - s.altitude_ft) * kClimbFpmPerFtShort, -kMaxDescentFpm, pilot.climb_fpm);
    if (s.ias_kts < kSlowClimbKts) vs_target = std::min(vs_target, (s.ias_kts - kNoClimbKts) * kClimbFpmPerKtAboveNone);
  }
  s.vs_fpm = lag(s.vs_fpm, vs_target, kVerticalSpeedLagS, dt);
  s.altitude_ft = std::max(0.0, s.altitude_ft + s.vs_fpm / kSecondsPerMinute * dt);
}

// The pilot rolls to the bank he wants and lets the nose follow; the ball
// swings out while the bank changes.
void bank_and_pitch(FlightState& s, const PilotTargets& pilot, double gamma, double dt) {
  const double bank_target = s.airborne ? pilot.bank_deg : 0.0;
  const double old_bank = s.bank_deg;
  s.bank_deg = toward(s.bank_deg, bank_target, kRollRateDps, dt);
  const double roll_rate = dt > 0.0 ? (s.bank_deg - old_bank) / dt : 0.0;
  if (s.airborne) {
    s.turn_dps = kTurnDpsKtsPerTanBank * std::tan(deg2rad(s.bank_deg)) / std::max(kSlowestFlightKts, s.ias_kts);
    s.heading_deg = wrap360(s.heading_deg + s.turn_dps * dt);
    const double aoa =
        std::min(kMaxAoaDeg, kCruiseAoaDeg * std::pow(kCruiseAoaKts / std::max(kSlowestFlightKts, s.ias_kts), 2.0));
    s.pitch_deg = lag(s.pitch_deg, gamma * 180.0 / std::numbers::pi + aoa, kPitchLagS, dt);
  } else {
    s.turn_dps = 0.0;
    const double tail_up = std::clamp((s.ias_kts - kTailLiftStartKts) / (kTailUpKts - kTailLiftStartKts), 0.0, 1.0);
    s.pitch_deg = lag(s.pitch_deg, kTailDownPitchDeg - kTailLiftPitchDeg * tail_up, kTailPitchLagS, dt);
  }
  s.slip = lag(s.slip, std::clamp(roll_rate * kSlipPerRollDps, -kMaxSlip, kMaxSlip), kSlipLagS, dt);
}

}  // namespace

void FlightModel::step(double dt, SimVars& vars) {
  FlightState& s = state;
  const Levers levers = levers_of(vars);
  const Engine engine = run_engine(s, levers, keep_running(s, vars), dt);
  charge_battery(s, engine, vars.magneto_on(), dt);
  burn_fuel(s, engine, dt);
  move_gear(s, pilot.gear_down, dt);
  const double gamma = flight_path_rad(s);
  change_speed(s, pilot, engine, gamma, dt);
  climb(s, pilot, dt);
  bank_and_pitch(s, pilot, gamma, dt);
}

void FlightModel::write(double now_s, SimVars& vars) const {
  const FlightState& s = state;
  vars.write_clock(now_s);
  const double setting_mb = vars.get(TOKEN_KOHLSMAN);
  vars.set(TOKEN_AIRSPEED, s.ias_kts);
  vars.set(TOKEN_VERTICAL_SPEED, s.vs_fpm / kFpmPerVerticalSpeedUnit);
  vars.set(TOKEN_SIDE_SLIP, s.slip / kSideSlipPerUnit);
  vars.set(TOKEN_TURN_RATE, s.turn_dps / kTurnDpsPerUnit);
  vars.set(TOKEN_ALTITUDE, s.altitude_ft + (setting_mb - kDayPressureMb) * kFeetPerMillibar);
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
  const double rumble = !s.airborne && s.ias_kts > kMovingKts ? kRumbleG * std::sin(now_s * kRumbleRadPerS) : 0.0;
  vars.set(TOKEN_G_FORCE, kGForceUnitsPerG * (1.0 / std::cos(deg2rad(s.bank_deg)) + rumble));
  vars.set(TOKEN_ELECTRICAL, s.charge);
  vars.set(TOKEN_ENGINE_RPM, s.rpm);
  vars.set(TOKEN_MANIFOLD_PRESSURE, s.manifold_lbft2);
  const bool running = vars.get(TOKEN_ENGINE_RUNNING) == 1.0;
  vars.set(TOKEN_GENERATOR_WARNING, running && s.rpm < kGeneratorCutInRpm ? 1.0 : 0.0);
  vars.set(TOKEN_WEP_STATE, pilot.wep ? 1.0 : 0.0);
  vars.set(TOKEN_WEP_VALUE, kWepValueFull * vars.get(TOKEN_THROTTLE_LEVER) / kLeverTravel);
  vars.set(TOKEN_OIL_TEMPERATURE, rankine(s.oil_c));
  vars.set(TOKEN_RADIATOR_TEMPERATURE, rankine(s.radiator_c));
  vars.set(TOKEN_OIL_PRESSURE, s.oil_psi * kPsfPerPsi);
  vars.set(TOKEN_FUEL_PRESSURE, s.fuel_pressure);
  vars.set(TOKEN_PITCH_TRIM, pilot.pitch_trim);
}

}  // namespace sim
