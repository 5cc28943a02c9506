// Fuel, electrical and trim indicators in the shipped module: records at
// their offsets, the clamped readings, and the press-to-read countdown driven
// through the button's handler. The countdown lives on in the loaded module:
// the checks run it down first and leave it at 0.
#include <cmath>
#include <limits>

#include "tests/win32/record_checks.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The child list is an array of 32-bit pointers, so each index is a step of 4 bytes. The index is
// not checked against the null that ends the list.
uint8_t* face_child(uint8_t* gauge, uint32_t index) { return ptr(ptr(root_of(gauge), off::kChildren), 4 * index); }

// Passes the value to the needle's own callback and returns the position it reports. For
// Fuel_Quantity2 this is an update as well as a reading: a call takes one off a running countdown,
// so the number of calls matters.
double read_needle(uint8_t* needle, double value) {
  return call_with(needle, off::kNeedleVar, off::kNeedleCallback, value);
}

}  // namespace

CHECK_GROUP(fuel_electrical_trim_records) {
  const FailureRows fuel = {{20, 2}, {10, 1}};

  uint8_t* quantity = gauge_by_name(g_valdane, "Fuel_Quantity");
  if (quantity) {
    uint8_t* face = root_of(quantity);
    // This pointer is expected again in both needles below, so the face and its needles must share
    // one failure list.
    const uint8_t* failures = ptr(face, off::kFailures);
    check_failures(failures, fuel, "Fuel_Quantity");
    // The face carries both needles, left then right, as siblings: its child
    // list is checked on its own, the rest of its header on a copy without it.
    uint8_t face_header[96];
    // The change goes into a copy because the module's own child list is still needed, a few lines
    // down and by the readings group.
    std::memcpy(face_header, face, sizeof face_header);
    put_u32(face_header, off::kChildren, 0);
    check_element(face_header, {0, 245, 0, 0, 0, 0, 0x4001}, quantity, failures, false, "Fuel_Quantity face");
    const uint8_t* children = ptr(face, off::kChildren);
    // The null test comes first, so a missing list fails the check without being read.
    check(children != nullptr && u32(children, 0) != 0 && u32(children, 4) != 0 && u32(children, 8) == 0,
          "Fuel_Quantity face holds two needles");
    struct Needle {
      int32_t x;
      uint32_t token;
      std::vector<PointRow> calibration;
    };
    // Each calibration row is x, y and the value shown there. The last values, 50 on the left and
    // 30 on the right, are also the upper limits the readings group expects.
    const Needle needles[] = {
        {98,
         305,
         {{155, 155, 0},
          {119, 176, 5},
          {65, 170, 10},
          {37, 149, 15},
          {20, 111, 20},
          {31, 59, 25},
          {59, 30, 30},
          {138, 29, 40},
          {195, 41, 50}}},
        {292, 385, {{195, 41, 0}, {291, 19, 5}, {348, 42, 10}, {348, 154, 20}, {235, 155, 30}}},
    };
    for (uint32_t i = 0; i < 2 && children; ++i) {
      const std::string what = i == 0 ? "Fuel_Quantity left needle" : "Fuel_Quantity right needle";
      uint8_t* needle = face_child(quantity, i);
      check_element(needle, {1, 250, needles[i].x, 98, 12, 12, 0x4003}, quantity, failures, false, what);
      check_eq(u32(needle, off::kNeedleVar), needles[i].token, what + " token");
      check_eq(u32(needle, off::kNeedleMaxDeg), 6, what + " max degrees per tick");
      check(u32(needle, off::kNeedleCallback) != 0, what + " callback");
      check_calibration(needle, needles[i].calibration, what);
    }
    check_eq(u32(quantity, off::kHeaderCallback), default_gauge_callback_address(), "Fuel_Quantity gauge callback");
    check_mouse_list(quantity, {region_row(0, 0, 0, 0), end_region_row(), end_list_row()}, "Fuel_Quantity");
  }

  uint8_t* quantity2 = gauge_by_name(g_valdane, "Fuel_Quantity2");
  if (quantity2) {
    uint8_t* face = root_of(quantity2);
    const uint8_t* failures = ptr(face, off::kFailures);
    check_failures(failures, fuel, "Fuel_Quantity2");
    check_element(face, {0, 405, 0, 0, 0, 0, 0x4001}, quantity2, failures, true, "Fuel_Quantity2 face");
    uint8_t* needle = chain_element(quantity2, 1);
    check_element(needle, {1, 410, 209, 45, 8, 6, 0x4003}, quantity2, failures, false, "Fuel_Quantity2 needle");
    // The same token as the right needle of Fuel_Quantity, but this scale runs to 37 instead of
    // 30, and its rows go from high to low.
    check_eq(u32(needle, off::kNeedleVar), 385, "Fuel_Quantity2 token");
    check_eq(u32(needle, off::kNeedleMaxDeg), 0, "Fuel_Quantity2 max degrees per tick");
    check_calibration(needle,
                      {{300, 175, 37}, {273, 190, 30}, {234, 202, 20}, {189, 202, 10}, {160, 196, 5}, {117, 176, 0}},
                      "Fuel_Quantity2");
    check_eq(u32(quantity2, off::kHeaderCallback), default_gauge_callback_address(), "Fuel_Quantity2 gauge callback");
    // The third row is the press area. The press-to-read group reaches it as mouse entry 2, so a
    // row added before it would shift that index.
    check_mouse_list(quantity2,
                     {
                         region_row(0, 0, 0, 0),
                         region_row(0, 200, 70, 70),
                         {2, 0, 0, 70, 70, 5, 0, 0x20200000, 0, true},
                         end_region_row(),
                         end_region_row(),
                         end_list_row(),
                     },
                     "Fuel_Quantity2");
  }

  struct Dial {
    const char* gauge;
    uint32_t face_bitmap;
    ElementRow needle;
    uint32_t token, max_deg, help;
    bool failure_20;  // else a list with only its end entry
    std::vector<PointRow> calibration;
  };
  // Ammeter and Voltmeter share token 352, but their callbacks scale it differently: a value of 0
  // reads 0 on the first and 24 on the second.
  const Dial dials[] = {
      {"Ammeter",
       385,
       {1, 390, 70, 70, 5, 5, 0x4003},
       352,
       6,
       41008,
       true,
       {{25, 115, -50}, {14, 38, 0}, {86, 8, 50}, {115, 115, 130}}},
      {"Voltmeter",
       395,
       {1, 400, 70, 115, 12, 12, 0x4003},
       352,
       6,
       0,
       true,
       {{19, 55, 0}, {70, 36, 20}, {121, 55, 40}}},
      {"Trim_Indicator",
       320,
       {1, 325, 29, 139, 13, 13, 0x4003},
       318,
       0,
       0,
       false,
       {{185, 42, -32}, {214, 139, 0}, {185, 236, 32}}},
  };
  for (const Dial& d : dials) {
    uint8_t* h = gauge_by_name(g_valdane, d.gauge);
    if (!h) continue;
    const std::string g = d.gauge;
    // Unlike the fuel gauges, these dials carry the failure list on the needle, so the face is
    // expected with a null one.
    check_element(root_of(h), {0, d.face_bitmap, 0, 0, 0, 0, 0x4001}, h, nullptr, true, g + " face");
    uint8_t* needle = chain_element(h, 1);
    const uint8_t* failures = ptr(needle, off::kFailures);
    check_failures(failures, d.failure_20 ? FailureRows{{20, 1}} : FailureRows{}, g + " needle");
    check_element(needle, d.needle, h, failures, false, g + " needle");
    check_eq(u32(needle, off::kNeedleVar), d.token, g + " token");
    check_eq(u32(needle, off::kNeedleMaxDeg), d.max_deg, g + " max degrees per tick");
    check(u32(needle, off::kNeedleCallback) != 0, g + " callback");
    check_calibration(needle, d.calibration, g);
    check_eq(u32(h, off::kHeaderCallback), default_gauge_callback_address(), g + " gauge callback");
    check_mouse_list(h, {region_row(0, 0, 0, 0, d.help), end_region_row(), end_list_row()}, g);
  }
}

CHECK_GROUP(fuel_electrical_trim_readings) {
  uint8_t* quantity = gauge_by_name(g_valdane, "Fuel_Quantity");
  struct Reading {
    const char* gauge;
    uint32_t sibling;
    double value, expected;
  };
  // Fuel readings fit value * 0.8327: 24 gives 19.9848 on both needles, while 40 gives 33.308 and
  // stops at 30 on the right one. The Ammeter fits value / 935: 46750 gives 50, and 200000 would
  // give about 214 but stops at 130. The Voltmeter fits 24 + value / 8188, so -196512 gives 0. The
  // trim fits value / -512, which turns the sign: 8192 gives -16, and minus infinity lands on the
  // upper end, 32. NaN is expected at the lower end of the scale.
  const Reading readings[] = {
      {"Fuel_Quantity", 0, 0, 0},        {"Fuel_Quantity", 0, -1, 0},       {"Fuel_Quantity", 0, 24, 19.9848},
      {"Fuel_Quantity", 0, 70, 50},      {"Fuel_Quantity", 0, kNaN, 0},     {"Fuel_Quantity", 0, kInf, 50},
      {"Fuel_Quantity", 1, 40, 30},      {"Fuel_Quantity", 1, 24, 19.9848}, {"Fuel_Quantity", 1, -1, 0},
      {"Fuel_Quantity", 1, kNaN, 0},     {"Fuel_Quantity", 1, kInf, 30},    {"Ammeter", 0, 0, 0},
      {"Ammeter", 0, 46750, 50},         {"Ammeter", 0, -46750, -50},       {"Ammeter", 0, -60000, -50},
      {"Ammeter", 0, 121550, 130},       {"Ammeter", 0, 200000, 130},       {"Ammeter", 0, kNaN, -50},
      {"Ammeter", 0, -kInf, -50},        {"Voltmeter", 0, 0, 24},           {"Voltmeter", 0, 131008, 40},
      {"Voltmeter", 0, 140000, 40},      {"Voltmeter", 0, -196512, 0},      {"Voltmeter", 0, -200000, 0},
      {"Voltmeter", 0, kNaN, 0},         {"Voltmeter", 0, kInf, 40},        {"Trim_Indicator", 0, 16384, -32},
      {"Trim_Indicator", 0, -16384, 32}, {"Trim_Indicator", 0, 8192, -16},  {"Trim_Indicator", 0, 20000, -32},
      {"Trim_Indicator", 0, -20000, 32}, {"Trim_Indicator", 0, kNaN, -32},  {"Trim_Indicator", 0, -kInf, 32},
  };
  for (const Reading& r : readings) {
    uint8_t* h = gauge_by_name(g_valdane, r.gauge);
    if (!h) continue;
    // Fuel_Quantity has its needles side by side under the face, so the sibling number picks one.
    // The other gauges listed have a single needle one link below the root, and their sibling
    // number only appears in the label.
    uint8_t* needle = h == quantity ? face_child(h, r.sibling) : chain_element(h, 1);
    check_near(read_needle(needle, r.value), r.expected, 1e-9,
               std::string(r.gauge) + " needle " + std::to_string(r.sibling) + " at " + std::to_string(r.value));
  }
  check(g_calls.empty(), "reading callbacks call no host operation");
}

// Every update counts the countdown down; a press sets it to 20, so the
// needle shows the contents for 19 updates and then rests at 0.
CHECK_GROUP(fuel_press_to_read) {
  uint8_t* h = gauge_by_name(g_valdane, "Fuel_Quantity2");
  if (!h) return;
  uint8_t* needle = chain_element(h, 1);
  uint8_t* button = mouse_entry(h, 2);
  // A press leaves at most 20 to count, so 25 updates reach 0 from wherever the countdown stood.
  for (int i = 0; i < 25; ++i) read_needle(needle, 24);  // whatever an earlier group left running
  // The tolerance of 0 asks for an exact rest; with the countdown running, 24 and 50 would move
  // the needle.
  for (double v : {0.0, 24.0, 50.0, kNaN}) check_near(read_needle(needle, v), 0, 0, "rests at 0 before a press");

  check_eq(click_area(button), 0, "press returns 0");
  bool ok = true;
  // Counted through: the first update leaves 19 and shows the contents, the 19th leaves 1 and
  // still shows them, and the 20th reaches 0.
  for (int call = 1; call <= 19; ++call) ok = ok && std::fabs(read_needle(needle, 24) - 19.9848) < 1e-9;
  check(ok, "19 updates show 19.9848 after a press");
  check_near(read_needle(needle, 24), 0, 0, "the 20th update rests at 0");
  check_near(read_needle(needle, 24), 0, 0, "and so do later ones");

  click_area(button);
  // Ten updates leave 10 of the 20. If the next press were ignored, 9 more updates would show the
  // contents; if it added 20, 29 would. Exactly 19 means the count is set to 20 afresh.
  for (int call = 1; call <= 10; ++call) read_needle(needle, 40);
  click_area(button);
  ok = true;
  for (int call = 1; call <= 19; ++call) ok = ok && std::fabs(read_needle(needle, 40) - 33.308) < 1e-9;
  check(ok, "a press mid-count gives 19 further updates");
  check_near(read_needle(needle, 40), 0, 0, "then 0");

  click_area(button);
  // 50 would scale to 41.635, which is past the end of the scale.
  check_near(read_needle(needle, 50), 37, 0, "clamped at 37 while counting");
  // This is the second update since the press, so 18 are left, and the 0 comes from the lower
  // limit, not from the countdown having run out.
  check_near(read_needle(needle, -3), 0, 0, "0 for an empty tank");
  for (int i = 0; i < 20; ++i) read_needle(needle, 0);  // leave the countdown at 0
  check(g_calls.empty(), "the press-to-read gauge calls no host operation");
}
