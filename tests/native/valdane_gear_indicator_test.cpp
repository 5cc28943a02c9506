// Undercarriage indicator: which lamp shows, one update behind the legs; the
// night blind; the binding of the leg variables; and the gauge's records.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "gauges/gear_indicator.h"
#include "tests/native/gauge_records.h"

namespace {

// These tests drive the gear indicator gauge through the callbacks in its records, with
// RecordingHost supplying the leg values and logging the calls made to it. Service 6 picks one of
// four lamps from two module globals, gear_blind_down and gear_down_locked. The blind icon's own
// update then reads the legs and rewrites gear_down_locked, so a leg change reaches the lamps one
// frame later. A click flips gear_blind_down directly. The globals and the image flags belong to
// the module and outlive each test, so the fixture resets them before and after.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Position of the clickable row in the mouse list checked at the end, counting from 0: two region
// rows precede it.
constexpr size_t kBlindArea = 2;
const std::set<uint32_t> kNoLamp;

struct Gear : ::testing::Test {
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  void reset() {
    gear_blind_down = 0;
    gear_down_locked = 0;
    // The lamp flags include the hidden bit, so this hides all four lamps until the next service
    // 6. The blind's flags at depth 1 are not reset here.
    for (uint32_t depth = 2; depth <= 5; ++depth) chain_element(gauge, depth)->image_flags = IMG_FLAGS_LAMP;
  }

  // One frame as the host runs it: service 6, then the blind icon's update.
  // Returns the blind's image index.
  double frame() {
    // The order matters: service 6 uses the gear_down_locked left by the previous frame, and only
    // then does the blind's update replace it. Swapped, the lamps would follow the legs at once.
    gauge->callback(gauge, SERVICE_PRE_UPDATE, 0);
    return blind->callback(blind);
  }
  void legs(double leg_333, double leg_334) {
    host.set(333, leg_333);
    host.set(334, leg_334);
  }
  // Depths of the lamps that show.
  std::set<uint32_t> shown() const {
    std::set<uint32_t> out;
    for (uint32_t depth = 2; depth <= 5; ++depth)
      if ((chain_element(gauge, depth)->image_flags & IMG_HIDDEN) == 0) out.insert(depth);
    return out;
  }

  RecordingHost host;
  GaugeHeader* gauge = find_gauge("Gear_Indicator");
  // Initialised from gauge, so it must stay declared after it.
  IconElement* blind = chain_as<IconElement>(gauge, 1);
};

TEST_F(Gear, ShowsNoLampAndTheBlindUpAtLoad) {
  EXPECT_EQ(shown(), kNoLamp);
  EXPECT_EQ(gear_blind_down, 0);
  // reset() does not write the blind's flags, so a test that changes them has to put this value
  // back itself.
  EXPECT_EQ(blind->header.image_flags, IMG_FLAGS_CHILD);
}

// The lamps follow what the blind's update saw at the previous frame.
TEST_F(Gear, LampsLagTheLegsByOneUpdate) {
  legs(16383, 16383);
  // Service 6 still sees 0 in gear_down_locked and picks UP; the blind's update in the same frame
  // then reads 16383 twice and stores 1, which the next frame shows as DOWN.
  EXPECT_EQ(frame(), 0.0);
  EXPECT_EQ(shown(), std::set<uint32_t>{GEAR_DEPTH_BRIGHT_UP}) << "first update shows UP even with the gear down";
  EXPECT_EQ(gear_down_locked, 1);
  frame();
  EXPECT_EQ(shown(), std::set<uint32_t>{GEAR_DEPTH_BRIGHT_DOWN});
  // One leg at exactly 16372 is enough to unlock, even with the other fully at 16383.
  legs(16372, 16383);
  frame();
  EXPECT_EQ(shown(), std::set<uint32_t>{GEAR_DEPTH_BRIGHT_DOWN}) << "still the last update's state";
  EXPECT_EQ(gear_down_locked, 0);
  frame();
  EXPECT_EQ(shown(), std::set<uint32_t>{GEAR_DEPTH_BRIGHT_UP});
}

// Two leg values and the gear_down_locked they must produce.
struct LegsCase {
  double leg_333, leg_334;
  int32_t locked;
};

struct LegsTable : Gear, ::testing::WithParamInterface<LegsCase> {};

// Down and locked needs both legs above 16372; 16372 itself is not enough.
// The blind's update reads 333 then 334 through the module's records.
TEST_P(LegsTable, BothLegsAboveTheLimitLockTheGear) {
  const LegsCase& c = GetParam();
  legs(c.leg_333, c.leg_334);
  // Starts from the opposite of the expected value, so the check passes only if the update really
  // writes the flag.
  gear_down_locked = 1 - c.locked;
  frame();
  EXPECT_EQ(gear_down_locked, c.locked) << c.leg_333 << ", " << c.leg_334;
  // The first frame only stored the new state; a second is needed before the lamps show it.
  frame();
  EXPECT_EQ(shown(), std::set<uint32_t>{c.locked ? GEAR_DEPTH_BRIGHT_DOWN : GEAR_DEPTH_BRIGHT_UP});
  const std::vector<HostCall> reads = {{.op = HostOp::ReadVar, .token = 333, .var = &gear_leg_333_var},
                                       {.op = HostOp::ReadVar, .token = 334, .var = &gear_leg_334_var}};
  // Two frames give two pairs of reads and nothing from service 6. Leg 334 is read even when 333
  // has already failed the limit, as in the case 0, 16383.
  EXPECT_EQ(host.calls, (std::vector<HostCall>{reads[0], reads[1], reads[0], reads[1]}));
}

// 16372.001 locks where 16372 does not, which pins a strict comparison. NaN compares false and so
// leaves the gear unlocked, and 1e300 locks because there is no upper limit.
INSTANTIATE_TEST_SUITE_P(Table, LegsTable,
                         ::testing::Values(LegsCase{16383, 16383, 1}, LegsCase{16383, 16372, 0},
                                           LegsCase{16372, 16383, 0}, LegsCase{16372.001, 16372.001, 1},
                                           LegsCase{16372, 16372, 0}, LegsCase{0, 0, 0}, LegsCase{0, 16383, 0},
                                           LegsCase{kNaN, 16383, 0}, LegsCase{16383, kNaN, 0},
                                           LegsCase{1e300, 1e300, 1}));

// The two globals service 6 reads, and the depth of the one lamp it must leave showing.
struct GearLampCase {
  int32_t blind_down;
  int32_t locked;
  GearDepth shown;
};

struct GearLampTable : Gear, ::testing::WithParamInterface<GearLampCase> {};

// Every service 6 leaves exactly one lamp showing, from any state before,
// and leaves the housing and the blind alone.
TEST_P(GearLampTable, ExactlyOneLampShows) {
  const GearLampCase& c = GetParam();
  // Starting with all lamps hidden proves the chosen one is revealed; starting with all showing
  // proves the other three are hidden.
  for (uint32_t before : {IMG_FLAGS_LAMP, IMG_FLAGS_LAMP & ~IMG_HIDDEN}) {
    for (uint32_t depth = 2; depth <= 5; ++depth) chain_element(gauge, depth)->image_flags = before;
    blind->header.image_flags = IMG_FLAGS_CHILD | IMG_HIDDEN;  // whatever it holds stays
    gear_blind_down = c.blind_down;
    gear_down_locked = c.locked;
    gauge->callback(gauge, SERVICE_PRE_UPDATE, 0);
    EXPECT_EQ(shown(), std::set<uint32_t>{c.shown});
    for (uint32_t depth = 2; depth <= 5; ++depth) {
      const uint32_t flags = chain_element(gauge, depth)->image_flags;
      // Adding the hidden bit back cancels the one permitted difference, so any other changed bit
      // fails.
      EXPECT_EQ(flags | IMG_HIDDEN, IMG_FLAGS_LAMP) << "only the hidden bit changes";
    }
    EXPECT_EQ(blind->header.image_flags, IMG_FLAGS_CHILD | IMG_HIDDEN);
    EXPECT_EQ(gauge_root(gauge)->image_flags, IMG_FLAGS_ROOT);
  }
  // reset() leaves the blind alone, so its flags are restored here for the tests that follow.
  blind->header.image_flags = IMG_FLAGS_CHILD;
  EXPECT_TRUE(host.calls.empty()) << "service 6 reads nothing";
}

// All four combinations: blind_down chooses dim or bright, locked chooses down or up.
INSTANTIATE_TEST_SUITE_P(Table, GearLampTable,
                         ::testing::Values(GearLampCase{0, 1, GEAR_DEPTH_BRIGHT_DOWN},
                                           GearLampCase{0, 0, GEAR_DEPTH_BRIGHT_UP},
                                           GearLampCase{1, 1, GEAR_DEPTH_DIM_DOWN},
                                           GearLampCase{1, 0, GEAR_DEPTH_DIM_UP}));

// The other tests know lamps only by depth; this ties each depth to its picture.
TEST_F(Gear, TheDepthsHoldTheLampsTheirBitmapsName) {
  EXPECT_EQ(chain_element(gauge, GEAR_DEPTH_BLIND)->bitmap_id, 305u);
  EXPECT_EQ(chain_element(gauge, GEAR_DEPTH_DIM_UP)->bitmap_id, 300u);
  EXPECT_EQ(chain_element(gauge, GEAR_DEPTH_BRIGHT_UP)->bitmap_id, 295u);
  EXPECT_EQ(chain_element(gauge, GEAR_DEPTH_DIM_DOWN)->bitmap_id, 290u);
  EXPECT_EQ(chain_element(gauge, GEAR_DEPTH_BRIGHT_DOWN)->bitmap_id, 285u);
}

// A click pulls the blind down or lets it up; the change shows at the next
// update, which also switches the lamp between bright and dim.
TEST_F(Gear, TheBlindTogglesOnEachClick) {
  legs(16383, 16383);
  frame();
  frame();
  ASSERT_EQ(shown(), std::set<uint32_t>{GEAR_DEPTH_BRIGHT_DOWN});
  EXPECT_EQ(press(gauge, kBlindArea), 0);
  EXPECT_EQ(gear_blind_down, 1);
  EXPECT_EQ(shown(), std::set<uint32_t>{GEAR_DEPTH_BRIGHT_DOWN}) << "nothing changes before the update";
  EXPECT_EQ(frame(), 1.0);
  EXPECT_EQ(shown(), std::set<uint32_t>{GEAR_DEPTH_DIM_DOWN});
  // 78, 101 is the last pixel inside the 79 by 102 area, and the click there toggles just the
  // same.
  EXPECT_EQ(press(gauge, kBlindArea, 78, 101, 0xFFFFFFFF), 0);
  EXPECT_EQ(frame(), 0.0);
  EXPECT_EQ(shown(), std::set<uint32_t>{GEAR_DEPTH_BRIGHT_DOWN});
  legs(0, 0);
  press(gauge, kBlindArea);
  // This frame dims the lamp but still shows DOWN, since the raised legs are read only after
  // service 6; the next one shows UP.
  frame();
  frame();
  EXPECT_EQ(shown(), std::set<uint32_t>{GEAR_DEPTH_DIM_UP});
  EXPECT_TRUE(host.events().empty()) << "the gauge sends nothing";
}

// Service 2 binds 334 then 333 and changes nothing else, every time.
TEST_F(Gear, PreInstallBindsTheLegsInOrder) {
  // A nonzero start makes a service 2 that cleared the state visible.
  gear_down_locked = 1;
  for (int placement = 0; placement < 2; ++placement) {
    // Drops the calls of the previous pass, so each pass is compared on its own.
    host.clear();
    gauge->callback(gauge, SERVICE_PRE_INSTALL, 0);
    const std::vector<HostCall> expected = {{.op = HostOp::InitVar, .token = 334, .var = &gear_leg_334_var},
                                            {.op = HostOp::InitVar, .token = 333, .var = &gear_leg_333_var}};
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(shown(), kNoLamp);
    EXPECT_EQ(gear_down_locked, 1);
    EXPECT_EQ(gear_blind_down, 0);
  }
}

TEST_F(Gear, OtherServicesDoNothing) {
  for (uint32_t code : {0u, 1u, 3u, 4u, 5u, 7u, 8u, 0xFFFFFFFFu}) gauge->callback(gauge, code, 0);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(shown(), kNoLamp);
}

// The callback reaches the lamps only through the header it is handed.
TEST_F(Gear, ActsOnTheChainOfTheHeaderPassedIn) {
  // A separate chain of six elements, each linked to the next as its first child; the zeroed
  // second slot ends each child list.
  ElementHeader chain[6] = {};
  ElementHeader* children[6][2] = {};
  for (int i = 0; i < 5; ++i) {
    children[i][0] = &chain[i + 1];
    chain[i].children = children[i];
  }
  for (int i = 2; i <= 5; ++i) chain[i].image_flags = IMG_FLAGS_LAMP;
  ElementHeader* elements[] = {&chain[0], nullptr};
  // The copy keeps the module's callback but points at the local chain. Both globals are 0 after
  // reset, so the lamp expected to show is bright UP, at depth 3.
  GaugeHeader placed = *gauge;
  placed.elements = elements;
  placed.callback(&placed, SERVICE_PRE_UPDATE, 0);
  EXPECT_EQ(chain[GEAR_DEPTH_BRIGHT_UP].image_flags, IMG_FLAGS_LAMP & ~IMG_HIDDEN);
  for (uint32_t depth : {2u, 4u, 5u}) EXPECT_EQ(chain[depth].image_flags, IMG_FLAGS_LAMP);
  // The OR is 0 only if both the root and the blind position kept their zero flags.
  EXPECT_EQ(chain[0].image_flags | chain[1].image_flags, 0u);
  EXPECT_EQ(shown(), kNoLamp) << "the module's own lamps are untouched";
}

TEST(GearIndicatorRecords, MatchTheirTables) {
  GaugeHeader* gauge = find_gauge("Gear_Indicator");
  const FailureRows electrical = {{20, 1}};
  expect_elements(gauge, {
                             {ELEMENT_STATIC_IMAGE, 280, {0, 0}, {0, 0}, 0x4001, electrical, 0, 1},
                             {ELEMENT_ICON, 305, {0, 0}, {0, 0}, 0x4003, electrical, 0, 1},
                             {ELEMENT_ICON, 300, {13, 19}, {0, 0}, 0x40000007, electrical, 0, 1},
                             {ELEMENT_ICON, 295, {13, 19}, {0, 0}, 0x40000007, electrical, 0, 1},
                             {ELEMENT_ICON, 290, {13, 19}, {0, 0}, 0x40000007, electrical, 0, 1},
                             {ELEMENT_ICON, 285, {13, 19}, {0, 0}, 0x40000007, electrical, 0, 0},
                         });
  expect_one_shared_failure_list(gauge);
  for (uint32_t depth = 1; depth <= 5; ++depth) {
    auto* icon = chain_as<IconElement>(gauge, depth);
    EXPECT_EQ(icon->mode, 0u);
    EXPECT_EQ(icon->image_count, depth == 1 ? 2u : 1u);
    // Only the blind has a callback, which picks between its two images; the lamps have one image
    // each and are switched by the gauge callback through the hidden bit.
    EXPECT_EQ(icon->callback != nullptr, depth == 1);
  }
  EXPECT_NE(gauge->callback, default_gauge_callback);
  expect_mouse_list(gauge->mouse, {
                                      region_row(0, 0, 0, 0),
                                      region_row(0, 0, 79, 102),
                                      {MR_AREA, 0, 0, 79, 102, 5, 0, 0x20000000, 0, true},
                                      end_region_row(),
                                      end_region_row(),
                                      end_list_row(),
                                  });
  EXPECT_EQ(gear_leg_333_var.token, 333u);
  EXPECT_EQ(gear_leg_334_var.token, 334u);
}

}  // namespace
