// Every clamped needle reading of the engine, fuel, electrical and trim
// gauges through its record: one table of host values against dial readings.
#include <gtest/gtest.h>

#include <limits>

#include "gauges/fuel_electrical_trim.h"
#include "tests/native/gauge_records.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct ReadingCase {
  const char* gauge;
  uint32_t sibling;  // which needle of the face's child list
  double var;
  double expected;
};

std::ostream& operator<<(std::ostream& os, const ReadingCase& c) {
  return os << c.gauge << "[" << c.sibling << "] at " << c.var;
}

class ClampedReadings : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ClampedReadings, GiveTheDialReading) {
  const ReadingCase& c = GetParam();
  RecordingHost host;
  fuel_read_countdown = kFuelReadUpdates;  // so the press-to-read needle shows its reading
  NeedleElement* needle = needle_at(find_gauge(c.gauge), 1, c.sibling);
  const double reading = needle_value(needle, c.var);
  EXPECT_DOUBLE_EQ(reading, c.expected);
  EXPECT_FALSE(reading != reading) << "a reading is always a number";
  EXPECT_TRUE(host.calls.empty()) << "reading callbacks never call the host";
}

// Per gauge: the lower limit exactly, below it, far below, the upper limit
// exactly (or as near as the conversion reaches), above it, inside, NaN and
// both infinities. NaN is absorbed at the lower limit.
INSTANTIATE_TEST_SUITE_P(
    Table, ClampedReadings,
    ::testing::Values(
        // Boost: (v - 2073) / 144 psi, -5 to 24.
        ReadingCase{"Boost", 0, 1353, -5}, ReadingCase{"Boost", 0, 1352, -5}, ReadingCase{"Boost", 0, -1e9, -5},
        ReadingCase{"Boost", 0, 2073, 0}, ReadingCase{"Boost", 0, 3513, 10}, ReadingCase{"Boost", 0, 5529, 24},
        ReadingCase{"Boost", 0, 5530, 24}, ReadingCase{"Boost", 0, 1e12, 24}, ReadingCase{"Boost", 0, kNaN, -5},
        ReadingCase{"Boost", 0, kInf, 24}, ReadingCase{"Boost", 0, -kInf, -5},
        // Oil temperature: (v - 492) x 0.555556 C, 0 to 120.
        ReadingCase{"Oil_Temperature", 0, 492, 0}, ReadingCase{"Oil_Temperature", 0, 400, 0},
        ReadingCase{"Oil_Temperature", 0, 672, 100.00008}, ReadingCase{"Oil_Temperature", 0, 707, 119.44454},
        ReadingCase{"Oil_Temperature", 0, 708, 120}, ReadingCase{"Oil_Temperature", 0, 1e9, 120},
        ReadingCase{"Oil_Temperature", 0, kNaN, 0}, ReadingCase{"Oil_Temperature", 0, kInf, 120},
        ReadingCase{"Oil_Temperature", 0, -kInf, 0},
        // Oil pressure: v / 144 psi, 0 to 120.
        ReadingCase{"Oil_Pressure", 0, 0, 0}, ReadingCase{"Oil_Pressure", 0, -1, 0},
        ReadingCase{"Oil_Pressure", 0, 8640, 60}, ReadingCase{"Oil_Pressure", 0, 17280, 120},
        ReadingCase{"Oil_Pressure", 0, 17281, 120}, ReadingCase{"Oil_Pressure", 0, kNaN, 0},
        ReadingCase{"Oil_Pressure", 0, kInf, 120}, ReadingCase{"Oil_Pressure", 0, -kInf, 0},
        // Radiator temperature: (v - 492) x 0.555556 C, 40 to 140.
        ReadingCase{"Radiator_Temperature", 0, 492, 40}, ReadingCase{"Radiator_Temperature", 0, 563, 40},
        ReadingCase{"Radiator_Temperature", 0, 564, 40.000032}, ReadingCase{"Radiator_Temperature", 0, 654, 90.000072},
        ReadingCase{"Radiator_Temperature", 0, 743, 139.444556}, ReadingCase{"Radiator_Temperature", 0, 744, 140},
        ReadingCase{"Radiator_Temperature", 0, kNaN, 40}, ReadingCase{"Radiator_Temperature", 0, kInf, 140},
        ReadingCase{"Radiator_Temperature", 0, -kInf, 40},
        // Fuel_Quantity, left needle: v x 0.8327 imperial gallons, 0 to 50.
        ReadingCase{"Fuel_Quantity", 0, 0, 0}, ReadingCase{"Fuel_Quantity", 0, -0.5, 0},
        ReadingCase{"Fuel_Quantity", 0, 24, 19.9848}, ReadingCase{"Fuel_Quantity", 0, 60, 49.962},
        ReadingCase{"Fuel_Quantity", 0, 70, 50}, ReadingCase{"Fuel_Quantity", 0, kNaN, 0},
        ReadingCase{"Fuel_Quantity", 0, kInf, 50}, ReadingCase{"Fuel_Quantity", 0, -kInf, 0},
        // Fuel_Quantity, right needle: the same conversion, 0 to 30.
        ReadingCase{"Fuel_Quantity", 1, 0, 0}, ReadingCase{"Fuel_Quantity", 1, -0.5, 0},
        ReadingCase{"Fuel_Quantity", 1, 24, 19.9848}, ReadingCase{"Fuel_Quantity", 1, 40, 30},
        ReadingCase{"Fuel_Quantity", 1, 50, 30}, ReadingCase{"Fuel_Quantity", 1, kNaN, 0},
        ReadingCase{"Fuel_Quantity", 1, kInf, 30}, ReadingCase{"Fuel_Quantity", 1, -kInf, 0},
        // Fuel_Quantity2 while its countdown runs: 0 to 37.
        ReadingCase{"Fuel_Quantity2", 0, 0, 0}, ReadingCase{"Fuel_Quantity2", 0, -0.5, 0},
        ReadingCase{"Fuel_Quantity2", 0, 40, 33.308}, ReadingCase{"Fuel_Quantity2", 0, 44, 36.6388},
        ReadingCase{"Fuel_Quantity2", 0, 50, 37}, ReadingCase{"Fuel_Quantity2", 0, kNaN, 0},
        ReadingCase{"Fuel_Quantity2", 0, kInf, 37}, ReadingCase{"Fuel_Quantity2", 0, -kInf, 0},
        // Ammeter: v / 935 A, -50 to 130.
        ReadingCase{"Ammeter", 0, -46750, -50}, ReadingCase{"Ammeter", 0, -46751, -50}, ReadingCase{"Ammeter", 0, 0, 0},
        ReadingCase{"Ammeter", 0, 46750, 50}, ReadingCase{"Ammeter", 0, 121550, 130},
        ReadingCase{"Ammeter", 0, 121551, 130}, ReadingCase{"Ammeter", 0, kNaN, -50},
        ReadingCase{"Ammeter", 0, kInf, 130}, ReadingCase{"Ammeter", 0, -kInf, -50},
        // Voltmeter: v / 8188 + 24 V, 0 to 40.
        ReadingCase{"Voltmeter", 0, -196512, 0}, ReadingCase{"Voltmeter", 0, -196513, 0},
        ReadingCase{"Voltmeter", 0, 0, 24}, ReadingCase{"Voltmeter", 0, 131008, 40},
        ReadingCase{"Voltmeter", 0, 131009, 40}, ReadingCase{"Voltmeter", 0, kNaN, 0},
        ReadingCase{"Voltmeter", 0, kInf, 40}, ReadingCase{"Voltmeter", 0, -kInf, 0},
        // Trim: -v / 512, -32 (UP) to 32 (NOSE DOWN).
        ReadingCase{"Trim_Indicator", 0, 16384, -32}, ReadingCase{"Trim_Indicator", 0, 16385, -32},
        ReadingCase{"Trim_Indicator", 0, 8192, -16}, ReadingCase{"Trim_Indicator", 0, 0, 0},
        ReadingCase{"Trim_Indicator", 0, -16384, 32}, ReadingCase{"Trim_Indicator", 0, -16385, 32},
        ReadingCase{"Trim_Indicator", 0, kNaN, -32}, ReadingCase{"Trim_Indicator", 0, kInf, -32},
        ReadingCase{"Trim_Indicator", 0, -kInf, 32}));

// The limits themselves come back unchanged, bit for bit, wherever the
// conversion lands exactly on them.
TEST(ClampedReadingLimits, ReturnALimitExactlyWhenTheValueLandsOnIt) {
  struct Exact {
    const char* gauge;
    double var;
    double limit;
  };
  const Exact cases[] = {{"Boost", 1353, -5},           {"Boost", 5529, 24},
                         {"Oil_Pressure", 17280, 120},  {"Ammeter", -46750, -50},
                         {"Ammeter", 121550, 130},      {"Voltmeter", 131008, 40},
                         {"Voltmeter", -196512, 0},     {"Trim_Indicator", 16384, -32},
                         {"Trim_Indicator", -16384, 32}};
  RecordingHost host;
  for (const Exact& c : cases) EXPECT_EQ(needle_value(needle_at(find_gauge(c.gauge), 1), c.var), c.limit) << c.gauge;
}

}  // namespace
