// Fuel, electrical and trim indicators: the arithmetic behind the needles and
// the press-to-read countdown of the second fuel gauge, shared by the
// callbacks, the tests, the painter and the previewer.
#pragma once

#include "frame/gauge_math.h"
#include "frame/records.h"
#include "frame/token_table.h"

// Depth of the needles below each face; Fuel_Quantity's two needles are
// siblings there, left tank first.
inline constexpr uint32_t kDialNeedleDepth = 1;
enum FuelQuantityNeedle : uint32_t { FUEL_NEEDLE_LEFT = 0, FUEL_NEEDLE_RIGHT = 1 };

inline constexpr double kFuelLeftNeedleMaxGal = 50.0;   // 0 to 50 on the shared dial
inline constexpr double kFuelRightNeedleMaxGal = 30.0;  // the dial's 50 to 80
inline constexpr double kFuelPressToReadMaxGal = 37.0;
static_assert(token_spans(TOKEN_FUEL_TANK_2, 0.0, kFuelPressToReadMaxGal / kImperialPerUsGallon));

inline constexpr double kAmmeterMinAmps = -50.0, kAmmeterMaxAmps = 130.0;
static_assert(token_spans(TOKEN_ELECTRICAL, kAmmeterMinAmps* kElectricalUnitsPerAmp,
                          kAmmeterMaxAmps* kElectricalUnitsPerAmp));

inline constexpr double kElectricalUnitsPerVolt = 8188.0;
inline constexpr double kVoltsPerUnit = 0.00012212994626282364;  // 1/8188
static_assert(kVoltsPerUnit == 1.0 / kElectricalUnitsPerVolt);
inline constexpr double kBusNominalVolts = 24.0;
inline constexpr double kVoltmeterMinVolts = 0.0, kVoltmeterMaxVolts = 40.0;

inline constexpr double kTrimScalePerUnit = -0.001953125;  // -1/512: positive trim swings toward UP
inline constexpr double kTrimMinScale = -32.0, kTrimMaxScale = 32.0;

// Updates of the press-to-read needle that one press buys; it shows the
// contents on all but the last of them.
inline constexpr double kFuelReadUpdates = 20.0;

// Updates of the Fuel_Quantity2 needle still to show the contents. Set by the
// press button, counted down by the needle callback; whole numbers 0 to 20.
extern double fuel_read_countdown;

// Tank contents in imperial gallons on a scale that ends at `max_gal`.
constexpr double fuel_gallons(double us_gallons, double max_gal) {
  return clamp_reading(us_gallons * kImperialPerUsGallon, 0.0, max_gal);
}

constexpr double ammeter_amps(double raw) {
  return clamp_reading(raw * kAmpsPerUnit, kAmmeterMinAmps, kAmmeterMaxAmps);
}

constexpr double voltmeter_volts(double raw) {
  return clamp_reading(raw * kVoltsPerUnit + kBusNominalVolts, kVoltmeterMinVolts, kVoltmeterMaxVolts);
}

// Elevator trim (-16384 to 16384) on the indicator's scale: -32 at UP.
constexpr double trim_scale(double raw) { return clamp_reading(raw * kTrimScalePerUnit, kTrimMinScale, kTrimMaxScale); }

// The countdown after one more update of the press-to-read needle.
constexpr double fuel_countdown_after_update(double countdown) { return countdown > 0.0 ? countdown - 1.0 : countdown; }

// What the press-to-read needle shows once this update's count is taken: the
// contents while the countdown is still running, else 0.
constexpr double fuel_press_to_read_gal(double us_gallons, double countdown_after_update) {
  const double gallons = fuel_gallons(us_gallons, kFuelPressToReadMaxGal);
  return countdown_after_update == 0.0 ? 0.0 : gallons;
}
