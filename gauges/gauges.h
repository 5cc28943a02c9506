// The gauge headers of the main module, in the order of its gauge table.
#pragma once

#include "frame/records.h"

extern GaugeHeader accelerometer_gauge;
extern GaugeHeader airspeed_gauge;
extern GaugeHeader vsi_gauge;
