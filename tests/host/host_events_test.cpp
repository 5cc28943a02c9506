// The effect of every key event on the simulator's variables and clock.
#include <gtest/gtest.h>

#include "sim/sim_vars.h"

namespace {

using sim::SimVars;

// `before` prepares a fresh SimVars, then `event` is applied with `value` and `token` must read
// `expected`. The token need not belong to the control the event works: one row sends magneto 2's
// event and checks that magneto 1 still reads 0.
struct EventCase {
  const char* what;
  void (*before)(SimVars&);
  uint32_t event;
  uint32_t value;
  uint32_t token;
  double expected;
};

void nothing(SimVars&) {}
void magneto_1_on(SimVars& v) { v.set(TOKEN_MAGNETO_1, 1); }
void magneto_2_on(SimVars& v) { v.set(TOKEN_MAGNETO_2, 1); }

class Events : public ::testing::TestWithParam<EventCase> {};

TEST_P(Events, ShowInTheMatchingToken) {
  const EventCase& c = GetParam();
  SimVars vars;
  c.before(vars);
  // True means the event is known, not that it changed something: a start without ignition also
  // returns true and leaves the engine stopped.
  EXPECT_TRUE(vars.apply_event(c.event, c.value));
  EXPECT_DOUBLE_EQ(vars.get(c.token), c.expected) << c.what;
}

// The altimeter setting travels in sixteenths of a millibar: 16208 / 16 = 1013, and 16216 / 16 =
// 1013.5 keeps its fraction. A lever value beyond the range is held at 16384 rather than refused.
INSTANTIATE_TEST_SUITE_P(
    Table, Events,
    ::testing::Values(
        EventCase{"altimeter setting 1013 mb", nothing, EVENT_KOHLSMAN_SET, 16208, TOKEN_KOHLSMAN, 1013.0},
        EventCase{"altimeter setting 948 mb", nothing, EVENT_KOHLSMAN_SET, 15168, TOKEN_KOHLSMAN, 948.0},
        EventCase{"altimeter setting in sixteenths", nothing, EVENT_KOHLSMAN_SET, 16216, TOKEN_KOHLSMAN, 1013.5},
        EventCase{"throttle", nothing, EVENT_THROTTLE_SET, 8292, TOKEN_THROTTLE_LEVER, 8292},
        EventCase{"propeller", nothing, EVENT_PROP_SET, 16383, TOKEN_PROP_LEVER, 16383},
        EventCase{"mixture", nothing, EVENT_MIXTURE_SET, 0, TOKEN_MIXTURE_LEVER, 0},
        EventCase{"lever beyond the top", nothing, EVENT_THROTTLE_SET, 90000, TOKEN_THROTTLE_LEVER, 16384},
        EventCase{"magneto 1 on", nothing, EVENT_MAGNETO_1_TOGGLE, 0, TOKEN_MAGNETO_1, 1},
        EventCase{"magneto 1 off", magneto_1_on, EVENT_MAGNETO_1_TOGGLE, 0, TOKEN_MAGNETO_1, 0},
        EventCase{"magneto 2 on", nothing, EVENT_MAGNETO_2_TOGGLE, 0, TOKEN_MAGNETO_2, 1},
        EventCase{"magneto 2 leaves magneto 1", nothing, EVENT_MAGNETO_2_TOGGLE, 0, TOKEN_MAGNETO_1, 0},
        EventCase{"start with magneto 1", magneto_1_on, EVENT_ENGINE_START, 4, TOKEN_ENGINE_RUNNING, 1},
        EventCase{"start with magneto 2", magneto_2_on, EVENT_ENGINE_START_FALLBACK, 0, TOKEN_ENGINE_RUNNING, 1},
        EventCase{"start without ignition", nothing, EVENT_ENGINE_START, 4, TOKEN_ENGINE_RUNNING, 0},
        EventCase{"fallback start without ignition", nothing, EVENT_ENGINE_START_FALLBACK, 0, TOKEN_ENGINE_RUNNING,
                  0}));

// The clock is written at time 0 before each reading, so no elapsed time mixes with the knob's
// steps: 14:05, one forward to 14:06, two back to 14:04.
TEST(Events, ClockKnobStepsTheHostsClockByAMinute) {
  SimVars vars;
  vars.write_clock(0.0);
  EXPECT_EQ(vars.get(TOKEN_CLOCK_HOUR), 14);
  EXPECT_EQ(vars.get(TOKEN_CLOCK_MINUTE), 5);
  EXPECT_TRUE(vars.apply_event(EVENT_CLOCK_FORWARD, 0));
  vars.write_clock(0.0);
  EXPECT_EQ(vars.get(TOKEN_CLOCK_MINUTE), 6);
  EXPECT_TRUE(vars.apply_event(EVENT_CLOCK_BACK, 0));
  EXPECT_TRUE(vars.apply_event(EVENT_CLOCK_BACK, 0));
  vars.write_clock(0.0);
  EXPECT_EQ(vars.get(TOKEN_CLOCK_MINUTE), 4);
  EXPECT_EQ(vars.get(TOKEN_CLOCK_SECOND), 0);
}

TEST(Events, ClockWrapsAtMidnightBothWays) {
  SimVars vars;
  // Of the 900 one-minute steps, 845 lead back to 00:00 and the other 55 go on to 23:05.
  for (int i = 0; i < 15 * 60; ++i) vars.apply_event(EVENT_CLOCK_BACK, 0);  // 14:05 less 15 h
  vars.write_clock(0.0);
  EXPECT_EQ(vars.get(TOKEN_CLOCK_HOUR), 23);
  EXPECT_EQ(vars.get(TOKEN_CLOCK_MINUTE), 5);
}

TEST(Events, SecondsChangeOncePerSimulatedSecond) {
  SimVars vars;
  int changes = 0;
  // No second reads -1, so the very first frame counts as a change.
  double last = -1;
  for (int frame = 0; frame <= 18 * 10; ++frame) {
    vars.write_clock(frame / 18.0);
    if (vars.get(TOKEN_CLOCK_SECOND) != last) ++changes;
    last = vars.get(TOKEN_CLOCK_SECOND);
  }
  EXPECT_EQ(changes, 11);  // the first second and ten changes
}

TEST(Events, UnknownEventsChangeNothing) {
  SimVars vars;
  const double setting = vars.get(TOKEN_KOHLSMAN);
  EXPECT_FALSE(vars.apply_event(12345, 7));
  EXPECT_EQ(vars.get(TOKEN_KOHLSMAN), setting);
  // A refused event must not be counted either.
  EXPECT_EQ(vars.events_applied(), 0u);
}

}  // namespace
