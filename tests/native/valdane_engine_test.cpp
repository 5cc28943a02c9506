// Engine instruments: the tachometer's two hands and the records of the five
// gauges. Their clamped readings are in the readings table.
#include <gtest/gtest.h>

#include "gauges/engine.h"
#include "tests/native/gauge_records.h"

namespace {

// One speed and the angle each hand must give for it. Both hands start at 270; the first adds
// 0.036 degrees per rpm and the second 0.36, so 2850 rpm gives 270 + 102.6 = 372.6 and 270 + 1026
// = 1296.
struct TachometerCase {
  double rpm;
  double thousands_deg;
  double hundreds_deg;
};

class TachometerHands : public ::testing::TestWithParam<TachometerCase> {};

// Angles grow without bound and are never reduced: 630 points where 270 does.
TEST_P(TachometerHands, TurnWithEngineSpeed) {
  const TachometerCase& c = GetParam();
  RecordingHost host;
  GaugeHeader* tachometer = find_gauge("Tachometer");
  // Depth 1 is the thousands hand and depth 2 the hundreds hand. Both get the same rpm, so swapped
  // hands fail on every row but 0.
  EXPECT_DOUBLE_EQ(needle_value(chain_as<NeedleElement>(tachometer, 1), c.rpm), c.thousands_deg) << c.rpm;
  EXPECT_DOUBLE_EQ(needle_value(chain_as<NeedleElement>(tachometer, 2), c.rpm), c.hundreds_deg) << c.rpm;
  // Working out either angle must not call the host.
  EXPECT_TRUE(host.calls.empty());
}

// The last two rows prove that nothing is clamped: -100 rpm turns both hands back below 270, and
// 1e6 rpm gives 270 + 36000 and 270 + 360000.
INSTANTIATE_TEST_SUITE_P(Table, TachometerHands,
                         ::testing::Values(TachometerCase{0, 270, 270}, TachometerCase{100, 273.6, 306},
                                           TachometerCase{1000, 306, 630}, TachometerCase{2850, 372.6, 1296},
                                           TachometerCase{3000, 378, 1350}, TachometerCase{10000, 630, 3870},
                                           TachometerCase{-100, 266.4, 234}, TachometerCase{1e6, 36270, 360270}));

TEST(TachometerHands, StepThirtySixDegreesPerMark) {
  // Ten marks of 36 degrees make a full turn, so the loop stops at 9; mark 10 would point where
  // mark 0 does. Mark 3 is 300 rpm on one hand and 3000 on the other, both 270 + 108 = 378.
  for (int mark = 0; mark <= 9; ++mark) {
    EXPECT_DOUBLE_EQ(tachometer_hand_deg(mark * 100.0, kHundredsHandDegPerRpm), 270.0 + 36.0 * mark);
    EXPECT_DOUBLE_EQ(tachometer_hand_deg(mark * 1000.0, kThousandsHandDegPerRpm), 270.0 + 36.0 * mark);
  }
}

// Shared by the four needles below that expect this single row; the tachometer's elements expect
// {20, 2} instead.
const FailureRows kElectrical1 = {{20, 1}};

TEST(EngineRecords, MatchTheirTables) {
  // The hands are nested, the second below the first, which is why the other tests reach them at
  // depths 1 and 2.
  expect_elements(find_gauge("Tachometer"),
                  {
                      {ELEMENT_STATIC_IMAGE, 150, {0, 0}, {0, 0}, 0x4001, FailureRows{{20, 2}}, 0, 1},
                      {ELEMENT_NEEDLE, 155, {139, 139}, {35, 17}, 0x4003, FailureRows{{20, 2}}, 390, 1},
                      {ELEMENT_NEEDLE, 160, {139, 139}, {54, 8}, 0x4003, FailureRows{{20, 2}}, 390, 0},
                  });
  // Equal rows alone would not tell one common list from equal copies, so sharing is checked
  // separately.
  expect_one_shared_failure_list(find_gauge("Tachometer"));
  expect_elements(find_gauge("Boost"), {
                                           {ELEMENT_STATIC_IMAGE, 165, {0, 0}, {0, 0}, 0x4001, std::nullopt, 0, 1},
                                           {ELEMENT_NEEDLE, 170, {139, 139}, {56, 8}, 0x4003, kElectrical1, 391, 0},
                                       });
  expect_elements(find_gauge("Oil_Temperature"),
                  {
                      {ELEMENT_STATIC_IMAGE, 175, {0, 0}, {0, 0}, 0x4001, std::nullopt, 0, 1},
                      {ELEMENT_NEEDLE, 180, {69, 114}, {3, 5}, 0x4003, kElectrical1, 416, 0},
                  });
  expect_elements(find_gauge("Oil_Pressure"),
                  {
                      {ELEMENT_STATIC_IMAGE, 210, {0, 0}, {0, 0}, 0x4001, std::nullopt, 0, 1},
                      {ELEMENT_NEEDLE, 215, {69, 69}, {27, 4}, 0x4003, kElectrical1, 418, 0},
                  });
  expect_elements(find_gauge("Radiator_Temperature"),
                  {
                      {ELEMENT_STATIC_IMAGE, 185, {0, 0}, {0, 0}, 0x4001, std::nullopt, 0, 1},
                      {ELEMENT_NEEDLE, 190, {69, 114}, {3, 5}, 0x4003, kElectrical1, 417, 0},
                  });
}

struct NeedleFields {
  const char* gauge;
  // Steps down from the gauge's root element; 2 is needed only for the tachometer's second hand.
  uint32_t depth;
  uint32_t max_deg;
  std::vector<PointRow> calibration;  // empty: no table
  uint32_t help;
};

TEST(EngineRecords, NeedlesCalibrationAndMouseLists) {
  // Calibration rows are x, y, value. Boost's {139, 13, 0} puts value 0 at the pivot's own x, 126
  // away from it in y.
  const NeedleFields needles[] = {
      {"Tachometer", 1, 0, {}, 40992},
      {"Tachometer", 2, 0, {}, 40992},
      {"Boost", 1, 0, {{35, 69, -5}, {65, 38, -4}, {139, 13, 0}, {212, 38, 4}, {189, 252, 16}, {40, 216, 24}}, 40993},
      {"Oil_Temperature",
       1,
       6,
       {{18, 54, 0}, {39, 41, 20}, {59, 36, 40}, {77, 36, 60}, {93, 39, 80}, {119, 54, 120}},
       40994},
      {"Oil_Pressure", 1, 6, {{18, 106, 0}, {69, 5, 60}, {120, 106, 120}}, 40995},
      {"Radiator_Temperature", 1, 6, {{18, 54, 40}, {69, 35, 90}, {119, 54, 140}}, 43114},
  };
  for (const NeedleFields& n : needles) {
    SCOPED_TRACE(n.gauge);
    GaugeHeader* gauge = find_gauge(n.gauge);
    auto* needle = chain_as<NeedleElement>(gauge, n.depth);
    EXPECT_EQ(needle->max_deg_per_tick, n.max_deg);
    EXPECT_NE(needle->callback, nullptr);
    // A needle without a table must have both a null pointer and a zero count, so neither can be
    // left stale.
    if (n.calibration.empty()) {
      EXPECT_EQ(needle->calibration, nullptr);
      EXPECT_EQ(needle->calibration_count, 0u);
    } else {
      expect_calibration(needle, n.calibration);
    }
    EXPECT_EQ(gauge->callback, default_gauge_callback);
    // The list is one region carrying the help id, the entry that closes it and the end of the
    // list.
    expect_mouse_list(gauge->mouse, {region_row(0, 0, 0, 0, n.help), end_region_row(), end_list_row()});
  }
}

}  // namespace
