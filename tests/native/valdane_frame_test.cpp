// The frame of the main module: descriptor, element-list forwarding, gauge
// callback protocol and the chain helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/native/recording_host.h"

extern "C" LinkageRecord<1> Linkage;  // the head and first entry are all this file reads

namespace {

TEST(Linkage, DescribesTheModule) {
  EXPECT_EQ(Linkage.head.module_id, 0x13u);
  EXPECT_EQ(Linkage.head.start, module_start_stop);
  EXPECT_EQ(Linkage.head.stop, module_start_stop);
  EXPECT_EQ(Linkage.head.flags, 0u);
  EXPECT_EQ(Linkage.head.priority, 0u);
  EXPECT_EQ(Linkage.head.version, 0u);
  EXPECT_STREQ(module_gauge_table[0]->name, "Accelerometer");
}

TEST(ImportTable, AsBuiltAndRestoredByTheHost) {
  EXPECT_EQ(ImportTable.panels_entry.id, 0x0Fu);
  EXPECT_EQ(ImportTable.panels_entry.panels, nullptr);
  EXPECT_EQ(ImportTable.end.id, 0u);
  EXPECT_EQ(ImportTable.end.panels, nullptr);
}

TEST(GaugeHeaders, EveryHeaderNamesTheSharedRoutines) {
  for (GaugeHeader* const* g = module_gauge_table; *g != nullptr; ++g) {
    SCOPED_TRACE((*g)->name);
    EXPECT_EQ((*g)->version, 700u);
    EXPECT_EQ((*g)->query, query_elements);
    EXPECT_EQ((*g)->install, install_elements);
    EXPECT_EQ((*g)->initialize, initialize_elements);
    EXPECT_EQ((*g)->update, update_elements);
    EXPECT_EQ((*g)->generate, generate_elements);
    EXPECT_EQ((*g)->draw, draw_elements);
    EXPECT_EQ((*g)->kill, kill_elements);
    EXPECT_EQ((*g)->default_size, 100u);
    EXPECT_NE((*g)->mouse, nullptr);
    EXPECT_NE((*g)->callback, nullptr);
    ASSERT_NE((*g)->elements[0], nullptr);
    EXPECT_EQ((*g)->elements[1], nullptr);
    EXPECT_EQ((*g)->elements[0]->kind, ELEMENT_STATIC_IMAGE);
    EXPECT_EQ((*g)->elements[0]->gauge, *g);
  }
}

// Whichever gauge's header the host goes through, the routines hand it the
// first gauge's root, and install/generate pass their argument on unchanged.
TEST(ElementListRoutines, ForwardTheFirstGaugesRootThroughEveryHeader) {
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
TEST(ElementListRoutines, ReadTheHostTableAtEachCall) {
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

TEST(DefaultGaugeCallback, IgnoresEveryServiceCode) {
  RecordingHost host;
  GaugeHeader* gauge = find_gauge("Airspeed");
  for (uint32_t service : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 100u, 0xFFFFFFFFu})
    default_gauge_callback(gauge, service, 12345);
  EXPECT_TRUE(host.calls.empty());
}

// --- Chain helpers, on a chain of three elements and a root with two children

struct ChainFixture : ::testing::Test {
  ElementHeader grandchild{.image_flags = 0x4003};
  ElementHeader* child_children[2] = {&grandchild, nullptr};
  ElementHeader child{.children = child_children, .image_flags = 0x4003};
  ElementHeader sibling{.image_flags = 0x4003};
  ElementHeader* root_children[3] = {&child, &sibling, nullptr};
  ElementHeader root{.children = root_children, .image_flags = 0x4001};
};

TEST_F(ChainFixture, StepCountZeroActsOnTheStartElement) {
  EXPECT_EQ(set_chain_flag(&root, 0, IMG_HIDDEN), &root);
  EXPECT_EQ(root.image_flags, 0x40004001u);
  EXPECT_EQ(clear_chain_flag(&root, 0, IMG_HIDDEN), &root);
  EXPECT_EQ(root.image_flags, 0x4001u);
}

TEST_F(ChainFixture, WalksFirstChildrenOnly) {
  EXPECT_EQ(set_chain_flag(&root, 1, IMG_HIDDEN), &child);
  EXPECT_EQ(child.image_flags, 0x40004003u);
  EXPECT_EQ(sibling.image_flags, 0x4003u);
  EXPECT_EQ(set_chain_flag(&root, 2, IMG_HIDDEN), &grandchild);
  EXPECT_EQ(grandchild.image_flags, 0x40004003u);
}

TEST_F(ChainFixture, TooShortAChainChangesNothing) {
  for (uint32_t steps : {3u, 5u, 0xFFFFFFFFu}) {
    EXPECT_EQ(set_chain_flag(&root, steps, IMG_HIDDEN), nullptr);
    EXPECT_EQ(clear_chain_flag(&root, steps, 0xFFFFFFFFu), nullptr);
  }
  EXPECT_EQ(root.image_flags, 0x4001u);
  EXPECT_EQ(child.image_flags, 0x4003u);
  EXPECT_EQ(grandchild.image_flags, 0x4003u);
  EXPECT_EQ(sibling.image_flags, 0x4003u);
}

TEST_F(ChainFixture, TouchesOnlyTheMaskBits) {
  clear_chain_flag(&root, 2, IMG_HIDDEN);  // already clear
  EXPECT_EQ(grandchild.image_flags, 0x4003u);
  grandchild.image_flags = 0xFFFFFFFFu;
  clear_chain_flag(&root, 2, IMG_HIDDEN);
  EXPECT_EQ(grandchild.image_flags, 0xBFFFFFFFu);
  set_chain_flag(&root, 2, IMG_HIDDEN);
  EXPECT_EQ(grandchild.image_flags, 0xFFFFFFFFu);
}

}  // namespace
