// The host's variables as units: how the host counts each token, the unit a
// person reads it in and the conversion between them, and the raw values
// that take the gauges reading it from one end of their scales to the
// other. Facts of the host's variables, defined once here: the host names
// and converts tokens with them, the simulated aircraft writes in them, and
// the gauges convert with them, checking their own scales' ends against the
// table at compile time. Everything here is constant: a module compiles in
// none of it.
#pragma once

#include <cstdint>

#include "frame/tokens.h"

// Levers, the elevator trim and the undercarriage legs count their travel in
// 1/16384ths: a lever event sends at most the last unit, a leg down and
// locked reads it.
inline constexpr double kLeverFull = 16383.0;
inline constexpr double kLeverTravel = kLeverFull + 1.0;

// One vertical speed unit is this many feet a minute on the dial.
inline constexpr double kFpmPerVerticalSpeedUnit = 0.797194;
// Side slip in divisions of the slip scale, and rate of turn in degrees a
// second, per host unit.
inline constexpr double kSideSlipPerUnit = 0.1575;
inline constexpr double kTurnDpsPerUnit = 0.003663;
// 617 acceleration units make 1 g.
inline constexpr double kGForceUnitsPerG = 617.0;
inline constexpr double kGPerGForceUnit = 1.0 / kGForceUnitsPerG;
static_assert(kGPerGForceUnit == 0.0016207455429497568);
// Pressures come in pounds a square foot; the faces read pounds a square
// inch, the boost from a datum at the dial's 0.
inline constexpr double kPsfPerPsi = 144.0;
inline constexpr double kPsiPerPsf = 0.006944444444444444;  // 1/144
static_assert(kPsiPerPsf == 1.0 / kPsfPerPsi);
inline constexpr double kBoostDatumPsf = 2073.0;
// Temperatures come in degrees Rankine.
inline constexpr double kRankineAtZeroCelsius = 492.0;
inline constexpr double kCelsiusPerRankine = 0.555556;  // as the faces were calibrated, not exactly 5/9
// The charge: 935 units an ampere.
inline constexpr double kElectricalUnitsPerAmp = 935.0;
inline constexpr double kAmpsPerUnit = 0.0010695187165775401;  // 1/935
static_assert(kAmpsPerUnit == 1.0 / kElectricalUnitsPerAmp);
// Fuel comes in US gallons; the faces read imperial ones.
inline constexpr double kImperialPerUsGallon = 0.8327;

// reading = (raw - raw_at_zero) * unit_per_raw. A token without a unit of
// its own reads its raw value (symbol "").
struct TokenUnit {
  const char* symbol = "";  // as typed after a value: "C", "g"; any case
  const char* name = "";    // "degrees Celsius"
  double unit_per_raw = 1.0;
  double raw_at_zero = 0.0;
};

struct TokenEntry {
  const char* name;  // as in TOKEN_AIRSPEED, without the prefix
  uint32_t token;
  TokenUnit unit;
  // The raw values that take the gauges that read the token from one end of
  // their scales to the other.
  double raw_lower, raw_upper;
};

namespace token_units {

inline constexpr TokenUnit kRaw{};
inline constexpr TokenUnit kKnots{"kt", "knots"};
inline constexpr TokenUnit kFeet{"ft", "feet"};
inline constexpr TokenUnit kDegrees{"deg", "degrees"};
inline constexpr TokenUnit kMillibars{"mb", "millibars"};
inline constexpr TokenUnit kGallons{"gal", "US gallons"};
inline constexpr TokenUnit kRpm{"rpm", "revolutions a minute"};
inline constexpr TokenUnit kLever{"%", "per cent of the lever's travel", 100.0 / kLeverTravel};
inline constexpr TokenUnit kCelsius{"C", "degrees Celsius", kCelsiusPerRankine, kRankineAtZeroCelsius};

}  // namespace token_units

inline constexpr TokenEntry kTokenTable[] = {
    {"CLOCK_HOUR", TOKEN_CLOCK_HOUR, token_units::kRaw, 0, 12},
    {"CLOCK_MINUTE", TOKEN_CLOCK_MINUTE, token_units::kRaw, 0, 60},
    {"CLOCK_SECOND", TOKEN_CLOCK_SECOND, token_units::kRaw, 0, 60},
    {"AIRSPEED", TOKEN_AIRSPEED, token_units::kKnots, 0, 500},
    {"VERTICAL_SPEED",
     TOKEN_VERTICAL_SPEED,
     {"ft/min", "feet a minute", kFpmPerVerticalSpeedUnit},
     -4000 / kFpmPerVerticalSpeedUnit,
     4000 / kFpmPerVerticalSpeedUnit},
    {"SIDE_SLIP",
     TOKEN_SIDE_SLIP,
     {"div", "divisions of the slip scale", kSideSlipPerUnit},
     -20 / kSideSlipPerUnit,
     20 / kSideSlipPerUnit},
    {"TURN_RATE",
     TOKEN_TURN_RATE,
     {"deg/s", "degrees a second", kTurnDpsPerUnit},
     -4 / kTurnDpsPerUnit,
     4 / kTurnDpsPerUnit},
    {"ALTITUDE", TOKEN_ALTITUDE, token_units::kFeet, 0, 10000},
    {"KOHLSMAN", TOKEN_KOHLSMAN, token_units::kMillibars, 948, 1084},
    {"PITCH", TOKEN_PITCH, token_units::kDegrees, -89, 89},
    {"BANK", TOKEN_BANK, token_units::kDegrees, -180, 180},
    {"HEADING", TOKEN_HEADING, token_units::kDegrees, 0, 360},
    {"THROTTLE_LEVER", TOKEN_THROTTLE_LEVER, token_units::kLever, 0, kLeverTravel},
    {"PROP_LEVER", TOKEN_PROP_LEVER, token_units::kLever, 0, kLeverTravel},
    {"MIXTURE_LEVER", TOKEN_MIXTURE_LEVER, token_units::kLever, 0, kLeverTravel},
    {"FUEL_TANK_1", TOKEN_FUEL_TANK_1, token_units::kGallons, 0, 115.3},
    {"ELEVATOR_TRIM", TOKEN_ELEVATOR_TRIM, token_units::kLever, -kLeverTravel, kLeverTravel},
    {"TAIL_GEAR", TOKEN_TAIL_GEAR, token_units::kRaw, 0, kLeverFull},
    {"GEAR_LEG_333", TOKEN_GEAR_LEG_333, token_units::kRaw, 0, kLeverFull},
    {"GEAR_LEG_334", TOKEN_GEAR_LEG_334, token_units::kRaw, 0, kLeverFull},
    {"G_FORCE", TOKEN_G_FORCE, {"g", "times gravity", kGPerGForceUnit}, -4 * kGForceUnitsPerG, 10 * kGForceUnitsPerG},
    {"ELECTRICAL",
     TOKEN_ELECTRICAL,
     {"A", "amperes of charge", kAmpsPerUnit},
     -50 * kElectricalUnitsPerAmp,
     130 * kElectricalUnitsPerAmp},
    {"FUEL_TANK_2", TOKEN_FUEL_TANK_2, token_units::kGallons, 0, 37 / kImperialPerUsGallon},
    {"ENGINE_RPM", TOKEN_ENGINE_RPM, token_units::kRpm, 0, 4000},
    {"MANIFOLD_PRESSURE",
     TOKEN_MANIFOLD_PRESSURE,
     {"psi", "pounds a square inch of boost", kPsiPerPsf, kBoostDatumPsf},
     kBoostDatumPsf - 5 * kPsfPerPsi,
     kBoostDatumPsf + 24 * kPsfPerPsi},
    {"MAGNETO_1", TOKEN_MAGNETO_1, token_units::kRaw, 0, 1},
    {"MAGNETO_2", TOKEN_MAGNETO_2, token_units::kRaw, 0, 1},
    {"GENERATOR_WARNING", TOKEN_GENERATOR_WARNING, token_units::kRaw, 0, 1},
    {"ENGINE_RUNNING", TOKEN_ENGINE_RUNNING, token_units::kRaw, 0, 1},
    {"WEP_STATE", TOKEN_WEP_STATE, token_units::kRaw, 0, 1},
    {"WEP_VALUE", TOKEN_WEP_VALUE, token_units::kRaw, 0, 300},
    {"OIL_TEMPERATURE", TOKEN_OIL_TEMPERATURE, token_units::kCelsius, kRankineAtZeroCelsius,
     kRankineAtZeroCelsius + 120 / kCelsiusPerRankine},
    {"RADIATOR_TEMPERATURE", TOKEN_RADIATOR_TEMPERATURE, token_units::kCelsius,
     kRankineAtZeroCelsius + 40 / kCelsiusPerRankine, kRankineAtZeroCelsius + 140 / kCelsiusPerRankine},
    {"OIL_PRESSURE", TOKEN_OIL_PRESSURE, {"psi", "pounds a square inch", kPsiPerPsf}, 0, 120 * kPsfPerPsi},
    {"FUEL_PRESSURE", TOKEN_FUEL_PRESSURE, token_units::kRaw, 0, 2000},
    {"PITCH_TRIM", TOKEN_PITCH_TRIM, token_units::kRaw, -0.35, 0.35},
};

// The token's entry; nullptr for a token without a name.
constexpr const TokenEntry* token_entry(uint32_t token) {
  for (const TokenEntry& e : kTokenTable)
    if (e.token == token) return &e;
  return nullptr;
}

// Whether the table spans the token from `lower` to `upper`: how a gauge
// checks its scale's ends against it.
constexpr bool token_spans(uint32_t token, double lower, double upper) {
  for (const TokenEntry& e : kTokenTable)
    if (e.token == token) return e.raw_lower == lower && e.raw_upper == upper;
  return false;
}
