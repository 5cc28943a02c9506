// Airspeed (knots, one and three-quarter turns over 0 to 500), accelerometer
// (g, -5 to 10) and vertical speed (-4000 to 4000 on the dial). Single-needle
// gauges without state; their callbacks read only the needle's own variable.
#include "gauges/flight_basic.h"

#include "frame/frame.h"
#include "gauges/gauges.h"

// ---------------------------------------------------------------------------
// Airspeed

namespace {

// The entries end at failure_end(), so new ones go above it. Only the needle points at this list;
// the face carries nullptr.
FailureEntry airspeed_failures[] = {
    failure(FAILURE_AIRSPEED, FAILURE_ACTION_1),
    failure(FAILURE_PITOT_STATIC, FAILURE_ACTION_1),
    failure_end(),
};

// The face's child list takes the needle's address before the needle is defined. With extern this
// line is a declaration only; without it, the full definition further down would be a second one.
// The unnamed namespace still keeps the name private to this translation unit.
extern NeedleElement airspeed_needle;
ElementHeader* airspeed_face_children[] = {&airspeed_needle.header, nullptr};

StaticImageElement airspeed_face = {
    .header = {.kind = ELEMENT_STATIC_IMAGE, .bitmap_id = 125, .position = {0, 0}, .gauge = &airspeed_gauge,
               .children = airspeed_face_children, .failures = nullptr, .image_flags = IMG_FLAGS_ROOT},
};

// The needle has no calibration table, so the value returned here is already its angle. At 120
// knots the piece above 100 applies and gives 150 + 1.5 * 20 = 180 degrees, pointing left.
// Readings above 500 hold at 725 degrees; negative ones and NaN hold at 95.
double GAUGE_CALL airspeed_needle_callback(NeedleElement* needle) { return airspeed_needle_deg(needle->var.value); }

NeedleElement airspeed_needle = {
    .header = {.kind = ELEMENT_NEEDLE, .bitmap_id = 130, .position = {139, 139}, .offset = {56, 8},
               .gauge = &airspeed_gauge, .failures = airspeed_failures, .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_AIRSPEED),
    .calibration = nullptr,
    .calibration_count = 0,
    .max_deg_per_tick = 0,
    .callback = airspeed_needle_callback,
};

ElementHeader* airspeed_elements[] = {&airspeed_face.header, nullptr};

MouseRect airspeed_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_AIRSPEED),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

// Stays outside the unnamed namespace because the elements above already refer to it through a
// header's declaration. constinit rejects the build unless the initializer is a constant, so the
// pointers are in place before any code runs.
constinit GaugeHeader airspeed_gauge =
    gauge_header("Airspeed", airspeed_elements, airspeed_mouse, default_gauge_callback);

// ---------------------------------------------------------------------------
// Accelerometer

namespace {

// Holds nothing but the terminator, so neither the face nor the needle, which both point here, has
// a failure to react to.
FailureEntry accelerometer_failures[] = {failure_end()};

// The points run clockwise around the pivot at (138, 138), each about 126 px from it. Neighbours
// lie about 112.5 degrees apart, which makes an even 22.5 degrees per g: 1 g falls that far past
// the 0 mark, with the needle pointing straight left.
NonlinearityPoint accelerometer_calibration[] = {
    calibration_point(227, 227, -5.0),
    calibration_point(22, 186, 0.0),
    calibration_point(138, 12, 5.0),
    calibration_point(254, 186, 10.0),
};

extern NeedleElement accelerometer_needle;
ElementHeader* accelerometer_face_children[] = {&accelerometer_needle.header, nullptr};

StaticImageElement accelerometer_face = {
    .header = {.kind = ELEMENT_STATIC_IMAGE, .bitmap_id = 330, .position = {0, 0}, .gauge = &accelerometer_gauge,
               .children = accelerometer_face_children, .failures = accelerometer_failures,
               .image_flags = IMG_FLAGS_ROOT},
};

// Returns g, not degrees; the calibration table places the value on the dial. The limits in
// accelerometer_g equal the table's end values, so change both together.
double GAUGE_CALL accelerometer_needle_callback(NeedleElement* needle) { return accelerometer_g(needle->var.value); }

// At 6 degrees per tick, a jump of 5 g, about 112.5 degrees, takes 19 ticks to show.
NeedleElement accelerometer_needle = {
    .header = {.kind = ELEMENT_NEEDLE, .bitmap_id = 335, .position = {138, 138}, .offset = {56, 10},
               .gauge = &accelerometer_gauge, .failures = accelerometer_failures, .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_G_FORCE),
    .calibration = accelerometer_calibration,
    .calibration_count = count_of(accelerometer_calibration),
    .max_deg_per_tick = 6,
    .callback = accelerometer_needle_callback,
};

ElementHeader* accelerometer_elements[] = {&accelerometer_face.header, nullptr};

MouseRect accelerometer_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_NONE),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

constinit GaugeHeader accelerometer_gauge =
    gauge_header("Accelerometer", accelerometer_elements, accelerometer_mouse, default_gauge_callback);

// ---------------------------------------------------------------------------
// Vertical speed

namespace {

// Shared by the face and the needle. FAILURE_PITOT_STATIC is also in the airspeed list, so that
// one failure concerns both dials.
FailureEntry vsi_failures[] = {
    failure(FAILURE_VERTICAL_SPEED, FAILURE_ACTION_1),
    failure(FAILURE_PITOT_STATIC, FAILURE_ACTION_1),
    failure_end(),
};

// Points on the scale, each about 129 px from the pivot on its mark; climb
// above the zero at the left, descent mirrored below it.
NonlinearityPoint vsi_calibration[] = {
    calibration_point(253, 199, -4000.0), calibration_point(222, 238, -3000.0),
    calibration_point(170, 263, -2000.0), calibration_point(82, 254, -1000.0),
    calibration_point(36, 216, -500.0),   calibration_point(10, 139, 0.0),
    calibration_point(36, 62, 500.0),     calibration_point(82, 24, 1000.0),
    calibration_point(170, 14, 2000.0),   calibration_point(222, 40, 3000.0),
    calibration_point(253, 79, 4000.0),
};

extern NeedleElement vsi_needle;
ElementHeader* vsi_face_children[] = {&vsi_needle.header, nullptr};

StaticImageElement vsi_face = {
    .header = {.kind = ELEMENT_STATIC_IMAGE, .bitmap_id = 200, .position = {0, 0}, .gauge = &vsi_gauge,
               .children = vsi_face_children, .failures = vsi_failures, .image_flags = IMG_FLAGS_ROOT},
};

// A climb of 6000 ft/min is held at 4000, the table's last point. The scale is widest near zero:
// the first 500 ft/min take about 37 degrees, the step from 3000 to 4000 only about 22.
double GAUGE_CALL vsi_needle_callback(NeedleElement* needle) { return vsi_reading(needle->var.value); }

NeedleElement vsi_needle = {
    .header = {.kind = ELEMENT_NEEDLE, .bitmap_id = 205, .position = {139, 139}, .offset = {54, 8},
               .gauge = &vsi_gauge, .failures = vsi_failures, .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_VERTICAL_SPEED),
    .calibration = vsi_calibration,
    .calibration_count = count_of(vsi_calibration),
    .max_deg_per_tick = 6,
    .callback = vsi_needle_callback,
};

ElementHeader* vsi_elements[] = {&vsi_face.header, nullptr};

MouseRect vsi_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_VSI),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

constinit GaugeHeader vsi_gauge = gauge_header("VSI", vsi_elements, vsi_mouse, default_gauge_callback);
