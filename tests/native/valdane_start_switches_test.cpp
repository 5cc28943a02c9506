// Engine start switches: the starter's cover and button against the engine
// state and the main-window lookup, and the records of both gauges.
#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include "frame/platform.h"
#include "gauges/start_switches.h"
#include "tests/native/gauge_records.h"

namespace {

// Plays the host's part against both gauges: mouse handlers are called through the gauge's mouse
// list, service and update callbacks through the gauge header and its cover element, while
// RecordingHost logs what they read and send. State passes between these calls in two globals: a
// click or update changes starter_cover_open, and a pre-initialise sets host_window_found, by
// which a later press picks its event. The usual order is therefore service, click, press, and
// several tests shift it to show which step depends on which. The record tests compare the static
// tables and call no handlers.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Rows 0 and 1 of each list are region rows, so the first area sits at index 2.
constexpr size_t kCoverArea = 2;  // mouse list indices of the two areas
constexpr size_t kButtonArea = 3;
// A press sends this one while the last lookup found no window, and kStart once it found one.
const HostCall kFallbackStart{.op = HostOp::SendEvent, .event = 66300, .value = 0};
const HostCall kStart{.op = HostOp::SendEvent, .event = 65932, .value = 4};

struct Starter : ::testing::Test {
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  // The globals and registered windows outlive a fixture object, so they are cleared on both sides
  // of a test; a leftover open cover would let a press send.
  static void reset() {
    starter_cover_open = 0;
    host_window_found = 0;
    native_clear_windows();
  }

  void service(uint32_t code) { gauge->callback(gauge, code, 0); }
  int32_t click_cover() { return press(gauge, kCoverArea); }
  int32_t press_button() { return press(gauge, kButtonArea); }
  // Returns what the callback gives the host for the cover: 1.0 while open, 0.0 while closed.
  double update_cover() { return cover->callback(cover); }
  static void register_main_window() { native_register_window("MSCFSMAIN", "Microsoft Combat Flight Simulator"); }

  RecordingHost host;
  GaugeHeader* gauge = find_gauge("Starter_Switch");
  // Initialised from gauge, so it must stay declared after it.
  IconElement* cover = chain_as<IconElement>(gauge, 1);
};

// Both outcomes start from open_before; the update does not follow on from the click.
struct CoverCase {
  double engine;
  int32_t open_before;
  int32_t open_after_click;
  int32_t open_after_update;
};

std::ostream& operator<<(std::ostream& os, const CoverCase& c) {
  return os << "engine " << c.engine << ", cover " << c.open_before;
}

struct CoverTable : Starter, ::testing::WithParamInterface<CoverCase> {};

// A click moves the cover only with the engine exactly stopped; an update
// closes it only with the engine exactly running. Each reads token 406
// through the starter's own record, once.
TEST_P(CoverTable, FollowsClicksAndTheEngine) {
  const CoverCase& c = GetParam();
  host.set(406, c.engine);

  starter_cover_open = c.open_before;
  EXPECT_EQ(click_cover(), 0);
  EXPECT_EQ(starter_cover_open, c.open_after_click);

  // Put back so the click's result does not leak in: in the first row the click opens the cover to
  // 1, yet the update must start from 0 and leave it 0.
  starter_cover_open = c.open_before;
  EXPECT_EQ(update_cover(), c.open_after_update != 0 ? 1.0 : 0.0);
  EXPECT_EQ(starter_cover_open, c.open_after_update);

  // One read belongs to the click, the other to the update. Comparing the whole log also rules out
  // an event sent by either.
  const std::vector<HostCall> reads = {{.op = HostOp::ReadVar, .token = 406, .var = &starter_engine_var},
                                       {.op = HostOp::ReadVar, .token = 406, .var = &starter_engine_var}};
  EXPECT_EQ(host.calls, reads);
}

// Negative zero compares equal to 0, so the engine counts as stopped. At 0.5 and NaN neither
// comparison holds, so click and update both leave the cover as it was. With the engine at 1 an
// open cover ignores the click and is closed by the update.
INSTANTIATE_TEST_SUITE_P(Table, CoverTable,
                         ::testing::Values(CoverCase{0, 0, 1, 0}, CoverCase{0, 1, 0, 1}, CoverCase{-0.0, 0, 1, 0},
                                           CoverCase{1, 0, 0, 0}, CoverCase{1, 1, 1, 0}, CoverCase{0.5, 0, 0, 0},
                                           CoverCase{0.5, 1, 1, 1}, CoverCase{kNaN, 1, 1, 1},
                                           CoverCase{kNaN, 0, 0, 0}));

struct StartCase {
  double engine;
  bool main_window;
  std::vector<HostCall> sent;  // by a click on the cover, then a press on the button
};

struct StartTable : Starter, ::testing::WithParamInterface<StartCase> {};

// Pre-initialise looks for the window; a click and a press then start the
// engine only if the cover could open.
TEST_P(StartTable, ClickThenPress) {
  const StartCase& c = GetParam();
  host.set(406, c.engine);
  if (c.main_window) register_main_window();
  // Must follow the registration, since the window is looked up during this call and not at the
  // press.
  service(SERVICE_PRE_INITIALIZE);
  click_cover();
  EXPECT_EQ(press_button(), 0);
  // Only events are compared here, because the click also logs a read of 406.
  EXPECT_EQ(host.events(), c.sent) << "engine " << c.engine << (c.main_window ? " with" : " without") << " window";
}

// With the engine at 1 or 0.5 the click cannot open the cover, so nothing is sent whether or not
// the window exists.
INSTANTIATE_TEST_SUITE_P(Table, StartTable,
                         ::testing::Values(StartCase{0, false, {kFallbackStart}}, StartCase{0, true, {kStart}},
                                           StartCase{1, false, {}}, StartCase{1, true, {}}, StartCase{0.5, false, {}},
                                           StartCase{0.5, true, {}}));

TEST_F(Starter, BeforeAnyPreInitialiseTheFallbackIsSent) {
  register_main_window();  // not looked for yet
  click_cover();
  press_button();
  EXPECT_EQ(host.events(), std::vector<HostCall>{kFallbackStart});
}

// The lookup is repeated at every pre-initialise and only there.
TEST_F(Starter, EachPreInitialiseRepeatsTheLookup) {
  // One click serves all five presses: no cover update runs in this test, so nothing closes it
  // again.
  click_cover();
  service(SERVICE_PRE_INITIALIZE);
  press_button();
  register_main_window();
  // The window exists by now, but these codes do not look for it, so the next press still sends
  // the fallback.
  for (uint32_t code : {0u, 2u, 6u, 7u}) service(code);
  press_button();
  service(SERVICE_PRE_INITIALIZE);
  press_button();
  // Removing the window leaves the stored result at 1. The press that follows still sends kStart,
  // and only the lookup after it brings the fallback back.
  native_clear_windows();
  press_button();
  service(SERVICE_PRE_INITIALIZE);
  press_button();
  EXPECT_EQ(host.events(), (std::vector<HostCall>{kFallbackStart, kFallbackStart, kStart, kStart, kFallbackStart}));
}

TEST_F(Starter, OnlyTheExactClassAndTitleCount) {
  // Three near misses are registered together: a longer title, a longer class and a different
  // case. A prefix match or a match that ignores case would set the flag on one of them.
  native_register_window("MSCFSMAIN", "Microsoft Combat Flight Simulator 2");
  native_register_window("MSCFSMAIN2", "Microsoft Combat Flight Simulator");
  native_register_window("mscfsmain", "microsoft combat flight simulator");
  service(SERVICE_PRE_INITIALIZE);
  EXPECT_EQ(host_window_found, 0);
  register_main_window();
  service(SERVICE_PRE_INITIALIZE);
  EXPECT_EQ(host_window_found, 1);
}

TEST_F(Starter, AClosedCoverGuardsTheButton) {
  // With the window found, the closed cover is the only thing left to hold the event back.
  register_main_window();
  service(SERVICE_PRE_INITIALIZE);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(press_button(), 0);
  EXPECT_TRUE(host.calls.empty()) << "a press with the cover closed reads and sends nothing";
}

// Held down, the button sends on every repeat of the host; it does not look
// at the engine, so once it runs it still sends until the next cover update.
TEST_F(Starter, SendsOnEveryRepeatUntilTheCoverDrops) {
  register_main_window();
  service(SERVICE_PRE_INITIALIZE);
  click_cover();
  for (int i = 0; i < 3; ++i) press_button();
  // Changing the variable does not move the cover by itself, so the fourth press still sends. The
  // update then closes it and the fifth press adds nothing.
  host.set(406, 1.0);
  press_button();
  EXPECT_EQ(update_cover(), 0.0);
  press_button();
  EXPECT_EQ(host.events(), (std::vector<HostCall>{kStart, kStart, kStart, kStart}));
}

// Once closed by a running engine, the cover stays closed when the engine
// stops, until it is clicked again.
TEST_F(Starter, ACoverClosedByTheEngineStaysClosed) {
  click_cover();
  EXPECT_EQ(update_cover(), 1.0);
  host.set(406, 1.0);
  EXPECT_EQ(update_cover(), 0.0);
  // With the engine running this click is refused, so the cover is still closed at the next
  // update.
  click_cover();
  EXPECT_EQ(update_cover(), 0.0);
  host.set(406, 0.0);
  // An update can close the cover but not open it, so a stopped engine alone changes nothing.
  EXPECT_EQ(update_cover(), 0.0);
  click_cover();
  EXPECT_EQ(update_cover(), 1.0);
}

TEST_F(Starter, ServicesOtherThanFourDoNothing) {
  // Registered so that a stray lookup would succeed and show up as a 1 in host_window_found.
  register_main_window();
  for (uint32_t code : {0u, 1u, 2u, 3u, 5u, 6u, 7u, 100u}) service(code);
  EXPECT_EQ(host_window_found, 0);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(Starter, HandlersIgnorePositionAndFlags) {
  for (auto [x, y, flags] : {std::tuple{0, 0, 0u}, {74, 29, 0x20000000u}, {-1, 500, 0xFFFFFFFFu}}) {
    host.clear();
    // The click toggles the cover, so without this the second pass would close it and the press
    // would send nothing.
    starter_cover_open = 0;
    EXPECT_EQ(press(gauge, kCoverArea, x, y, flags), 0);
    EXPECT_EQ(starter_cover_open, 1);
    EXPECT_EQ(press(gauge, kButtonArea, x, y, flags), 0);
    EXPECT_EQ(host.events(), std::vector<HostCall>{kFallbackStart});
  }
}

TEST(StartSwitchRecords, MatchTheirTables) {
  const FailureRows electrical = {{20, 1}};
  GaugeHeader* magneto = find_gauge("Magneto_Switch");
  expect_elements(magneto, {
                               {ELEMENT_STATIC_IMAGE, 310, {0, 0}, {0, 0}, 0x4001, electrical, 0, 1},
                               {ELEMENT_ICON, 315, {45, 0}, {0, 0}, 0x4003, electrical, 400, 1},
                               {ELEMENT_ICON, 315, {0, 0}, {0, 0}, 0x4003, electrical, 399, 0},
                           });
  expect_one_shared_failure_list(magneto);
  // Depth 0 is the static image; the two switch icons follow it.
  for (uint32_t depth : {1u, 2u}) {
    auto* icon = chain_as<IconElement>(magneto, depth);
    EXPECT_EQ(icon->image_count, 2u);
    EXPECT_EQ(icon->mode, 0u);
    EXPECT_EQ(icon->callback, nullptr);
  }
  EXPECT_EQ(magneto->callback, default_gauge_callback);
  // The magneto areas carry an event number and no handler, whereas the starter's areas carry a
  // handler and 0 for the event.
  expect_mouse_list(magneto->mouse, {
                                        region_row(0, 0, 0, 0),
                                        region_row(0, 0, 90, 138),
                                        {MR_AREA, 0, 0, 45, 138, 5, 0, 0x20000000, 65929, false},
                                        {MR_AREA, 45, 0, 45, 138, 5, 0, 0x20000000, 65928, false},
                                        end_region_row(),
                                        end_region_row(),
                                        end_list_row(),
                                    });

  GaugeHeader* starter = find_gauge("Starter_Switch");
  expect_elements(starter, {
                               {ELEMENT_STATIC_IMAGE, 365, {0, 0}, {0, 0}, 0x4001, electrical, 0, 1},
                               {ELEMENT_ICON, 370, {0, 0}, {0, 0}, 0x4003, electrical, 0, 0},
                           });
  expect_one_shared_failure_list(starter);
  auto* cover = chain_as<IconElement>(starter, 1);
  EXPECT_EQ(cover->image_count, 2u);
  EXPECT_EQ(cover->mode, 0u);
  // The cover needs a callback because its row has 0 where the magneto icons have 400 and 399.
  EXPECT_NE(cover->callback, nullptr);
  EXPECT_NE(starter->callback, default_gauge_callback);
  expect_mouse_list(starter->mouse, {
                                        region_row(0, 0, 0, 0),
                                        region_row(0, 0, 90, 138),
                                        {MR_AREA, 0, 0, 75, 30, 1, 0, 0x20000000, 0, true},
                                        {MR_AREA, 0, 31, 75, 60, 5, 0, 0x20200000, 0, true},
                                        end_region_row(),
                                        end_region_row(),
                                        end_list_row(),
                                    });
  EXPECT_EQ(starter_engine_var.token, 406u);
}

// The areas meet without overlap: x = 44 is switch No. 1, x = 45 No. 2; the
// starter's row y = 30 lies in neither area.
TEST(StartSwitchRecords, AreasMeetWithoutOverlap) {
  const MouseRect* magneto = find_gauge("Magneto_Switch")->mouse;
  // The far edges are exclusive: an area at x = 0 with width 45 covers 0 to 44, so its neighbour
  // can begin at 45.
  auto inside = [](const MouseRect& r, int32_t x, int32_t y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
  };
  EXPECT_TRUE(inside(magneto[2], 44, 0) && !inside(magneto[3], 44, 0));
  EXPECT_TRUE(inside(magneto[3], 45, 0) && !inside(magneto[2], 45, 0));
  const MouseRect* starter = find_gauge("Starter_Switch")->mouse;
  EXPECT_TRUE(inside(starter[2], 0, 29));
  // The cover area spans y = 0 to 29 and the button area begins at 31.
  EXPECT_FALSE(inside(starter[2], 0, 30) || inside(starter[3], 0, 30));
  EXPECT_TRUE(inside(starter[3], 0, 31));
}

}  // namespace
