// The gauge protocol as the host drives the real modules: the order of
// services and element steps, variables refreshed before callbacks, one call
// of each callback per update, and the host table each module gets.
#include <gtest/gtest.h>

#include <map>

#include "tests/host/host_test_support.h"

namespace {

using host::TraceEntry;
using Step = host::ModuleHostCalls::Step;

// Keeps the trace's order, so a caller can compare the result with an expected sequence or take
// its first entry. No match gives an empty vector.
std::vector<TraceEntry> of_kind(const std::vector<TraceEntry>& trace, TraceEntry::Kind kind) {
  std::vector<TraceEntry> out;
  for (const TraceEntry& t : trace)
    if (t.kind == kind) out.push_back(t);
  return out;
}

// Builds the cockpit step by step because tracing has to be on before `load` and `set_up`;
// switched on later, the trace would miss the set-up services, element steps and variable
// bindings. A test that looks at updates alone clears the trace first. The `[Window00]` header is
// added here, so `cfg` holds just the lines below it.
std::unique_ptr<host::Cockpit> traced_panel(const std::string& cfg) {
  auto cockpit = std::make_unique<host::Cockpit>(std::vector<std::string>{host_test::module_dir()});
  cockpit->sim.scenario_enabled = false;
  cockpit->panel.set_tracing(true);
  cockpit->panel.load(layout::parse_panel_config("[Window00]\n" + cfg, "test.cfg"));
  cockpit->panel.set_up();
  return cockpit;
}

TEST(Protocol, SetUpIsService2ThenTheElementStepsThenService4) {
  auto cockpit = traced_panel("gauge00=Valdane!Airspeed, 0, 0\ngauge01=Valdane!VSI, 300, 0\n");
  // The message after `<<` is evaluated only when the check fails, so indexing the first message
  // never touches an empty list.
  ASSERT_TRUE(cockpit->panel.messages().empty()) << cockpit->panel.messages()[0];
  std::vector<std::pair<TraceEntry::Kind, uint32_t>> seen;
  // Entries of the second gauge are left out, so the expected list does not depend on how the
  // set-ups of the two gauges interleave. Other kinds of entry, such as variable bindings, are
  // dropped for the same reason.
  for (const TraceEntry& t : cockpit->panel.trace())
    if (t.placement == 0 && (t.kind == TraceEntry::Service || t.kind == TraceEntry::Routine))
      seen.push_back({t.kind, t.code});
  const std::vector<std::pair<TraceEntry::Kind, uint32_t>> expected = {
      {TraceEntry::Service, SERVICE_PRE_INSTALL},
      {TraceEntry::Routine, static_cast<uint32_t>(Step::Query)},
      {TraceEntry::Routine, static_cast<uint32_t>(Step::Install)},
      {TraceEntry::Service, SERVICE_PRE_INITIALIZE},
      {TraceEntry::Routine, static_cast<uint32_t>(Step::Initialize)},
  };
  EXPECT_EQ(seen, expected);
}

TEST(Protocol, RunningToAnyMomentUpdatesTheGaugesBeforeTheyAreDrawn) {
  // At the moment of set-up too: a panel drawn at 0 s shows updated gauges.
  for (double at_s : {0.0, 1.0 / 36, 1.0 / 18, 2.0}) {
    // A fresh cockpit for each moment: on a shared one, updates from an earlier run could not be
    // told from those that `run_to` owes for this moment.
    auto cockpit = traced_panel("gauge00=Valdane!Airspeed, 0, 0\n");
    // Without this, steps recorded during set-up could satisfy the check below even if `run_to`
    // updated nothing.
    cockpit->panel.clear_trace();
    cockpit->sim.run_to(at_s);
    EXPECT_FALSE(of_kind(cockpit->panel.trace(), TraceEntry::Step).empty()) << "run_to(" << at_s << ")";
  }
}

TEST(Protocol, RunningToAMomentReachesItsLastFrame) {
  auto cockpit = traced_panel("gauge00=Valdane!VSI, 0, 0\n");
  // Tracing is off because this run covers 2000 simulated seconds and the trace would grow with
  // each update without being read.
  cockpit->panel.set_tracing(false);
  // One cockpit runs on through all three moments, so rounding from many added frame times has a
  // chance to build up. The tolerance of a microsecond would catch a run that stopped one frame
  // early.
  for (double at_s : {1.0, 100.0, 2000.0}) {
    cockpit->sim.run_to(at_s);
    EXPECT_NEAR(cockpit->sim.time_s(), at_s, 1e-6) << "a frame boundary is reached, not the frame before it";
  }
}

TEST(Protocol, ElementStepsComeBackWithTheFirstGaugesRootAndActOnTheGaugeCalled) {
  auto cockpit = traced_panel("gauge00=Valdane!Airspeed, 0, 0\n");
  const host::PlacedGauge* airspeed = REQUIRE_PLACED(*cockpit, "Valdane!Airspeed");
  GaugeHeader* first = airspeed->module->first_gauge();
  // The premise of the test: the module's first gauge is a different one from the gauge placed. If
  // Airspeed came first, the returned root would match either way and prove nothing.
  ASSERT_STREQ(first->name, "Accelerometer");
  cockpit->panel.clear_trace();
  cockpit->aircraft.vars.set(TOKEN_AIRSPEED, 250.0);
  cockpit->panel.update_gauges();
  const auto steps = of_kind(cockpit->panel.trace(), TraceEntry::Step);
  // One gauge and one update give exactly one step entry, so `steps[0]` is the call made for
  // Airspeed.
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].what, first->elements[0]) << "the module hands back Accelerometer's root";
  // Angles are not wrapped to one turn: 385 is 360 + 25, the needle's place at 250 knots. The host
  // therefore has to find the gauge by its own placement, not by the root handed back.
  EXPECT_DOUBLE_EQ(host_test::chain_slot(*airspeed, 1).angle_deg, 385.0) << "yet the airspeed needle moved";
}

TEST(Protocol, Service6ComesBeforeEveryUpdateAndVariablesBeforeCallbacks) {
  auto cockpit = traced_panel("gauge00=Valdane!Airspeed, 0, 0\ngauge01=Valdane!VSI, 300, 0\n");
  cockpit->panel.clear_trace();
  for (int frame = 0; frame < 3; ++frame) cockpit->panel.update_gauges();
  const auto& trace = cockpit->panel.trace();
  int updates = 0;
  for (size_t i = 0; i < trace.size(); ++i) {
    // An update step must directly follow the pre-update service of the same placement. Comparing
    // placements matters with two gauges, since the other gauge's service could otherwise stand in
    // front of it.
    if (trace[i].kind == TraceEntry::Routine && trace[i].code == static_cast<uint32_t>(Step::Update)) {
      ++updates;
      ASSERT_GT(i, 0u);
      EXPECT_EQ(trace[i - 1].kind, TraceEntry::Service);
      EXPECT_EQ(trace[i - 1].code, SERVICE_PRE_UPDATE);
      EXPECT_EQ(trace[i - 1].placement, trace[i].placement);
    }
    if (trace[i].kind == TraceEntry::Callback) {
      // The element's refresh is the last thing the host did for it.
      size_t j = i;
      while (j > 0 && trace[j - 1].kind == TraceEntry::Callback && trace[j - 1].what == trace[i].what) --j;
      ASSERT_GT(j, 0u);
      EXPECT_EQ(trace[j - 1].kind, TraceEntry::Refresh);
      EXPECT_EQ(trace[j - 1].what, trace[i].what);
    }
  }
  // Two gauges over three frames. The count also shows that the checks inside the loop really ran.
  EXPECT_EQ(updates, 6);
}

TEST(Protocol, EachCallbackIsCalledOncePerUpdate) {
  auto cockpit = traced_panel(
      "gauge00=Valdane!Airspeed, 0, 0\ngauge01=Valdane!VSI, 300, 0\n"
      "gauge02=Valdane!Accelerometer, 0, 300\n");
  cockpit->panel.clear_trace();
  constexpr int kUpdates = 4;
  for (int frame = 0; frame < kUpdates; ++frame) cockpit->panel.update_gauges();
  // Keyed by placement and element, so equal elements in different placements would be counted
  // apart.
  std::map<std::pair<int, const void*>, int> calls;
  for (const TraceEntry& t : of_kind(cockpit->panel.trace(), TraceEntry::Callback)) ++calls[{t.placement, t.what}];
  // The map knows only callbacks that were called at least once. A gauge whose callback never ran
  // would be missing from the loop below, and this size check is what notices it.
  ASSERT_EQ(calls.size(), 3u);  // one needle callback per gauge
  for (const auto& [element, n] : calls) EXPECT_EQ(n, kUpdates);
}

TEST(Protocol, CallbacksSeeTheValueOfThisFrame) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Airspeed, 0, 0\n");
  const host::PlacedGauge* airspeed = REQUIRE_PLACED(*cockpit, "Valdane!Airspeed");
  // The readings lie on stretches of different slope: 5 degrees for the first 50 knots, 50 for the
  // next 50, then 525 for 350 knots and 50 for the last 150. A single update reaches each angle
  // exactly, even the 525 degree jump, so this needle has no turn limit that would hide a value
  // one frame late.
  for (double kts : {0.0, 50.0, 100.0, 450.0, 600.0}) {
    cockpit->aircraft.vars.set(TOKEN_AIRSPEED, kts);
    cockpit->panel.update_gauges();
    EXPECT_DOUBLE_EQ(host_test::chain_slot(*airspeed, 1).angle_deg, kts == 0     ? 95
                                                                    : kts == 50  ? 100
                                                                    : kts == 100 ? 150
                                                                    : kts == 450 ? 675
                                                                                 : 725);
  }
}

TEST(Protocol, NeedlesTurnAtMostTheirDegreesPerTick) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Accelerometer, 0, 0\n");
  const host::PlacedGauge* g = REQUIRE_PLACED(*cockpit, "Valdane!Accelerometer");
  cockpit->aircraft.vars.set(TOKEN_G_FORCE, 617.0);  // 1 g
  cockpit->panel.update_gauges();
  const double one_g = host_test::chain_slot(*g, 1).angle_deg;
  // 22.5 degrees per g on top of 157.52 gives 180.02 at 1 g.
  EXPECT_NEAR(one_g, 157.52 + 22.5, 0.1);
  cockpit->aircraft.vars.set(TOKEN_G_FORCE, 617.0 * 9);  // the needle goes clockwise the long way
  cockpit->panel.update_gauges();
  // The target has moved by 180 degrees, yet one update turns the needle by just 6.
  EXPECT_NEAR(host_test::chain_slot(*g, 1).angle_deg, one_g + 6.0, 1e-9);
  // From about 186 degrees, 174 remain; at 6 per update that takes 29 updates, so 40 are enough.
  // The end agrees with the scale: 157.52 + 9 * 22.5 = 360.02.
  for (int i = 0; i < 40; ++i) cockpit->panel.update_gauges();
  EXPECT_NEAR(host_test::chain_slot(*g, 1).angle_deg, 360.0, 0.1);
}

TEST(Protocol, EveryModuleGetsItsOwnHostTable) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Airspeed, 0, 0\ngauge01=PR_Valdane_WEP!Pitch_Trim, 300, 0\n");
  const host::Module* main = cockpit->panel.module("Valdane");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->import_table()->panels_entry.panels, main->panels());
  EXPECT_EQ(main->import_table()->panels_entry.id, 0x0Fu);
  const host::Module* variant = cockpit->panel.module("PR_Valdane_WEP");
  // The skip leaves the test here, before the pointer is used. The checks on the main module stand
  // above it so that they run in either case.
  if (variant == nullptr) GTEST_SKIP() << "PR_Valdane_WEP is not built";
  EXPECT_EQ(variant->import_table()->panels_entry.panels, variant->panels());
  EXPECT_NE(variant->panels(), main->panels());
  // Separate tables are not enough: the update function inside them has to differ too. Two tables
  // filled with the same function would pass the check before this one and fail here.
  EXPECT_NE(variant->panels()->host_update_elements, main->panels()->host_update_elements);
}

TEST(Protocol, ReadVarFillsARecordThatWasNeverBound) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Airspeed, 0, 0\n");
  const host::Module* m = cockpit->panel.module("Valdane");
  ASSERT_NE(m, nullptr);
  cockpit->aircraft.vars.set(TOKEN_ENGINE_RUNNING, 1.0);
  cockpit->aircraft.vars.set(TOKEN_FUEL_PRESSURE, 1049.5);
  HostVar never_bound{.token = TOKEN_ENGINE_RUNNING};
  // The record has been given a token and nothing else; reading looks the value up by that token
  // and needs no earlier `host_init_var`.
  m->panels()->host_read_var(&never_bound);
  EXPECT_EQ(never_bound.value, 1.0);
  HostVar bound{.token = TOKEN_FUEL_PRESSURE};
  m->panels()->host_init_var(&bound);
  // Binding already fills in the current value, before any read. The later read then has to
  // replace it with the new one.
  EXPECT_EQ(bound.value, 1049.5);
  cockpit->aircraft.vars.set(TOKEN_FUEL_PRESSURE, 1200.0);
  m->panels()->host_read_var(&bound);
  EXPECT_EQ(bound.value, 1200.0);
  HostVar unknown{.token = 999};
  m->panels()->host_read_var(&unknown);
  EXPECT_EQ(unknown.value, 0.0);
}

TEST(Protocol, ClockBindsItsVariablesAtService2) {
  auto cockpit = traced_panel("gauge00=Valdane!Clock, 0, 0\n");
  REQUIRE_PLACED(*cockpit, "Valdane!Clock");
  std::vector<uint32_t> bound;
  // The trace is not cleared beforehand, because the bindings were recorded while `traced_panel`
  // set the gauge up. The order of the tokens is part of the check.
  for (const TraceEntry& t : of_kind(cockpit->panel.trace(), TraceEntry::InitVar)) bound.push_back(t.code);
  EXPECT_EQ(bound, (std::vector<uint32_t>{TOKEN_CLOCK_HOUR, TOKEN_CLOCK_MINUTE, TOKEN_CLOCK_SECOND}));
}

TEST(Protocol, AltimeterSettingReachesToken75OnTheSameFrame) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Altimeter, 0, 0\n");
  const host::PlacedGauge* alt = REQUIRE_PLACED(*cockpit, "Valdane!Altimeter");
  cockpit->aircraft.vars.set(TOKEN_KOHLSMAN, 990.0);
  cockpit->panel.update_gauges();
  // The setting is read back instead of assumed, since the test does not know where the knob
  // starts. The 990 written above was there only to be overwritten by the update.
  const double setting = cockpit->aircraft.vars.get(TOKEN_KOHLSMAN);
  EXPECT_GE(setting, 948.0);
  EXPECT_LE(setting, 1084.0);
  EXPECT_NE(setting, 990.0) << "service 6 sends the knob's setting";
  // A click on the knob's right half raises it by one millibar.
  ASSERT_TRUE(cockpit->input.click_gauge("Valdane!Altimeter", 148, 290));
  // The variable is written during the update, so the click shows in it only after this call.
  cockpit->panel.update_gauges();
  // The top of the range is 1084: a setting of 1013 becomes 1014, while one already at 1084 stays
  // there.
  EXPECT_DOUBLE_EQ(cockpit->aircraft.vars.get(TOKEN_KOHLSMAN), std::min(1084.0, setting + 1.0));
  (void)alt;
}

}  // namespace
