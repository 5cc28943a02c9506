// Engine instruments: tachometer (a short thousands hand and a long hundreds
// hand on one 0 to 9 scale), boost (psi above the datum, -5 to 24), oil
// temperature (0 to 120 C), oil pressure (0 to 120 psi) and radiator
// temperature (40 to 140 C). Gauges without state; each callback reads only
// its needle's own variable.
#include "gauges/engine.h"

#include "frame/frame.h"
#include "gauges/gauges.h"

// ---------------------------------------------------------------------------
// Tachometer

namespace {

// Named by the face and both hands, so an electrical failure applies to the whole instrument; the
// other four gauges here give their list to the needle alone. This list also picks action 2 where
// theirs pick action 1. No count is stored with the list, so the closing failure_end() entry must
// stay last.
FailureEntry tachometer_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_2),
    failure_end(),
};

// Declared ahead because the child arrays below take the hands' addresses, while each hand's own
// initializer needs its callback and child array first. The unnamed namespace keeps these extern
// names local to this source file.
extern NeedleElement tachometer_thousands_hand;
extern NeedleElement tachometer_hundreds_hand;
ElementHeader* tachometer_face_children[] = {&tachometer_thousands_hand.header, nullptr};
// The hundreds hand hangs below the thousands hand, not beside it under the face, so the chain is
// face, thousands, hundreds. Taking the thousands hand out of the face's array would therefore
// drop both hands. The nullptr ends the array.
ElementHeader* tachometer_thousands_children[] = {&tachometer_hundreds_hand.header, nullptr};

StaticImageElement tachometer_face = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 150,
               .position = {0, 0},
               .gauge = &tachometer_gauge,
               .children = tachometer_face_children,
               .failures = tachometer_failures,
               .image_flags = IMG_FLAGS_ROOT},
};

// The result is an angle in degrees, not a reading on the scale, because this hand has no
// calibration table to convert it.
double GAUGE_CALL tachometer_thousands_callback(NeedleElement* needle) {
  return tachometer_hand_deg(needle->var.value, kThousandsHandDegPerRpm);
}

// The position is the pivot on the face and the offset is the matching point inside the hand's own
// bitmap. Both hands use position (139, 139) to turn about one centre, while their offsets differ
// with their artwork.
NeedleElement tachometer_thousands_hand = {
    .header = {.kind = ELEMENT_NEEDLE,
               .bitmap_id = 155,
               .position = {139, 139},
               .offset = {35, 17},
               .gauge = &tachometer_gauge,
               .children = tachometer_thousands_children,
               .failures = tachometer_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_ENGINE_RPM),
    .calibration = nullptr,
    .calibration_count = 0,
    .max_deg_per_tick = 0,
    .callback = tachometer_thousands_callback,
};

// Same formula as the thousands hand with a different factor, so the two are read together: at
// 2,300 rpm the short hand stands between 2 and 3 and this one on 3.
double GAUGE_CALL tachometer_hundreds_callback(NeedleElement* needle) {
  return tachometer_hand_deg(needle->var.value, kHundredsHandDegPerRpm);
}

// It carries its own copy of the rpm variable, so its angle does not depend on the thousands hand
// having been worked out first. With no children set, the chain ends here.
NeedleElement tachometer_hundreds_hand = {
    .header = {.kind = ELEMENT_NEEDLE,
               .bitmap_id = 160,
               .position = {139, 139},
               .offset = {54, 8},
               .gauge = &tachometer_gauge,
               .failures = tachometer_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_ENGINE_RPM),
    .calibration = nullptr,
    .calibration_count = 0,
    .max_deg_per_tick = 0,
    .callback = tachometer_hundreds_callback,
};

ElementHeader* tachometer_elements[] = {&tachometer_face.header, nullptr};

// One help region with no click areas, so the mouse changes nothing on this gauge. The region and
// the list each need their own end entry.
MouseRect tachometer_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_TACHOMETER),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

// The default callback is enough because each needle reads only the variable inside its own
// element; the clock needs its own callback to bind extra variables. The header stands outside the
// unnamed namespace since it is the gauge's public symbol, and constinit makes the compiler reject
// it if it would need run-time initialization.
constinit GaugeHeader tachometer_gauge =
    gauge_header("Tachometer", tachometer_elements, tachometer_mouse, default_gauge_callback);

// ---------------------------------------------------------------------------
// Boost

namespace {

// Only the needle names this list; the face below has nullptr.
FailureEntry boost_needle_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_1),
    failure_end(),
};

// The face is marked from -4; the needle's stop at -5 lies below that mark.
NonlinearityPoint boost_calibration[] = {
    calibration_point(35, 69, -5.0), calibration_point(65, 38, -4.0),   calibration_point(139, 13, 0.0),
    calibration_point(212, 38, 4.0), calibration_point(189, 252, 16.0), calibration_point(40, 216, 24.0),
};

extern NeedleElement boost_needle;
ElementHeader* boost_face_children[] = {&boost_needle.header, nullptr};

StaticImageElement boost_face = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 165,
               .position = {0, 0},
               .gauge = &boost_gauge,
               .children = boost_face_children,
               .failures = nullptr,
               .image_flags = IMG_FLAGS_ROOT},
};

// Returns psi on the face's scale, not an angle; the calibration table turns it into one. The unit
// must stay that of the table's values.
double GAUGE_CALL boost_needle_callback(NeedleElement* needle) { return boost_psi(needle->var.value); }

// The table's points are face pixels seen from this pivot, so position and table must change
// together. From (139, 139) the 0 psi point (139, 13) lies straight up, and the values rise
// clockwise. The stretch from -5 to -4 takes about 20 degrees, against about 9 degrees per psi
// from -4 to 4. The widest gap between neighbours, 4 to 16, is about 120 degrees, well under half
// a turn.
NeedleElement boost_needle = {
    .header = {.kind = ELEMENT_NEEDLE,
               .bitmap_id = 170,
               .position = {139, 139},
               .offset = {56, 8},
               .gauge = &boost_gauge,
               .failures = boost_needle_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_MANIFOLD_PRESSURE),
    .calibration = boost_calibration,
    .calibration_count = count_of(boost_calibration),
    .max_deg_per_tick = 0,
    .callback = boost_needle_callback,
};

ElementHeader* boost_elements[] = {&boost_face.header, nullptr};

MouseRect boost_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_BOOST),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

constinit GaugeHeader boost_gauge = gauge_header("Boost", boost_elements, boost_mouse, default_gauge_callback);

// ---------------------------------------------------------------------------
// Oil temperature

namespace {

FailureEntry oil_temperature_needle_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_1),
    failure_end(),
};

// The 100 mark has no point of its own: 80 to 120 is one stretch.
NonlinearityPoint oil_temperature_calibration[] = {
    calibration_point(18, 54, 0.0),  calibration_point(39, 41, 20.0), calibration_point(59, 36, 40.0),
    calibration_point(77, 36, 60.0), calibration_point(93, 39, 80.0), calibration_point(119, 54, 120.0),
};

extern NeedleElement oil_temperature_needle;
ElementHeader* oil_temperature_face_children[] = {&oil_temperature_needle.header, nullptr};

StaticImageElement oil_temperature_face = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 175,
               .position = {0, 0},
               .gauge = &oil_temperature_gauge,
               .children = oil_temperature_face_children,
               .failures = nullptr,
               .image_flags = IMG_FLAGS_ROOT},
};

// Returns degrees Celsius for the table above, whose values run from 0 to 120.
double GAUGE_CALL oil_temperature_needle_callback(NeedleElement* needle) {
  return oil_temperature_c(needle->var.value);
}

// The pivot lies below the arc of marks, so the whole scale spans only about 80 degrees. The marks
// crowd together as it warms: 0 to 20 takes about 18 degrees of turn, 60 to 80 about 12. The limit
// of 6 degrees per tick damps the needle, so a full sweep needs about 14 ticks; the 0 on the
// tachometer and boost needles leaves them free.
NeedleElement oil_temperature_needle = {
    .header = {.kind = ELEMENT_NEEDLE,
               .bitmap_id = 180,
               .position = {69, 114},
               .offset = {3, 5},
               .gauge = &oil_temperature_gauge,
               .failures = oil_temperature_needle_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_OIL_TEMPERATURE),
    .calibration = oil_temperature_calibration,
    .calibration_count = count_of(oil_temperature_calibration),
    .max_deg_per_tick = 6,
    .callback = oil_temperature_needle_callback,
};

ElementHeader* oil_temperature_elements[] = {&oil_temperature_face.header, nullptr};

MouseRect oil_temperature_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_OIL_TEMPERATURE),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

constinit GaugeHeader oil_temperature_gauge =
    gauge_header("Oil_Temperature", oil_temperature_elements, oil_temperature_mouse, default_gauge_callback);

// ---------------------------------------------------------------------------
// Oil pressure

namespace {

FailureEntry oil_pressure_needle_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_1),
    failure_end(),
};

// The end points are about 108 degrees apart through the bottom of the dial and 252 over the top;
// the middle point, straight above the pivot, sets the route over the top. Each half covers 60 psi
// in about 126 degrees, or 2.1 degrees per psi, so 30 psi falls halfway up the left side.
NonlinearityPoint oil_pressure_calibration[] = {
    calibration_point(18, 106, 0.0),
    calibration_point(69, 5, 60.0),
    calibration_point(120, 106, 120.0),
};

extern NeedleElement oil_pressure_needle;
ElementHeader* oil_pressure_face_children[] = {&oil_pressure_needle.header, nullptr};

StaticImageElement oil_pressure_face = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 210,
               .position = {0, 0},
               .gauge = &oil_pressure_gauge,
               .children = oil_pressure_face_children,
               .failures = nullptr,
               .image_flags = IMG_FLAGS_ROOT},
};

double GAUGE_CALL oil_pressure_needle_callback(NeedleElement* needle) { return oil_pressure_psi(needle->var.value); }

// The pivot (69, 69) must stay in line with the table's middle point, x = 69, for 60 psi to point
// straight up. At 6 degrees per tick the long 252-degree sweep takes about 42 ticks, three times
// as long as on either temperature gauge.
NeedleElement oil_pressure_needle = {
    .header = {.kind = ELEMENT_NEEDLE,
               .bitmap_id = 215,
               .position = {69, 69},
               .offset = {27, 4},
               .gauge = &oil_pressure_gauge,
               .failures = oil_pressure_needle_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_OIL_PRESSURE),
    .calibration = oil_pressure_calibration,
    .calibration_count = count_of(oil_pressure_calibration),
    .max_deg_per_tick = 6,
    .callback = oil_pressure_needle_callback,
};

ElementHeader* oil_pressure_elements[] = {&oil_pressure_face.header, nullptr};

MouseRect oil_pressure_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_OIL_PRESSURE),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

constinit GaugeHeader oil_pressure_gauge =
    gauge_header("Oil_Pressure", oil_pressure_elements, oil_pressure_mouse, default_gauge_callback);

// ---------------------------------------------------------------------------
// Radiator temperature

namespace {

FailureEntry radiator_temperature_needle_failures[] = {
    failure(FAILURE_ELECTRICAL, FAILURE_ACTION_1),
    failure_end(),
};

// The scale starts at 40, not 0, so the left end means 40 C. 90 C is straight up, and each side
// takes about 40 degrees for 50 C, or 0.8 degrees per degree Celsius; 65 C thus stands about 20
// degrees left of upright.
NonlinearityPoint radiator_temperature_calibration[] = {
    calibration_point(18, 54, 40.0),
    calibration_point(69, 35, 90.0),
    calibration_point(119, 54, 140.0),
};

extern NeedleElement radiator_temperature_needle;
ElementHeader* radiator_temperature_face_children[] = {&radiator_temperature_needle.header, nullptr};

StaticImageElement radiator_temperature_face = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 185,
               .position = {0, 0},
               .gauge = &radiator_temperature_gauge,
               .children = radiator_temperature_face_children,
               .failures = nullptr,
               .image_flags = IMG_FLAGS_ROOT},
};

double GAUGE_CALL radiator_temperature_needle_callback(NeedleElement* needle) {
  return radiator_temperature_c(needle->var.value);
}

// Pivot, bitmap offset and end points match the oil temperature gauge, but the values at those
// ends are 40 and 140 instead of 0 and 120, so the two tables cannot be exchanged.
NeedleElement radiator_temperature_needle = {
    .header = {.kind = ELEMENT_NEEDLE,
               .bitmap_id = 190,
               .position = {69, 114},
               .offset = {3, 5},
               .gauge = &radiator_temperature_gauge,
               .failures = radiator_temperature_needle_failures,
               .image_flags = IMG_FLAGS_CHILD},
    .var = host_var(TOKEN_RADIATOR_TEMPERATURE),
    .calibration = radiator_temperature_calibration,
    .calibration_count = count_of(radiator_temperature_calibration),
    .max_deg_per_tick = 6,
    .callback = radiator_temperature_needle_callback,
};

ElementHeader* radiator_temperature_elements[] = {&radiator_temperature_face.header, nullptr};

MouseRect radiator_temperature_mouse[] = {
    mouse_region(0, 0, 0, 0, HELP_RADIATOR_TEMPERATURE),
    mouse_end_region(),
    mouse_end_list(),
};

}  // namespace

// As with the other gauges here, the elements point back to this header and the header points to
// the root array, so both sides must name the same gauge.
constinit GaugeHeader radiator_temperature_gauge = gauge_header("Radiator_Temperature", radiator_temperature_elements,
                                                                radiator_temperature_mouse, default_gauge_callback);
