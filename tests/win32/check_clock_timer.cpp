// Clock and stopwatch in the shipped module: records at their offsets, the
// clock's bindings and hands, and the stopwatch driven through its buttons
// and updates. The stopwatch state lives on in the loaded module, so its
// checks start with a reset and end stopped at 0:00.
#include <limits>

#include "tests/win32/record_checks.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

uint8_t* clock_header() { return gauge_by_name(g_valdane, "Clock"); }
uint8_t* timer_header() { return gauge_by_name(g_valdane, "Timer"); }

// The stopwatch as the host sees it after an update.
struct Stopwatch {
  // The last value given to frame, from which ticks works out the next second.
  double host_second = 0;
  int bad_updates = 0;  // updates that did anything but refresh the token-5 record once

  // Plays one host update: it sets token 5, clears the call log so that only this update is
  // counted, and sends service 6. Departures are added to bad_updates rather than checked here,
  // and one check at the end of the group covers the thousands of updates.
  void frame(double second) {
    g_token_values[5] = second;
    host_second = second;
    g_calls.clear();
    call_gauge(timer_header(), 6);
    if (!(g_calls.size() == 1 && g_calls[0].entry == kReadVar && g_calls[0].a == 5)) ++bad_updates;
  }
  // Updates at which the host's seconds move on by one.
  void ticks(int n) {
    // Seconds wrap from 59 to 0 as a clock's do, so each step is a change of value, the wrap
    // included.
    for (int i = 0; i < n; ++i) frame(host_second + 1 < 60 ? host_second + 1 : 0);
  }
  // 2 and 5 are positions in the Timer's mouse list, counting every row from 0: two region rows
  // come before the first click area, then an end row and another region row before the second. A
  // change to that list moves these numbers.
  void start_stop() { check_eq(click_area(mouse_entry(timer_header(), 2)), 0, "start/stop returns 0"); }
  void reset() { check_eq(click_area(mouse_entry(timer_header(), 5)), 0, "reset returns 0"); }

  // Hand and disk take their values from the stopwatch's own state, so these calls pass no input
  // value, unlike the clock's hands.
  double hand() { return call_element(chain_element(timer_header(), 2), off::kNeedleCallback); }
  double disk() { return call_element(chain_element(timer_header(), 1), off::kSpriteRotCallback); }

  // Tolerance 0 works because the expected angles are whole degrees. Reading them sends no update,
  // so expect can be called repeatedly without advancing the watch.
  void expect(double hand_deg, double disk_deg, const std::string& what) {
    check_near(hand(), hand_deg, 0, what + ": seconds hand");
    check_near(disk(), disk_deg, 0, what + ": minute disk");
  }
};

}  // namespace

CHECK_GROUP(clock_timer_records) {
  uint8_t* clock = clock_header();
  if (clock) {
    check(u32(clock, off::kHeaderCallback) != default_gauge_callback_address(), "Clock has its own gauge callback");
    uint8_t* face = root_of(clock);
    const uint8_t* failures = ptr(face, off::kFailures);
    check_failures(failures, {{20, 1}}, "Clock");
    check_element(face, {0, 260, 0, 0, 0, 0, 0x4001}, clock, failures, true, "Clock face");
    struct Hand {
      uint32_t bitmap;
      int32_t ox, oy;
      uint32_t token;
    };
    // Depth 1 to 3 are the hour, minute and second hands, bound to tokens 3, 4 and 5.
    const Hand hands[] = {{265, 11, 11, 3}, {270, 11, 11, 4}, {275, 53, 7, 5}};
    for (uint32_t depth = 1; depth <= 3; ++depth) {
      const Hand& h = hands[depth - 1];
      uint8_t* needle = chain_element(clock, depth);
      const std::string what = "Clock hand " + std::to_string(depth);
      check_element(needle, {1, h.bitmap, 156, 149, h.ox, h.oy, 0x4003}, clock, failures, depth < 3, what);
      check_eq(u32(needle, off::kNeedleVar), h.token, what + " token");
      check_eq(u32(needle, off::kNeedleCalibration), 0, what + " no calibration");
      check_eq(u32(needle, off::kNeedleMaxDeg), 0, what + " max degrees per tick");
      check(u32(needle, off::kNeedleCallback) != 0, what + " callback");
    }
    // The 72 by 72 region is split into two click areas of 36 by 72, at x 0 and x 36 within it.
    // The first end row closes that inner region and the second the outer one.
    check_mouse_list(clock,
                     {
                         region_row(0, 0, 0, 0, 40983),
                         region_row(0, 228, 72, 72),
                         {2, 0, 0, 36, 72, 2, 0, 0x20000000, 65657, false},
                         {2, 36, 0, 36, 72, 1, 0, 0x20000000, 65658, false},
                         end_region_row(),
                         end_region_row(),
                         end_list_row(),
                     },
                     "Clock");
  }

  uint8_t* timer = timer_header();
  if (timer) {
    check(u32(timer, off::kHeaderCallback) != default_gauge_callback_address(), "Timer has its own gauge callback");
    uint8_t* dial = root_of(timer);
    const uint8_t* failures = ptr(dial, off::kFailures);
    // The list is expected to be empty, yet its address is still compared with that of the disk
    // and the hand below.
    check_failures(failures, {}, "Timer");
    check_element(dial, {0, 340, 0, 0, 0, 0, 0x4001}, timer, failures, true, "Timer dial");
    uint8_t* disk = chain_element(timer, 1);
    check_element(disk, {6, 345, 134, 192, 157, 149, 0x4003}, timer, failures, true, "Timer minute disk");
    check_eq(u32(disk, off::kSpriteXVar), 0, "disk x token");
    check_near(f64(disk, off::kSpriteXScale), 0, 0, "disk x scale");
    check_eq(u32(disk, off::kSpriteXCallback), 0, "disk no x callback");
    check_eq(u32(disk, off::kSpriteYVar), 0, "disk y token");
    check_near(f64(disk, off::kSpriteYScale), 0, 0, "disk y scale");
    check_eq(u32(disk, off::kSpriteYCallback), 0, "disk no y callback");
    check_eq(u32(disk, off::kSpriteRotVar), 0, "disk rotation token");
    check_near(f64(disk, off::kSpriteRotScale), -1, 0, "disk rotation scale");
    check(u32(disk, off::kSpriteRotCallback) != 0, "disk rotation callback");
    // The literal needs its f suffix: the field is a float, and the double 0.88 differs from
    // 0.88f, which tolerance 0 would report.
    check_near(f32(disk, off::kSpriteTextureX), 0.88f, 0, "disk texture scale x");
    check_near(f32(disk, off::kSpriteTextureY), 0.88f, 0, "disk texture scale y");
    uint8_t* hand = chain_element(timer, 2);
    check_element(hand, {1, 350, 157, 149, 12, 12, 0x4003}, timer, failures, false, "Timer seconds hand");
    check_eq(u32(hand, off::kNeedleVar), 0, "seconds hand token");
    check_eq(u32(hand, off::kNeedleCalibration), 0, "seconds hand no calibration");
    check_eq(u32(hand, off::kNeedleMaxDeg), 0, "seconds hand max degrees per tick");
    check(u32(hand, off::kNeedleCallback) != 0, "seconds hand callback");
    // Unlike the Clock's areas, both areas here have 0 in place of an id and true in the last
    // field. They are the two buttons the stopwatch checks press.
    check_mouse_list(timer,
                     {
                         region_row(0, 0, 0, 0),
                         region_row(236, 34, 36, 36),
                         {2, 0, 0, 36, 36, 5, 0, 0x20000000, 0, true},
                         end_region_row(),
                         region_row(139, 0, 36, 36),
                         {2, 0, 0, 36, 36, 5, 0, 0x20000000, 0, true},
                         end_region_row(),
                         end_region_row(),
                         end_list_row(),
                     },
                     "Timer");
  }
}

CHECK_GROUP(clock_callbacks) {
  uint8_t* clock = clock_header();
  if (!clock) return;

  // Pre-install binds the three module-level records, tokens 3, 4, 5 in order.
  for (uint32_t service : {0u, 1u, 3u, 4u, 5u, 6u, 7u, 8u}) call_gauge(clock, service);
  // Runs before service 2 is sent, so a record bound by one of the other codes would show up here.
  check(g_calls.empty(), "Clock callback does nothing but at pre-install");
  call_gauge(clock, 2);
  const std::vector<Call> binds = calls_of(kInitVar);
  // The two sizes together say that there were three calls and that all of them were init_var,
  // with nothing else mixed in.
  check(g_calls.size() == 3 && binds.size() == 3, "Clock pre-install makes exactly three init_var calls");
  // The checks below index binds up to 2, so a different count has to end the group here.
  if (binds.size() != 3) return;
  for (int i = 0; i < 3; ++i) check_eq(binds[i].a, 3 + i, "Clock binds token " + std::to_string(3 + i) + " in order");
  // The records must differ in address, since the hand checks below tell the minute record from
  // the second record by element alone.
  check(binds[0].element != binds[1].element && binds[1].element != binds[2].element &&
            binds[0].element != binds[2].element,
        "Clock binds three distinct records");

  struct Case {
    double hour, minute, second, hour_deg, minute_deg, second_deg;
  };
  // The hour hand is 270 + 30 x hour + minute / 2 and ignores seconds: 3:30:30 gives 270 + 90 + 15
  // = 375. The minute hand is 270 + 6 x minute + second / 10, here 270 + 180 + 3 = 453. The second
  // hand is 270 + 6 x second. Nothing is reduced to a single turn, so 23:59 puts the hour hand at
  // 989.5.
  const Case cases[] = {{12, 0, 0, 630, 270, 270},
                        {3, 30, 30, 375, 453, 450},
                        {13, 0, 0, 660, 270, 270},
                        {23, 59, 59, 989.5, 629.9, 624}};
  for (const Case& c : cases) {
    const std::string at =
        " at " + std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" + std::to_string(c.second);
    // The hour and minute hands each fetch the next smaller unit through a bound record, so these
    // values must be in place before the callbacks run.
    g_token_values[4] = c.minute;
    g_token_values[5] = c.second;
    // Cleared before each hand, so the single refresh counted afterwards belongs to that hand.
    g_calls.clear();
    check_near(call_with(chain_element(clock, 1), off::kNeedleVar, off::kNeedleCallback, c.hour), c.hour_deg, 1e-9,
               "hour hand" + at);
    check(g_calls.size() == 1 && g_calls[0].entry == kReadVar && g_calls[0].element == binds[1].element,
          "hour hand refreshes the bound minute record" + at);
    g_calls.clear();
    check_near(call_with(chain_element(clock, 2), off::kNeedleVar, off::kNeedleCallback, c.minute), c.minute_deg, 1e-9,
               "minute hand" + at);
    check(g_calls.size() == 1 && g_calls[0].entry == kReadVar && g_calls[0].element == binds[2].element,
          "minute hand refreshes the bound second record" + at);
    g_calls.clear();
    check_near(call_with(chain_element(clock, 3), off::kNeedleVar, off::kNeedleCallback, c.second), c.second_deg, 1e-9,
               "second hand" + at);
    check(g_calls.empty(), "second hand calls nothing" + at);
  }
  // Puts the shared token values back to 0, as they outlive this group.
  g_token_values[4] = 0;
  g_token_values[5] = 0;
}

CHECK_GROUP(timer_counting) {
  if (!timer_header()) return;
  Stopwatch w;
  w.reset();
  // An update at 0 after the reset gives the watch a known last second; the later steps count
  // changes from there.
  w.frame(0);
  w.expect(270, 0, "after reset");
  w.ticks(30);
  w.expect(270, 0, "stopped while the host's seconds change");

  w.start_stop();
  // Host seconds are still 30 from the ticks above, so starting alone must not count anything.
  w.frame(w.host_second);
  w.expect(270, 0, "started, host seconds unchanged");
  w.frame(31);
  w.expect(276, 0, "first counted second");
  // The watch counts changes of the seconds value, not their difference: 31 to 40 adds one second,
  // 6 degrees, and not nine.
  w.frame(40);
  w.expect(282, 0, "a jump of several seconds counts one");
  w.frame(40);
  w.frame(40);
  w.expect(282, 0, "a paused host counts nothing");
  w.frame(kNaN);
  w.expect(282, 0, "not a number counts nothing");
  // After not a number there is no valid earlier second to compare with, so 41 only sets a new
  // starting point and 42 is the next one counted.
  w.frame(41);
  w.expect(282, 0, "the value after not a number counts nothing");
  w.frame(42);
  w.expect(288, 0, "then counting resumes");

  // Two presses cancel out, and no update runs between them.
  w.start_stop();
  w.start_stop();
  w.frame(43);
  w.expect(294, 0, "start/stop twice before an update leaves it running");
  w.start_stop();
  w.ticks(5);
  w.expect(294, 0, "stopped holds the reading");
  // The watch keeps following the host's seconds while stopped: the five ticks brought them to 48,
  // so the tick to 49 after the restart counts exactly one.
  w.start_stop();
  w.ticks(1);
  w.expect(300, 0, "start continues from the held reading");

  w.reset();
  w.expect(270, 0, "reset while running zeroes");
  w.ticks(3);
  w.expect(270, 0, "reset stops the watch");

  w.start_stop();
  // Sixty counts bring the hand back to 270, reduced to one turn unlike the clock's hands. The
  // disk moves 30 degrees per full minute and not in between, as the earlier checks at a few
  // seconds expect exactly 0.
  w.ticks(60);
  w.expect(270, 30, "60 changes: 1:00");
  w.ticks(540);
  w.expect(270, 300, "600 changes: 10:00");
  // The disk is capped at 10 minutes, 300 degrees, while counting goes on underneath; only the
  // wrap at 3600 brings it back to 0.
  w.ticks(300);
  w.expect(270, 300, "900 changes: 15:00, disk stays on 10");
  w.ticks(2700);
  w.expect(270, 0, "3600 changes: back to 0:00");
  w.ticks(1);
  w.expect(276, 0, "counting on past the wrap");

  check_eq(w.bad_updates, 0, "every timer update refreshes its token-5 record once and calls nothing else");
  // The last update left its refresh in the log, which would make the check below fail.
  g_calls.clear();
  for (uint32_t service : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u}) call_gauge(timer_header(), service);
  check(g_calls.empty(), "Timer callback does nothing but at update");
  check(calls_of(kInitVar).empty(), "Timer binds nothing");

  // Leave the watch stopped at 0:00 with the host's seconds at 0.
  w.reset();
  w.frame(0);
  g_token_values[5] = 0;
  w.expect(270, 0, "left stopped at 0:00");
}
