// The gauge headers of the main module, in the order of its gauge table.
#pragma once

#include "frame/records.h"

// Declares the 26 headers that the gauge sources define, so the module's table can take their
// addresses and elements can point back to their own header before it is defined. A new gauge
// needs a declaration here, its definition, a table entry ahead of the closing null and a higher
// LinkageRecord count.
extern GaugeHeader accelerometer_gauge;
extern GaugeHeader attitude_gauge;
extern GaugeHeader altimeter_gauge;
extern GaugeHeader airspeed_gauge;
extern GaugeHeader ammeter_gauge;
extern GaugeHeader clock_gauge;
extern GaugeHeader compass_gauge;
extern GaugeHeader fuel_quantity_gauge;
extern GaugeHeader fuel_quantity2_gauge;
extern GaugeHeader fuel_pressure_warning_gauge;
extern GaugeHeader gear_indicator_gauge;
extern GaugeHeader generator_warning_gauge;
extern GaugeHeader magneto_switch_gauge;
extern GaugeHeader starter_switch_gauge;
extern GaugeHeader start_isolate_gauge;
extern GaugeHeader trim_indicator_gauge;
extern GaugeHeader timer_gauge;
extern GaugeHeader turn_gauge;
extern GaugeHeader tachometer_gauge;
extern GaugeHeader boost_gauge;
extern GaugeHeader oil_temperature_gauge;
extern GaugeHeader oil_pressure_gauge;
extern GaugeHeader radiator_temperature_gauge;
extern GaugeHeader voltmeter_gauge;
extern GaugeHeader vsi_gauge;
extern GaugeHeader throttle_gauge;
