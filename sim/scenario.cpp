/*
 * Builds the timed rows of one flight and hands out a single shared list. The first call to
 * default_scenario builds the rows and checks them with first_out_of_order; later calls return the
 * same list. Each pilot row carries a lambda without captures that overwrites only the targets it
 * names, so the others keep what an earlier row or the defaults gave them.
 */
#include "sim/scenario.h"

#include <cstdio>
#include <cstdlib>

namespace sim {

namespace {

constexpr uint32_t kLeverEventFull = static_cast<uint32_t>(kLeverFull);

// Rows sharing a time, such as the three at 165.0, are valid. A new row belongs at its place by
// time, since nothing here sorts the list.
std::vector<ScenarioAction> build_default_scenario() {
  return {
      event_at(4.0, EVENT_MIXTURE_SET, kLeverEventFull),  // mixture rich
      event_at(4.5, EVENT_PROP_SET, kLeverEventFull),     // propeller fine
      event_at(5.0, EVENT_MAGNETO_1_TOGGLE, 0),           // magnetos on
      event_at(6.0, EVENT_MAGNETO_2_TOGGLE, 0),
      click_at(8.0, "Valdane!Starter_Switch", 37, 12),                                // starter cover up
      click_at(10.0, "Valdane!Starter_Switch", 37, 60, EVENT_ENGINE_START_FALLBACK),  // start
      event_at(14.0, EVENT_THROTTLE_SET, 1100),                                       // warm-up
      event_at(100.0, EVENT_THROTTLE_SET, 3600),                                      // taxi
      pilot_at(100.0, [](PilotTargets& p) { p.taxi_kts = 12.0; }),
      pilot_at(120.0, [](PilotTargets& p) { p.heading_deg = 250.0; }),  // onto the runway
      pilot_at(150.0,
               [](PilotTargets& p) {  // lined up
                 p.taxi_kts = 0.0;
                 p.elevator_trim = 2048.0;
                 p.pitch_trim = 0.08;
               }),
      event_at(165.0, EVENT_THROTTLE_SET, kLeverEventFull),  // take-off power
      click_at(165.0, "Valdane!Timer", 254, 52),             // stopwatch started
      pilot_at(165.0,
               [](PilotTargets& p) {  // take-off roll
                 // No later row clears take_off or changes altitude_ft, so both targets stand
                 // through the climb, turns and cruise.
                 p.take_off = true;
                 p.altitude_ft = 8000.0;
                 p.wep = true;
               }),
      pilot_at(205.0, [](PilotTargets& p) { p.gear_down = false; }),
      event_at(220.0, EVENT_THROTTLE_SET, 14000),  // climb power
      pilot_at(220.0,
               [](PilotTargets& p) {  // climb
                 p.wep = false;
                 p.elevator_trim = 3072.0;
                 p.pitch_trim = 0.12;
               }),
      event_at(220.5, EVENT_PROP_SET, 14500),                        // climb rpm
      pilot_at(300.0, [](PilotTargets& p) { p.bank_deg = -30.0; }),  // turn right
      pilot_at(320.0, [](PilotTargets& p) { p.bank_deg = 0.0; }),    // roll out
      event_at(460.0, EVENT_THROTTLE_SET, 11000),                    // cruise power
      pilot_at(460.0,
               [](PilotTargets& p) {  // cruise trim
                 p.elevator_trim = 512.0;
                 p.pitch_trim = 0.02;
               }),
      event_at(460.5, EVENT_PROP_SET, 12300),                       // cruise rpm
      event_at(461.0, EVENT_MIXTURE_SET, 13000),                    // mixture leaned
      pilot_at(600.0, [](PilotTargets& p) { p.bank_deg = 20.0; }),  // turn left
      pilot_at(640.0, [](PilotTargets& p) { p.bank_deg = 0.0; }),   // roll out
  };
}

}  // namespace

// Equal times pass because the comparison is strict. Times 4.0, 5.0, 4.5 give 2, while an empty or
// single-row list gives -1 without entering the loop.
int first_out_of_order(std::span<const ScenarioAction> actions) {
  for (size_t i = 1; i < actions.size(); ++i)
    if (actions[i].at_s < actions[i - 1].at_s) return static_cast<int>(i);
  return -1;
}

const std::vector<ScenarioAction>& default_scenario() {
  static const std::vector<ScenarioAction> actions = [] {
    std::vector<ScenarioAction> built = build_default_scenario();
    // A found index is at least 1, so row i - 1 exists for the message.
    if (const int i = first_out_of_order(built); i >= 0) {
      std::fprintf(stderr, "scenario: row %d at %.1f s comes after row %d at %.1f s\n", i, built[i].at_s, i - 1,
                   built[i - 1].at_s);
      std::abort();
    }
    return built;
  }();
  return actions;
}

}  // namespace sim
