// The variant's three painted bitmaps against its records: the pitch-trim
// dial marks every calibration point where the needle points, and both
// needles are drawn pointing right with the pivot at their element's offset.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/frame.h"
#include "painter/layout.h"
#include "tests/native/bitmap_files.h"
#include "tests/native/recording_host.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// EXPECT is used because an ASSERT cannot return from a function with a result. A failed load is
// recorded with its error and the test carries on with whatever image holds.
painter::IndexedImage load(uint32_t id) {
  painter::IndexedImage image;
  std::string error;
  EXPECT_TRUE(load_bitmap("variant", id, image, error)) << error;
  return image;
}

TEST(VariantPaintedBitmaps, PitchTrimDialMarksEveryCalibrationPoint) {
  const auto* needle = chain_as<NeedleElement>(find_gauge("Pitch_Trim"), 1);
  const painter::IndexedImage dial = load(gauge_root(find_gauge("Pitch_Trim"))->bitmap_id);
  const auto band = painter::layout::kPitchTrimScale;
  for (uint32_t i = 0; i < needle->calibration_count; ++i) {
    const NonlinearityPoint& p = needle->calibration[i];
    // Rows grow downwards, so a negative angle points up. With the pivot at (45, 126), the mark at
    // (167, 58) gives atan2(-68, 122), about -29 degrees.
    const double a = std::atan2(p.y - needle->header.position.y, p.x - needle->header.position.x);
    int radii = 0, hits = 0;
    for (double r = band.inner_px + 1; r <= band.outer_px - 1; r += 1, ++radii) {
      bool hit = false;
      // Slides up to 2 pixels to either side, at right angles to the ray, so rounding or a
      // slightly offset mark still counts. Each radius scores at most one hit.
      for (double t = -2; t <= 2 && !hit; t += 0.5) {
        const double x = needle->header.position.x + r * std::cos(a) - t * std::sin(a);
        const double y = needle->header.position.y + r * std::sin(a) + t * std::cos(a);
        hit = marking(dial, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
      }
      hits += hit;
    }
    // Doubling the hits avoids rounding the half down: 11 radii need 6 hits, not 5.
    EXPECT_GE(hits * 2, radii) << "no mark for " << p.value << " at " << a * 180 / kPi << " degrees";
  }
}

TEST(VariantPaintedBitmaps, NeedlesPointRightFromTheirPivots) {
  for (const char* gauge : {"Pitch_Trim", "Fuel_Level"}) {
    const auto* needle = chain_as<NeedleElement>(find_gauge(gauge), 1);
    const painter::IndexedImage image = load(needle->header.bitmap_id);
    const Point32 pivot = needle->header.offset;
    EXPECT_FALSE(see_through(image, pivot.x, pivot.y)) << gauge << ": the pivot is on the needle";
    // Samples just inside the right edge, where a needle drawn pointing left would leave the image
    // see-through.
    EXPECT_FALSE(see_through(image, image.width - 3, pivot.y)) << gauge << ": it points right";
    EXPECT_TRUE(see_through(image, 0, 0)) << gauge << ": see-through around the needle";
    EXPECT_TRUE(see_through(image, image.width - 1, 0)) << gauge << ": see-through around the needle";
  }
}

TEST(VariantPaintedBitmaps, TheDialIsOpaque) {
  const painter::IndexedImage dial = load(4608);
  // Looks up the colour of each pixel, so a transparent palette entry that no pixel uses does not
  // fail the test.
  for (uint8_t i : dial.indices) ASSERT_FALSE(dial.palette[i] == painter::kTransparent);
}

}  // namespace
