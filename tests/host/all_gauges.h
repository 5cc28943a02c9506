// Every gauge of both modules as the panel layout names them, in each
// module's gauge-table order.
#pragma once

namespace host_test {

// Entries have the "Module!Gauge" form that a panel configuration line takes. The allocation test
// numbers gauges by their position here and spaces them ten pixels apart. Its failure messages
// spell out 30 gauges, the length of this list, so adding or removing an entry means changing that
// text too.
inline constexpr const char* kAllGauges[] = {
    "Valdane!Accelerometer",
    "Valdane!Attitude",
    "Valdane!Altimeter",
    "Valdane!Airspeed",
    "Valdane!Ammeter",
    "Valdane!Clock",
    "Valdane!Compass",
    "Valdane!Fuel_Quantity",
    "Valdane!Fuel_Quantity2",
    "Valdane!Fuel_Pressure_Warning",
    "Valdane!Gear_Indicator",
    "Valdane!Generator_Warning",
    "Valdane!Magneto_Switch",
    "Valdane!Starter_Switch",
    "Valdane!Start_Isolate",
    "Valdane!Trim_Indicator",
    "Valdane!Timer",
    "Valdane!Turn",
    "Valdane!Tachometer",
    "Valdane!Boost",
    "Valdane!Oil_Temperature",
    "Valdane!Oil_Pressure",
    "Valdane!Radiator_Temperature",
    "Valdane!Voltmeter",
    "Valdane!VSI",
    "Valdane!Throttle",
    "PR_Valdane_WEP!WEP_Gauge",
    "PR_Valdane_WEP!TailGear_Lamp",
    "PR_Valdane_WEP!Pitch_Trim",
    "PR_Valdane_WEP!Fuel_Level",
};

}  // namespace host_test
