// The painted bitmaps against the elements that name them: every bitmap an
// element names (with the masks of moving images and sprites and the further
// images of icons) is there; faces are opaque; needles are drawn pointing
// right with the pivot at the element's offset; masks have a window.
#include <gtest/gtest.h>

#include <functional>

#include "frame/frame.h"
#include "tests/native/bitmap_files.h"
#include "tests/native/recording_host.h"

namespace {

constexpr const char* kFolder = "valdane";

int count_see_through(const painter::IndexedImage& image) {
  int n = 0;
  for (uint8_t i : image.indices) n += image.palette[i] == painter::kTransparent;
  return n;
}

void walk(ElementHeader* e, const std::function<void(ElementHeader*, bool)>& visit, bool root) {
  visit(e, root);
  if (e->children != nullptr)
    for (ElementHeader** c = e->children; *c != nullptr; ++c) walk(*c, visit, false);
}

TEST(PaintedBitmaps, AgreeWithTheElementsThatNameThem) {
  for (GaugeHeader* const* g = module_gauge_table; *g != nullptr; ++g) {
    const std::string gauge = (*g)->name;
    walk(
        gauge_root(*g),
        [&](ElementHeader* e, bool root) {
          painter::IndexedImage image;
          std::string error;
          const std::string what = gauge + " bitmap " + std::to_string(e->bitmap_id);
          ASSERT_TRUE(load_bitmap(kFolder, e->bitmap_id, image, error)) << what << ": " << error;
          if (root) {
            EXPECT_EQ(count_see_through(image), 0) << what << ": a face is opaque";
          }
          switch (e->kind) {
            case ELEMENT_NEEDLE: {
              EXPECT_FALSE(see_through(image, e->offset.x, e->offset.y)) << what << ": the pivot is on the needle";
              EXPECT_FALSE(see_through(image, image.width - 3, e->offset.y)) << what << ": it points right";
              EXPECT_TRUE(see_through(image, 0, 0)) << what << ": see-through around the needle";
              break;
            }
            case ELEMENT_MOVING_IMAGE:
            case ELEMENT_SPRITE: {
              painter::IndexedImage mask;
              ASSERT_TRUE(load_bitmap(kFolder, e->bitmap_id + 1, mask, error)) << what << " mask: " << error;
              const int window = count_see_through(mask);
              EXPECT_GT(window, 0) << what << ": the mask has a window";
              EXPECT_LT(window, mask.width * mask.height) << what << ": the mask covers something";
              if (e->kind == ELEMENT_MOVING_IMAGE) {
                EXPECT_EQ(count_see_through(image), 0) << what << ": what slides behind a window is opaque";
              }
              break;
            }
            case ELEMENT_ICON: {
              const auto* icon = reinterpret_cast<IconElement*>(e);
              for (uint32_t i = 1; i < icon->image_count; ++i) {
                painter::IndexedImage next;
                EXPECT_TRUE(load_bitmap(kFolder, e->bitmap_id + i, next, error)) << what << " image " << i;
                EXPECT_EQ(next.width, image.width) << what << " image " << i;
                EXPECT_EQ(next.height, image.height) << what << " image " << i;
              }
              break;
            }
            default:
              break;
          }
        },
        true);
  }
}

}  // namespace
