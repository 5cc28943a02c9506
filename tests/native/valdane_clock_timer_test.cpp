// Clock and stopwatch through their records, with the module state they
// keep between calls.
#include <gtest/gtest.h>

#include <limits>

#include "gauges/clock_timer.h"
#include "tests/native/gauge_expect.h"
#include "tests/native/recording_host.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

GaugeHeader* clock_gauge_() { return find_gauge("Clock"); }
GaugeHeader* timer_gauge_() { return find_gauge("Timer"); }

// Saves the two gauges' module state and puts it back afterwards, so that
// every test starts from what the module holds at load.
class ClockTimerState : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order must match the fields of Saved, which is filled by position. Swapping two fields
    // of the same type would compile and quietly restore the wrong state.
    saved_ = {clock_hour_var, clock_minute_var, clock_second_var, timer_second_var,
              timer_running,  timer_seconds,    timer_minutes,    timer_last_second};
  }
  // Runs after failed expectations too, so one broken test does not pass its stopwatch state on to
  // the next.
  void TearDown() override {
    clock_hour_var = saved_.hour;
    clock_minute_var = saved_.minute;
    clock_second_var = saved_.second;
    timer_second_var = saved_.timer_second;
    timer_running = saved_.running;
    timer_seconds = saved_.seconds;
    timer_minutes = saved_.minutes;
    timer_last_second = saved_.last_second;
  }

  RecordingHost host;

 private:
  // The host variable records are copied whole, including the value that a read during the test
  // may have changed.
  struct Saved {
    HostVar hour, minute, second, timer_second;
    int32_t running, seconds, minutes;
    double last_second;
  } saved_{};
};

// --- Clock

TEST_F(ClockTimerState, ModuleStateHoldsItsLoadValues) {
  // The tokens are already in place at load, before the install service has bound anything. This
  // test can see that only because the fixture restores the state after each of the others.
  EXPECT_EQ(clock_hour_var.token, 3u);
  EXPECT_EQ(clock_minute_var.token, 4u);
  EXPECT_EQ(clock_second_var.token, 5u);
  EXPECT_EQ(timer_second_var.token, 5u);
  EXPECT_EQ(timer_running, 0);
  EXPECT_EQ(timer_seconds, 0);
  EXPECT_EQ(timer_minutes, 0);
  EXPECT_EQ(timer_last_second, 0.0);
}

struct ClockCase {
  // The time the host reports, followed by the angle each hand must show for it.
  double hour, minute, second;
  double hour_deg, minute_deg, second_deg;
};

class ClockHands : public ClockTimerState, public ::testing::WithParamInterface<ClockCase> {};

// The hour and minute hands each refresh the module-level record of the next
// smaller unit, once per call; the second hand calls nothing.
TEST_P(ClockHands, FollowTheHostsTime) {
  const ClockCase& c = GetParam();
  // The host is given all three values because a hand takes just its own unit from its record and
  // fetches the smaller unit by a read during the callback.
  host.set(TOKEN_CLOCK_HOUR, c.hour);
  host.set(TOKEN_CLOCK_MINUTE, c.minute);
  host.set(TOKEN_CLOCK_SECOND, c.second);
  auto* hour = chain_as<NeedleElement>(clock_gauge_(), 1);
  auto* minute = chain_as<NeedleElement>(clock_gauge_(), 2);
  auto* second = chain_as<NeedleElement>(clock_gauge_(), 3);

  EXPECT_NEAR(needle_value(hour, c.hour), c.hour_deg, 1e-9);
  // The recorded pointer shows that the module's minute record is refreshed, not the minute hand's
  // own variable further down the chain.
  EXPECT_EQ(host.calls, (std::vector<HostCall>{{.op = HostOp::ReadVar, .token = 4, .var = &clock_minute_var}}));
  // Cleared between hands so that each comparison sees the calls of a single callback.
  host.clear();
  EXPECT_NEAR(needle_value(minute, c.minute), c.minute_deg, 1e-9);
  EXPECT_EQ(host.calls, (std::vector<HostCall>{{.op = HostOp::ReadVar, .token = 5, .var = &clock_second_var}}));
  host.clear();
  EXPECT_NEAR(needle_value(second, c.second), c.second_deg, 1e-9);
  EXPECT_TRUE(host.calls.empty());
}

// At 23:59:59 the hour hand stands at 270 + 30 x (23 + 59/60) = 989.5, the minute hand at 270 + 6
// x (59 + 59/60) = 629.9 and the second hand at 270 + 6 x 59 = 624. Seconds do not move the hour
// hand, and angles keep their whole turns, so 12 o'clock gives 630.
INSTANTIATE_TEST_SUITE_P(Table, ClockHands,
                         ::testing::Values(ClockCase{12, 0, 0, 630, 270, 270}, ClockCase{3, 30, 30, 375, 453, 450},
                                           ClockCase{0, 0, 0, 270, 270, 270}, ClockCase{13, 0, 0, 660, 270, 270},
                                           ClockCase{1, 0, 0, 300, 270, 270}, ClockCase{6, 15, 0, 457.5, 360, 270},
                                           ClockCase{23, 59, 59, 989.5, 629.9, 624}));

TEST(ClockHandAngles, UseTheStoredSixtieth) {
  // Compared exactly, so the function has to multiply by this stored constant in this order;
  // dividing by 60 instead could differ in the last bit.
  EXPECT_EQ(clock_hour_deg(0, 30), 270.0 + 30.0 * (30 * 0.016666666666666666));
  EXPECT_EQ(clock_minute_deg(0, 30), 270.0 + 6.0 * (30 * 0.016666666666666666));
}

TEST_F(ClockTimerState, ClockBindsItsThreeRecordsAtPreInstallOnly) {
  // Of the numbers 0 to 8 only 2, the install service, is missing; on it the clock makes its three
  // calls.
  for (uint32_t service : {0u, 1u, 3u, 4u, 5u, 6u, 7u, 8u, 0xFFFFFFFFu}) {
    clock_gauge_()->callback(clock_gauge_(), service, 0);
    EXPECT_TRUE(host.calls.empty()) << "service " << service;
  }
  clock_gauge_()->callback(clock_gauge_(), SERVICE_PRE_INSTALL, 0);
  // Comparing the whole list fixes the order hour, minute, second and the address of each record,
  // the same minute and second records that the hands refresh later.
  EXPECT_EQ(host.calls, (std::vector<HostCall>{
                            {.op = HostOp::InitVar, .token = 3, .var = &clock_hour_var},
                            {.op = HostOp::InitVar, .token = 4, .var = &clock_minute_var},
                            {.op = HostOp::InitVar, .token = 5, .var = &clock_second_var},
                        }));
}

// --- Timer

// What a test does to the stopwatch, in order.
struct Step {
  // StartStop and Reset click an area, Update runs one frame at a given host second, and Ticks
  // runs many frames with the second moving on each time.
  enum Kind { StartStop, Reset, Update, Ticks } kind;
  double value = 0;  // Update: the host's seconds; Ticks: how many changing updates
};

Step start_stop() { return {Step::StartStop}; }
Step reset() { return {Step::Reset}; }
Step update(double host_second) { return {Step::Update, host_second}; }
Step ticks(int n) { return {Step::Ticks, static_cast<double>(n)}; }

// A script of steps and the state it must end in, both as the module's counters and as the two
// angles drawn from them. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct TimerCase {
  const char* name;
  std::vector<Step> steps;
  int32_t running, seconds, minutes;
  double hand_deg, disk_deg;
};

class TimerStates : public ClockTimerState, public ::testing::WithParamInterface<TimerCase> {
 protected:
  // Each button has a region of its own, so the end of the first region and the start of the
  // second lie between rows 2 and 5.
  const MouseRect& start_stop_area() { return timer_gauge_()->mouse[2]; }
  const MouseRect& reset_area() { return timer_gauge_()->mouse[5]; }

  void frame(double host_second) {
    // The host's value must be set first, because the gauge reads it inside the callback on the
    // next line.
    host.set(TOKEN_CLOCK_SECOND, host_second);
    timer_gauge_()->callback(timer_gauge_(), SERVICE_PRE_UPDATE, 0);
    // Remembered so that later ticks go on from the last second shown, even after an explicit
    // update.
    host_second_ = host_second;
  }

  void run(const Step& step) {
    switch (step.kind) {
      case Step::StartStop:
        EXPECT_EQ(click(start_stop_area()), 0);
        break;
      case Step::Reset:
        EXPECT_EQ(click(reset_area()), 0);
        break;
      case Step::Update:
        frame(step.value);
        break;
      case Step::Ticks:  // the host's seconds move on by one each update
        // The second runs to 59 and then returns to 0, so each tick differs from the one before,
        // which is what the stopwatch counts. A number that just kept growing would never test the
        // step from 59 to 0.
        for (int i = 0; i < static_cast<int>(step.value); ++i)
          frame(host_second_ + 1.0 < 60.0 ? host_second_ + 1.0 : 0.0);
        break;
    }
  }

  double hand_deg() {
    auto* hand = chain_as<NeedleElement>(timer_gauge_(), 2);
    // No value is placed in the record first: this hand has no host variable and takes its angle
    // from the module's counted seconds.
    return hand->callback(hand);
  }
  double disk_deg() {
    auto* disk = chain_as<SpriteElement>(timer_gauge_(), 1);
    return disk->rotation_callback(disk);
  }

 private:
  // Starts at 0 like the module's last second, so the first tick shows 1 and counts as a change.
  double host_second_ = 0;
};

TEST_P(TimerStates, FollowTheStateTable) {
  const TimerCase& c = GetParam();
  // Only the state after the last step is checked, so a case that cares about a point midway needs
  // its own row.
  for (const Step& step : c.steps) run(step);
  EXPECT_EQ(timer_running, c.running);
  EXPECT_EQ(timer_seconds, c.seconds);
  EXPECT_EQ(timer_minutes, c.minutes);
  EXPECT_EQ(hand_deg(), c.hand_deg);
  EXPECT_EQ(disk_deg(), c.disk_deg);
  // Whatever the script did, the only host call allowed is a read of the stopwatch's own record.
  // Scripts without an update leave this list empty.
  for (const HostCall& call : host.calls) {
    EXPECT_EQ(call.op, HostOp::ReadVar) << "the timer only refreshes its record";
    EXPECT_EQ(call.var, &timer_second_var);
    EXPECT_EQ(call.token, 5u);
  }
}

// The count goes by changes of the host's second, not by their size: from 0 to 7 adds one. After
// 75 ticks the reading is 1 minute 15 seconds, so the hand is at 270 + 15 x 6 = 360 and the disk
// at 30. The disk stops at 300, so ten and fifteen minutes look the same, though the minutes still
// count on to 59.
INSTANTIATE_TEST_SUITE_P(
    Table, TimerStates,
    ::testing::Values(
        TimerCase{"at_load", {}, 0, 0, 0, 270, 0},
        TimerCase{"stopped_host_seconds_change", {ticks(30)}, 0, 0, 0, 270, 0},
        TimerCase{"start_only", {start_stop()}, 1, 0, 0, 270, 0},
        TimerCase{"first_second", {start_stop(), update(1)}, 1, 1, 0, 276, 0},
        TimerCase{"sixty_changes", {start_stop(), ticks(60)}, 1, 0, 1, 270, 30},
        TimerCase{"fifty_nine_changes", {start_stop(), ticks(59)}, 1, 59, 0, 624, 0},
        TimerCase{"ten_minutes", {start_stop(), ticks(600)}, 1, 0, 10, 270, 300},
        TimerCase{"fifteen_minutes", {start_stop(), ticks(900)}, 1, 0, 15, 270, 300},
        TimerCase{"wraps_at_sixty_minutes", {start_stop(), ticks(3600)}, 1, 0, 0, 270, 0},
        TimerCase{"one_past_the_wrap", {start_stop(), ticks(3601)}, 1, 1, 0, 276, 0},
        TimerCase{"jump_counts_one", {start_stop(), update(0), update(7)}, 1, 1, 0, 276, 0},
        TimerCase{"paused_host_counts_nothing", {start_stop(), update(5), update(5), update(5)}, 1, 1, 0, 276, 0},
        TimerCase{"not_a_number_counts_nothing", {start_stop(), update(kNaN)}, 1, 0, 0, 270, 0},
        // After a NaN the next value compares as unchanged too; the one after counts.
        TimerCase{"after_not_a_number", {start_stop(), update(kNaN), update(3), update(4)}, 1, 1, 0, 276, 0},
        TimerCase{"stop_holds_the_reading", {start_stop(), ticks(75), start_stop(), ticks(10)}, 0, 15, 1, 360, 30},
        TimerCase{"start_continues",
                  {start_stop(), ticks(75), start_stop(), ticks(10), start_stop(), ticks(5)},
                  1,
                  20,
                  1,
                  390,
                  30},
        // The seconds that passed while stopped are not counted at the start.
        TimerCase{"start_after_stopped_change", {update(10), start_stop(), update(10)}, 1, 0, 0, 270, 0},
        TimerCase{"double_click_before_update", {start_stop(), start_stop(), update(1), update(2)}, 0, 0, 0, 270, 0},
        TimerCase{"reset_while_running", {start_stop(), ticks(70), reset()}, 0, 0, 0, 270, 0},
        TimerCase{"reset_then_start", {start_stop(), ticks(70), reset(), start_stop(), ticks(2)}, 1, 2, 0, 282, 0},
        TimerCase{"reset_while_stopped", {start_stop(), ticks(70), start_stop(), reset()}, 0, 0, 0, 270, 0}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST_F(ClockTimerState, TimerKeepsItsLastSecondsRunningOrNot) {
  auto* timer = timer_gauge_();
  host.set(TOKEN_CLOCK_SECOND, 42);
  // The stopwatch is not running here, yet the update must still store the second. Otherwise the
  // first update after a start would compare with an old value and count a second that had not
  // passed.
  timer->callback(timer, SERVICE_PRE_UPDATE, 0);
  EXPECT_EQ(timer_last_second, 42.0);
  click(timer->mouse[5]);  // reset keeps it
  EXPECT_EQ(timer_last_second, 42.0);
}

TEST_F(ClockTimerState, TimerActsOnTheUpdateServiceOnly) {
  auto* timer = timer_gauge_();
  // Set directly instead of by a click, so that a service wrongly handled as an update would show
  // in the counters.
  timer_running = 1;
  host.set(TOKEN_CLOCK_SECOND, 9);
  for (uint32_t service : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 0xFFFFFFFFu}) timer->callback(timer, service, 0);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(timer_seconds, 0);
  // Still the load value: the other services neither read the host nor store a second.
  EXPECT_EQ(timer_last_second, 0.0);
  timer->callback(timer, SERVICE_PRE_UPDATE, 0);
  EXPECT_EQ(host.calls, (std::vector<HostCall>{{.op = HostOp::ReadVar, .token = 5, .var = &timer_second_var}}));
  // The host's 9 differs from the stored 0, which counts as one second, not nine.
  EXPECT_EQ(timer_seconds, 1);
}

TEST_F(ClockTimerState, TimerButtonsCallNothing) {
  auto* timer = timer_gauge_();
  EXPECT_EQ(click(timer->mouse[2]), 0);
  EXPECT_EQ(click(timer->mouse[5]), 0);
  // The clicks change module state only; the host is not read again until the next update.
  EXPECT_TRUE(host.calls.empty());
}

// The pure step, including counts that no click or update could produce.
TEST(TimerStep, CountsAndWrapsWithoutOverflow) {
  struct Case {
    TimerCount in;
    bool running;
    double last, now;
    TimerCount out;
  };
  // The carry applies even when stopped: 100 seconds and 3 minutes become 0 and 4, with the extra
  // 40 seconds dropped, and 100 minutes become 0. Negative counts are left to climb by one. At
  // INT32_MAX, adding one would overflow, so the carry must be decided without that sum. A NaN on
  // either side counts nothing.
  const Case cases[] = {
      {{0, 0}, true, 0, 1, {1, 0}},
      {{0, 0}, false, 0, 1, {0, 0}},
      {{0, 0}, true, 1, 1, {0, 0}},
      {{59, 0}, true, 0, 1, {0, 1}},
      {{59, 59}, true, 0, 1, {0, 0}},
      {{59, 59}, false, 0, 1, {59, 59}},
      {{5, 3}, true, kNaN, 1, {5, 3}},
      {{5, 3}, true, 1, kNaN, {5, 3}},
      {{5, 3}, true, kNaN, kNaN, {5, 3}},
      {{100, 3}, false, 0, 0, {0, 4}},
      {{0, 100}, false, 0, 0, {0, 0}},
      {{-5, -5}, true, 0, 1, {-4, -5}},
      {{INT32_MAX, 0}, true, 0, 1, {0, 1}},
      {{INT32_MAX, INT32_MAX}, true, 0, 1, {0, 0}},
      {{INT32_MIN, INT32_MIN}, true, 0, 1, {INT32_MIN + 1, INT32_MIN}},
  };
  for (const Case& c : cases) {
    const TimerCount out = timer_step(c.in, c.running, c.last, c.now);
    EXPECT_EQ(out.seconds, c.out.seconds) << c.in.seconds << ":" << c.in.minutes;
    EXPECT_EQ(out.minutes, c.out.minutes) << c.in.seconds << ":" << c.in.minutes;
  }
}

TEST(TimerHands, StepAndStop) {
  struct Case {
    int32_t count;
    double hand_deg, disk_deg;
  };
  // The hand is at 6 x (count + 45), so 0 gives 270 and 59 gives 624. The disk turns 30 per minute
  // and is held between 0 and 300, which is why 10 and 11 agree and -1 gives 0. The extreme rows
  // need the sum done in double, since 45 more than INT32_MAX does not fit an int32.
  const Case cases[] = {
      {0, 270, 0},
      {1, 276, 30},
      {10, 330, 300},
      {11, 336, 300},
      {59, 624, 300},
      {-1, 264, 0},
      {INT32_MAX, 6.0 * (2147483647.0 + 45), 300},
      {INT32_MIN, 6.0 * (-2147483648.0 + 45), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(timer_seconds_hand_deg(c.count), c.hand_deg) << c.count;
    EXPECT_EQ(timer_minute_disk_deg(c.count), c.disk_deg) << c.count;
  }
}

// --- Records

TEST(ClockRecords, MatchTheirTables) {
  GaugeHeader* gauge = clock_gauge_();
  ASSERT_NE(gauge, nullptr);
  EXPECT_NE(gauge->callback, default_gauge_callback);
  const FailureEntry* failures = gauge_root(gauge)->failures;
  expect_failures(failures, {{20, 1}});
  expect_header(gauge_root(gauge), {ELEMENT_STATIC_IMAGE, 260, {0, 0}, {0, 0}, 0x4001}, gauge, failures, true);
  struct Hand {
    uint32_t bitmap;
    Point32 offset;
    uint32_t token;
  };
  // In chain order hour, minute, second, with the token each hand reads. All three turn about the
  // same point on the face and differ in bitmap and offset.
  const Hand hands[] = {{265, {11, 11}, 3}, {270, {11, 11}, 4}, {275, {53, 7}, 5}};
  for (uint32_t depth = 1; depth <= 3; ++depth) {
    SCOPED_TRACE(depth);
    const Hand& h = hands[depth - 1];
    auto* needle = chain_as<NeedleElement>(gauge, depth);
    expect_header(&needle->header, {ELEMENT_NEEDLE, h.bitmap, {156, 149}, h.offset, 0x4003}, gauge, failures,
                  depth < 3);
    EXPECT_EQ(needle->var.token, h.token);
    EXPECT_EQ(needle->calibration, nullptr);
    EXPECT_EQ(needle->calibration_count, 0u);
    EXPECT_EQ(needle->max_deg_per_tick, 0u);
    EXPECT_NE(needle->callback, nullptr);
  }
  // The two halves, each 36 wide, name an event number and have no handler, so setting the clock
  // runs no code of this module, unlike the stopwatch buttons.
  expect_mouse_list(gauge->mouse, {
                                      region_row(0, 0, 0, 0, 40983),
                                      region_row(0, 228, 72, 72),
                                      {MR_AREA, 0, 0, 36, 72, 2, 0, 0x20000000, 65657, false},
                                      {MR_AREA, 36, 0, 36, 72, 1, 0, 0x20000000, 65658, false},
                                      end_region_row(),
                                      end_region_row(),
                                      end_list_row(),
                                  });
}

TEST(TimerRecords, MatchTheirTables) {
  GaugeHeader* gauge = timer_gauge_();
  ASSERT_NE(gauge, nullptr);
  EXPECT_NE(gauge->callback, default_gauge_callback);
  const FailureEntry* failures = gauge_root(gauge)->failures;
  expect_failures(failures, {});
  expect_header(gauge_root(gauge), {ELEMENT_STATIC_IMAGE, 340, {0, 0}, {0, 0}, 0x4001}, gauge, failures, true);

  auto* disk = chain_as<SpriteElement>(gauge, 1);
  expect_header(&disk->header, {ELEMENT_SPRITE, 345, {134, 192}, {157, 149}, 0x4003}, gauge, failures, true);
  // The disk only turns, so both its x and y sides are empty.
  EXPECT_EQ(disk->x_var.token, 0u);
  EXPECT_EQ(disk->x_scale, 0.0);
  EXPECT_EQ(disk->x_callback, nullptr);
  EXPECT_EQ(disk->y_var.token, 0u);
  EXPECT_EQ(disk->y_scale, 0.0);
  EXPECT_EQ(disk->y_callback, nullptr);
  // No variable feeds the rotation; the angle comes from the callback, which reads the module's
  // minutes.
  EXPECT_EQ(disk->rotation_var.token, 0u);
  EXPECT_EQ(disk->rotation_scale, -1.0);
  EXPECT_NE(disk->rotation_callback, nullptr);
  EXPECT_EQ(disk->texture_scale_x, 0.88f);
  EXPECT_EQ(disk->texture_scale_y, 0.88f);

  auto* hand = chain_as<NeedleElement>(gauge, 2);
  expect_header(&hand->header, {ELEMENT_NEEDLE, 350, {157, 149}, {12, 12}, 0x4003}, gauge, failures, false);
  EXPECT_EQ(hand->var.token, 0u);
  EXPECT_EQ(hand->calibration, nullptr);
  EXPECT_EQ(hand->calibration_count, 0u);
  EXPECT_EQ(hand->max_deg_per_tick, 0u);
  EXPECT_NE(hand->callback, nullptr);

  // Two separate regions with one area each, both 36 by 36 and with the same flags. The first is
  // the start and stop button, the second the reset.
  expect_mouse_list(gauge->mouse, {
                                      region_row(0, 0, 0, 0),
                                      region_row(236, 34, 36, 36),
                                      {MR_AREA, 0, 0, 36, 36, 5, 0, 0x20000000, 0, true},
                                      end_region_row(),
                                      region_row(139, 0, 36, 36),
                                      {MR_AREA, 0, 0, 36, 36, 5, 0, 0x20000000, 0, true},
                                      end_region_row(),
                                      end_region_row(),
                                      end_list_row(),
                                  });
  // Apart from their place the two rows look alike, so this check is what keeps one handler from
  // being attached to both buttons.
  EXPECT_NE(gauge->mouse[2].handler, gauge->mouse[5].handler);
}

}  // namespace
