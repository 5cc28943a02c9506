// The mouse overlay: its boxes lie where the host's hit tests find the areas,
// at any drawn size, its labels say what each area does, and the pointer's
// position reads in panel and design pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "host/overlay.h"
#include "tests/host/host_test_support.h"

namespace {

// Tests the mouse overlay by building small cockpits from layout text and holding each box, label
// and pointer text against the panel's own placements and hit tests. Boxes come out of the panel,
// each naming its placement by index; labels are then placed for those boxes with a text width
// function the test supplies, so expected positions are plain arithmetic. The drawing test samples
// pixels of a surface that only the overlay was drawn on. Each test makes its own data, so they
// share no state and run in any order.
struct ActionCase {
  MouseRect area;
  const char* label;
};

TEST(Overlay, LabelsSayWhatAnAreaDoes) {
  // CLOCK_BACK reads by name while 12345 reads as its number. An area with neither event nor
  // handler does "nothing", and flags of 0 read "no action".
  const ActionCase cases[] = {
      {{.kind = MR_AREA, .flags = MOUSE_LEFT_CLICK, .event = EVENT_CLOCK_BACK}, "click: event CLOCK_BACK"},
      {{.kind = MR_AREA, .flags = MOUSE_LEFT_CLICK | MOUSE_REPEAT, .event = 12345}, "click, repeat: event 12345"},
      {{.kind = MR_AREA, .flags = MOUSE_LEFT_DRAG}, "drag: nothing"},
      {{.kind = MR_AREA, .flags = 0}, "no action: nothing"},
  };
  for (const ActionCase& c : cases) EXPECT_EQ(host::area_action(c.area), c.label);
  // With a handler and no event set, the text after the colon is "handler". The flags are joined
  // with |, which keeps no order, so the words always come as click before drag.
  MouseRect with_handler{.kind = MR_AREA,
                         .flags = MOUSE_LEFT_DRAG | MOUSE_LEFT_CLICK,
                         .handler = [](MousePosition*, uint32_t) -> int32_t { return 0; }};
  EXPECT_EQ(host::area_action(with_handler), "click, drag: handler");
}

// Scaled and moved gauges: each area's box centre is where the host finds
// that same area; the gauge box is the placement.
TEST(Overlay, BoxesLieWhereTheHitTestsFindTheAreas) {
  // The clock and throttle keep the size they come with, while the altimeter and magneto switch
  // are given one, so scaled and unscaled gauges both pass through the same checks.
  auto cockpit = host_test::make_cockpit(
      "gauge00=Valdane!Clock, 0, 0\ngauge01=Valdane!Altimeter, 300, 20, 140, 140\n"
      "gauge02=Valdane!Throttle, 460, 10\ngauge03=Valdane!Magneto_Switch, 700, 300, 200, 80\n");
  REQUIRE_PLACED(*cockpit, "Valdane!Altimeter");
  int areas = 0;
  for (const host::OverlayBox& b : host::overlay_boxes(cockpit->panel)) {
    const host::PlacedGauge& p = cockpit->panel.placements()[b.placement];
    SCOPED_TRACE(p.label + " " + b.label);
    // A gauge box must equal its placement exactly, with no tolerance.
    if (b.kind == host::OverlayBox::Gauge) {
      EXPECT_EQ(b.x, p.x);
      EXPECT_EQ(b.width, p.width);
      continue;
    }
    // Area and region boxes are scaled in floating point, so an edge that lies on the gauge's edge
    // may miss it by a rounding error; 1e-9 allows for that.
    EXPECT_GE(b.x, p.x - 1e-9);
    EXPECT_LE(b.x + b.width, p.x + p.width + 1e-9);
    // Regions only have to stay within their gauge's width; the pointer check below is for areas.
    if (b.kind != host::OverlayBox::Area) continue;
    ++areas;
    // Asks the input side at the box's centre. It must name the same placement and cursor, which
    // needs the layout to keep another area from covering that centre.
    const host::PointerInfo at = cockpit->input.pointer_info(b.x + b.width / 2, b.y + b.height / 2);
    EXPECT_EQ(at.placement, b.placement);
    EXPECT_EQ(at.cursor, b.rect->cursor);
  }
  // Without this count the loop would pass when no area boxes came back at all.
  EXPECT_GE(areas, 6);
}

TEST(Overlay, DrawsEachAreaBoxOverThePanel) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Clock, 10, 10, 150, 150\n");
  REQUIRE_PLACED(*cockpit, "Valdane!Clock");
  const int w = cockpit->panel.width(), h = cockpit->panel.height();
  render::Surface s(w, h);
  host::draw_overlay(s.target(), {}, cockpit->panel);
  // Pixels are ARGB, so the top byte is the alpha; fractional box coordinates are cut to whole
  // pixels.
  auto alpha = [&](double x, double y) { return s.pixel(static_cast<int>(x), static_cast<int>(y)) >> 24; };
  int areas = 0;
  for (const host::OverlayBox& b : host::overlay_boxes(cockpit->panel)) {
    if (b.kind != host::OverlayBox::Area) continue;
    ++areas;
    SCOPED_TRACE(b.label);
    // The outline's bottom edge, clear of the label at the top.
    EXPECT_GT(alpha(b.x + b.width / 2, b.y + b.height - 1), 200);
    // The fill may be faint, so any alpha above 0 will do, where the outline has to exceed 200.
    EXPECT_GT(alpha(b.x + b.width / 2, b.y + b.height / 2), 0) << "filled";
  }
  EXPECT_EQ(areas, 2) << "the clock knob's halves, back and forward";
  // The gauge starts at (10, 10), so (2, 2) lies outside its boxes.
  EXPECT_EQ(alpha(2, 2), 0u) << "nothing outside the boxes";
}

TEST(Overlay, PointerReadsInPanelAndDesignPixels) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Clock, 100, 50, 140, 140\n");
  const host::PlacedGauge* p = REQUIRE_PLACED(*cockpit, "Valdane!Clock");
  // Maps design point (40.5, 20.5) to panel pixels. The half keeps the way back clear of a whole
  // number: a small rounding error still cuts to 40, 20, where 40.0 could come back as 39.
  const double x = 100 + 40.5 * p->width / p->design_w, y = 50 + 20.5 * p->height / p->design_h;
  EXPECT_EQ(host::pointer_position_text(cockpit->panel, x, y), "panel " + std::to_string(static_cast<int>(x)) + ", " +
                                                                   std::to_string(static_cast<int>(y)) +
                                                                   "   Valdane!Clock 40, 20");
  // Off every gauge the text stops after the panel position.
  EXPECT_EQ(host::pointer_position_text(cockpit->panel, 5, 5), "panel 5, 5");
}

// Labels are placed whole: inside a box that holds them, else beside it on
// the panel with a leader line, never over a label placed before.
TEST(OverlayLabels, ALabelTooLongForItsBoxGoesBesideItWhole) {
  using K = host::OverlayBox;
  auto width = [](const std::string& text) { return 6.0 * text.size(); };  // 6 px a character
  const std::string click = "click: event CLOCK_BACK";                     // 138 px, 142 with its padding
  // Places worked from 142 px labels and a 3 px distance: to the right x is 10 + 20 + 3 = 33. From
  // the box at 380 the right side would end at 545, past 400, so the label goes left to 380 - 3 -
  // 142 = 235. With three equal boxes the first label takes the right at 173, the second the left
  // at 5, and the third goes below at y 10 + 20 + 3 = 33.
  const struct Case {
    const char* what;
    std::vector<host::OverlayBox> boxes;
    double panel_w, panel_h;
    // Expected place of the last box's label.
    double x, y;
    bool leader;
  } cases[] = {
      {"fits inside", {{K::Area, 0, 10, 10, 200, 40, click}}, 400, 300, 11, 11, false},
      {"too narrow: to the right", {{K::Area, 0, 10, 10, 20, 20, click}}, 400, 300, 33, 10, true},
      {"at the right edge: to the left", {{K::Area, 0, 380, 10, 20, 20, click}}, 400, 300, 380 - 3 - 142, 10, true},
      {"too low: inside is too short", {{K::Area, 0, 10, 10, 200, 8, click}}, 400, 300, 213, 10, true},
      {"right and left taken: below",
       {{K::Area, 0, 150, 10, 20, 20, click},
        {K::Area, 0, 150, 10, 20, 20, click},
        {K::Area, 0, 150, 10, 20, 20, click}},
       400,
       300,
       150,
       33,
       true},
      {"a region's help at its box's foot", {{K::Region, 0, 0, 0, 300, 100, "Altimeter"}}, 400, 300, 1, 87, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<host::LabelPlace> places = host::place_labels(c.boxes, c.panel_w, c.panel_h, width);
    ASSERT_EQ(places.size(), c.boxes.size());
    // Only the last box has an expected place; the boxes before it are there to take up room.
    const host::LabelPlace& p = places.back();
    EXPECT_DOUBLE_EQ(p.x, c.x);
    EXPECT_DOUBLE_EQ(p.y, c.y);
    EXPECT_DOUBLE_EQ(p.width, width(c.boxes.back().label) + 4) << "never cut";
    EXPECT_EQ(p.leader, c.leader);
    // Every label, not just the last, must stay between the panel's left and right edges.
    for (const host::LabelPlace& q : places) {
      EXPECT_GE(q.x, 0);
      EXPECT_LE(q.x + q.width, c.panel_w);
    }
    // The two ends of the line are checked only for a label that has a leader; edges count as
    // inside.
    if (p.leader) {
      const host::OverlayBox& b = c.boxes.back();
      EXPECT_TRUE(p.from_x >= b.x && p.from_x <= b.x + b.width && p.from_y >= b.y && p.from_y <= b.y + b.height)
          << "the leader starts on its box";
      EXPECT_TRUE(p.to_x >= p.x && p.to_x <= p.x + p.width && p.to_y >= p.y && p.to_y <= p.y + p.height)
          << "and ends on its label";
    }
  }
}

// On the sample panel's small areas no two labels overlap, and none is cut.
TEST(OverlayLabels, TheClocksSmallAreasGetWholeLabelsThatDoNotOverlap) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Clock, 10, 10, 150, 150\ngauge01=Valdane!VSI, 300, 10\n");
  REQUIRE_PLACED(*cockpit, "Valdane!Clock");
  const std::vector<host::OverlayBox> boxes = host::overlay_boxes(cockpit->panel);
  auto width = [](const std::string& text) { return 5.5 * text.size(); };
  // Places come back in the order of the boxes, so places[i] is the label of boxes[i] below.
  const std::vector<host::LabelPlace> places =
      host::place_labels(boxes, cockpit->panel.width(), cockpit->panel.height(), width);
  int beside = 0;
  for (size_t i = 0; i < places.size(); ++i) {
    SCOPED_TRACE(boxes[i].label);
    EXPECT_DOUBLE_EQ(places[i].width, width(boxes[i].label) + 4);
    beside += places[i].leader;
    // Running j below i compares each pair once.
    for (size_t j = 0; j < i; ++j) {
      // Labels of gauge boxes are left out of the overlap rule, which is held here between areas
      // and regions.
      if (boxes[i].kind == host::OverlayBox::Gauge || boxes[j].kind == host::OverlayBox::Gauge) continue;
      const host::LabelPlace &a = places[i], &b = places[j];
      // The comparisons are strict, so labels that merely touch do not overlap: one ending at 100
      // and one starting at 100 pass.
      const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
      EXPECT_FALSE(overlap) << "over " << boxes[j].label;
    }
  }
  // Makes sure the layout really forces a label out of its box, or the overlap check would prove
  // little.
  EXPECT_GE(beside, 1) << "the clock's knob areas are too small for their labels";
}

// The status line gives an area's action whole where the pointer is.
TEST(OverlayLabels, ThePointerNamesTheWholeActionOfTheAreaUnderIt) {
  auto cockpit = host_test::make_cockpit("gauge00=Valdane!Clock, 10, 10, 150, 150\n");
  REQUIRE_PLACED(*cockpit, "Valdane!Clock");
  for (const host::OverlayBox& b : host::overlay_boxes(cockpit->panel)) {
    if (b.kind != host::OverlayBox::Area) continue;
    // The text is the gauge's label, a colon and the same label the box carries, so the status
    // line and overlay cannot drift apart.
    EXPECT_EQ(host::pointer_action_text(cockpit->panel, b.x + b.width / 2, b.y + b.height / 2),
              "Valdane!Clock: " + b.label);
  }
  EXPECT_EQ(host::pointer_action_text(cockpit->panel, 1, 1), "");
}

}  // namespace
