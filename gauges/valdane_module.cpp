// The main module's descriptor: its gauge table, in the order the host
// expects. "Accelerometer" comes first: every gauge's element-list routines
// act on its root element.
#include "frame/frame.h"
#include "gauges/gauges.h"

extern "C" {
GAUGE_EXPORT constinit LinkageRecord<9> Linkage = {
    .head = linkage_head(),
    .gauges =
        {
            &accelerometer_gauge,
            &attitude_gauge,
            &altimeter_gauge,
            &airspeed_gauge,
            &clock_gauge,
            &compass_gauge,
            &timer_gauge,
            &turn_gauge,
            &vsi_gauge,
            nullptr,
        },
};
}

GaugeHeader* const* const module_gauge_table = Linkage.gauges;
