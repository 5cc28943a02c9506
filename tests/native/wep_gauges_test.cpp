// The variant's four gauges through their records: the two icon callbacks at
// their thresholds, and every element, failure list, calibration table and
// mouse list as the host reads them.
#include "variant/wep_gauges.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "tests/native/gauge_expect.h"
#include "tests/native/recording_host.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// --- Icon callbacks

struct IconCase {
  const char* gauge;
  double var;
  double expected;
};

void PrintTo(const IconCase& c, std::ostream* os) { *os << c.gauge << " at " << c.var; }

class WepIconCallbacks : public ::testing::TestWithParam<IconCase> {};

// The host refreshes the icon's variable, then calls the callback; the result
// is the image index. Nothing else is read, called or changed.
TEST_P(WepIconCallbacks, PickTheImage) {
  const IconCase& c = GetParam();
  RecordingHost host;
  GaugeHeader* gauge = find_gauge(c.gauge);
  auto* icon = chain_as<IconElement>(gauge, 1);
  ASSERT_NE(icon->callback, nullptr);
  const uint32_t flags_before = icon->header.image_flags;
  icon->var.value = c.var;
  EXPECT_EQ(icon->callback(icon), c.expected) << c.gauge << " at " << c.var;
  EXPECT_TRUE(host.calls.empty()) << "icon callbacks never call the host";
  EXPECT_EQ(icon->header.image_flags, flags_before);
  const double pure = gauge == &wep_gauge ? wep_indicator_image(c.var) : tail_gear_lamp_image(c.var);
  EXPECT_EQ(pure, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WepIconCallbacks,
    ::testing::Values(
        // First WEP indicator (token 409): lit from 280 up.
        IconCase{"WEP_Gauge", 0, 0}, IconCase{"WEP_Gauge", 279.99, 0}, IconCase{"WEP_Gauge", 279.99999999999994, 0},
        IconCase{"WEP_Gauge", 280, 1}, IconCase{"WEP_Gauge", 281, 1}, IconCase{"WEP_Gauge", 10000, 1},
        IconCase{"WEP_Gauge", -1, 0}, IconCase{"WEP_Gauge", -280, 0}, IconCase{"WEP_Gauge", kNaN, 0},
        IconCase{"WEP_Gauge", kInf, 1}, IconCase{"WEP_Gauge", -kInf, 0},
        // Tail-gear lamp (token 332): image 1 only from 16383 up.
        IconCase{"TailGear_Lamp", 0, 0}, IconCase{"TailGear_Lamp", 280, 0}, IconCase{"TailGear_Lamp", 10000, 0},
        IconCase{"TailGear_Lamp", 16382, 0}, IconCase{"TailGear_Lamp", 16382.999, 0},
        IconCase{"TailGear_Lamp", 16383, 1}, IconCase{"TailGear_Lamp", 16384, 1}, IconCase{"TailGear_Lamp", -16384, 0},
        IconCase{"TailGear_Lamp", kNaN, 0}, IconCase{"TailGear_Lamp", kInf, 1}, IconCase{"TailGear_Lamp", -kInf, 0}));

// The same callbacks are usable at compile time by the painter and previewer.
static_assert(wep_indicator_image(280.0) == 1.0 && wep_indicator_image(279.99) == 0.0);
static_assert(tail_gear_lamp_image(16383.0) == 1.0 && tail_gear_lamp_image(16382.0) == 0.0);

// --- Records

// One element of a gauge's chain, root first. Fields that do not apply to the
// element's kind stay at their defaults.
struct ExpectedElement {
  HeaderRow header;
  std::optional<FailureRows> failures;  // nullopt: no list at all
  uint32_t token = 0;
  bool has_callback = false;
  uint32_t image_count = 0;  // icons
  uint32_t max_deg = 0;      // needles
  std::vector<PointRow> calibration = {};
};

struct ExpectedGauge {
  const char* name;
  uint32_t help;
  std::vector<ExpectedElement> chain;
};

const FailureRows kElectrical2Fuel0 = {{FAILURE_ELECTRICAL, 2}, {FAILURE_FUEL_INDICATORS, 0}};
const FailureRows kElectrical0Fuel0 = {{FAILURE_ELECTRICAL, 0}, {FAILURE_FUEL_INDICATORS, 0}};
const FailureRows kElectrical2Fuel1 = {{FAILURE_ELECTRICAL, 2}, {FAILURE_FUEL_INDICATORS, 1}};

const ExpectedGauge kGauges[] = {
    {"WEP_Gauge",
     0,
     {
         {ELEMENT_STATIC_IMAGE, 4096, {0, 0}, {0, 0}, 0x1, std::nullopt},
         {ELEMENT_ICON, 4102, {0, 0}, {0, 0}, 0x3, kElectrical2Fuel0, 409, true, 2},
         {ELEMENT_ICON, 4099, {0, 0}, {0, 0}, 0x3, kElectrical2Fuel0, 408, false, 2},
     }},
    {"TailGear_Lamp",
     40980,
     {
         {ELEMENT_STATIC_IMAGE, 4352, {0, 0}, {0, 0}, 0x1, std::nullopt},
         {ELEMENT_ICON, 4355, {0, 0}, {0, 0}, 0x3, kElectrical2Fuel0, 332, true, 2},
     }},
    {"Pitch_Trim",
     0,
     {
         {ELEMENT_STATIC_IMAGE, 4608, {0, 0}, {0, 0}, 0x1, std::nullopt},
         {ELEMENT_NEEDLE,
          4611,
          {45, 126},
          {10, 11},
          0x83,
          kElectrical0Fuel0,
          783,
          false,
          0,
          6,
          {{167, 58, 0.35}, {205, 126, 0}, {165, 196, -0.35}}},
     }},
    {"Fuel_Level",
     43583,
     {
         {ELEMENT_STATIC_IMAGE, 4864, {0, 0}, {0, 0}, 0x1, kElectrical2Fuel1},
         {ELEMENT_NEEDLE,
          4867,
          {126, 126},
          {31, 6},
          0x83,
          kElectrical2Fuel1,
          305,
          false,
          0,
          3,
          {{81, 187, 0}, {81, 187, 0.1}, {126, 48, 57.7}, {172, 188, 115.3}, {172, 188, 115.4}}},
     }},
};

void PrintTo(const ExpectedGauge& g, std::ostream* os) { *os << g.name; }

class WepRecords : public ::testing::TestWithParam<ExpectedGauge> {};

TEST_P(WepRecords, MatchTheirTables) {
  const ExpectedGauge& g = GetParam();
  GaugeHeader* gauge = find_gauge(g.name);
  ASSERT_NE(gauge, nullptr);
  for (uint32_t depth = 0; depth < g.chain.size(); ++depth) {
    const ExpectedElement& x = g.chain[depth];
    SCOPED_TRACE(testing::Message() << g.name << " depth " << depth);
    ElementHeader* e = chain_element(gauge, depth);
    ASSERT_NE(e, nullptr);
    expect_header_row(e, x.header, gauge);
    // A chain: every child list holds exactly one element, the last has none.
    if (depth + 1 < g.chain.size()) {
      ASSERT_NE(e->children, nullptr);
      EXPECT_EQ(e->children[1], nullptr);
    } else {
      EXPECT_EQ(e->children, nullptr);
    }
    ASSERT_EQ(e->failures != nullptr, x.failures.has_value());
    if (x.failures) expect_failures(e->failures, *x.failures);

    if (x.header.kind == ELEMENT_ICON) {
      auto* icon = reinterpret_cast<IconElement*>(e);
      EXPECT_EQ(icon->var.token, x.token);
      EXPECT_EQ(icon->mode, 3u);
      EXPECT_EQ(icon->image_count, x.image_count);
      EXPECT_EQ(icon->callback != nullptr, x.has_callback);
    }
    if (x.header.kind == ELEMENT_NEEDLE) {
      auto* needle = reinterpret_cast<NeedleElement*>(e);
      EXPECT_EQ(needle->var.token, x.token);
      EXPECT_EQ(needle->max_deg_per_tick, x.max_deg);
      EXPECT_EQ(needle->callback, nullptr) << "the host gets the variable's value unchanged";
      expect_calibration(needle, x.calibration);
    }
  }

  // One outer region for the whole gauge, carrying the help id, then its end
  // and the end of the list; no active areas.
  const MouseRect* m = gauge->mouse;
  const MouseRect expected[] = {
      {.kind = MR_REGION, .cursor = -1, .help_id = g.help},
      {.kind = MR_END_REGION, .cursor = -1},
      {.kind = MR_END_OF_LIST, .cursor = -1},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << g.name << " mouse entry " << i);
    EXPECT_EQ(m[i].kind, expected[i].kind);
    EXPECT_EQ(m[i].x | m[i].y | m[i].width | m[i].height, 0);
    EXPECT_EQ(m[i].cursor, -1);
    EXPECT_EQ(m[i].help_id, expected[i].help_id);
    EXPECT_EQ(m[i].flags, 0u);
    EXPECT_EQ(m[i].event, 0u);
    EXPECT_EQ(m[i].handler, nullptr);
    EXPECT_EQ(m[i].reserved, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, WepRecords, ::testing::ValuesIn(kGauges),
                         [](const testing::TestParamInfo<ExpectedGauge>& info) {
                           return std::string(info.param.name);
                         });

// Lists said to be shared are one list, not equal copies.
TEST(WepFailureLists, SharedWhereTheGaugeSharesThem) {
  EXPECT_EQ(chain_element(&wep_gauge, 1)->failures, chain_element(&wep_gauge, 2)->failures);
  EXPECT_EQ(chain_element(&fuel_level_gauge, 0)->failures, chain_element(&fuel_level_gauge, 1)->failures);
  EXPECT_NE(chain_element(&wep_gauge, 1)->failures, chain_element(&tail_gear_lamp_gauge, 1)->failures);
}

// The doubled end points hold the fuel needle on its stops: over 0 to 0.1
// and 115.3 to 115.4 it points at one pixel.
TEST(WepFuelLevelCalibration, RestsOnAStopAtEachEnd) {
  auto* needle = chain_as<NeedleElement>(&fuel_level_gauge, 1);
  const NonlinearityPoint* p = needle->calibration;
  EXPECT_TRUE(p[0].x == p[1].x && p[0].y == p[1].y);
  EXPECT_TRUE(p[3].x == p[4].x && p[3].y == p[4].y);
  for (uint32_t i = 1; i < needle->calibration_count; ++i) EXPECT_GT(p[i].value, p[i - 1].value) << i;
}

// The pitch-trim marks stand nose up above the pivot line and nose down
// below it, the neutral mark level with the pivot.
TEST(WepPitchTrimCalibration, NoseUpAboveNoseDownBelow) {
  auto* needle = chain_as<NeedleElement>(&pitch_trim_gauge, 1);
  const int32_t pivot_y = needle->header.position.y;
  for (uint32_t i = 0; i < needle->calibration_count; ++i) {
    const NonlinearityPoint& p = needle->calibration[i];
    const int above = p.y < pivot_y ? 1 : p.y > pivot_y ? -1 : 0;
    const int nose_up = p.value > 0 ? 1 : p.value < 0 ? -1 : 0;
    EXPECT_EQ(above, nose_up) << i;
  }
}

}  // namespace
