// The painted faces against the needles: wherever a needle points for a
// reading that the face marks, the face shows a scale marking on that ray,
// within two pixels of it, in the band of the face's scale. Directions come
// straight from the records: a calibration point's direction seen from the
// pivot, or the needle callback's angle for a value.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "frame/frame.h"
#include "gauges/clock_timer.h"
#include "painter/layout.h"
#include "tests/native/bitmap_files.h"
#include "tests/native/recording_host.h"

namespace {

using painter::layout::ScaleBand;
constexpr double kPi = 3.14159265358979323846;
constexpr double kReachPx = 2;  // how far off the ray a marking may lie

// Whether the face shows a marking within kReachPx of the ray from the
// pivot at `angle_deg` over most of the band.
bool marked(const painter::IndexedImage& face, Point32 pivot, double angle_deg, ScaleBand band) {
  const double ux = std::cos(angle_deg * kPi / 180), uy = std::sin(angle_deg * kPi / 180);
  int radii = 0, hits = 0;
  for (double r = band.inner_px + 1; r <= band.outer_px - 1; r += 1, ++radii) {
    bool hit = false;
    for (double t = -kReachPx; t <= kReachPx && !hit; t += 0.5) {
      const double x = pivot.x + r * ux - t * uy, y = pivot.y + r * uy + t * ux;
      hit = marking(face, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }
    hits += hit;
  }
  return hits * 2 >= radii;
}

struct TableProbe {
  const char* gauge;
  uint32_t depth;
  uint32_t sibling;
  ScaleBand band;
};

void PrintTo(const TableProbe& p, std::ostream* os) { *os << p.gauge << " needle " << p.depth << "." << p.sibling; }

NeedleElement* needle_of(const TableProbe& p) {
  GaugeHeader* g = find_gauge(p.gauge);
  if (g == nullptr) return nullptr;
  ElementHeader* parent = chain_element(g, p.depth - 1);
  return reinterpret_cast<NeedleElement*>(parent->children[p.sibling]);
}

painter::IndexedImage face_of(const char* gauge) {
  painter::IndexedImage face;
  std::string error;
  EXPECT_TRUE(load_bitmap("valdane", gauge_root(find_gauge(gauge))->bitmap_id, face, error)) << error;
  return face;
}

class CalibratedFace : public ::testing::TestWithParam<TableProbe> {};

TEST_P(CalibratedFace, MarksEveryCalibrationPoint) {
  const TableProbe& p = GetParam();
  NeedleElement* needle = needle_of(p);
  ASSERT_NE(needle, nullptr) << p.gauge;
  ASSERT_NE(needle->calibration, nullptr);
  const painter::IndexedImage face = face_of(p.gauge);
  for (uint32_t i = 0; i < needle->calibration_count; ++i) {
    const NonlinearityPoint& point = needle->calibration[i];
    const double angle =
        std::atan2(point.y - needle->header.position.y, point.x - needle->header.position.x) * 180 / kPi;
    EXPECT_TRUE(marked(face, needle->header.position, angle, p.band))
        << p.gauge << ": no mark for " << point.value << " toward (" << point.x << ", " << point.y << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, CalibratedFace,
                         ::testing::Values(TableProbe{"Accelerometer", 1, 0, painter::layout::kAccelerometerScale},
                                           TableProbe{"VSI", 1, 0, painter::layout::kVsiScale},
                                           TableProbe{"Turn", 1, 0, painter::layout::kTurnSlipScale},
                                           TableProbe{"Turn", 2, 0, painter::layout::kTurnRateScale},
                                           TableProbe{"Boost", 1, 0, painter::layout::kBoostScale},
                                           TableProbe{"Oil_Temperature", 1, 0, painter::layout::kSmallTemperatureScale},
                                           TableProbe{"Radiator_Temperature", 1, 0,
                                                      painter::layout::kSmallTemperatureScale},
                                           TableProbe{"Oil_Pressure", 1, 0, painter::layout::kOilPressureScale},
                                           TableProbe{"Fuel_Quantity", 1, 0, painter::layout::kFuelScale},
                                           TableProbe{"Fuel_Quantity", 1, 1, painter::layout::kFuelScale},
                                           TableProbe{"Fuel_Quantity2", 1, 0, painter::layout::kFuelReadScale},
                                           TableProbe{"Ammeter", 1, 0, painter::layout::kAmmeterScale},
                                           TableProbe{"Voltmeter", 1, 0, painter::layout::kVoltmeterScale},
                                           TableProbe{"Trim_Indicator", 1, 0, painter::layout::kTrimScale}),
                         [](const auto& info) {
                           return std::string(info.param.gauge) + "_" + std::to_string(info.param.depth) + "_" +
                                  std::to_string(info.param.sibling);
                         });

struct CallbackProbe {
  const char* gauge;
  uint32_t depth;
  double value;  // of the needle's variable, or of `state`
  ScaleBand band;
  int32_t* state = nullptr;  // module state that the callback reads instead of a variable
};

void PrintTo(const CallbackProbe& p, std::ostream* os) { *os << p.gauge << " at " << p.value; }

class AngleFace : public ::testing::TestWithParam<CallbackProbe> {};

TEST_P(AngleFace, MarksWhereTheNeedlePoints) {
  const CallbackProbe& p = GetParam();
  RecordingHost host;
  GaugeHeader* g = find_gauge(p.gauge);
  ASSERT_NE(g, nullptr) << p.gauge;
  auto* needle = reinterpret_cast<NeedleElement*>(chain_element(g, p.depth));
  if (p.state != nullptr) *p.state = static_cast<int32_t>(p.value);
  const double angle = needle_value(needle, p.value);
  if (p.state != nullptr) *p.state = 0;
  EXPECT_TRUE(marked(face_of(p.gauge), needle->header.position, angle, p.band))
      << p.gauge << ": no mark for " << p.value << " at " << angle << " degrees";
}

std::vector<CallbackProbe> angle_probes() {
  std::vector<CallbackProbe> probes;
  // Airspeed: every breakpoint of the piecewise angle, on its ring.
  for (double kts : {50, 100, 150, 200, 250})
    probes.push_back({"Airspeed", 1, kts, painter::layout::kAirspeedOuterRing});
  for (double kts : {250, 270, 300, 350, 400, 450, 500})
    probes.push_back({"Airspeed", 1, kts, painter::layout::kAirspeedInnerRing});
  // Altimeter: the long pointer's 36-degree steps, 100 ft each.
  for (int feet = 0; feet < 1000; feet += 100)
    probes.push_back({"Altimeter", 7, double(feet), painter::layout::kAltimeterScale});
  // Tachometer: 36 degrees a step for both hands, 100 and 1,000 revolutions.
  for (int step = 0; step < 10; ++step) {
    probes.push_back({"Tachometer", 2, 100.0 * step, painter::layout::kTachometerScale});
    probes.push_back({"Tachometer", 1, 1000.0 * step, painter::layout::kTachometerScale});
  }
  // Clock and stopwatch: every minute or second mark, through the second hands.
  for (int s = 0; s < 60; ++s) {
    probes.push_back({"Clock", 3, double(s), painter::layout::kClockMinuteScale});
    probes.push_back({"Timer", 2, double(s), painter::layout::kTimerSecondScale, &timer_seconds});
  }
  return probes;
}

INSTANTIATE_TEST_SUITE_P(Faces, AngleFace, ::testing::ValuesIn(angle_probes()), [](const auto& info) {
  return std::string(info.param.gauge) + "_" + std::to_string(static_cast<int>(info.param.value)) + "_" +
         std::to_string(info.index);
});

}  // namespace
