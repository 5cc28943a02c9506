// Mouse input through the host to the real gauges, and its effect back in the
// host's variables: clicks, held repeats and drags, at design size and drawn
// at another size.
#include <gtest/gtest.h>

#include "tests/host/host_test_support.h"

namespace {

using host::TraceEntry;

// Keeps the events in the order they were sent. Nothing here empties the trace, so later calls
// also return the events of earlier clicks, and the counts in the tests are running totals.
std::vector<TraceEntry> sent(host::Cockpit& cockpit) {
  std::vector<TraceEntry> out;
  for (const TraceEntry& t : cockpit.panel.trace())
    if (t.kind == TraceEntry::SendEvent) out.push_back(t);
  return out;
}

// A press at a design point of the placed gauge, then the button let go.
void click(host::Cockpit& cockpit, const host::PlacedGauge& p, int x, int y) {
  // The half aims at the middle of the design pixel before scaling to the drawn size. At design
  // size x = 44 presses at 44.5 and x = 45 at 45.5, clearly on either side of an edge at 45.
  cockpit.input.mouse_down(p.x + (x + 0.5) * p.width / p.design_w, p.y + (y + 0.5) * p.height / p.design_h);
  cockpit.input.mouse_up();
}

TEST(GaugeInput, MagnetoHalvesMeetAtX45) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Magneto_Switch, 0, 0\n");
  const host::PlacedGauge* p = REQUIRE_PLACED(*cockpit, "Valdane!Magneto_Switch");
  click(*cockpit, *p, 44, 60);
  EXPECT_EQ(cockpit->aircraft.vars.get(TOKEN_MAGNETO_1), 1.0);
  EXPECT_EQ(cockpit->aircraft.vars.get(TOKEN_MAGNETO_2), 0.0);
  click(*cockpit, *p, 45, 60);
  EXPECT_EQ(cockpit->aircraft.vars.get(TOKEN_MAGNETO_2), 1.0);
  // The corner pixel belongs to the left half too, so this toggles magneto 1 back off.
  click(*cockpit, *p, 0, 0);
  EXPECT_EQ(cockpit->aircraft.vars.get(TOKEN_MAGNETO_1), 0.0);
  cockpit->panel.update_gauges();
  // The elements are chained in the opposite order to the switch numbers: depth 1 is No. 2 and
  // depth 2 is No. 1.
  EXPECT_EQ(host_test::chain_slot(*p, 1).image, 1u) << "switch No. 2 shows ON";
  EXPECT_EQ(host_test::chain_slot(*p, 2).image, 0u) << "switch No. 1 shows OFF";
}

TEST(GaugeInput, StarterStartsTheEngineOnlyWithTheCoverUpAndAMagnetoOn) {
  auto cockpit =
      host_test::make_cockpit("gauge00=Valdane!Starter_Switch, 0, 0\ngauge01=Valdane!Magneto_Switch, 100, 0\n");
  const host::PlacedGauge* starter = REQUIRE_PLACED(*cockpit, "Valdane!Starter_Switch");
  const host::PlacedGauge* magneto = REQUIRE_PLACED(*cockpit, "Valdane!Magneto_Switch");
  cockpit->panel.set_tracing(true);
  cockpit->panel.update_gauges();
  click(*cockpit, *starter, 37, 60);  // cover closed: nothing
  EXPECT_TRUE(sent(*cockpit).empty());
  // This click must not lift the cover either, which the next one shows: pressing the starter
  // still sends nothing.
  click(*cockpit, *starter, 37, 30);  // the row between the areas: nothing
  click(*cockpit, *starter, 37, 60);
  EXPECT_TRUE(sent(*cockpit).empty());
  click(*cockpit, *starter, 37, 10);  // cover up
  cockpit->panel.update_gauges();
  EXPECT_EQ(host_test::chain_slot(*starter, 1).image, 1u);
  click(*cockpit, *starter, 37, 60);  // no ignition: the engine turns but does not fire
  ASSERT_EQ(sent(*cockpit).size(), 1u);
  EXPECT_EQ(sent(*cockpit)[0].code, EVENT_ENGINE_START);
  EXPECT_EQ(sent(*cockpit)[0].value, 4u) << "the host stands in for the simulator's main window";
  EXPECT_EQ(cockpit->aircraft.vars.get(TOKEN_ENGINE_RUNNING), 0.0);
  // Left of x = 45, so this turns on magneto 1. The cover is still up from before, and the next
  // press therefore reaches the starter.
  click(*cockpit, *magneto, 10, 60);
  click(*cockpit, *starter, 37, 60);
  EXPECT_EQ(cockpit->aircraft.vars.get(TOKEN_ENGINE_RUNNING), 1.0);
  cockpit->panel.update_gauges();
  EXPECT_EQ(host_test::chain_slot(*starter, 1).image, 0u) << "the cover drops once the engine runs";
}

// `y_design` may lie outside the area, since a drag goes on after the pointer leaves it: -5 gives
// the full 16383 and 185 gives 0. Higher on the screen means a larger value. The throttle rows at
// 80 and 10 differ by 7079 over 70 pixels, about 101 a pixel.
struct DragCase {
  int width;  // drawn width of the quadrant; 0 for design size
  int area_x;
  double y_design;  // pointer height in design pixels from the area's top
  uint32_t token;
  double expected;
};

class ThrottleDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(ThrottleDrag, SendsTheLeverValueUnderThePointer) {
  const DragCase& c = GetParam();
  // A width of 0 leaves the third number out of the gauge's line, so the gauge takes its design
  // size.
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Throttle, 10, 20" +
                                         (c.width ? ", " + std::to_string(c.width) : std::string()) + "\n");
  const host::PlacedGauge* p = REQUIRE_PLACED(*cockpit, "Valdane!Throttle");
  const double sx = p->width / p->design_w, sy = p->height / p->design_h;
  // Press low in the strip, then drag to the height wanted.
  cockpit->input.mouse_down(p->x + c.area_x * sx, p->y + 200 * sy);
  // The area begins 25 design pixels below the gauge's top, so a `y_design` of 0 is the area's
  // upper edge.
  cockpit->input.mouse_move(p->x + c.area_x * sx, p->y + (25 + c.y_design) * sy);
  EXPECT_EQ(cockpit->aircraft.vars.get(c.token), c.expected);
  cockpit->input.mouse_up();
  // This height is 5 pixels into the area, near the top of the travel, and matches none of the
  // rows' heights, so a drag still active would change the value.
  cockpit->input.mouse_move(p->x + c.area_x * sx, p->y + 30 * sy);
  EXPECT_EQ(cockpit->aircraft.vars.get(c.token), c.expected) << "no drag once the button is up";
}

INSTANTIATE_TEST_SUITE_P(Table, ThrottleDrag,
                         ::testing::Values(DragCase{0, 120, 80, TOKEN_THROTTLE_LEVER, 8292},
                                           DragCase{0, 120, 10, TOKEN_THROTTLE_LEVER, 15371},
                                           DragCase{0, 120, -5, TOKEN_THROTTLE_LEVER, 16383},
                                           DragCase{0, 120, 185, TOKEN_THROTTLE_LEVER, 0},
                                           DragCase{0, 60, 80, TOKEN_PROP_LEVER, 8090},
                                           DragCase{0, 20, 150, TOKEN_MIXTURE_LEVER, 921},
                                           // Twice the size: the drawn height scales the travel (a pixel is half as
                                           // much, so truncation lands a little differently).
                                           DragCase{346, 120, 80, TOKEN_THROTTLE_LEVER, 8292},
                                           DragCase{346, 60, 10, TOKEN_PROP_LEVER, 15309}));

TEST(GaugeInput, ThrottleLeverFollowsTheHost) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Throttle, 0, 0\n");
  const host::PlacedGauge* p = REQUIRE_PLACED(*cockpit, "Valdane!Throttle");
  // The variable is set directly, with no mouse involved, so the lever can only have moved by
  // reading the host at the update.
  cockpit->aircraft.vars.set(TOKEN_THROTTLE_LEVER, 16384);
  cockpit->panel.update_gauges();
  const host::ElementSlot& lever = host_test::chain_slot(*p, 1);
  // The drawn height is the element's position plus the slot's travel times its scale. The cast
  // holds only while the first element below the root is a slider; with another kind there,
  // `y_scale` would read unrelated memory.
  EXPECT_DOUBLE_EQ(lever.element->position.y + lever.y * reinterpret_cast<SliderElement*>(lever.element)->y_scale, 8.0);
}

TEST(GaugeInput, HeldRepeatAreasFireEveryTenthOfASecond) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Altimeter, 0, 0\n");
  const host::PlacedGauge* p = REQUIRE_PLACED(*cockpit, "Valdane!Altimeter");
  cockpit->panel.update_gauges();
  const double start = cockpit->aircraft.vars.get(TOKEN_KOHLSMAN);
  cockpit->input.mouse_down(p->x + 125.5 * p->width / p->design_w, p->y + 290.5 * p->height / p->design_h);
  // A tenth of a second is 1.8 frames here, so the repeats must follow elapsed time: firing on
  // every second frame would give nine instead of ten.
  for (int frame = 0; frame < 18; ++frame) cockpit->sim.advance(1.0 / 18);  // one second held
  cockpit->input.mouse_up();
  // One more frame after the release must add no repeat.
  cockpit->sim.advance(1.0 / 18);
  // Each step lowers the setting by 1 mb, down to 948 at the lowest: from 1000 eleven steps give
  // 989, but from 955 they would stop at 948 instead of 944.
  EXPECT_DOUBLE_EQ(cockpit->aircraft.vars.get(TOKEN_KOHLSMAN), std::max(948.0, start - 11.0))
      << "the press and ten repeats";
}

TEST(GaugeInput, ClockKnobStepsTheClock) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Clock, 0, 0\n");
  const host::PlacedGauge* p = REQUIRE_PLACED(*cockpit, "Valdane!Clock");
  // Advancing by nothing brings the clock's tokens up to date without letting time pass, so the
  // minute can differ only through the knob.
  cockpit->sim.advance(0.0);
  const double minute = cockpit->aircraft.vars.get(TOKEN_CLOCK_MINUTE);
  click(*cockpit, *p, 50, 260);
  cockpit->sim.advance(0.0);
  EXPECT_EQ(cockpit->aircraft.vars.get(TOKEN_CLOCK_MINUTE), minute + 1);
  // The left side of the knob steps back. Two clicks from one minute ahead end one minute behind
  // the start.
  click(*cockpit, *p, 10, 260);
  click(*cockpit, *p, 10, 260);
  cockpit->sim.advance(0.0);
  EXPECT_EQ(cockpit->aircraft.vars.get(TOKEN_CLOCK_MINUTE), minute - 1);
}

TEST(GaugeInput, PointerInfoGivesCursorAndHelp) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Altimeter, 0, 0\ngauge01=Valdane!Airspeed, 300, 0\n");
  const host::PlacedGauge* alt = REQUIRE_PLACED(*cockpit, "Valdane!Altimeter");
  // The two points on the knob share a height and differ only in x: 150 falls on the half that
  // raises the setting, 130 on the half that lowers it.
  const host::PointerInfo knob = cockpit->input.pointer_info(alt->x + 150, alt->y + 300);
  EXPECT_EQ(knob.cursor, CURSOR_UP);
  EXPECT_EQ(knob.help_id, HELP_ALTIMETER_KNOB);
  EXPECT_EQ(cockpit->input.pointer_info(alt->x + 130, alt->y + 300).cursor, CURSOR_DOWN);
  const host::PointerInfo face = cockpit->input.pointer_info(alt->x + 100, alt->y + 100);
  EXPECT_EQ(face.cursor, CURSOR_NONE);
  EXPECT_EQ(face.help, "Altimeter");
  // The second gauge is placed at x = 300, so this point is 50 pixels into it.
  EXPECT_EQ(cockpit->input.pointer_info(350, 100).help_id, HELP_AIRSPEED);
  // A placement of -1 means that no gauge lies under the pointer.
  EXPECT_EQ(cockpit->input.pointer_info(-5, -5).placement, -1);
}

}  // namespace
