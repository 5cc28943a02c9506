// Fuel, electrical and trim indicators: the two-tank fuel dial (imperial
// gallons, 0 to 50 on the left needle and on to 80 on the right), the
// press-to-read contents gauge (0 to 37 gallons), the ammeter (-50 to 130 A),
// the voltmeter (0 to 40 V) and the elevator trim indicator (UP to NOSE DOWN).
// Each needle converts its own variable; only the press-to-read needle keeps
// state, the countdown its button restarts.
#include "gauges/fuel_electrical_trim.h"

#include "frame/frame.h"
#include "gauges/gauges.h"

// Has external linkage because the header declares it for other users. Starting at 0 keeps the
// needle at rest until the first press, since the countdown never goes below 0.
constinit double fuel_read_countdown = 0.0;

// ---------------------------------------------------------------------------
// Fuel_Quantity

namespace {

// One list serves the face and both needles, so neither tank's needle can be failed separately
// through it. The electrical failure takes FAILURE_ACTION_2 here, but FAILURE_ACTION_1 on the
// ammeter and voltmeter.
FailureEntry fuel_quantity_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_2),
    failure(FAILURE_FUEL_INDICATORS, FAILURE_ACTION_1),
    failure_end(),
};

// Runs clockwise around the left pivot at (98, 98), from 0 at the lower right to 50 at the upper
// right. The last point, (195, 41), is midway between the two pivots in x, so it can serve as the
// end of this scale and the start of the right one.
NonlinearityPoint fuel_left_calibration[] = {
    calibration_point(155, 155, 0.0), calibration_point(119, 176, 5.0), calibration_point(65, 170, 10.0),
    calibration_point(37, 149, 15.0), calibration_point(20, 111, 20.0), calibration_point(31, 59, 25.0),
    calibration_point(59, 30, 30.0),  calibration_point(138, 29, 40.0), calibration_point(195, 41, 50.0),
};

// Its 0 is the face's 50 mark, the left needle's last point; its 30 the
// face's 80 mark.
NonlinearityPoint fuel_right_calibration[] = {
    calibration_point(195, 41, 0.0),   calibration_point(291, 19, 5.0),   calibration_point(348, 42, 10.0),
    calibration_point(348, 154, 20.0), calibration_point(235, 155, 30.0),
};

// Declared ahead because the child list takes both addresses before the definitions. The order in
// that list must match FUEL_NEEDLE_LEFT = 0 and FUEL_NEEDLE_RIGHT = 1 in the header, since both
// name a needle by its position among the siblings.
extern NeedleElement fuel_left_needle;
extern NeedleElement fuel_right_needle;
// Both needles hang from the face, left first.
ElementHeader* fuel_quantity_face_children[] = {&fuel_left_needle.header, &fuel_right_needle.header, nullptr};

StaticImageElement fuel_quantity_face = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 245,
               .position = {0, 0},
               .gauge = &fuel_quantity_gauge,
               .children = fuel_quantity_face_children,
               .failures = fuel_quantity_failures,
               .image_flags = IMG_FLAGS_ROOT},
};

double GAUGE_CALL fuel_left_callback(NeedleElement* needle) {
  // Converts US to imperial gallons, then limits to the scale: 30 US gallons are about 25
  // imperial, which lands on the 25 mark at (31, 59). Anything above 50 stays on the last mark.
  return fuel_gallons(needle->var.value, kFuelLeftNeedleMaxGal);
}

NeedleElement fuel_left_needle = {
    .header = {.kind = ELEMENT_NEEDLE,
               .bitmap_id = 250,
               .position = {98, 98},
               .offset = {12, 12},
               .gauge = &fuel_quantity_gauge,
               .failures = fuel_quantity_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_FUEL_TANK_1),
    .calibration = fuel_left_calibration,
    .calibration_count = count_of(fuel_left_calibration),
    .max_deg_per_tick = 6,
    .callback = fuel_left_callback,
};

double GAUGE_CALL fuel_right_callback(NeedleElement* needle) {
  // Returns the right tank's own contents, not the printed figure: 10 gallons points at the face's
  // 60 mark. The left tank's level plays no part, so this needle can leave its 0 while the left
  // one is still below 50.
  return fuel_gallons(needle->var.value, kFuelRightNeedleMaxGal);
}

// Uses the same bitmap and offset as the left needle, so a change to that artwork affects both.
// Only the pivot, variable, table and callback differ.
NeedleElement fuel_right_needle = {
    .header = {.kind = ELEMENT_NEEDLE,
               .bitmap_id = 250,
               .position = {292, 98},
               .offset = {12, 12},
               .gauge = &fuel_quantity_gauge,
               .failures = fuel_quantity_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_FUEL_TANK_2),
    .calibration = fuel_right_calibration,
    .calibration_count = count_of(fuel_right_calibration),
    .max_deg_per_tick = 6,
    .callback = fuel_right_callback,
};

ElementHeader* fuel_quantity_elements[] = {&fuel_quantity_face.header, nullptr};

MouseRect fuel_quantity_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_NONE),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

constinit GaugeHeader fuel_quantity_gauge =
    gauge_header("Fuel_Quantity", fuel_quantity_elements, fuel_quantity_mouse, default_gauge_callback);

// ---------------------------------------------------------------------------
// Fuel_Quantity2

namespace {

FailureEntry fuel_quantity2_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_2),
    failure(FAILURE_FUEL_INDICATORS, FAILURE_ACTION_1),
    failure_end(),
};

// The needle hangs below its pivot at (209, 45), so the clockwise order used in the other tables
// runs here from full to empty and the values descend. The full swing, 0 to 37, is about 70
// degrees.
NonlinearityPoint fuel_quantity2_calibration[] = {
    calibration_point(300, 175, 37.0), calibration_point(273, 190, 30.0), calibration_point(234, 202, 20.0),
    calibration_point(189, 202, 10.0), calibration_point(160, 196, 5.0),  calibration_point(117, 176, 0.0),
};

extern NeedleElement fuel_quantity2_needle;
ElementHeader* fuel_quantity2_face_children[] = {&fuel_quantity2_needle.header, nullptr};

StaticImageElement fuel_quantity2_face = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 405,
               .position = {0, 0},
               .gauge = &fuel_quantity2_gauge,
               .children = fuel_quantity2_face_children,
               .failures = fuel_quantity2_failures,
               .image_flags = IMG_FLAGS_ROOT},
};

// Every call counts down, from whichever placement of the gauge it comes.
double GAUGE_CALL fuel_quantity2_callback(NeedleElement* needle) {
  // The count is taken before the reading is chosen. After a press sets 20, the first update
  // leaves 19 and shows the contents, the nineteenth leaves 1 and still shows them, and the
  // twentieth leaves 0 and returns the needle to rest. With two placements updating, both draw on
  // the same 20 counts, so each shows the contents for about half as many updates.
  fuel_read_countdown = fuel_countdown_after_update(fuel_read_countdown);
  // The test for exactly 0 works because the countdown holds small whole numbers, which a double
  // stores exactly. A fractional start value would step past 0 and leave the needle reading.
  return fuel_press_to_read_gal(needle->var.value, fuel_read_countdown);
}

// Reads the same tank as the right needle of Fuel_Quantity but on a longer scale: 40 US gallons,
// about 33 imperial, show as 33 here while that needle stops at 30. A limit of 6 degrees per tick
// would spend 12 of the 19 reading updates on a full swing.
NeedleElement fuel_quantity2_needle = {
    .header = {.kind = ELEMENT_NEEDLE,
               .bitmap_id = 410,
               .position = {209, 45},
               .offset = {8, 6},
               .gauge = &fuel_quantity2_gauge,
               .failures = fuel_quantity2_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_FUEL_TANK_2),
    .calibration = fuel_quantity2_calibration,
    .calibration_count = count_of(fuel_quantity2_calibration),
    .max_deg_per_tick = 0,  // jumps between rest and the contents
    .callback = fuel_quantity2_callback,
};

ElementHeader* fuel_quantity2_elements[] = {&fuel_quantity2_face.header, nullptr};

// The host repeats the click while the button is held, so the needle reads
// for as long as it is held.
int32_t GAUGE_CALL fuel_quantity2_press(MousePosition*, uint32_t) {
  // Assigns instead of adding, so repeated clicks refresh the count and never build it up past 20.
  // After the last click a single placement shows the contents for 19 more updates.
  fuel_read_countdown = kFuelReadUpdates;
  return 0;
}

// The click area is nested in the button's region, so two mouse_end_region() entries are needed:
// the first closes the button, the second the outer region. MOUSE_REPEAT is what makes holding the
// button work; without it the countdown would run out under a held button.
MouseRect fuel_quantity2_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_NONE),
    mouse_region(0, 200, 70, 70, HELP_NONE),  // the press button
    mouse_area(0, 0, 70, 70, CURSOR_HAND, MOUSE_LEFT_CLICK | MOUSE_REPEAT, fuel_quantity2_press),
    mouse_end_region(),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

constinit GaugeHeader fuel_quantity2_gauge =
    gauge_header("Fuel_Quantity2", fuel_quantity2_elements, fuel_quantity2_mouse, default_gauge_callback);

// ---------------------------------------------------------------------------
// Ammeter

namespace {

// Only the needle uses this list; the face has none.
FailureEntry ammeter_needle_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_1),
    failure_end(),
};

// Clockwise around the pivot at (70, 70), at close to 1.5 degrees per ampere throughout: 50 A take
// about 75 degrees and the last 80 A about 120. The uneven steps in value therefore don't mean an
// uneven scale.
NonlinearityPoint ammeter_calibration[] = {
    calibration_point(25, 115, -50.0),
    calibration_point(14, 38, 0.0),
    calibration_point(86, 8, 50.0),
    calibration_point(115, 115, 130.0),
};

extern NeedleElement ammeter_needle;
ElementHeader* ammeter_face_children[] = {&ammeter_needle.header, nullptr};

StaticImageElement ammeter_face = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 385,
               .position = {0, 0},
               .gauge = &ammeter_gauge,
               .children = ammeter_face_children,
               .failures = nullptr,
               .image_flags = IMG_FLAGS_ROOT},
};

// Negative amperes are valid and swing the needle to the other side of the 0 mark. The limits of
// -50 and 130 match the table's end points.
double GAUGE_CALL ammeter_needle_callback(NeedleElement* needle) { return ammeter_amps(needle->var.value); }

NeedleElement ammeter_needle = {
    .header = {.kind = ELEMENT_NEEDLE,
               .bitmap_id = 390,
               .position = {70, 70},
               .offset = {5, 5},
               .gauge = &ammeter_gauge,
               .failures = ammeter_needle_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_ELECTRICAL),
    .calibration = ammeter_calibration,
    .calibration_count = count_of(ammeter_calibration),
    .max_deg_per_tick = 6,
    .callback = ammeter_needle_callback,
};

ElementHeader* ammeter_elements[] = {&ammeter_face.header, nullptr};

MouseRect ammeter_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_AMMETER),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

constinit GaugeHeader ammeter_gauge = gauge_header("Ammeter", ammeter_elements, ammeter_mouse, default_gauge_callback);

// ---------------------------------------------------------------------------
// Voltmeter

namespace {

FailureEntry voltmeter_needle_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_1),
    failure_end(),
};

// Symmetrical about 20 V, which points straight up from the pivot at (70, 115). Each half spans
// about 40 degrees, or roughly 2 degrees per volt.
NonlinearityPoint voltmeter_calibration[] = {
    calibration_point(19, 55, 0.0),
    calibration_point(70, 36, 20.0),
    calibration_point(121, 55, 40.0),
};

extern NeedleElement voltmeter_needle;
ElementHeader* voltmeter_face_children[] = {&voltmeter_needle.header, nullptr};

StaticImageElement voltmeter_face = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 395,
               .position = {0, 0},
               .gauge = &voltmeter_gauge,
               .children = voltmeter_face_children,
               .failures = nullptr,
               .image_flags = IMG_FLAGS_ROOT},
};

// Works from the same variable as the ammeter, taken as a deviation from 24 V: a raw 0 reads 24 V
// and a raw 8188 reads 25 V. The voltmeter therefore rests slightly right of centre, not at 0,
// when the variable is 0.
double GAUGE_CALL voltmeter_needle_callback(NeedleElement* needle) { return voltmeter_volts(needle->var.value); }

NeedleElement voltmeter_needle = {
    .header = {.kind = ELEMENT_NEEDLE,
               .bitmap_id = 400,
               .position = {70, 115},
               .offset = {12, 12},
               .gauge = &voltmeter_gauge,
               .failures = voltmeter_needle_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_ELECTRICAL),
    .calibration = voltmeter_calibration,
    .calibration_count = count_of(voltmeter_calibration),
    .max_deg_per_tick = 6,
    .callback = voltmeter_needle_callback,
};

ElementHeader* voltmeter_elements[] = {&voltmeter_face.header, nullptr};

MouseRect voltmeter_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_NONE),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

constinit GaugeHeader voltmeter_gauge =
    gauge_header("Voltmeter", voltmeter_elements, voltmeter_mouse, default_gauge_callback);

// ---------------------------------------------------------------------------
// Trim_Indicator

namespace {

// The indicator reacts to no failure.
FailureEntry trim_needle_failures[] = {failure_end()};

// The points lie about 32 degrees either side of horizontal around the pivot at (29, 139), so one
// scale unit is close to one degree. Clockwise order puts UP, the negative end, first.
NonlinearityPoint trim_calibration[] = {
    calibration_point(185, 42, -32.0),                                    // UP
    calibration_point(214, 139, 0.0), calibration_point(185, 236, 32.0),  // NOSE DOWN
};

extern NeedleElement trim_needle;
ElementHeader* trim_face_children[] = {&trim_needle.header, nullptr};

StaticImageElement trim_face = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 320,
               .position = {0, 0},
               .gauge = &trim_indicator_gauge,
               .children = trim_face_children,
               .failures = nullptr,
               .image_flags = IMG_FLAGS_ROOT},
};

// The factor of -1/512 flips the sign, because positive trim must swing toward UP: 16384 gives
// -32, the UP mark, and -8192 gives 16, halfway to NOSE DOWN.
double GAUGE_CALL trim_needle_callback(NeedleElement* needle) { return trim_scale(needle->var.value); }

// With max_deg_per_tick at 0 the needle follows the trim without a speed limit, unlike the fuel
// dial, ammeter and voltmeter needles, which are held to 6.
NeedleElement trim_needle = {
    .header = {.kind = ELEMENT_NEEDLE,
               .bitmap_id = 325,
               .position = {29, 139},
               .offset = {13, 13},
               .gauge = &trim_indicator_gauge,
               .failures = trim_needle_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_ELEVATOR_TRIM),
    .calibration = trim_calibration,
    .calibration_count = count_of(trim_calibration),
    .max_deg_per_tick = 0,
    .callback = trim_needle_callback,
};

ElementHeader* trim_elements[] = {&trim_face.header, nullptr};

MouseRect trim_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_NONE),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

constinit GaugeHeader trim_indicator_gauge =
    gauge_header("Trim_Indicator", trim_elements, trim_mouse, default_gauge_callback);
