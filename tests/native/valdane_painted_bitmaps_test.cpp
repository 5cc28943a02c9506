// The painted bitmaps against the elements that name them: every bitmap an
// element names (with the masks of moving images and sprites and the further
// images of icons) is there; faces are opaque; needles are drawn pointing
// right with the pivot at the element's offset; masks have a window.
#include <gtest/gtest.h>

#include "frame/frame.h"
#include "frame/record_walk.h"
#include "tests/native/bitmap_files.h"
#include "tests/native/recording_host.h"

namespace {

constexpr const char* kFolder = "valdane";

int count_see_through(const painter::IndexedImage& image) {
  int n = 0;
  for (uint8_t i : image.indices) n += image.palette[i] == painter::kTransparent;
  return n;
}

TEST(PaintedBitmaps, AgreeWithTheElementsThatNameThem) {
  for (GaugeHeader* const* g = module_gauge_table; *g != nullptr; ++g) {
    const std::string gauge = (*g)->name;
    ElementHeader* const root = gauge_root(*g);
    for_each_element(root, [&](ElementHeader* e) {
      painter::IndexedImage first;
      for_each_bitmap(e, [&](uint32_t id, BitmapRole role, uint32_t index) {
        painter::IndexedImage image;
        std::string error;
        const std::string what = gauge + " bitmap " + std::to_string(id);
        ASSERT_TRUE(load_bitmap(kFolder, id, image, error)) << what << ": " << error;
        if (role == BITMAP_MASK) {
          const int window = count_see_through(image);
          EXPECT_GT(window, 0) << what << ": the mask has a window";
          EXPECT_LT(window, image.width * image.height) << what << ": the mask covers something";
          if (e->kind == ELEMENT_MOVING_IMAGE) {
            EXPECT_EQ(count_see_through(first), 0) << what << ": what slides behind a window is opaque";
          }
          return;
        }
        if (index > 0) {
          EXPECT_EQ(image.width, first.width) << what << ": an icon's images share one size";
          EXPECT_EQ(image.height, first.height) << what << ": an icon's images share one size";
          return;
        }
        first = image;
        if (e == root) {
          EXPECT_EQ(count_see_through(image), 0) << what << ": a face is opaque";
        }
        if (e->kind == ELEMENT_NEEDLE) {
          EXPECT_FALSE(see_through(image, e->offset.x, e->offset.y)) << what << ": the pivot is on the needle";
          EXPECT_FALSE(see_through(image, image.width - 3, e->offset.y)) << what << ": it points right";
          EXPECT_TRUE(see_through(image, 0, 0)) << what << ": see-through around the needle";
        }
      });
    });
  }
}

}  // namespace
