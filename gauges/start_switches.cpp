// Engine start switches: the two magneto toggles (ON up, OFF down), which are
// constant data whose areas make the host send the switch events, and the
// starter button under its guard cover, which sends the start command while
// the cover is open. The cover opens only with the engine stopped and drops
// shut once it runs.
#include "gauges/start_switches.h"

#include "frame/frame.h"
#include "frame/platform.h"
#include "gauges/gauges.h"

constinit int32_t starter_cover_open = 0;
constinit int32_t host_window_found = 0;
constinit HostVar starter_engine_var = host_var(TOKEN_ENGINE_RUNNING);

// ---------------------------------------------------------------------------
// Magneto_Switch

namespace {

FailureEntry magneto_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_1),
    failure_end(),
};

extern IconElement magneto_2_switch;
extern IconElement magneto_1_switch;
ElementHeader* magneto_plate_children[] = {&magneto_2_switch.header, nullptr};
ElementHeader* magneto_2_children[] = {&magneto_1_switch.header, nullptr};

StaticImageElement magneto_plate = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 310,
               .position = {0, 0},
               .gauge = &magneto_switch_gauge,
               .children = magneto_plate_children,
               .failures = magneto_failures,
               .image_flags = IMG_FLAGS_ROOT},
};

// Image 0 lever down (OFF), image 1 lever up (ON): the variable picks it.
IconElement magneto_2_switch = {
    .header = {.kind = ELEMENT_ICON,
               .bitmap_id = 315,
               .position = {45, 0},
               .gauge = &magneto_switch_gauge,
               .children = magneto_2_children,
               .failures = magneto_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_MAGNETO_2),
    .mode = 0,
    .image_count = 2,
    .callback = nullptr,
};

IconElement magneto_1_switch = {
    .header = {.kind = ELEMENT_ICON,
               .bitmap_id = 315,
               .position = {0, 0},
               .gauge = &magneto_switch_gauge,
               .failures = magneto_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_MAGNETO_1),
    .mode = 0,
    .image_count = 2,
    .callback = nullptr,
};

ElementHeader* magneto_elements[] = {&magneto_plate.header, nullptr};

// The host sends each switch's event itself.
MouseRect magneto_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_NONE),
    mouse_region(0, 0, 90, 138, HELP_NONE),
    mouse_area(0, 0, 45, 138, CURSOR_HAND, MOUSE_LEFT_CLICK, EVENT_MAGNETO_1_TOGGLE),
    mouse_area(45, 0, 45, 138, CURSOR_HAND, MOUSE_LEFT_CLICK, EVENT_MAGNETO_2_TOGGLE),
    mouse_end_region(),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

constinit GaugeHeader magneto_switch_gauge =
    gauge_header("Magneto_Switch", magneto_elements, magneto_mouse, default_gauge_callback);

// ---------------------------------------------------------------------------
// Starter_Switch

namespace {

FailureEntry starter_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_1),
    failure_end(),
};

extern IconElement starter_cover;
ElementHeader* starter_button_children[] = {&starter_cover.header, nullptr};

StaticImageElement starter_button = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 365,
               .position = {0, 0},
               .gauge = &starter_switch_gauge,
               .children = starter_button_children,
               .failures = starter_failures,
               .image_flags = IMG_FLAGS_ROOT},
};

// Image 0 the cover closed, image 1 lifted.
double GAUGE_CALL starter_cover_callback(IconElement*) {
  starter_cover_open = cover_after_update(starter_cover_open, host_read_var(starter_engine_var));
  return starter_cover_open != 0 ? 1.0 : 0.0;
}

IconElement starter_cover = {
    .header = {.kind = ELEMENT_ICON,
               .bitmap_id = 370,
               .position = {0, 0},
               .gauge = &starter_switch_gauge,
               .failures = starter_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_NONE),
    .mode = 0,
    .image_count = 2,
    .callback = starter_cover_callback,
};

ElementHeader* starter_elements[] = {&starter_button.header, nullptr};

int32_t GAUGE_CALL starter_cover_click(MousePosition*, uint32_t) {
  starter_cover_open = cover_after_click(starter_cover_open, host_read_var(starter_engine_var));
  return 0;
}

// Repeated by the host while held. Only the cover guards the button: it does
// not look at the engine.
int32_t GAUGE_CALL starter_button_press(MousePosition*, uint32_t) {
  if (starter_cover_open == 0) return 0;
  const StartCommand command = start_command(host_window_found);
  host_send_event(command.event, command.value);
  return 0;
}

// The inner region is larger than the 75 x 91 face; the row y = 30 between
// the two areas belongs to neither.
MouseRect starter_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_NONE),
    mouse_region(0, 0, 90, 138, HELP_NONE),
    mouse_area(0, 0, 75, 30, CURSOR_UP, MOUSE_LEFT_CLICK, starter_cover_click),
    mouse_area(0, 31, 75, 60, CURSOR_HAND, MOUSE_LEFT_CLICK | MOUSE_REPEAT, starter_button_press),
    mouse_end_region(),
    mouse_end_region(),
    mouse_end_list(),
};

// Which start command the button sends depends on whether the simulator's
// main window exists; the lookup is repeated at every pre-initialise.
void GAUGE_CALL starter_callback(GaugeHeader*, uint32_t service, uint32_t) {
  if (service != SERVICE_PRE_INITIALIZE) return;
  host_window_found = host_window_exists(kMainWindowClass, kMainWindowTitle) ? 1 : 0;
}

}  // namespace

constinit GaugeHeader starter_switch_gauge =
    gauge_header("Starter_Switch", starter_elements, starter_mouse, starter_callback);
