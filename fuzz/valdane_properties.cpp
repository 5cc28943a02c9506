// Properties of the main module that the fuzzer checks after every step:
// module state stays within its ranges, events carry values the host can
// take, and every reading stays on its scale.
#include <cmath>
#include <cstring>

#include "fuzz/fuzz_host.h"
#include "gauges/altimeter.h"
#include "gauges/clock_timer.h"

namespace {

bool named(const GaugeHeader* g, const char* name) { return std::strcmp(g->name, name) == 0; }

}  // namespace

// Each input starts from the module's state as loaded.
void module_properties_reset() {
  altimeter_setting = 16208;
  timer_running = 0;
  timer_seconds = 0;
  timer_minutes = 0;
  timer_last_second = 0.0;
}

void module_after_gauge_callback(GaugeHeader*, uint32_t) {}

void module_after_element_callback(GaugeHeader* g, ElementHeader* e, int variable, double result) {
  if (named(g, "Altimeter") && e->kind == ELEMENT_MOVING_IMAGE) {
    FUZZ_REQUIRE(std::isnan(result) == false, "drum position is not a number");
  }
  if (named(g, "Attitude") && e->kind == ELEMENT_SPRITE && variable == 1) {
    FUZZ_REQUIRE(result >= -89.0 && result <= 89.0, "pitch %g", result);
  }
  if (named(g, "Compass")) FUZZ_REQUIRE(result >= 0.0 && result <= 360.0, "card %g", result);
  if (named(g, "Timer") && e->kind == ELEMENT_SPRITE) FUZZ_REQUIRE(result >= 0.0 && result <= 300.0, "disk %g", result);
  if (named(g, "Timer") && e->kind == ELEMENT_NEEDLE) {
    FUZZ_REQUIRE(result >= 270.0 && result <= 270.0 + 6 * 59, "seconds hand %g", result);
  }
}

void module_after_mouse(GaugeHeader*, const MouseRect&, uint32_t) {}

void module_check_state() {
  FUZZ_REQUIRE(altimeter_setting >= 15168 && altimeter_setting <= 17344 && (altimeter_setting - 16208) % 16 == 0,
               "altimeter setting %d", altimeter_setting);
  FUZZ_REQUIRE(timer_running == 0 || timer_running == 1, "timer running %d", timer_running);
  FUZZ_REQUIRE(timer_seconds >= 0 && timer_seconds <= 59, "timer seconds %d", timer_seconds);
  FUZZ_REQUIRE(timer_minutes >= 0 && timer_minutes <= 59, "timer minutes %d", timer_minutes);
}

bool module_may_send(uint32_t event, uint32_t value) {
  switch (event) {
    case EVENT_KOHLSMAN_SET: return value >= 15168 && value <= 17344;
    default: return false;
  }
}
