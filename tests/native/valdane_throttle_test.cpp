// Throttle quadrant: the value each lever drag sends for a pointer height,
// at design size and at any drawn height, the drags that find nothing to
// scale by, the pre-install, and the gauge's records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "gauges/throttle.h"
#include "tests/native/gauge_records.h"

namespace {

enum Lever { MIXTURE, PROP, THROTTLE, LEVER_COUNT };
constexpr size_t kLeverArea[LEVER_COUNT] = {2, 3, 4};  // mouse list indices
constexpr uint32_t kLeverEvent[LEVER_COUNT] = {65919, 65923, 65820};
constexpr double kLeverTravelPerHeight[LEVER_COUNT] = {0.6584, 0.6584, 0.6667};

struct Throttle : ::testing::Test {
  void SetUp() override {
    quadrant()->image = &drawn;
    gauge->callback(gauge, SERVICE_PRE_INSTALL, 0);
    host.clear();
  }
  void TearDown() override {
    quadrant()->image = nullptr;
    throttle_background = nullptr;
  }

  StaticImageElement* quadrant() { return reinterpret_cast<StaticImageElement*>(gauge_root(gauge)); }

  // One drag call of `lever` with the pointer at `y`: the values it sent.
  std::vector<uint32_t> drag(Lever lever, int32_t y) {
    host.clear();
    EXPECT_EQ(press(gauge, kLeverArea[lever], 10, y, MOUSE_LEFT_DRAG), 0);
    std::vector<uint32_t> sent;
    for (const HostCall& call : host.calls) {
      EXPECT_EQ(call.op, HostOp::SendEvent);
      EXPECT_EQ(call.event, kLeverEvent[lever]);
      sent.push_back(call.value);
    }
    return sent;
  }

  RecordingHost host;
  GaugeHeader* gauge = find_gauge("Throttle");
  DrawnImage drawn{.host_0 = {}, .height_px = 243};
};

struct DesignSizeCase {
  int32_t y;
  uint32_t mixture_or_prop;
  uint32_t throttle;
};

struct DesignSizeTable : Throttle, ::testing::WithParamInterface<DesignSizeCase> {};

// At the design size (drawn 243 px tall), one event per call with the value
// under the pointer.
TEST_P(DesignSizeTable, SendsTheValueUnderThePointer) {
  const DesignSizeCase& c = GetParam();
  EXPECT_EQ(drag(MIXTURE, c.y), std::vector<uint32_t>{c.mixture_or_prop}) << "y " << c.y;
  EXPECT_EQ(drag(PROP, c.y), std::vector<uint32_t>{c.mixture_or_prop}) << "y " << c.y;
  EXPECT_EQ(drag(THROTTLE, c.y), std::vector<uint32_t>{c.throttle}) << "y " << c.y;
}

INSTANTIATE_TEST_SUITE_P(Table, DesignSizeTable,
                         ::testing::Values(DesignSizeCase{-5, 16383, 16383}, DesignSizeCase{0, 16282, 16383},
                                           DesignSizeCase{1, 16180, 16282}, DesignSizeCase{10, 15258, 15371},
                                           DesignSizeCase{80, 8090, 8292}, DesignSizeCase{150, 921, 1213},
                                           DesignSizeCase{158, 102, 404}, DesignSizeCase{159, 0, 303},
                                           DesignSizeCase{161, 0, 101}, DesignSizeCase{162, 0, 0},
                                           DesignSizeCase{185, 0, 0}));

// The lever arithmetic written out with 32-bit integers, where it fits.
int32_t lever_value_int32(int32_t h, double k, int32_t y) {
  const double travel = h * k;
  const int32_t a = static_cast<int32_t>(travel - y);
  int32_t v = static_cast<int32_t>((a * 16384) / travel);
  if (v > 16383) v = 16383;
  if (v < 0) v = 0;
  return v;
}

// The same arithmetic with 64-bit integers, whose product never wraps: the
// sound value for any height and pointer position.
uint32_t lever_value_wide(int64_t h, double k, int64_t y) {
  const double travel = static_cast<double>(h) * k;
  const int64_t a = static_cast<int64_t>(std::trunc(travel - static_cast<double>(y)));
  const double q = std::trunc(static_cast<double>(a * 16384) / travel);
  return q > 16383 ? 16383u : q < 0 ? 0u : static_cast<uint32_t>(q);
}

// Within the range where every step fits 32 bits, the drag is that integer
// arithmetic exactly, at any drawn height.
TEST_F(Throttle, FollowsTheIntegerArithmeticWhereItFits) {
  for (int32_t h : {1, 2, 100, 242, 243, 244, 365, 486, 729, 1000, 2000}) {
    drawn.height_px = h;
    for (int lever = 0; lever < LEVER_COUNT; ++lever) {
      const double k = kLeverTravelPerHeight[lever];
      for (int32_t y = -3; y <= static_cast<int32_t>(h * k) + 3; ++y)
        ASSERT_EQ(drag(static_cast<Lever>(lever), y),
                  std::vector<uint32_t>{static_cast<uint32_t>(lever_value_int32(h, k, y))})
            << "h " << h << " y " << y << " lever " << lever;
    }
  }
}

// Pointer positions and drawn heights whose product with 16384 leaves 32
// bits, or whose pixel difference does: the value is the one the arithmetic
// gives without wrapping, never an overflow.
TEST_F(Throttle, GivesTheSoundValueForExtremePositionsAndHeights) {
  struct Case {
    int32_t h, y;
    uint32_t mixture_or_prop, throttle;
  };
  const Case cases[] = {
      {243, -1000000, 16383, 16383},
      {243, 1000000, 0, 0},
      {243, -131072, 16383, 16383},
      {243, INT32_MIN, 16383, 16383},
      {243, INT32_MAX, 0, 0},
      {243, INT32_MIN + 1, 16383, 16383},
      {1, INT32_MIN, 16383, 16383},
      {1, INT32_MAX, 0, 0},
      {INT32_MAX, 0, 16383, 16383},
      {INT32_MAX, -1, 16383, 16383},
      {INT32_MAX, INT32_MIN, 16383, 16383},
      {INT32_MAX, INT32_MAX, 0, 0},
      {1000000, 0, 16383, 16383},
      {1000000, 658400, 0, 203},
  };
  for (const Case& c : cases) {
    drawn.height_px = c.h;
    EXPECT_EQ(drag(MIXTURE, c.y), std::vector<uint32_t>{c.mixture_or_prop}) << "h " << c.h << " y " << c.y;
    EXPECT_EQ(drag(PROP, c.y), std::vector<uint32_t>{c.mixture_or_prop}) << "h " << c.h << " y " << c.y;
    EXPECT_EQ(drag(THROTTLE, c.y), std::vector<uint32_t>{c.throttle}) << "h " << c.h << " y " << c.y;
  }
}

// Across the whole travel of huge drawn heights the drag agrees with the
// wide arithmetic, values in between included.
TEST_F(Throttle, AgreesWithTheWideArithmeticAtHugeHeights) {
  for (int32_t h : {200000, 1 << 20, 12345678, 1 << 30, INT32_MAX - 1, INT32_MAX}) {
    drawn.height_px = h;
    for (int lever = 0; lever < LEVER_COUNT; ++lever) {
      const double k = kLeverTravelPerHeight[lever];
      const double travel = h * k;
      for (double share : {-1.0, -0.5, 0.0, 0.001, 0.25, 0.5, 0.75, 0.999, 0.99999, 1.0, 1.5, 2.0}) {
        const double y_exact = travel - share * travel;
        if (y_exact < INT32_MIN || y_exact > INT32_MAX) continue;
        const int32_t y = static_cast<int32_t>(y_exact);
        const std::vector<uint32_t> sent = drag(static_cast<Lever>(lever), y);
        EXPECT_EQ(sent, std::vector<uint32_t>{lever_value_wide(h, k, y)}) << "h " << h << " y " << y;
        if (share > 0.01 && share < 0.99) {
          ASSERT_EQ(sent.size(), 1u);
          EXPECT_NEAR(sent[0], share * 16384, 2) << "h " << h << " y " << y;
        }
      }
    }
  }
  EXPECT_EQ(lever_value(INT32_MAX, kThrottleTravelPerHeight, INT32_MIN), 16383u);
  EXPECT_EQ(lever_value(1, kMixturePropTravelPerHeight, INT32_MAX), 0u);
}

// With no quadrant kept, no drawn image or no height above 0 there is
// nothing to scale by: the drag sends nothing and returns 0.
TEST_F(Throttle, SendsNothingWithoutAHeightToScaleBy) {
  for (int32_t h : {0, -1, -243, INT32_MIN}) {
    drawn.height_px = h;
    for (int lever = 0; lever < LEVER_COUNT; ++lever)
      EXPECT_TRUE(drag(static_cast<Lever>(lever), 10).empty()) << "h " << h;
  }
  drawn.height_px = 243;
  quadrant()->image = nullptr;
  for (int lever = 0; lever < LEVER_COUNT; ++lever) EXPECT_TRUE(drag(static_cast<Lever>(lever), 10).empty());
  quadrant()->image = &drawn;
  throttle_background = nullptr;
  for (int lever = 0; lever < LEVER_COUNT; ++lever) EXPECT_TRUE(drag(static_cast<Lever>(lever), 10).empty());
  EXPECT_TRUE(host.calls.empty());
}

// The height is read afresh on every call.
TEST_F(Throttle, ReadsTheDrawnHeightOnEveryCall) {
  EXPECT_EQ(drag(THROTTLE, 81), std::vector<uint32_t>{static_cast<uint32_t>(lever_value_int32(243, 0.6667, 81))});
  drawn.height_px = 486;
  EXPECT_EQ(drag(THROTTLE, 81), std::vector<uint32_t>{static_cast<uint32_t>(lever_value_int32(486, 0.6667, 81))});
  EXPECT_EQ(drag(THROTTLE, 160), std::vector<uint32_t>{8292}) << "twice the size, twice the pixels of y = 80";
}

// Every call sends, changed or not, and the drag ignores x and the flags.
TEST_F(Throttle, SendsOnEveryCall) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(drag(MIXTURE, 80), std::vector<uint32_t>{8090});
  host.clear();
  MousePosition far_left{-1000, 80};
  EXPECT_EQ(gauge->mouse[kLeverArea[THROTTLE]].handler(&far_left, 0xFFFFFFFF), 0);
  EXPECT_EQ(host.events(), (std::vector<HostCall>{{.op = HostOp::SendEvent, .event = 65820, .value = 8292}}));
}

TEST_F(Throttle, OnlyPreInstallKeepsTheQuadrant) {
  EXPECT_EQ(throttle_background, quadrant());
  StaticImageElement other{};
  throttle_background = &other;
  for (uint32_t code : {0u, 1u, 3u, 4u, 5u, 6u, 7u, 0xFFFFFFFFu}) gauge->callback(gauge, code, 0);
  EXPECT_EQ(throttle_background, &other);
  gauge->callback(gauge, SERVICE_PRE_INSTALL, 0);
  EXPECT_EQ(throttle_background, quadrant());
  gauge->callback(gauge, SERVICE_PRE_INSTALL, 0);
  EXPECT_EQ(throttle_background, quadrant()) << "a further placement keeps the same element";
  EXPECT_TRUE(host.calls.empty());
}

// The quadrant kept is the first element of the header passed in.
TEST_F(Throttle, KeepsTheRootOfTheHeaderPassedIn) {
  DrawnImage half{.host_0 = {}, .height_px = 122};
  StaticImageElement root{.header = {.kind = ELEMENT_STATIC_IMAGE}, .image = &half};
  ElementHeader* elements[] = {&root.header, nullptr};
  GaugeHeader placed = *gauge;
  placed.elements = elements;
  placed.callback(&placed, SERVICE_PRE_INSTALL, 0);
  EXPECT_EQ(throttle_background, &root);
  EXPECT_EQ(drag(THROTTLE, 0), std::vector<uint32_t>{static_cast<uint32_t>(lever_value_int32(122, 0.6667, 0))});
}

TEST(ThrottleRecords, MatchTheirTables) {
  GaugeHeader* gauge = find_gauge("Throttle");
  expect_elements(gauge, {
                             {ELEMENT_STATIC_IMAGE, 415, {0, 0}, {0, 0}, 0x4001, std::nullopt, 0, 1},
                             {ELEMENT_SLIDER, 420, {94, 170}, {0, 0}, 0x4003, std::nullopt, 128, 1},
                             {ELEMENT_SLIDER, 425, {46, 160}, {0, 0}, 0x4003, std::nullopt, 129, 1},
                             {ELEMENT_SLIDER, 430, {0, 160}, {0, 0}, 0x4003, std::nullopt, 130, 0},
                         });
  EXPECT_EQ(reinterpret_cast<StaticImageElement*>(gauge_root(gauge))->image, nullptr);
  const double scales[] = {-0.0098876953125, -0.009765625, -0.009765625};
  for (uint32_t depth = 1; depth <= 3; ++depth) {
    auto* slider = chain_as<SliderElement>(gauge, depth);
    EXPECT_EQ(slider->x_var.token, 0u);
    EXPECT_EQ(slider->x_scale, 0.0);
    EXPECT_EQ(slider->x_unused, nullptr);
    EXPECT_EQ(slider->y_scale, scales[depth - 1]);
    EXPECT_EQ(slider->y_unused, nullptr);
  }
  // 16384 raises the throttle lever to y = 8 and the others to y = 0.
  EXPECT_EQ(170 + 16384 * scales[0], 8.0);
  EXPECT_EQ(160 + 16384 * scales[1], 0.0);
  EXPECT_NE(gauge->callback, default_gauge_callback);
  expect_mouse_list(gauge->mouse, {
                                      region_row(0, 0, 0, 0),
                                      region_row(0, 0, 173, 243),
                                      {MR_AREA, 0, 25, 45, 185, 6, 0, 0x00800000, 0, true},
                                      {MR_AREA, 46, 25, 45, 185, 6, 0, 0x00800000, 0, true},
                                      {MR_AREA, 92, 25, 60, 185, 6, 0, 0x00800000, 0, true},
                                      end_region_row(),
                                      end_region_row(),
                                      end_list_row(),
                                  });
}

}  // namespace
