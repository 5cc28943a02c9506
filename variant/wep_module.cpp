// The variant module's descriptor: its gauge table, in the order the host
// expects. "WEP_Gauge" comes first: every gauge's element-list routines act on
// its root element.
#include "frame/frame.h"
#include "variant/wep_gauges.h"

extern "C" {
GAUGE_EXPORT constinit LinkageRecord<4> Linkage = {
    .head = linkage_head(),
    .gauges =
        {
            &wep_gauge,
            &tail_gear_lamp_gauge,
            &pitch_trim_gauge,
            &fuel_level_gauge,
            nullptr,
        },
};
}

GaugeHeader* const* const module_gauge_table = Linkage.gauges;
