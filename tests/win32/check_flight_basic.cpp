// Airspeed, accelerometer and vertical speed in the shipped module: records
// at their offsets and the needle callbacks called through them.
#include <cmath>
#include <limits>

#include "tests/win32/win32_host.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Needle {
  const char* gauge;
  uint32_t face_bitmap, face_failures_null;
  uint32_t bitmap;
  int32_t x, y, ox, oy;
  uint32_t token, calibration_count, max_deg;
  uint32_t help;
};

const Needle kNeedles[] = {
    {"Airspeed", 125, 1, 130, 139, 139, 56, 8, 61, 0, 0, 40963},
    {"Accelerometer", 330, 0, 335, 138, 138, 56, 10, 351, 4, 6, 0},
    {"VSI", 200, 0, 205, 139, 139, 54, 8, 65, 11, 6, 40991},
};

double call_needle(uint8_t* needle, double value) {
  put_f64(needle, 60 + off::kVarValue, value);
  return reinterpret_cast<ElementCallback>(ptr(needle, 224))(needle);
}

// The failure list at `list`, as (key, action) pairs up to the end entry.
std::vector<std::pair<uint32_t, uint32_t>> failures(const uint8_t* list) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (uint32_t i = 0; list && u32(list, 12 * i) != 0; ++i) out.push_back({u32(list, 12 * i), u32(list, 12 * i + 4)});
  return out;
}

}  // namespace

CHECK_GROUP(flight_basic_records) {
  for (const Needle& n : kNeedles) {
    const std::string g = n.gauge;
    uint8_t* h = gauge_by_name(g_valdane, n.gauge);
    if (!h) continue;
    uint8_t* face = root_of(h);
    check_eq(u32(face, off::kBitmap), n.face_bitmap, g + " face bitmap");
    check_eq(u32(face, off::kFlags), 0x4001, g + " face flags");
    check_eq(u32(face, off::kFailures) == 0, n.face_failures_null, g + " face failure list");
    uint8_t* needle = chain_element(h, 1);
    check_eq(u32(needle, off::kKind), 1, g + " needle kind");
    check_eq(u32(needle, off::kBitmap), n.bitmap, g + " needle bitmap");
    check_eq(i32(needle, off::kPosX), n.x, g + " pivot x");
    check_eq(i32(needle, off::kPosY), n.y, g + " pivot y");
    check_eq(i32(needle, off::kOffX), n.ox, g + " offset x");
    check_eq(i32(needle, off::kOffY), n.oy, g + " offset y");
    check_eq(u32(needle, off::kFlags), 0x4003, g + " needle flags");
    check_eq(u32(needle, off::kGauge), reinterpret_cast<uint32_t>(h), g + " needle names its gauge");
    check_eq(u32(needle, off::kChildren), 0, g + " needle has no children");
    check_eq(u32(needle, 60), n.token, g + " token");
    check_eq(u32(needle, 116), n.calibration_count, g + " calibration count");
    check_eq(u32(needle, 112) == 0, n.calibration_count == 0, g + " calibration pointer");
    check_eq(u32(needle, 120), n.max_deg, g + " max degrees per tick");
    check(u32(needle, 224) != 0, g + " needle callback");
    check_eq(u32(h, off::kHeaderCallback), u32(gauge_by_name(g_valdane, "Accelerometer"), off::kHeaderCallback),
             g + " names the default gauge callback");
    const uint8_t* m = ptr(h, off::kHeaderMouse);
    check_eq(u32(m, 0), 1, g + " mouse region");
    for (uint32_t o = 4; o < 20; o += 4) check_eq(i32(m, o), 0, g + " outer box");
    check_eq(i32(m, 20), -1, g + " region cursor");
    check_eq(u32(m, 24), n.help, g + " help id");
    check_eq(u32(m, 44), 3, g + " end region");
    check_eq(i32(m, 44 + 20), -1, g + " end region cursor");
    check_eq(u32(m, 88), 0, g + " end of list");
  }

  const auto airspeed_failures = failures(ptr(chain_element(gauge_by_name(g_valdane, "Airspeed"), 1), off::kFailures));
  check(airspeed_failures == std::vector<std::pair<uint32_t, uint32_t>>{{6, 1}, {3, 1}}, "Airspeed failures 6,3");
  uint8_t* vsi = gauge_by_name(g_valdane, "VSI");
  check(failures(ptr(root_of(vsi), off::kFailures)) == std::vector<std::pair<uint32_t, uint32_t>>{{19, 1}, {3, 1}},
        "VSI failures 19,3");
  check(u32(root_of(vsi), off::kFailures) == u32(chain_element(vsi, 1), off::kFailures), "VSI shares its list");
  uint8_t* acc = gauge_by_name(g_valdane, "Accelerometer");
  check(ptr(root_of(acc), off::kFailures) != nullptr && failures(ptr(root_of(acc), off::kFailures)).empty(),
        "Accelerometer list holds only the end entry");

  // Calibration tables: pixel x, pixel y, value, angle 0.
  const double accel[4][3] = {{227, 227, -5}, {22, 186, 0}, {138, 12, 5}, {254, 186, 10}};
  uint8_t* table = ptr(chain_element(acc, 1), 112);
  for (int i = 0; i < 4; ++i) {
    check_eq(i32(table, 24 * i), accel[i][0], "accelerometer point x");
    check_eq(i32(table, 24 * i + 4), accel[i][1], "accelerometer point y");
    check_near(f64(table, 24 * i + 8), accel[i][2], 0, "accelerometer point value");
    check_near(f64(table, 24 * i + 16), 0, 0, "accelerometer point angle");
  }
  const double vsi_points[11][3] = {{253, 199, -4000}, {222, 238, -3000}, {170, 263, -2000}, {82, 254, -1000},
                                    {36, 216, -500},   {10, 139, 0},      {36, 62, 500},     {82, 24, 1000},
                                    {170, 14, 2000},   {222, 40, 3000},   {253, 79, 4000}};
  table = ptr(chain_element(vsi, 1), 112);
  for (int i = 0; i < 11; ++i) {
    check_eq(i32(table, 24 * i), vsi_points[i][0], "VSI point x");
    check_eq(i32(table, 24 * i + 4), vsi_points[i][1], "VSI point y");
    check_near(f64(table, 24 * i + 8), vsi_points[i][2], 0, "VSI point value");
  }
}

CHECK_GROUP(flight_basic_callbacks) {
  struct Case {
    const char* gauge;
    double value, expected;
  };
  const Case cases[] = {
      {"Airspeed", 0, 95},           {"Airspeed", -10, 95},        {"Airspeed", kNaN, 95},
      {"Airspeed", 50, 100},         {"Airspeed", 100, 150},       {"Airspeed", 250, 385},
      {"Airspeed", 260, 403.5},      {"Airspeed", 270, 422},       {"Airspeed", 290, 454},
      {"Airspeed", 450, 675},        {"Airspeed", 500, 725},       {"Airspeed", 600, 725},
      {"Airspeed", kInf, 725},       {"Accelerometer", 617, 1},    {"Accelerometer", 6170, 10},
      {"Accelerometer", 7000, 10},   {"Accelerometer", -3085, -5}, {"Accelerometer", -4000, -5},
      {"Accelerometer", kNaN, -5},   {"VSI", 1000, 797.194},       {"VSI", 6000, 4000},
      {"VSI", -6000, -4000},         {"VSI", kNaN, -4000},         {"VSI", -kInf, -4000},
  };
  for (const Case& c : cases) {
    uint8_t* needle = chain_element(gauge_by_name(g_valdane, c.gauge), 1);
    check_near(call_needle(needle, c.value), c.expected, 1e-9, std::string(c.gauge) + " at " + std::to_string(c.value));
  }
  check(g_calls.empty(), "needle callbacks call no host operation");

  // The default gauge callback ignores every code.
  uint8_t* h = gauge_by_name(g_valdane, "Airspeed");
  auto callback = reinterpret_cast<GaugeCallbackFn>(ptr(h, off::kHeaderCallback));
  for (uint32_t code : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 255u}) callback(h, code, 0);
  check(g_calls.empty(), "default gauge callback does nothing");
}
