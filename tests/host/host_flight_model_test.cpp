// The embedded scenario: every phase shows in consistent tokens, and the same
// moment always gives the same values.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/flight_model.h"
#include "sim/scenario.h"
#include "tests/host/host_test_support.h"

namespace {

// Takes 492 degrees Rankine as freezing point and 5/9 as the size of a degree: 672 gives (672 -
// 492) * 0.555556, about 100 C.
double celsius(double rankine) { return (rankine - 492.0) * 0.555556; }

// Both ends of each range are allowed, in the units of the tokens themselves. Equal ends pin the
// value: cold and dark, the airspeed must be exactly 0.
struct Phase {
  double at_s;
  const char* name;
  bool running, airborne, gear_down;
  double min_ias, max_ias, min_alt, max_alt, min_rpm, max_rpm;
};

class Scenario : public ::testing::TestWithParam<Phase> {};

TEST_P(Scenario, EveryPhaseShowsInTheTokens) {
  const Phase& c = GetParam();
  // Each row flies its own cockpit from the start of the scenario to `at_s`, so no row depends on
  // another having run.
  host::Cockpit cockpit({host_test::module_dir()});
  cockpit.sim.run_to(c.at_s);
  const sim::SimVars& v = cockpit.aircraft.vars;
  SCOPED_TRACE(c.name);
  EXPECT_EQ(v.get(TOKEN_ENGINE_RUNNING), c.running ? 1.0 : 0.0);
  EXPECT_EQ(cockpit.aircraft.model.state.airborne, c.airborne);
  // The gear counts as down only with both of these legs beyond 16372; one leg still moving makes
  // it count as not down.
  EXPECT_EQ(v.get(TOKEN_GEAR_LEG_333) > 16372 && v.get(TOKEN_GEAR_LEG_334) > 16372, c.gear_down);
  EXPECT_GE(v.get(TOKEN_AIRSPEED), c.min_ias);
  EXPECT_LE(v.get(TOKEN_AIRSPEED), c.max_ias);
  EXPECT_GE(v.get(TOKEN_ALTITUDE), c.min_alt);
  EXPECT_LE(v.get(TOKEN_ALTITUDE), c.max_alt);
  EXPECT_GE(v.get(TOKEN_ENGINE_RPM), c.min_rpm);
  EXPECT_LE(v.get(TOKEN_ENGINE_RPM), c.max_rpm);
  // Consistency that holds in every phase.
  EXPECT_GE(celsius(v.get(TOKEN_OIL_TEMPERATURE)), 10.0);
  EXPECT_LE(celsius(v.get(TOKEN_OIL_TEMPERATURE)), 95.0);
  EXPECT_LE(celsius(v.get(TOKEN_RADIATOR_TEMPERATURE)), 125.0);
  EXPECT_GE(v.get(TOKEN_HEADING), 0.0);
  EXPECT_LT(v.get(TOKEN_HEADING), 360.0);
  if (c.running) {
    // Dividing by 144, the square inches in a square foot, gives pounds per square inch, so the
    // token must exceed 5760 while the engine runs.
    EXPECT_GT(v.get(TOKEN_OIL_PRESSURE) / 144.0, 40.0);
    EXPECT_GE(v.get(TOKEN_FUEL_PRESSURE), 1050.0) << "no low-pressure warning while running";
  } else {
    EXPECT_LT(v.get(TOKEN_FUEL_PRESSURE), 1050.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Scenario,
    ::testing::Values(Phase{2, "cold and dark", false, false, true, 0, 0, 0, 1, 0, 1},
                      Phase{60, "warm-up", true, false, true, 0, 0.5, 0, 1, 700, 1300},
                      Phase{130, "taxi", true, false, true, 8, 13, 0, 1, 1500, 1900},
                      Phase{185, "take-off roll", true, false, true, 40, 105, 0, 1, 2800, 3000},
                      Phase{240, "climb, gear up", true, true, false, 120, 200, 600, 4000, 2500, 2900},
                      Phase{sim::kCruiseTimeS, "cruise", true, true, false, 230, 300, 7800, 8200, 2400, 2700}));

TEST(Scenario, CruiseIsSettled) {
  host::Cockpit cockpit({host_test::module_dir()});
  cockpit.sim.run_to(sim::kCruiseTimeS);
  const sim::SimVars& v = cockpit.aircraft.vars;
  EXPECT_LT(std::fabs(v.get(TOKEN_VERTICAL_SPEED) * 0.797194), 100.0);
  EXPECT_LT(std::fabs(v.get(TOKEN_BANK)), 0.5);
  // A reading of 617 counts as 1 g, so the token must lie between about 611 and 623.
  EXPECT_NEAR(v.get(TOKEN_G_FORCE) / 617.0, 1.0, 0.01);
  EXPECT_GT(v.get(TOKEN_ELECTRICAL), 0.0) << "the generator charges";
  EXPECT_LT(v.get(TOKEN_FUEL_TANK_2), 36.0) << "fuel burnt";
  // Boost is the pressure above 2073, in pounds per square inch: a reading of 2361 gives 288 / 144
  // = 2.0, the lower limit.
  const double boost_psi = (v.get(TOKEN_MANIFOLD_PRESSURE) - 2073.0) / 144.0;
  EXPECT_GT(boost_psi, 2.0);
  EXPECT_LT(boost_psi, 9.0);
  EXPECT_NEAR(celsius(v.get(TOKEN_RADIATOR_TEMPERATURE)), 97.0, 8.0);
  // The turn of the climb took the heading round from the runway's 250.
  EXPECT_NEAR(v.get(TOKEN_HEADING), 250.0 + 90.0, 25.0);
}

// One cockpit runs straight to 333.3 s, the other stops at 100 s on the way. All token slots are
// compared exactly, so a step length or rounding that depended on where a run pauses would show
// here.
TEST(Scenario, TheSameMomentGivesTheSameValues) {
  host::Cockpit a({host_test::module_dir()});
  host::Cockpit b({host_test::module_dir()});
  a.sim.run_to(333.3);
  b.sim.run_to(100.0);
  b.sim.run_to(333.3);
  for (uint32_t token = 0; token < sim::kTokenSlots; ++token)
    EXPECT_EQ(a.aircraft.vars.get(token), b.aircraft.vars.get(token)) << "token " << token;
}

// The sign of the token tells the direction of the current: negative while the battery discharges,
// positive once the generator charges.
TEST(Scenario, GeneratorWarningWhileTheBatteryDischarges) {
  host::Cockpit cockpit({host_test::module_dir()});
  cockpit.sim.run_to(7.0);  // magnetos on, engine not yet started
  EXPECT_LT(cockpit.aircraft.vars.get(TOKEN_ELECTRICAL), 0.0);
  cockpit.sim.run_to(100.0);
  EXPECT_GT(cockpit.aircraft.vars.get(TOKEN_ELECTRICAL), 0.0);
}

// Starved of fuel the engine stops and stays stopped, whatever the starter
// does; with fuel left in the tank it draws from it keeps running.
TEST(FlightModel, TheEngineStopsWhenTheTankItDrawsFromIsEmpty) {
  // Eight gallons in the fuselage tank are within its reserve and do not feed the engine: it needs
  // the wing's 5 gallons to run on, and stops when the wing is empty. Twenty gallons are enough
  // alone.
  struct Case {
    const char* name;
    double fuselage_gal, wing_gal;
    bool runs;
  } const cases[] = {{"fuselage tank above its reserve", 20.0, 0.0, true},
                     {"wing tank after the fuselage reserve", 8.0, 5.0, true},
                     {"both drawn dry", 8.0, 0.0, false}};
  for (const Case& c : cases) {
    sim::FlightModel model;
    sim::SimVars vars;
    vars.set(TOKEN_MAGNETO_1, 1.0);
    vars.set(TOKEN_THROTTLE_LEVER, kLeverTravel);
    vars.set(TOKEN_ENGINE_RUNNING, 1.0);
    // The model starts at speed with the running token already set, so the test is about keeping
    // the engine alive and not about starting it.
    model.state.rpm = 2680.0;
    model.state.fuel_2_gal = c.fuselage_gal;
    model.state.fuel_1_gal = c.wing_gal;
    for (int frame = 0; frame < 18 * 30; ++frame) {
      // The start event comes on frames 0, 18 and so on up to 522. The last still leaves 18 steps,
      // in which a dry engine must end up stopped again whatever the event did.
      if (frame % 18 == 0) vars.apply_event(EVENT_ENGINE_START, 0);  // the starter held on
      model.step(1.0 / 18, vars);
    }
    // The 540 steps of 1/18 s cover the 30 s given here.
    model.write(30.0, vars);
    EXPECT_EQ(vars.get(TOKEN_ENGINE_RUNNING) == 1.0, c.runs) << c.name;
    if (!c.runs) {
      EXPECT_LT(vars.get(TOKEN_ENGINE_RPM), 100.0) << c.name << ": on the ground, nothing windmills";
    }
  }
}

}  // namespace

namespace {

// The aircraft performs the scenario's rows in order as they fall due, so a
// row earlier than the one before it would wait for that one.
TEST(Scenario, RowsAreInTimeOrderAndEachActsOnTime) {
  using sim::ScenarioAction;
  const auto trim = [](sim::PilotTargets& p) { p.elevator_trim = 1.0; };
  // The result is the index of the first row earlier than the one before it, or -1. Equal times
  // are in order, so 1.0, 1.0, 2.0 passes, while 220.0, 220.5, 220.0 fails at index 2. An empty
  // list and a single row pass.
  const struct {
    std::vector<ScenarioAction> rows;
    int first_out_of_order;
  } cases[] = {
      {{}, -1},
      {{sim::event_at(1.0, EVENT_PROP_SET, 0)}, -1},
      {{sim::event_at(1.0, EVENT_PROP_SET, 0), sim::pilot_at(1.0, trim), sim::click_at(2.0, "Valdane!Timer", 1, 1)},
       -1},
      {{sim::event_at(220.0, EVENT_THROTTLE_SET, 0), sim::event_at(220.5, EVENT_PROP_SET, 0),
        sim::pilot_at(220.0, trim)},
       2},
      {{sim::event_at(5.0, EVENT_PROP_SET, 0), sim::event_at(4.0, EVENT_PROP_SET, 0)}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(sim::first_out_of_order(c.rows), c.first_out_of_order);
  EXPECT_EQ(sim::first_out_of_order(sim::default_scenario()), -1);

  // The climb and cruise trims are set at the moment their rows name.
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Trim_Indicator, 0, 0\n", /*scenario=*/true);
  // The times lie 0.1 s either side of 220 and 460, less than two frames at 18 a second, so a row
  // held up by a later one would be caught. They must ascend, because one cockpit runs through
  // them all.
  const struct {
    double at_s, elevator_trim;
  } moments[] = {{219.9, 2048.0}, {220.1, 3072.0}, {459.9, 3072.0}, {460.1, 512.0}};
  for (const auto& m : moments) {
    cockpit->sim.run_to(m.at_s);
    EXPECT_EQ(cockpit->aircraft.model.pilot.elevator_trim, m.elevator_trim) << m.at_s;
  }
}

}  // namespace
