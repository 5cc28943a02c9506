// The variant module's frame: its descriptor and gauge table, the headers,
// and element-list forwarding to the root of "WEP_Gauge" through every header.
#include <gtest/gtest.h>

#include "tests/native/recording_host.h"
#include "variant/wep_gauges.h"

extern "C" LinkageRecord<4> Linkage;

namespace {

TEST(WepLinkage, DescribesTheModule) {
  EXPECT_EQ(Linkage.head.module_id, 0x13u);
  EXPECT_EQ(Linkage.head.start, module_start_stop);
  EXPECT_EQ(Linkage.head.stop, module_start_stop);
  EXPECT_EQ(Linkage.head.flags, 0u);
  EXPECT_EQ(Linkage.head.priority, 0u);
  EXPECT_EQ(Linkage.head.version, 0u);
  EXPECT_EQ(module_gauge_table, Linkage.gauges);
}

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

TEST(WepImportTable, AsBuiltAndRestoredByTheHost) {
  EXPECT_EQ(ImportTable.panels_entry.id, 0x0Fu);
  EXPECT_EQ(ImportTable.panels_entry.panels, nullptr);
  EXPECT_EQ(ImportTable.end.id, 0u);
  EXPECT_EQ(ImportTable.end.panels, nullptr);
}

TEST(WepGaugeHeaders, NameTheSharedRoutinesAndNoGaugeCallback) {
  for (GaugeHeader* const* g = module_gauge_table; *g != nullptr; ++g) {
    const GaugeHeader& h = **g;
    SCOPED_TRACE(h.name);
    EXPECT_EQ(h.version, 700u);
    EXPECT_EQ(h.query, query_elements);
    EXPECT_EQ(h.install, install_elements);
    EXPECT_EQ(h.initialize, initialize_elements);
    EXPECT_EQ(h.update, update_elements);
    EXPECT_EQ(h.generate, generate_elements);
    EXPECT_EQ(h.draw, draw_elements);
    EXPECT_EQ(h.kill, kill_elements);
    EXPECT_EQ(h.reserved, 0u);
    EXPECT_EQ(h.default_size, 100u);
    for (uint32_t field : h.host_48) EXPECT_EQ(field, 0u);
    EXPECT_NE(h.mouse, nullptr);
    EXPECT_EQ(h.callback, nullptr) << "the host calls no gauge callback for this module";
    for (uint32_t field : h.host_88) EXPECT_EQ(field, 0u);
    ASSERT_NE(h.elements[0], nullptr);
    EXPECT_EQ(h.elements[1], nullptr);
    EXPECT_EQ(h.elements[0]->kind, ELEMENT_STATIC_IMAGE);
    EXPECT_EQ(h.elements[0]->position.x, 0);
    EXPECT_EQ(h.elements[0]->position.y, 0);
  }
}

// Whichever gauge's header the host goes through, Fuel_Level's included, the
// routines hand it the root of WEP_Gauge, and install/generate pass their
// argument on unchanged.
TEST(WepElementListRoutines, ForwardWepGaugesRootThroughEveryHeader) {
  RecordingHost host;
  ElementHeader* wep_root = gauge_root(&wep_gauge);
  const uint32_t args[] = {0u, 1u, 0x80000000u, 0xFFFFFFFFu};
  for (GaugeHeader* const* g = module_gauge_table; *g != nullptr; ++g) {
    SCOPED_TRACE((*g)->name);
    for (uint32_t arg : args) {
      host.clear();
      (*g)->query();
      (*g)->install(arg);
      (*g)->initialize();
      (*g)->update();
      (*g)->generate(arg);
      (*g)->draw();
      (*g)->kill();
      const std::vector<HostCall> expected = {
          {.op = HostOp::Query, .element = wep_root},
          {.op = HostOp::Install, .element = wep_root, .arg = arg},
          {.op = HostOp::Initialize, .element = wep_root},
          {.op = HostOp::Update, .element = wep_root},
          {.op = HostOp::Generate, .element = wep_root, .arg = arg},
          {.op = HostOp::Draw, .element = wep_root},
          {.op = HostOp::Kill, .element = wep_root},
      };
      EXPECT_EQ(host.calls, expected);
    }
  }
}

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

TEST(WepModuleStartStop, CallsNothing) {
  RecordingHost host;
  Linkage.head.start();
  Linkage.head.stop();
  EXPECT_TRUE(host.calls.empty());
}

}  // namespace
