// The frame of the main module beyond what every module shares (see
// module_frame_test.cpp): its first gauge, the gauge callback protocol and
// the chain helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/native/recording_host.h"

namespace {

TEST(Linkage, ListsAccelerometerFirst) { EXPECT_STREQ(module_gauge_table[0]->name, "Accelerometer"); }

TEST(GaugeHeaders, EveryHeaderHasACallbackAndARootOfItsOwn) {
  // The table ends with a null pointer, not a count.
  for (GaugeHeader* const* g = module_gauge_table; *g != nullptr; ++g) {
    SCOPED_TRACE((*g)->name);
    EXPECT_NE((*g)->callback, nullptr);
    // The root must point back to its own header; a root shared by two gauges would fail for one
    // of them.
    EXPECT_EQ(gauge_root(*g)->gauge, *g);
  }
}

TEST(DefaultGaugeCallback, IgnoresEveryServiceCode) {
  RecordingHost host;
  GaugeHeader* gauge = find_gauge("Airspeed");
  // Covers small codes, a larger one and the highest 32-bit value, so no range is treated
  // specially.
  for (uint32_t service : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 100u, 0xFFFFFFFFu})
    default_gauge_callback(gauge, service, 12345);
  EXPECT_TRUE(host.calls.empty());
}

// --- Chain helpers, on a chain of three elements and a root with two children

struct ChainFixture : ::testing::Test {
  // Googletest builds a new fixture for each test, so flags changed in one do not reach the next.
  ElementHeader grandchild{.image_flags = 0x4003};
  ElementHeader* child_children[2] = {&grandchild, nullptr};
  ElementHeader child{.children = child_children, .image_flags = 0x4003};
  ElementHeader sibling{.image_flags = 0x4003};
  // Child lists end with a null pointer. The sibling is second here, out of reach of a walk that
  // takes first children.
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
  // The grandchild is two steps down, so 3 is the first count that fails. The largest count must
  // stop at the end of the chain.
  for (uint32_t steps : {3u, 5u, 0xFFFFFFFFu}) {
    EXPECT_EQ(set_chain_flag(&root, steps, IMG_HIDDEN), nullptr);
    // A full mask would zero the flags of any element written on the way, which the checks below
    // would show.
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
  // With every bit set, clearing IMG_HIDDEN (0x40000000) must leave 0xBFFFFFFF.
  grandchild.image_flags = 0xFFFFFFFFu;
  clear_chain_flag(&root, 2, IMG_HIDDEN);
  EXPECT_EQ(grandchild.image_flags, 0xBFFFFFFFu);
  set_chain_flag(&root, 2, IMG_HIDDEN);
  EXPECT_EQ(grandchild.image_flags, 0xFFFFFFFFu);
}

}  // namespace
