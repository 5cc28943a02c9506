// Hit testing of mouse lists: synthetic lists for the grammar, and the real
// gauges' lists for the areas that meet or leave gaps.
#include <gtest/gtest.h>

#include "host/help_text.h"
#include "host/mouse.h"
#include "host/panel_input.h"
#include "tests/host/host_test_support.h"

namespace {

MouseRect region(int x, int y, int w, int h, uint32_t help = 0) {
  return {MR_REGION, x, y, w, h, CURSOR_NONE, help, 0, 0, nullptr, 0};
}
MouseRect area(int x, int y, int w, int h, uint32_t event) {
  return {MR_AREA, x, y, w, h, CURSOR_HAND, 0, MOUSE_LEFT_CLICK, event, nullptr, 0};
}
MouseRect end_region() { return {MR_END_REGION, 0, 0, 0, 0, CURSOR_NONE, 0, 0, 0, nullptr, 0}; }
MouseRect end_list() { return {MR_END_OF_LIST, 0, 0, 0, 0, CURSOR_NONE, 0, 0, 0, nullptr, 0}; }

// Outer region (whole 100 x 80 gauge, help 1); a region at (20, 30) with help
// 2 holding an area at (5, 5) of 10 x 10 (event 7) and a region at (40, 0)
// holding an area (event 8); an area of the outer region at (0, 60) (event 9).
const MouseRect kNested[] = {
    region(0, 0, 0, 0, 1), region(20, 30, 40, 30, 2),
    area(5, 5, 10, 10, 7), region(20, 0, 20, 20),
    area(0, 0, 5, 5, 8),   end_region(),
    end_region(),          area(0, 60, 100, 20, 9),
    end_region(),          end_list(),
};

struct HitCase {
  int x, y;
  uint32_t event;  // 0: no area
  int area_x, area_y;
  uint32_t help;
};

class NestedRegions : public ::testing::TestWithParam<HitCase> {};

TEST_P(NestedRegions, BoxesAreRelativeToTheRegionAroundThem) {
  const HitCase& c = GetParam();
  const host::MouseHit hit = host::hit_test(kNested, 100, 80, c.x, c.y);
  EXPECT_EQ(hit.area ? hit.area->event : 0u, c.event) << c.x << "," << c.y;
  if (hit.area) {
    EXPECT_EQ(hit.area_x, c.area_x);
    EXPECT_EQ(hit.area_y, c.area_y);
  }
  EXPECT_EQ(hit.help_id, c.help);
}

INSTANTIATE_TEST_SUITE_P(Table, NestedRegions,
                         ::testing::Values(HitCase{25, 35, 7, 25, 35, 2},  // first corner of the inner area
                                           HitCase{34, 44, 7, 25, 35, 2},  // last pixel inside it
                                           HitCase{35, 44, 0, 0, 0, 2},    // one past: region only
                                           HitCase{24, 35, 0, 0, 0, 2},
                                           HitCase{40, 30, 8, 40, 30, 2},  // area of the nested region
                                           HitCase{44, 34, 8, 40, 30, 2}, HitCase{45, 34, 0, 0, 0, 2},
                                           HitCase{0, 60, 9, 0, 60, 1},  // outer region's area
                                           HitCase{99, 79, 9, 0, 60, 1}, HitCase{5, 5, 0, 0, 0, 1},
                                           HitCase{100, 79, 0, 0, 0, 0},  // outside the gauge
                                           HitCase{-1, 10, 0, 0, 0, 0}));

TEST(MouseList, AnAreaOutsideItsRegionIsNeverHit) {
  const MouseRect list[] = {region(0, 0, 0, 0), region(10, 10, 10, 10), area(20, 0, 10, 10, 5),
                            end_region(),       end_region(),           end_list()};
  EXPECT_EQ(host::hit_test(list, 100, 100, 35, 15).area, nullptr);
}

TEST(MouseList, AListWithoutAreasHitsNothingButItsHelp) {
  const MouseRect list[] = {region(0, 0, 0, 0, HELP_AIRSPEED), end_region(), end_list()};
  const host::MouseHit hit = host::hit_test(list, 278, 278, 139, 139);
  EXPECT_EQ(hit.area, nullptr);
  EXPECT_EQ(hit.help_id, HELP_AIRSPEED);
  EXPECT_EQ(host::hit_test(nullptr, 10, 10, 1, 1).area, nullptr);
}

// The real gauges, in design pixels.
struct GaugeHitCase {
  const char* gauge;
  int x, y;
  int area;  // index of the area in stored order among the gauge's areas, -1 for none
};

class GaugeAreas : public ::testing::TestWithParam<GaugeHitCase> {};

TEST_P(GaugeAreas, MeetWithoutOverlapAndLeaveTheirGaps) {
  const GaugeHitCase& c = GetParam();
  auto cockpit = host_test::make_cockpit(std::string("gauge00=Valdane!") + c.gauge + ", 0, 0\n");
  const host::PlacedGauge* p = REQUIRE_PLACED(*cockpit, std::string("Valdane!") + c.gauge);
  const host::MouseHit hit = host::hit_test(p->gauge->mouse, p->design_w, p->design_h, c.x, c.y);
  int index = -1;
  int n = 0;
  for (const MouseRect* r = p->gauge->mouse; r->kind != MR_END_OF_LIST; ++r) {
    if (r->kind != MR_AREA) continue;
    if (r == hit.area) index = n;
    ++n;
  }
  EXPECT_EQ(index, c.area) << c.gauge << " at " << c.x << "," << c.y;
}

INSTANTIATE_TEST_SUITE_P(Table, GaugeAreas,
                         ::testing::Values(
                             // Starter: cover above, button below, the row y = 30 between them.
                             GaugeHitCase{"Starter_Switch", 37, 0, 0}, GaugeHitCase{"Starter_Switch", 37, 29, 0},
                             GaugeHitCase{"Starter_Switch", 37, 30, -1}, GaugeHitCase{"Starter_Switch", 37, 31, 1},
                             GaugeHitCase{"Starter_Switch", 74, 90, 1},
                             // Magnetos: x = 44 is switch No. 1, x = 45 switch No. 2.
                             GaugeHitCase{"Magneto_Switch", 0, 60, 0}, GaugeHitCase{"Magneto_Switch", 44, 60, 0},
                             GaugeHitCase{"Magneto_Switch", 45, 60, 1}, GaugeHitCase{"Magneto_Switch", 89, 137, 1},
                             // Throttle: gaps at x = 45 and 91 and from 152 on; strips from y = 25.
                             GaugeHitCase{"Throttle", 44, 100, 0}, GaugeHitCase{"Throttle", 45, 100, -1},
                             GaugeHitCase{"Throttle", 46, 100, 1}, GaugeHitCase{"Throttle", 90, 100, 1},
                             GaugeHitCase{"Throttle", 91, 100, -1}, GaugeHitCase{"Throttle", 92, 100, 2},
                             GaugeHitCase{"Throttle", 151, 100, 2}, GaugeHitCase{"Throttle", 152, 100, -1},
                             GaugeHitCase{"Throttle", 172, 100, -1}, GaugeHitCase{"Throttle", 100, 24, -1},
                             GaugeHitCase{"Throttle", 100, 209, 2}, GaugeHitCase{"Throttle", 100, 210, -1},
                             // Altimeter knob: two halves under the dial.
                             GaugeHitCase{"Altimeter", 121, 278, 0}, GaugeHitCase{"Altimeter", 138, 300, 0},
                             GaugeHitCase{"Altimeter", 139, 300, 1}, GaugeHitCase{"Altimeter", 156, 313, 1},
                             GaugeHitCase{"Altimeter", 157, 300, -1}, GaugeHitCase{"Altimeter", 139, 139, -1}));

// The window's tooltip and the overlay name a help id alike.
TEST(HelpLabels, AreTheTextOrTheIdOneWayForEveryReader) {
  EXPECT_EQ(host::help_label(0), "");
  EXPECT_EQ(host::help_label(HELP_AMMETER), "Ammeter");
  EXPECT_EQ(host::help_label(99999), "help 99999");
  // The gauge under a point: the one on top of two that overlap, none past
  // the edges, the same to the pointer and the status line.
  auto cockpit =
      host_test::make_cockpit("gauge00=Valdane!Ammeter, 0, 0, 100, 100\ngauge01=Valdane!Clock, 50, 50, 100, 100\n");
  host::PanelInput input(cockpit->panel);
  const struct {
    double x, y;
    int placement;
  } cases[] = {{10, 10, 0}, {60, 60, 1}, {99.9, 99.9, 1}, {149.9, 149.9, 1}, {150, 150, -1}, {-1, 10, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(host::placement_at(cockpit->panel, c.x, c.y), c.placement) << c.x << ", " << c.y;
    EXPECT_EQ(input.pointer_info(c.x, c.y).placement, c.placement);
  }
}

}  // namespace
