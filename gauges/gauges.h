// The gauge headers of the main module, in the order of its gauge table.
#pragma once

#include "frame/records.h"

extern GaugeHeader accelerometer_gauge;
extern GaugeHeader attitude_gauge;
extern GaugeHeader altimeter_gauge;
extern GaugeHeader airspeed_gauge;
extern GaugeHeader clock_gauge;
extern GaugeHeader compass_gauge;
extern GaugeHeader timer_gauge;
extern GaugeHeader turn_gauge;
extern GaugeHeader vsi_gauge;
