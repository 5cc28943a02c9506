// Properties of the variant module: it keeps no state and sends no event;
// its icons give only their two images, which the driver checks for every
// icon.
#include "fuzz/fuzz_host.h"

void module_properties_reset() {}
void module_after_gauge_callback(GaugeHeader*, uint32_t) {}
void module_after_element_callback(GaugeHeader*, ElementHeader*, int, double) {}
void module_after_mouse(GaugeHeader*, const MouseRect&, uint32_t) {}
void module_check_state() {}
bool module_may_send(uint32_t, uint32_t) { return false; }
