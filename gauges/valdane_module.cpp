// The main module's descriptor: its gauge table, in the order the host
// expects. "Accelerometer" comes first: every gauge's element-list routines
// act on its root element.
#include "frame/frame.h"
#include "gauges/gauges.h"

extern "C" {
GAUGE_EXPORT constinit LinkageRecord<26> Linkage = {
    .head = linkage_head(),
    .gauges =
        {
            &accelerometer_gauge,
            &attitude_gauge,
            &altimeter_gauge,
            &airspeed_gauge,
            &ammeter_gauge,
            &clock_gauge,
            &compass_gauge,
            &fuel_quantity_gauge,
            &fuel_quantity2_gauge,
            &fuel_pressure_warning_gauge,
            &gear_indicator_gauge,
            &generator_warning_gauge,
            &magneto_switch_gauge,
            &starter_switch_gauge,
            &start_isolate_gauge,
            &trim_indicator_gauge,
            &timer_gauge,
            &turn_gauge,
            &tachometer_gauge,
            &boost_gauge,
            &oil_temperature_gauge,
            &oil_pressure_gauge,
            &radiator_temperature_gauge,
            &voltmeter_gauge,
            &vsi_gauge,
            &throttle_gauge,
            nullptr,
        },
};
}

GaugeHeader* const* const module_gauge_table = Linkage.gauges;
