// Stand-ins for records of gauges that are not in the module yet.
#include "painter/pending_records.h"

#include <cstring>

#include "frame/frame.h"

namespace painter {
namespace {

// Builds needle, icon and slider records in static storage and lists their headers in one table
// keyed by gauge name, depth and sibling, where pending_element finds them. A needle here carries
// either a calibration table or a callback, with the other left null, and Dial::angle_deg chooses
// between the two by the table pointer. Callers get pointers to these shared, writable records and
// do not own them. The records are filled in during static initialisation, so a lookup from
// another file's static initialiser could find them still zeroed.
NeedleElement needle_record(uint32_t bitmap, Point32 position, Point32 offset, NonlinearityPoint* table, uint32_t count,
                            NeedleCallback callback) {
  // The empty braces leave no field indeterminate, so what the lines below skip, such as the
  // needle's variable, still has a defined value.
  NeedleElement n{};
  n.header.kind = ELEMENT_NEEDLE;
  n.header.bitmap_id = bitmap;
  n.header.position = position;
  n.header.offset = offset;
  n.calibration = table;
  n.calibration_count = count;
  n.callback = callback;
  return n;
}

// Works for a record type that has a `header` member. The caller must pair Record with its
// matching kind, since nothing here checks it, and code that is handed only the ElementHeader has
// the kind to tell it which cast is right.
template <typename Record>
Record element_record(ElementKind kind, uint32_t bitmap, Point32 position, Point32 offset = {0, 0}) {
  Record r{};
  r.header.kind = kind;
  r.header.bitmap_id = bitmap;
  r.header.position = position;
  r.header.offset = offset;
  return r;
}

// The count goes with consecutive ids in the art table: a count of 2 on 305 is matched by bitmaps
// 305 and 306, a count of 1 on 360 by 360 alone.
IconElement icon(uint32_t bitmap, Point32 position, uint32_t count) {
  auto i = element_record<IconElement>(ELEMENT_ICON, bitmap, position);
  i.image_count = count;
  return i;
}

SliderElement slider(uint32_t bitmap, Point32 position, double y_scale) {
  auto s = element_record<SliderElement>(ELEMENT_SLIDER, bitmap, position);
  s.y_scale = y_scale;
  return s;
}

// Engine
NeedleElement tacho_1000 =
    needle_record(155, {139, 139}, {35, 17}, nullptr, 0, [](NeedleElement* e) { return 270 + 0.036 * e->var.value; });
// The angles are in degrees and are not wrapped. The factors give one turn per 10000 for the
// needle above and one per 1000 for this one: a reading of 2500 gives 270 + 90 = 360 there and 270
// + 900 = 1170 here, the same direction as 90.
NeedleElement tacho_100 =
    needle_record(160, {139, 139}, {54, 8}, nullptr, 0, [](NeedleElement* e) { return 270 + 0.36 * e->var.value; });
// Each point is x and y on the face, then the reading there. (139, 13) lies straight above the
// pivot (139, 139), so 0 points up, and the steps between readings need not be even.
NonlinearityPoint boost_table[] = {calibration_point(35, 69, -5),   calibration_point(65, 38, -4),
                                   calibration_point(139, 13, 0),   calibration_point(212, 38, 4),
                                   calibration_point(189, 252, 16), calibration_point(40, 216, 24)};
// The count is written by hand and must follow the table: a number above the six points would let
// a reader run past the array.
NeedleElement boost = needle_record(170, {139, 139}, {56, 8}, boost_table, 6, nullptr);
NonlinearityPoint oil_temp_table[] = {calibration_point(18, 54, 0),  calibration_point(39, 41, 20),
                                      calibration_point(59, 36, 40), calibration_point(77, 36, 60),
                                      calibration_point(93, 39, 80), calibration_point(119, 54, 120)};
// The offset's y is the middle row of the needle's bitmap, 5 for the 11 px tall bitmap 180, as for
// the other needles here. A needle repainted at another height needs a new offset.
NeedleElement oil_temp = needle_record(180, {69, 114}, {3, 5}, oil_temp_table, 6, nullptr);
NonlinearityPoint oil_pressure_table[] = {calibration_point(18, 106, 0), calibration_point(69, 5, 60),
                                          calibration_point(120, 106, 120)};
NeedleElement oil_pressure = needle_record(215, {69, 69}, {27, 4}, oil_pressure_table, 3, nullptr);
// Same pivot and end points as the oil temperature table, but the arc runs from 40 to 140 with 90
// at the top.
NonlinearityPoint radiator_table[] = {calibration_point(18, 54, 40), calibration_point(69, 35, 90),
                                      calibration_point(119, 54, 140)};
NeedleElement radiator = needle_record(190, {69, 114}, {3, 5}, radiator_table, 3, nullptr);

// Fuel, electrical and trim
NonlinearityPoint fuel_left_table[] = {
    calibration_point(155, 155, 0), calibration_point(119, 176, 5), calibration_point(65, 170, 10),
    calibration_point(37, 149, 15), calibration_point(20, 111, 20), calibration_point(31, 59, 25),
    calibration_point(59, 30, 30),  calibration_point(138, 29, 40), calibration_point(195, 41, 50)};
NonlinearityPoint fuel_right_table[] = {calibration_point(195, 41, 0), calibration_point(291, 19, 5),
                                        calibration_point(348, 42, 10), calibration_point(348, 154, 20),
                                        calibration_point(235, 155, 30)};
NeedleElement fuel_left = needle_record(250, {98, 98}, {12, 12}, fuel_left_table, 9, nullptr);
// Both fuel needles share bitmap 250 on one face 390 px wide, with mirrored pivots: 98 from the
// left edge, and 390 - 292 = 98 from the right.
NeedleElement fuel_right = needle_record(250, {292, 98}, {12, 12}, fuel_right_table, 5, nullptr);
// The points run clockwise round the pivot like those of the other tables. This scale lies below
// its pivot and reads from right to left, so here the readings fall from 37 to 0.
NonlinearityPoint fuel2_table[] = {calibration_point(300, 175, 37), calibration_point(273, 190, 30),
                                   calibration_point(234, 202, 20), calibration_point(189, 202, 10),
                                   calibration_point(160, 196, 5),  calibration_point(117, 176, 0)};
NeedleElement fuel2 = needle_record(410, {209, 45}, {8, 6}, fuel2_table, 6, nullptr);
NonlinearityPoint ammeter_table[] = {calibration_point(25, 115, -50), calibration_point(14, 38, 0),
                                     calibration_point(86, 8, 50), calibration_point(115, 115, 130)};
NeedleElement ammeter = needle_record(390, {70, 70}, {5, 5}, ammeter_table, 4, nullptr);
NonlinearityPoint voltmeter_table[] = {calibration_point(19, 55, 0), calibration_point(70, 36, 20),
                                       calibration_point(121, 55, 40)};
NeedleElement voltmeter = needle_record(400, {70, 115}, {12, 12}, voltmeter_table, 3, nullptr);
NonlinearityPoint trim_table[] = {calibration_point(185, 42, -32), calibration_point(214, 139, 0),
                                  calibration_point(185, 236, 32)};
NeedleElement trim = needle_record(325, {29, 139}, {13, 13}, trim_table, 3, nullptr);

// Lamps, switches, undercarriage, throttle
IconElement fuel_lamp = icon(360, {13, 13}, 1), generator_lamp = icon(360, {13, 13}, 1),
            isolate_lamp = icon(380, {13, 13}, 1);
IconElement blind = icon(305, {0, 0}, 2), dim_up = icon(300, {13, 19}, 1), bright_up = icon(295, {13, 19}, 1),
            dim_down = icon(290, {13, 19}, 1), bright_down = icon(285, {13, 19}, 1);
// icon() takes no variable, so the lambda adds it while the record is being initialised.
IconElement magneto_2 = [] {
  auto i = icon(315, {45, 0}, 2);
  i.var = host_var(TOKEN_MAGNETO_2);
  return i;
}();
IconElement magneto_1 = [] {
  auto i = icon(315, {0, 0}, 2);
  i.var = host_var(TOKEN_MAGNETO_1);
  return i;
}();
IconElement starter_cover = icon(370, {0, 0}, 2);
// The scales are negative because y grows downwards and the levers move up. At 16384 the
// throttle's product is -162, which takes it from y 170 to 8; the other two go from 160 to 0.
SliderElement throttle_lever = slider(420, {94, 170}, -162.0 / 16384),
              prop_lever = slider(425, {46, 160}, -160.0 / 16384),
              mixture_lever = slider(430, {0, 160}, -160.0 / 16384);

// Gauge, depth and sibling together form the key. Depth counts first-child steps below the gauge's
// root, and sibling picks the entry at the last step, as for element().
struct Pending {
  const char* gauge;
  uint32_t depth;
  uint32_t sibling;
  ElementHeader* element;
};

// Keys must stay unique, since the first match wins. Elements that hang below one another differ
// in depth, as the five of Gear_Indicator do; the two fuel needles lie side by side at depth 1 and
// differ in sibling.
const Pending kPending[] = {
    {"Tachometer", 1, 0, &tacho_1000.header},
    {"Tachometer", 2, 0, &tacho_100.header},
    {"Boost", 1, 0, &boost.header},
    {"Oil_Temperature", 1, 0, &oil_temp.header},
    {"Oil_Pressure", 1, 0, &oil_pressure.header},
    {"Radiator_Temperature", 1, 0, &radiator.header},
    {"Fuel_Quantity", 1, 0, &fuel_left.header},
    {"Fuel_Quantity", 1, 1, &fuel_right.header},
    {"Fuel_Quantity2", 1, 0, &fuel2.header},
    {"Ammeter", 1, 0, &ammeter.header},
    {"Voltmeter", 1, 0, &voltmeter.header},
    {"Trim_Indicator", 1, 0, &trim.header},
    {"Fuel_Pressure_Warning", 1, 0, &fuel_lamp.header},
    {"Generator_Warning", 1, 0, &generator_lamp.header},
    {"Start_Isolate", 1, 0, &isolate_lamp.header},
    {"Gear_Indicator", 1, 0, &blind.header},
    {"Gear_Indicator", 2, 0, &dim_up.header},
    {"Gear_Indicator", 3, 0, &bright_up.header},
    {"Gear_Indicator", 4, 0, &dim_down.header},
    {"Gear_Indicator", 5, 0, &bright_down.header},
    {"Magneto_Switch", 1, 0, &magneto_2.header},
    {"Magneto_Switch", 2, 0, &magneto_1.header},
    {"Starter_Switch", 1, 0, &starter_cover.header},
    {"Throttle", 1, 0, &throttle_lever.header},
    {"Throttle", 2, 0, &prop_lever.header},
    {"Throttle", 3, 0, &mixture_lever.header},
};

}  // namespace

// Names must match exactly, including case. A key without a row gives null instead of ending the
// program, so the caller has to test the result.
ElementHeader* pending_element(const char* gauge_name, uint32_t depth, uint32_t sibling) {
  for (const Pending& p : kPending)
    if (std::strcmp(p.gauge, gauge_name) == 0 && p.depth == depth && p.sibling == sibling) return p.element;
  return nullptr;
}

}  // namespace painter
