// Engine instruments: the arithmetic behind the tachometer hands and the
// boost, oil and radiator needles, shared by the callbacks, the tests, the
// painter and the previewer.
#pragma once

#include "frame/gauge_math.h"
#include "frame/records.h"
#include "frame/token_table.h"

// Depths below each face: the tachometer's two hands, the other dials' one.
enum TachometerDepth : uint32_t { TACHOMETER_DEPTH_THOUSANDS_HAND = 1, TACHOMETER_DEPTH_HUNDREDS_HAND = 2 };
inline constexpr uint32_t kEngineDialNeedleDepth = 1;  // Boost, oil and radiator dials

// Tachometer hands: degrees per revolution per minute. One turn of the long
// hand is 1,000 rpm, one turn of the short hand 10,000 rpm.
inline constexpr double kHundredsHandDegPerRpm = 0.36;
inline constexpr double kThousandsHandDegPerRpm = 0.036;

inline constexpr double kBoostMinPsi = -5.0, kBoostMaxPsi = 24.0;
inline constexpr double kOilTemperatureMinC = 0.0, kOilTemperatureMaxC = 120.0;
inline constexpr double kOilPressureMinPsi = 0.0, kOilPressureMaxPsi = 120.0;
inline constexpr double kRadiatorTemperatureMinC = 40.0, kRadiatorTemperatureMaxC = 140.0;
static_assert(token_spans(TOKEN_MANIFOLD_PRESSURE, kBoostDatumPsf + kBoostMinPsi * kPsfPerPsi,
                          kBoostDatumPsf + kBoostMaxPsi * kPsfPerPsi));
static_assert(token_spans(TOKEN_OIL_TEMPERATURE, kRankineAtZeroCelsius + kOilTemperatureMinC / kCelsiusPerRankine,
                          kRankineAtZeroCelsius + kOilTemperatureMaxC / kCelsiusPerRankine));
static_assert(token_spans(TOKEN_RADIATOR_TEMPERATURE,
                          kRankineAtZeroCelsius + kRadiatorTemperatureMinC / kCelsiusPerRankine,
                          kRankineAtZeroCelsius + kRadiatorTemperatureMaxC / kCelsiusPerRankine));
static_assert(token_spans(TOKEN_OIL_PRESSURE, kOilPressureMinPsi* kPsfPerPsi, kOilPressureMaxPsi* kPsfPerPsi));

// Hand angle in degrees (270 straight up at 0 rpm), neither clamped nor
// reduced: the host draws any angle modulo 360.
constexpr double tachometer_hand_deg(double rpm, double deg_per_rpm) { return 270.0 + deg_per_rpm * rpm; }

// Manifold pressure above the 2073 lb/ft^2 datum, in psi.
constexpr double boost_psi(double psf) {
  return clamp_reading((psf - kBoostDatumPsf) * kPsiPerPsf, kBoostMinPsi, kBoostMaxPsi);
}

constexpr double rankine_to_celsius(double rankine) { return (rankine - kRankineAtZeroCelsius) * kCelsiusPerRankine; }

constexpr double oil_temperature_c(double rankine) {
  return clamp_reading(rankine_to_celsius(rankine), kOilTemperatureMinC, kOilTemperatureMaxC);
}

constexpr double oil_pressure_psi(double psf) {
  return clamp_reading(psf * kPsiPerPsf, kOilPressureMinPsi, kOilPressureMaxPsi);
}

constexpr double radiator_temperature_c(double rankine) {
  return clamp_reading(rankine_to_celsius(rankine), kRadiatorTemperatureMinC, kRadiatorTemperatureMaxC);
}
