// The variant module's frame beyond what every module shares (see
// module_frame_test.cpp): its gauge table, headers without a gauge callback,
// and forwarding to the root of "WEP_Gauge" through Fuel_Level's header.
#include <gtest/gtest.h>

#include "tests/native/recording_host.h"
#include "variant/wep_gauges.h"

extern "C" LinkageRecord<4> Linkage;

namespace {

TEST(WepLinkage, ListsFourGaugesInOrderThenNull) {
  const char* const names[] = {"WEP_Gauge", "TailGear_Lamp", "Pitch_Trim", "Fuel_Level"};
  GaugeHeader* const headers[] = {&wep_gauge, &tail_gear_lamp_gauge, &pitch_trim_gauge, &fuel_level_gauge};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(Linkage.gauges[i], nullptr) << i;
    EXPECT_EQ(Linkage.gauges[i], headers[i]) << i;
    EXPECT_STREQ(Linkage.gauges[i]->name, names[i]);
    EXPECT_EQ(find_gauge(names[i]), headers[i]);
  }
  EXPECT_EQ(Linkage.gauges[4], nullptr);
  EXPECT_EQ(find_gauge("Accelerometer"), nullptr) << "the main module's gauges are not in this one";
}

TEST(WepGaugeHeaders, NameNoGaugeCallback) {
  for (GaugeHeader* const* g = module_gauge_table; *g != nullptr; ++g)
    EXPECT_EQ((*g)->callback, nullptr) << (*g)->name << ": the host calls no gauge callback for this module";
}

// Fuel_Level's header, whose own root is another element, still reaches
// WEP_Gauge's.
TEST(WepElementListRoutines, FuelLevelsHeaderReachesWepGauge) {
  RecordingHost host;
  fuel_level_gauge.update();
  fuel_level_gauge.install(0xDEADBEEFu);
  ASSERT_EQ(host.calls.size(), 2u);
  EXPECT_EQ(host.calls[0].element, gauge_root(&wep_gauge));
  EXPECT_NE(host.calls[0].element, gauge_root(&fuel_level_gauge));
  EXPECT_EQ(host.calls[1].element, gauge_root(&wep_gauge));
  EXPECT_EQ(host.calls[1].arg, 0xDEADBEEFu);
}

}  // namespace
