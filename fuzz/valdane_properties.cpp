// Properties of the main module that the fuzzer checks after every step:
// module state stays within its ranges, events carry values the host can
// take, and every reading stays on its scale.
#include <cmath>
#include <cstring>

#include "fuzz/fuzz_host.h"
#include "gauges/altimeter.h"
#include "gauges/clock_timer.h"
#include "gauges/fuel_electrical_trim.h"
#include "gauges/gear_indicator.h"
#include "gauges/start_switches.h"
#include "gauges/throttle.h"

namespace {

bool named(const GaugeHeader* g, const char* name) { return std::strcmp(g->name, name) == 0; }

// Follows first-child links, depth 0 being the root itself. Nothing tests for a missing child, so
// the gauge's chain must be at least that deep.
bool shown(GaugeHeader* g, uint32_t depth) {
  ElementHeader* e = gauge_root(g);
  for (uint32_t i = 0; i < depth; ++i) e = e->children[0];
  return (e->image_flags & IMG_HIDDEN) == 0;
}

// What a lamp gauge must show after its pre-update, from the values it read.
void check_lamps(GaugeHeader* g) {
  // An engine value of 0.5 is neither 0.0 nor 1.0, so the fuel pressure and start isolate lamps
  // must both be dark; NaN gives the same, as it equals nothing.
  const double engine = host_value(TOKEN_ENGINE_RUNNING);
  if (named(g, "Fuel_Pressure_Warning")) {
    const bool lit = engine == 1.0 && host_value(TOKEN_FUEL_PRESSURE) < 1050.0;
    FUZZ_REQUIRE(shown(g, 1) == lit, "fuel pressure lamp");
  } else if (named(g, "Generator_Warning")) {
    const bool lit = host_value(TOKEN_ELECTRICAL) < 0.0 || host_value(TOKEN_GENERATOR_WARNING) > 0.0;
    FUZZ_REQUIRE(shown(g, 1) == lit, "generator lamp");
  } else if (named(g, "Start_Isolate")) {
    FUZZ_REQUIRE(shown(g, 1) == (engine == 0.0), "start isolate lamp");
  } else if (named(g, "Gear_Indicator")) {
    // Exactly one lamp, the one the two flags select; the blind is never touched.
    const int expected = gear_blind_down ? (gear_down_locked ? 4 : 2) : (gear_down_locked ? 5 : 3);
    // With gear_blind_down 1 and gear_down_locked 0, expected is 2, so depths 3 to 5 must be
    // hidden.
    for (uint32_t depth = 2; depth <= 5; ++depth)
      FUZZ_REQUIRE(shown(g, depth) == (static_cast<int>(depth) == expected), "gear lamp at depth %u", depth);
  }
}

}  // namespace

// Each input starts from the module's state as loaded.
void module_properties_reset() {
  // 1013 millibars, at 16 units to the millibar.
  altimeter_setting = 16208;
  timer_running = 0;
  timer_seconds = 0;
  timer_minutes = 0;
  timer_last_second = 0.0;
  fuel_read_countdown = 0.0;
  starter_cover_open = 0;
  host_window_found = 0;
  gear_blind_down = 0;
  gear_down_locked = 0;
  throttle_background = nullptr;
}

void module_after_gauge_callback(GaugeHeader* g, uint32_t service) {
  // Lamps are compared only right after a pre-update, because between two of them other steps may
  // change host values or hide flags.
  if (service == SERVICE_PRE_UPDATE) check_lamps(g);
}

void module_after_element_callback(GaugeHeader* g, ElementHeader* e, int variable, double result) {
  if (named(g, "Altimeter") && e->kind == ELEMENT_MOVING_IMAGE) {
    FUZZ_REQUIRE(std::isnan(result) == false, "drum position is not a number");
  }
  if (named(g, "Attitude") && e->kind == ELEMENT_SPRITE && variable == 1) {
    // NaN fails this and the range checks below, since each ordered comparison with it is false.
    FUZZ_REQUIRE(result >= -89.0 && result <= 89.0, "pitch %g", result);
  }
  if (named(g, "Compass")) FUZZ_REQUIRE(result >= 0.0 && result <= 360.0, "card %g", result);
  if (named(g, "Timer") && e->kind == ELEMENT_SPRITE) FUZZ_REQUIRE(result >= 0.0 && result <= 300.0, "disk %g", result);
  if (named(g, "Timer") && e->kind == ELEMENT_NEEDLE) {
    // The hand turns 6 degrees a second from 270 and is not wrapped at 360: 15 seconds gives 360
    // and 59 gives 624.
    FUZZ_REQUIRE(result >= 270.0 && result <= 270.0 + 6 * 59, "seconds hand %g", result);
  }
}

// Each drag sends exactly one lever event, unless it has no height to work from.
void module_after_mouse(GaugeHeader* g, const MouseRect& area, uint32_t events_before) {
  if (!named(g, "Throttle")) return;
  // Both pointers are tested before the height is read. A drawn height of 0 or -5 must leave the
  // event count unchanged, and 200 must raise it by one.
  const bool has_height = throttle_background != nullptr && throttle_background->image != nullptr &&
                          throttle_background->image->height_px > 0;
  FUZZ_REQUIRE(fuzz_host.event_count == events_before + (has_height ? 1u : 0u), "drag at x %d sent %u events",
               area.x, fuzz_host.event_count - events_before);
}

void module_check_state() {
  // The limits are 948 and 1084 millibars. The remainder test also holds below the starting value:
  // 15168 - 16208 is -1040, exactly -65 steps of 16.
  FUZZ_REQUIRE(altimeter_setting >= 15168 && altimeter_setting <= 17344 && (altimeter_setting - 16208) % 16 == 0,
               "altimeter setting %d", altimeter_setting);
  FUZZ_REQUIRE(timer_running == 0 || timer_running == 1, "timer running %d", timer_running);
  FUZZ_REQUIRE(timer_seconds >= 0 && timer_seconds <= 59, "timer seconds %d", timer_seconds);
  FUZZ_REQUIRE(timer_minutes >= 0 && timer_minutes <= 59, "timer minutes %d", timer_minutes);
  // The range is tested first so that the cast to int sees only 0 to 20; for NaN or a huge value
  // the cast would be undefined. 7.0 passes and 7.5 fails.
  FUZZ_REQUIRE(fuel_read_countdown >= 0.0 && fuel_read_countdown <= 20.0 &&
                   fuel_read_countdown == static_cast<int>(fuel_read_countdown),
               "press-to-read countdown %g", fuel_read_countdown);
  FUZZ_REQUIRE(starter_cover_open == 0 || starter_cover_open == 1, "starter cover %d", starter_cover_open);
  FUZZ_REQUIRE(gear_blind_down == 0 || gear_blind_down == 1, "gear blind %d", gear_blind_down);
  FUZZ_REQUIRE(gear_down_locked == 0 || gear_down_locked == 1, "gear locked %d", gear_down_locked);
}

// Runs inside send_event, before the module's callback or handler has returned, so the starter
// flags are judged as they stand at the moment of sending.
bool module_may_send(uint32_t event, uint32_t value) {
  switch (event) {
    case EVENT_KOHLSMAN_SET: return value >= 15168 && value <= 17344;
    case EVENT_THROTTLE_SET:
    case EVENT_PROP_SET:
    case EVENT_MIXTURE_SET: return value <= kLeverFull;
    // With the cover open, host_window_found decides which of the two start events is allowed;
    // with it closed, neither is.
    case EVENT_ENGINE_START: return value == 4 && starter_cover_open == 1 && host_window_found == 1;
    case EVENT_ENGINE_START_FALLBACK: return value == 0 && starter_cover_open == 1 && host_window_found == 0;
    default: return false;
  }
}
