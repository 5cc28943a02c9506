// The variant's gauges: two WEP indicators, the tail-gear lamp, the pitch-trim
// dial (-0.35 to 0.35, nose up above) and the fuel-level dial (US gallons, 0
// to 115.4). Constant records with two icon callbacks; no gauge callbacks, no
// mouse handlers and no module state. The needles have calibration tables but
// no callbacks, so the host gets their variables' values unchanged.
#include "variant/wep_gauges.h"

#include "frame/frame.h"

// ---------------------------------------------------------------------------
// WEP_Gauge

namespace {

// Shared by both indicators. The list has no count, so failure_end() must stay last.
FailureEntry wep_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_2),
    failure(FAILURE_FUEL_INDICATORS, FAILURE_ACTION_0),
    failure_end(),
};

// Declared ahead because each child list needs the address of an element defined further down, and
// those elements in turn point to child lists.
extern IconElement wep_first_indicator;
extern IconElement wep_second_indicator;
// The two indicators form a chain, not a pair of siblings: the background holds the first, and the
// first holds the second. Each list ends with a null pointer.
ElementHeader* wep_background_children[] = {&wep_first_indicator.header, nullptr};
ElementHeader* wep_first_indicator_children[] = {&wep_second_indicator.header, nullptr};

// Root of the gauge's element tree. It points to wep_gauge, which is defined at the end of this
// section and leads back here through wep_elements. Designated initializers must keep the members'
// declaration order, and members left out, such as the offset, take their defaults.
StaticImageElement wep_background = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 4096,
               .position = {0, 0},
               .gauge = &wep_gauge,
               .children = wep_background_children,
               .failures = nullptr,
               .image_flags = IMG_FLAGS_VARIANT_ROOT},
};

// Reads the value from the icon's own record, so the host has to refresh the variable before it
// calls. wep_indicator_image turns the raw value into the image to show.
double GAUGE_CALL wep_first_indicator_callback(IconElement* icon) { return wep_indicator_image(icon->var.value); }

// Parent of the second indicator as well as an icon in its own right, so detaching it from the
// background would take both out of the tree. Its variable is not an image index, which is why it
// has a callback and the second does not.
IconElement wep_first_indicator = {
    .header = {.kind = ELEMENT_ICON,
               .bitmap_id = 4102,
               .position = {0, 0},
               .gauge = &wep_gauge,
               .children = wep_first_indicator_children,
               .failures = wep_failures,
               .image_flags = IMG_FLAGS_VARIANT_ICON},
    .var = host_var(TOKEN_WEP_VALUE),
    .mode = kVariantIconMode,
    .image_count = 2,
    .callback = wep_first_indicator_callback,
};

// No callback: the two-state variable is the image index itself.
IconElement wep_second_indicator = {
    .header = {.kind = ELEMENT_ICON,
               .bitmap_id = 4099,
               .position = {0, 0},
               .gauge = &wep_gauge,
               .children = nullptr,
               .failures = wep_failures,
               .image_flags = IMG_FLAGS_VARIANT_ICON},
    .var = host_var(TOKEN_WEP_STATE),
    .mode = kVariantIconMode,
    .image_count = 2,
    .callback = nullptr,
};

// Lists only the root; the indicators are reached through its children. The null pointer ends the
// list.
ElementHeader* wep_elements[] = {&wep_background.header, nullptr};

// One region with an all-zero box and no help text. The order matters: the region end closes the
// region, then the list end closes the whole table.
MouseRect wep_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_NONE),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

// Defined outside the unnamed namespace so that other source files can link to it. constinit makes
// the compiler reject any initializer that would need code at start-up, so the header is ready
// before anything in the module runs.
constinit GaugeHeader wep_gauge = gauge_header("WEP_Gauge", wep_elements, wep_mouse, nullptr);

// ---------------------------------------------------------------------------
// TailGear_Lamp

namespace {

// The same entries as the WEP list but a separate array, so a change to one gauge's failures
// leaves the other alone.
FailureEntry tail_gear_lamp_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_2),
    failure(FAILURE_FUEL_INDICATORS, FAILURE_ACTION_0),
    failure_end(),
};

// Needed before its definition because the background's child list takes its address.
extern IconElement tail_gear_lamp;
ElementHeader* tail_gear_background_children[] = {&tail_gear_lamp.header, nullptr};

StaticImageElement tail_gear_background = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 4352,
               .position = {0, 0},
               .gauge = &tail_gear_lamp_gauge,
               .children = tail_gear_background_children,
               .failures = nullptr,
               .image_flags = IMG_FLAGS_VARIANT_ROOT},
};

// Works as the first WEP callback does, with tail_gear_lamp_image choosing the image from the
// tail-gear variable.
double GAUGE_CALL tail_gear_lamp_callback(IconElement* icon) { return tail_gear_lamp_image(icon->var.value); }

// The only child of the background and the end of the chain, hence the null child list. The
// failure list hangs here and not on the background.
IconElement tail_gear_lamp = {
    .header = {.kind = ELEMENT_ICON,
               .bitmap_id = 4355,
               .position = {0, 0},
               .gauge = &tail_gear_lamp_gauge,
               .children = nullptr,
               .failures = tail_gear_lamp_failures,
               .image_flags = IMG_FLAGS_VARIANT_ICON},
    .var = host_var(TOKEN_TAIL_GEAR),
    .mode = kVariantIconMode,
    .image_count = 2,
    .callback = tail_gear_lamp_callback,
};

ElementHeader* tail_gear_elements[] = {&tail_gear_background.header, nullptr};

// Same shape as the WEP list, but the region carries a help id.
MouseRect tail_gear_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_TAIL_GEAR),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

// Ties the section together: the element list leads to the background and from there to the lamp,
// and both elements point back to this header.
constinit GaugeHeader tail_gear_lamp_gauge =
    gauge_header("TailGear_Lamp", tail_gear_elements, tail_gear_mouse, nullptr);

// ---------------------------------------------------------------------------
// Pitch_Trim

namespace {

// Electrical failure has action 0 here, where the other three gauges in the file use action 2.
FailureEntry pitch_trim_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_0),
    failure(FAILURE_FUEL_INDICATORS, FAILURE_ACTION_0),
    failure_end(),
};

// Marks on the arc at the right, seen from the pivot at (45, 126): nose up
// above, neutral level with the pivot, nose down below.
NonlinearityPoint pitch_trim_calibration[] = {
    calibration_point(167, 58, 0.35),
    calibration_point(205, 126, 0.0),
    calibration_point(165, 196, -0.35),
};

// Declared early for the dial's child list; the definition has to follow the calibration table it
// refers to.
extern NeedleElement pitch_trim_needle;
ElementHeader* pitch_trim_dial_children[] = {&pitch_trim_needle.header, nullptr};

StaticImageElement pitch_trim_dial = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 4608,
               .position = {0, 0},
               .gauge = &pitch_trim_gauge,
               .children = pitch_trim_dial_children,
               .failures = nullptr,
               .image_flags = IMG_FLAGS_VARIANT_ROOT},
};

// The position is the pivot the calibration marks are seen from, so moving it without moving the
// marks changes the angles. From (45, 126) the first mark is 122 right and 68 up, about 29 degrees
// above level; the second is 160 right and level; the third is 120 right and 70 down, about 30
// degrees below. count_of takes the count from the array, so an added point is included without
// further edits.
NeedleElement pitch_trim_needle = {
    .header = {.kind = ELEMENT_NEEDLE,
               .bitmap_id = 4611,
               .position = {45, 126},
               .offset = {10, 11},
               .gauge = &pitch_trim_gauge,
               .children = nullptr,
               .failures = pitch_trim_failures,
               .image_flags = IMG_FLAGS_VARIANT_NEEDLE},
    .var = host_var(TOKEN_PITCH_TRIM),
    .calibration = pitch_trim_calibration,
    .calibration_count = count_of(pitch_trim_calibration),
    .max_deg_per_tick = 6,
    .callback = nullptr,
};

ElementHeader* pitch_trim_elements[] = {&pitch_trim_dial.header, nullptr};

MouseRect pitch_trim_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_NONE),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

// The name is what gauge_by_name compares, letter for letter, so renaming the gauge breaks lookups
// by the old name.
constinit GaugeHeader pitch_trim_gauge = gauge_header("Pitch_Trim", pitch_trim_elements, pitch_trim_mouse, nullptr);

// ---------------------------------------------------------------------------
// Fuel_Level

namespace {

// Used by the background as well as the needle, so an edit here affects both elements.
FailureEntry fuel_level_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_2),
    failure(FAILURE_FUEL_INDICATORS, FAILURE_ACTION_1),
    failure_end(),
};

// Empty at the lower left, 57.7 at the top, full at the lower right. The
// doubled points at each end hold the needle on its stop over 0 to 0.1 and
// 115.3 to 115.4.
NonlinearityPoint fuel_level_calibration[] = {
    calibration_point(81, 187, 0.0),    calibration_point(81, 187, 0.1),    calibration_point(126, 48, 57.7),
    calibration_point(172, 188, 115.3), calibration_point(172, 188, 115.4),
};

// Lets the child list name the needle before its definition below.
extern NeedleElement fuel_level_needle;
ElementHeader* fuel_level_background_children[] = {&fuel_level_needle.header, nullptr};

// The only root in this file with a failure list of its own; the other three leave it null.
StaticImageElement fuel_level_background = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 4864,
               .position = {0, 0},
               .gauge = &fuel_level_gauge,
               .children = fuel_level_background_children,
               .failures = fuel_level_failures,
               .image_flags = IMG_FLAGS_VARIANT_ROOT},
};

// Seen from the pivot at (126, 126), empty is 45 left and 61 down, 57.7 is straight up, and full
// is 46 right and 62 down. Each half covers 57.6 gallons (0.1 to 57.7 and 57.7 to 115.3) over
// about 143 degrees, so the scale is close to even at some 2.5 degrees per gallon. The rate limit
// of 3 is half that of the trim needle.
NeedleElement fuel_level_needle = {
    .header = {.kind = ELEMENT_NEEDLE,
               .bitmap_id = 4867,
               .position = {126, 126},
               .offset = {31, 6},
               .gauge = &fuel_level_gauge,
               .children = nullptr,
               .failures = fuel_level_failures,
               .image_flags = IMG_FLAGS_VARIANT_NEEDLE},
    .var = host_var(TOKEN_FUEL_TANK_1),
    .calibration = fuel_level_calibration,
    .calibration_count = count_of(fuel_level_calibration),
    .max_deg_per_tick = 3,
    .callback = nullptr,
};

ElementHeader* fuel_level_elements[] = {&fuel_level_background.header, nullptr};

// The region names the fuel help id; its box is all zero, as in the other three gauges.
MouseRect fuel_level_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_FUEL_LEVEL),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

// Like the other headers, this one is mutable data with fixed starting contents: constinit governs
// how it is initialized and does not make it const.
constinit GaugeHeader fuel_level_gauge = gauge_header("Fuel_Level", fuel_level_elements, fuel_level_mouse, nullptr);
