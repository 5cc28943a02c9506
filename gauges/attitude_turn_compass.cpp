// Artificial horizon (a horizon bar that rises and falls with pitch and turns
// with bank behind the bezel, and a bank pointer), turn and slip (side-slip
// reading -20 to 20, rate of turn -4 to 4, each through a calibration table)
// and the sliding heading card (degrees). No state, no mouse areas: each
// mouse list is a single help region, each header names the default gauge
// callback.
#include "gauges/attitude_turn_compass.h"

#include "frame/frame.h"
#include "gauges/gauges.h"

// ---------------------------------------------------------------------------
// Attitude

namespace {

FailureEntry attitude_failures[] = {
    failure(FAILURE_ATTITUDE, FAILURE_ACTION_0),
    failure_end(),
};

extern SpriteElement attitude_horizon;
extern NeedleElement attitude_bank_pointer;
ElementHeader* attitude_bezel_children[] = {&attitude_horizon.header, nullptr};
ElementHeader* attitude_horizon_children[] = {&attitude_bank_pointer.header, nullptr};

StaticImageElement attitude_bezel = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 220,
               .position = {0, 0},
               .gauge = &attitude_gauge,
               .children = attitude_bezel_children,
               .failures = attitude_failures,
               .image_flags = IMG_FLAGS_ROOT},
};

double GAUGE_CALL attitude_pitch_callback(SpriteElement* horizon) { return attitude_pitch_deg(horizon->y_var.value); }

// The bar turns by -1 x bank: the host turns a sprite counter-clockwise for
// a positive product, so the bar turns clockwise with the bank pointer.
SpriteElement attitude_horizon = {
    .header = {.kind = ELEMENT_SPRITE,
               .bitmap_id = 225,
               .position = {0, 0},
               .offset = {128, 128},
               .gauge = &attitude_gauge,
               .children = attitude_horizon_children,
               .failures = attitude_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .x_var = host_var(TOKEN_NONE),
    .x_scale = 0.0,
    .y_var = host_var(TOKEN_PITCH),
    .y_scale = 1.17,
    .rotation_var = host_var(TOKEN_BANK),
    .rotation_scale = -1.0,
    .texture_scale_x = 0.5f,
    .texture_scale_y = 0.25f,
    .x_callback = nullptr,
    .y_callback = attitude_pitch_callback,
    .rotation_callback = nullptr,
};

double GAUGE_CALL attitude_bank_pointer_callback(NeedleElement* pointer) {
  return attitude_bank_pointer_deg(pointer->var.value);
}

NeedleElement attitude_bank_pointer = {
    .header = {.kind = ELEMENT_NEEDLE,
               .bitmap_id = 230,
               .position = {128, 128},
               .offset = {7, 7},
               .gauge = &attitude_gauge,
               .failures = attitude_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_BANK),
    .calibration = nullptr,
    .calibration_count = 0,
    .max_deg_per_tick = 0,
    .callback = attitude_bank_pointer_callback,
};

ElementHeader* attitude_elements[] = {&attitude_bezel.header, nullptr};

MouseRect attitude_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_ATTITUDE),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

constinit GaugeHeader attitude_gauge =
    gauge_header("Attitude", attitude_elements, attitude_mouse, default_gauge_callback);

// ---------------------------------------------------------------------------
// Turn

namespace {

// Shared by both needles; the face has none.
FailureEntry turn_failures[] = {
    failure(FAILURE_TURN_COORDINATOR, FAILURE_ACTION_1),
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_2),
    failure_end(),
};

// Side-slip marks along the arc above the pivot, left to right.
NonlinearityPoint side_slip_calibration[] = {
    calibration_point(88, 59, -20.0), calibration_point(105, 52, -10.0), calibration_point(141, 44, 0.0),
    calibration_point(177, 52, 10.0), calibration_point(194, 59, 20.0),
};

// Turn marks below the pivot, stored right to left (values falling).
NonlinearityPoint turn_calibration[] = {
    calibration_point(214, 217, 4.0),
    calibration_point(141, 245, 0.0),
    calibration_point(68, 217, -4.0),
};

extern NeedleElement turn_side_slip_needle;
extern NeedleElement turn_rate_needle;
ElementHeader* turn_face_children[] = {&turn_side_slip_needle.header, nullptr};
ElementHeader* turn_side_slip_children[] = {&turn_rate_needle.header, nullptr};

StaticImageElement turn_face = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 135,
               .position = {0, 0},
               .gauge = &turn_gauge,
               .children = turn_face_children,
               .failures = nullptr,
               .image_flags = IMG_FLAGS_ROOT},
};

double GAUGE_CALL turn_side_slip_callback(NeedleElement* needle) { return side_slip_reading(needle->var.value); }

NeedleElement turn_side_slip_needle = {
    .header = {.kind = ELEMENT_NEEDLE,
               .bitmap_id = 140,
               .position = {141, 141},
               .offset = {5, 9},
               .gauge = &turn_gauge,
               .children = turn_side_slip_children,
               .failures = turn_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_SIDE_SLIP),
    .calibration = side_slip_calibration,
    .calibration_count = count_of(side_slip_calibration),
    .max_deg_per_tick = 0,
    .callback = turn_side_slip_callback,
};

double GAUGE_CALL turn_rate_callback(NeedleElement* needle) { return turn_reading(needle->var.value); }

NeedleElement turn_rate_needle = {
    .header = {.kind = ELEMENT_NEEDLE,
               .bitmap_id = 145,
               .position = {141, 141},
               .offset = {5, 9},
               .gauge = &turn_gauge,
               .failures = turn_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_TURN_RATE),
    .calibration = turn_calibration,
    .calibration_count = count_of(turn_calibration),
    .max_deg_per_tick = 0,
    .callback = turn_rate_callback,
};

ElementHeader* turn_elements[] = {&turn_face.header, nullptr};

MouseRect turn_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_TURN),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

constinit GaugeHeader turn_gauge = gauge_header("Turn", turn_elements, turn_mouse, default_gauge_callback);

// ---------------------------------------------------------------------------
// Compass

namespace {

// Shared by the case and the card.
FailureEntry compass_failures[] = {
    failure(FAILURE_COMPASS, FAILURE_ACTION_2),
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_1),
    failure_end(),
};

extern MovingImageElement compass_card;
ElementHeader* compass_case_children[] = {&compass_card.header, nullptr};

// The one root of the module drawn without the main set's option bit.
StaticImageElement compass_case = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 235,
               .position = {0, 0},
               .gauge = &compass_gauge,
               .children = compass_case_children,
               .failures = compass_failures,
               .image_flags = IMG_BASE},
};

double GAUGE_CALL compass_card_callback(MovingImageElement* card) { return compass_card_pos(card->x_var.value); }

// The card (bitmap 240, marked N 33 30 ... 3 N) slides in x behind its
// window (241): the host spreads 0 to 360 over 648 px.
MovingImageElement compass_card = {
    .header = {.kind = ELEMENT_MOVING_IMAGE,
               .bitmap_id = 240,
               .position = {19, 17},
               .gauge = &compass_gauge,
               .failures = compass_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .x_var = host_var(TOKEN_HEADING),
    .x_min = 0.0,
    .x_max = kHeadingCardRangeDeg,
    .y_var = host_var(TOKEN_NONE),
    .y_min = 0.0,
    .y_max = 0.0,
    .x_callback = compass_card_callback,
    .y_callback = nullptr,
};

ElementHeader* compass_elements[] = {&compass_case.header, nullptr};

MouseRect compass_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_COMPASS),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

constinit GaugeHeader compass_gauge = gauge_header("Compass", compass_elements, compass_mouse, default_gauge_callback);
