// Warning lamps: when each lamp is lit, and the module-level host variables
// their gauge callbacks read before every update.
#pragma once

#include "frame/records.h"

inline constexpr double kEngineRunning = 1.0;  // token 406, compared exactly
inline constexpr double kEngineStopped = 0.0;
inline constexpr double kLowFuelPressure = 1050.0;  // below this the pressure is low

// Depth of the lit lens below the housing.
inline constexpr uint32_t kLampLensDepth = 1;

// Refreshed with host_read_var just before each read; never bound.
extern HostVar warning_engine_var;     // token 406: fuel pressure and start isolate lamps
extern HostVar fuel_pressure_var;      // token 425
extern HostVar generator_current_var;  // token 352
extern HostVar generator_405_var;      // token 405

constexpr bool fuel_pressure_lamp_lit(double engine, double fuel_pressure) {
  return engine == kEngineRunning && fuel_pressure < kLowFuelPressure;
}

// Lit while the system discharges or while the generator warning is raised.
constexpr bool generator_lamp_lit(double electrical, double generator_warning) {
  return electrical < 0.0 || generator_warning > 0.0;
}

constexpr bool start_isolate_lamp_lit(double engine) { return engine == kEngineStopped; }
