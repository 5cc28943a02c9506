// The frame as each gauge module builds it in: descriptor, import table, the
// headers' shared routines and element-list forwarding. Compiled into the
// tests of both modules.
#include <gtest/gtest.h>

#include "tests/native/module_suite.h"
#include "tests/native/recording_host.h"

extern "C" LinkageRecord<1> Linkage;  // the head is all this file reads

namespace {

TEST(SUITE(Linkage), DescribesTheModule) {
  EXPECT_EQ(Linkage.head.module_id, 0x13u);
  EXPECT_EQ(Linkage.head.start, module_start_stop);
  EXPECT_EQ(Linkage.head.stop, module_start_stop);
  EXPECT_EQ(Linkage.head.flags, 0u);
  EXPECT_EQ(Linkage.head.priority, 0u);
  EXPECT_EQ(Linkage.head.version, 0u);
  EXPECT_EQ(module_gauge_table, Linkage.gauges);
}

TEST(SUITE(Linkage), StartAndStopCallNothing) {
  RecordingHost host;
  Linkage.head.start();
  Linkage.head.stop();
  EXPECT_TRUE(host.calls.empty());
}

TEST(SUITE(ImportTable), AsBuiltAndRestoredByTheHost) {
  EXPECT_EQ(ImportTable.panels_entry.id, 0x0Fu);
  EXPECT_EQ(ImportTable.panels_entry.panels, nullptr);
  EXPECT_EQ(ImportTable.end.id, 0u);
  EXPECT_EQ(ImportTable.end.panels, nullptr);
}

TEST(SUITE(GaugeHeaders), NameTheSharedRoutinesAndOneRoot) {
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
    for (uint32_t field : h.host_88) EXPECT_EQ(field, 0u);
    EXPECT_NE(h.mouse, nullptr);
    ASSERT_NE(h.elements[0], nullptr);
    EXPECT_EQ(h.elements[1], nullptr);
    EXPECT_EQ(h.elements[0]->kind, ELEMENT_STATIC_IMAGE);
    EXPECT_EQ(h.elements[0]->position.x, 0);
    EXPECT_EQ(h.elements[0]->position.y, 0);
  }
}

// Whichever gauge's header the host goes through, the routines hand it the
// first gauge's root, and install/generate pass their argument on unchanged.
TEST(SUITE(ElementListRoutines), ForwardTheFirstGaugesRootThroughEveryHeader) {
  RecordingHost host;
  ElementHeader* first_root = gauge_root(module_gauge_table[0]);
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
          {.op = HostOp::Query, .element = first_root},
          {.op = HostOp::Install, .element = first_root, .arg = arg},
          {.op = HostOp::Initialize, .element = first_root},
          {.op = HostOp::Update, .element = first_root},
          {.op = HostOp::Generate, .element = first_root, .arg = arg},
          {.op = HostOp::Draw, .element = first_root},
          {.op = HostOp::Kill, .element = first_root},
      };
      EXPECT_EQ(host.calls, expected);
    }
  }
}

// The routines read the table pointer on every call: a host that replaces its
// table is followed at once.
TEST(SUITE(ElementListRoutines), ReadTheHostTableAtEachCall) {
  RecordingHost first;
  update_elements();
  EXPECT_EQ(first.calls.size(), 1u);
  {
    RecordingHost second;
    update_elements();
    EXPECT_EQ(second.calls.size(), 1u);
  }
  EXPECT_EQ(first.calls.size(), 1u);
}

}  // namespace
