// A host for fuzzing: it hands the module whatever variable values the input
// asks for, drives callbacks and handlers in any order, and checks after every
// step that the module kept its promises.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "frame/frame.h"

// Aborts with a message; libFuzzer records the input that got here.
#define FUZZ_REQUIRE(cond, ...)                               \
  do {                                                        \
    if (!(cond)) {                                            \
      std::fprintf(stderr, "property violated: %s: ", #cond); \
      std::fprintf(stderr, __VA_ARGS__);                      \
      std::fprintf(stderr, "\n");                             \
      std::abort();                                           \
    }                                                         \
  } while (0)

inline constexpr uint32_t kMaxToken = 1024;

struct FuzzHost {
  double values[kMaxToken] = {};
  uint32_t last_event = 0;
  uint32_t last_event_value = 0;
  uint32_t event_count = 0;
  DrawnImage drawn_root{};  // what every root's image pointer shows
  HostPanels panels{};
};

extern FuzzHost fuzz_host;

void install_fuzz_host();
double host_value(uint32_t token);

// --- Per-module properties, defined next to each module's fuzz target

// Called once per input, before anything runs.
void module_properties_reset();
// After a gauge callback ran with `service`.
void module_after_gauge_callback(GaugeHeader* gauge, uint32_t service);
// After an element callback gave `result` for one of its variables.
void module_after_element_callback(GaugeHeader* gauge, ElementHeader* element, int variable, double result);
// After a mouse handler of `gauge` ran (events sent in `event_count_before`..).
void module_after_mouse(GaugeHeader* gauge, const MouseRect& area, uint32_t event_count_before);
// Module state that must always stay within its ranges.
void module_check_state();
// Whether `event` may be sent by the module through host_send_event.
bool module_may_send(uint32_t event, uint32_t value);
