// Clock (12-hour, hour, minute and second hands on the host's time of day; a
// knob whose halves make the host send its own clock events) and stopwatch
// (a seconds hand stepping 6 degrees per counted second and a minute disk up
// to 10 minutes, with start/stop and reset buttons). The stopwatch counts in
// the module, one second for each change of the host's clock seconds while
// it runs.
#include "gauges/clock_timer.h"

#include "frame/frame.h"
#include "gauges/gauges.h"

constinit HostVar clock_hour_var = host_var(TOKEN_CLOCK_HOUR);
constinit HostVar clock_minute_var = host_var(TOKEN_CLOCK_MINUTE);
constinit HostVar clock_second_var = host_var(TOKEN_CLOCK_SECOND);

constinit HostVar timer_second_var = host_var(TOKEN_CLOCK_SECOND);
constinit int32_t timer_running = 0;
constinit int32_t timer_seconds = 0;
constinit int32_t timer_minutes = 0;
constinit double timer_last_second = 0.0;

// ---------------------------------------------------------------------------
// Clock

namespace {

// Shared by all four elements.
FailureEntry clock_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_1),
    failure_end(),
};

extern NeedleElement clock_hour_hand;
extern NeedleElement clock_minute_hand;
extern NeedleElement clock_second_hand;
ElementHeader* clock_face_children[] = {&clock_hour_hand.header, nullptr};
ElementHeader* clock_hour_children[] = {&clock_minute_hand.header, nullptr};
ElementHeader* clock_minute_children[] = {&clock_second_hand.header, nullptr};

StaticImageElement clock_face = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 260,
               .position = {0, 0},
               .gauge = &clock_gauge,
               .children = clock_face_children,
               .failures = clock_failures,
               .image_flags = IMG_FLAGS_ROOT},
};

// The hands pivot at the dial centre and turn freely.
constexpr NeedleElement clock_hand(uint32_t bitmap, Point32 offset, Token token, ElementHeader** children,
                                   NeedleCallback callback) {
  return NeedleElement{
      .header = {.kind = ELEMENT_NEEDLE,
                 .bitmap_id = bitmap,
                 .position = {156, 149},
                 .offset = offset,
                 .gauge = &clock_gauge,
                 .children = children,
                 .failures = clock_failures,
                 .image_flags = IMG_FLAGS_CHILD},
      .var = host_var(token),
      .calibration = nullptr,
      .calibration_count = 0,
      .max_deg_per_tick = 0,
      .callback = callback,
  };
}

// The hour and minute hands move smoothly: each reads the next smaller unit.
double GAUGE_CALL clock_hour_callback(NeedleElement* hand) {
  const double hour = hand->var.value;
  return clock_hour_deg(hour, host_read_var(clock_minute_var));
}

constinit NeedleElement clock_hour_hand =
    clock_hand(265, {11, 11}, TOKEN_CLOCK_HOUR, clock_hour_children, clock_hour_callback);

double GAUGE_CALL clock_minute_callback(NeedleElement* hand) {
  const double minute = hand->var.value;
  return clock_minute_deg(minute, host_read_var(clock_second_var));
}

constinit NeedleElement clock_minute_hand =
    clock_hand(270, {11, 11}, TOKEN_CLOCK_MINUTE, clock_minute_children, clock_minute_callback);

double GAUGE_CALL clock_second_callback(NeedleElement* hand) { return clock_second_deg(hand->var.value); }

constinit NeedleElement clock_second_hand =
    clock_hand(275, {53, 7}, TOKEN_CLOCK_SECOND, nullptr, clock_second_callback);

ElementHeader* clock_elements[] = {&clock_face.header, nullptr};

// The knob's halves make the host send its own clock events; no gauge code.
MouseRect clock_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_CLOCK),
    mouse_region(0, 228, 72, 72),
    mouse_area(0, 0, 36, 72, CURSOR_DOWN, MOUSE_LEFT_CLICK, EVENT_CLOCK_BACK),
    mouse_area(36, 0, 36, 72, CURSOR_UP, MOUSE_LEFT_CLICK, EVENT_CLOCK_FORWARD),
    mouse_end_region(),
    mouse_end_region(),
    mouse_end_list(),
};

void GAUGE_CALL clock_callback(GaugeHeader*, uint32_t service, uint32_t) {
  if (service != SERVICE_PRE_INSTALL) return;
  host_init_var(clock_hour_var);
  host_init_var(clock_minute_var);
  host_init_var(clock_second_var);
}

}  // namespace

constinit GaugeHeader clock_gauge = gauge_header("Clock", clock_elements, clock_mouse, clock_callback);

// ---------------------------------------------------------------------------
// Timer

namespace {

// Named by every element; holds only the end entry.
FailureEntry timer_failures[] = {failure_end()};

extern SpriteElement timer_minute_disk;
extern NeedleElement timer_seconds_hand;
ElementHeader* timer_dial_children[] = {&timer_minute_disk.header, nullptr};
ElementHeader* timer_minute_disk_children[] = {&timer_seconds_hand.header, nullptr};

StaticImageElement timer_dial = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 340,
               .position = {0, 0},
               .gauge = &timer_gauge,
               .children = timer_dial_children,
               .failures = timer_failures,
               .image_flags = IMG_FLAGS_ROOT},
};

double GAUGE_CALL timer_minute_disk_callback(SpriteElement*) { return timer_minute_disk_deg(timer_minutes); }

// The disk (numerals 0 to 10, 30 degrees apart) turns about the dial centre
// behind a window (346) straight below it.
SpriteElement timer_minute_disk = {
    .header = {.kind = ELEMENT_SPRITE,
               .bitmap_id = 345,
               .position = {134, 192},
               .offset = {157, 149},
               .gauge = &timer_gauge,
               .children = timer_minute_disk_children,
               .failures = timer_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .x_var = host_var(TOKEN_NONE),
    .x_scale = 0.0,
    .y_var = host_var(TOKEN_NONE),
    .y_scale = 0.0,
    .rotation_var = host_var(TOKEN_NONE),
    .rotation_scale = -1.0,
    .texture_scale_x = 0.88f,
    .texture_scale_y = 0.88f,
    .x_callback = nullptr,
    .y_callback = nullptr,
    .rotation_callback = timer_minute_disk_callback,
};

double GAUGE_CALL timer_seconds_hand_callback(NeedleElement*) { return timer_seconds_hand_deg(timer_seconds); }

NeedleElement timer_seconds_hand = {
    .header = {.kind = ELEMENT_NEEDLE,
               .bitmap_id = 350,
               .position = {157, 149},
               .offset = {12, 12},
               .gauge = &timer_gauge,
               .failures = timer_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_NONE),
    .calibration = nullptr,
    .calibration_count = 0,
    .max_deg_per_tick = 0,
    .callback = timer_seconds_hand_callback,
};

ElementHeader* timer_elements[] = {&timer_dial.header, nullptr};

int32_t GAUGE_CALL timer_start_stop(MousePosition*, uint32_t) {
  timer_running = timer_running == 0 ? 1 : 0;
  return 0;
}

int32_t GAUGE_CALL timer_reset(MousePosition*, uint32_t) {
  timer_running = 0;
  timer_seconds = 0;
  timer_minutes = 0;
  return 0;
}

MouseRect timer_mouse[] = {
    mouse_region(0, 0, 0, 0),
    mouse_region(236, 34, 36, 36),
    mouse_area(0, 0, 36, 36, CURSOR_HAND, MOUSE_LEFT_CLICK, timer_start_stop),
    mouse_end_region(),
    mouse_region(139, 0, 36, 36),
    mouse_area(0, 0, 36, 36, CURSOR_HAND, MOUSE_LEFT_CLICK, timer_reset),
    mouse_end_region(),
    mouse_end_region(),
    mouse_end_list(),
};

// The last host seconds follow the host on every update, running or not, so
// a start never counts the seconds that passed while the watch was stopped.
void GAUGE_CALL timer_callback(GaugeHeader*, uint32_t service, uint32_t) {
  if (service != SERVICE_PRE_UPDATE) return;
  const double host_second = host_read_var(timer_second_var);
  const TimerCount count = timer_step({.seconds = timer_seconds, .minutes = timer_minutes}, timer_running != 0,
                                      timer_last_second, host_second);
  timer_seconds = count.seconds;
  timer_minutes = count.minutes;
  timer_last_second = host_second;
}

}  // namespace

constinit GaugeHeader timer_gauge = gauge_header("Timer", timer_elements, timer_mouse, timer_callback);
