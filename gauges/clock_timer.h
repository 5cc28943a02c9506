// Clock and stopwatch: the arithmetic behind their hands and minute disk and
// the stopwatch's count, shared by the callbacks, the tests, the painter and
// the previewer; and the module state the two gauges keep.
#pragma once

#include <cstdint>

#include "frame/gauge_math.h"
#include "frame/records.h"

// Depths below each root.
enum ClockDepth : uint32_t { CLOCK_DEPTH_HOUR_HAND = 1, CLOCK_DEPTH_MINUTE_HAND = 2, CLOCK_DEPTH_SECOND_HAND = 3 };
enum TimerDepth : uint32_t { TIMER_DEPTH_MINUTE_DISK = 1, TIMER_DEPTH_SECONDS_HAND = 2 };

// --- Module state: one copy per loaded module, never reset

// Bound at the clock's pre-install; the hour and minute hands refresh the
// next smaller unit before each read.
extern HostVar clock_hour_var;
extern HostVar clock_minute_var;
extern HostVar clock_second_var;

// Refreshed (never bound) before each count.
extern HostVar timer_second_var;
extern int32_t timer_running;  // 0 stopped, 1 running
extern int32_t timer_seconds;
extern int32_t timer_minutes;
extern double timer_last_second;  // host seconds at the previous update

// --- Clock hands: angles clockwise from pointing right, not reduced;
// straight up at 12:00:00.

inline constexpr double kOneSixtieth = 0.016666666666666666;

constexpr double clock_hour_deg(double hour, double minute) { return 270.0 + 30.0 * (hour + minute * kOneSixtieth); }

constexpr double clock_minute_deg(double minute, double second) {
  return 270.0 + 6.0 * (minute + second * kOneSixtieth);
}

constexpr double clock_second_deg(double second) { return 270.0 + 6.0 * second; }

// --- Stopwatch

inline constexpr int32_t kTimerMinuteDiskMax = 10;  // the disk's last numeral

// Seconds hand: one 6-degree step per counted second, straight up at 0.
// Worked in 64 bits so that no count overflows.
constexpr double timer_seconds_hand_deg(int32_t seconds) { return static_cast<double>(6 * (int64_t{seconds} + 45)); }

// Minute disk turn, 30 degrees per numeral; it stays on 10 from ten minutes
// on. The sprite's rotation scale of -1 makes the host turn it clockwise.
constexpr double timer_minute_disk_deg(int32_t minutes) {
  return 30.0 * clamp_reading(static_cast<double>(minutes), 0.0, kTimerMinuteDiskMax);
}

struct TimerCount {
  int32_t seconds;
  int32_t minutes;
};

// One update of the stopwatch: a running watch counts one second when the
// host's seconds differ from those of the previous update (by any amount;
// a value that is not a number counts as unchanged), and both counts wrap at
// 60. Worked in 64 bits so that no count overflows.
constexpr TimerCount timer_step(TimerCount count, bool running, double last_second, double host_second) {
  const bool changed = host_second < last_second || host_second > last_second;
  int64_t seconds = int64_t{count.seconds} + (running && changed ? 1 : 0);
  int64_t minutes = count.minutes;
  if (seconds > 59) {
    seconds = 0;
    minutes += 1;
  }
  if (minutes > 59) minutes = 0;
  return TimerCount{.seconds = static_cast<int32_t>(seconds), .minutes = static_cast<int32_t>(minutes)};
}
