// Controls on the faces against the mouse lists: each painted sign lies
// wholly inside the area that acts on it, and no area listed before it (which
// the host finds first) takes any of its pixels; every point of a drawn knob
// or button falls in an area of its own region. The areas come from walking
// the gauges' own mouse lists here; the signs from the painted bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "frame/frame.h"
#include "painter/controls.h"
#include "tests/native/bitmap_files.h"
#include "tests/native/recording_host.h"

namespace painter::controls {
void PrintTo(const PrintedSign& s, std::ostream* os) { *os << s.gauge << " \"" << s.text << "\""; }
void PrintTo(const DrawnKnob& k, std::ostream* os) { *os << k.gauge << " region " << k.region; }
}  // namespace painter::controls

namespace {

using painter::controls::DrawnKnob;
using painter::controls::PrintedSign;

struct Rect {
  int x, y, w, h;
  bool holds(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct Area {
  Rect box;  // in gauge pixels
  int region, index;
};

// Every area of the list in list order, with the nested region it lies in
// (0 first, counting regions inside the outer one) and its place there.
std::vector<Area> areas_of(const MouseRect* m) {
  std::vector<Area> out;
  int ox[8] = {}, oy[8] = {}, region_at[8] = {}, count_at[8] = {};
  int depth = 0, regions = -1;
  for (; m->kind != MR_END_OF_LIST; ++m) {
    if (m->kind == MR_REGION && depth + 1 < 8) {
      ox[depth + 1] = ox[depth] + m->x;
      oy[depth + 1] = oy[depth] + m->y;
      ++depth;
      region_at[depth] = depth >= 2 ? ++regions : -1;
      count_at[depth] = 0;
    } else if (m->kind == MR_END_REGION && depth > 0) {
      --depth;
    } else if (m->kind == MR_AREA) {
      out.push_back({{ox[depth] + m->x, oy[depth] + m->y, m->width, m->height}, region_at[depth], count_at[depth]++});
    }
  }
  return out;
}

// The nested regions' boxes in list order, in gauge pixels.
std::vector<Rect> regions_of(const MouseRect* m) {
  std::vector<Rect> out;
  int ox[8] = {}, oy[8] = {}, depth = 0;
  for (; m->kind != MR_END_OF_LIST; ++m) {
    if (m->kind == MR_REGION && depth + 1 < 8) {
      ox[depth + 1] = ox[depth] + m->x;
      oy[depth + 1] = oy[depth] + m->y;
      if (++depth >= 2) out.push_back({ox[depth], oy[depth], m->width, m->height});
    } else if (m->kind == MR_END_REGION && depth > 0) {
      --depth;
    }
  }
  return out;
}

// The light pixels of the sign: those joined along its line to the ink
// nearest the sign's placing point (letters a few pixels apart, but not to
// marks a row or more above or below), within `reach` of it.
std::vector<std::pair<int, int>> sign_pixels(const painter::IndexedImage& image, int cx, int cy, int reach) {
  std::vector<std::pair<int, int>> seeds, out;
  for (int r = 0; r <= 2 && seeds.empty(); ++r)
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if (marking(image, x, y)) seeds.emplace_back(x, y);
  std::vector<char> seen(static_cast<size_t>(image.width) * image.height, 0);
  while (!seeds.empty()) {
    const auto [x, y] = seeds.back();
    seeds.pop_back();
    if (std::abs(x - cx) > reach || std::abs(y - cy) > reach || !marking(image, x, y)) continue;
    char& s = seen[static_cast<size_t>(y) * image.width + x];
    if (s) continue;
    s = 1;
    out.emplace_back(x, y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -3; dx <= 3; ++dx) seeds.emplace_back(x + dx, y + dy);
  }
  return out;
}

class PrintedSigns : public ::testing::TestWithParam<PrintedSign> {};

TEST_P(PrintedSigns, LieInsideTheAreaThatActsOnThem) {
  const PrintedSign& sign = GetParam();
  GaugeHeader* gauge = find_gauge(sign.gauge);
  ASSERT_NE(gauge, nullptr) << sign.gauge;
  const std::vector<Area> areas = areas_of(gauge->mouse);
  const auto own = std::find_if(areas.begin(), areas.end(),
                                [&](const Area& a) { return a.region == sign.region && a.index == sign.area; });
  ASSERT_NE(own, areas.end()) << "no area " << sign.area << " in region " << sign.region;
  painter::IndexedImage image;
  std::string error;
  ASSERT_TRUE(load_bitmap("valdane", sign.bitmap, image, error)) << error;

  const Rect& box = own->box;
  const int cx = static_cast<int>(box.x + sign.fx * box.w), cy = static_cast<int>(box.y + sign.fy * box.h);
  const auto pixels = sign_pixels(image, cx, cy, 40);
  ASSERT_GE(pixels.size(), 6u) << "no sign painted at (" << cx << ", " << cy << ")";
  for (const auto& [x, y] : pixels) {
    ASSERT_TRUE(box.holds(x, y)) << "\"" << sign.text << "\" inked at (" << x << ", " << y << "), outside its area";
    for (auto a = areas.begin(); a != own; ++a)
      ASSERT_FALSE(a->box.holds(x, y)) << "an earlier area takes (" << x << ", " << y << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PrintedSigns, ::testing::ValuesIn(painter::controls::kPrintedSigns),
                         [](const auto& info) {
                           return std::string(info.param.gauge) + "_" + std::to_string(info.param.region) + "_" +
                                  std::to_string(info.param.area);
                         });

class DrawnKnobs : public ::testing::TestWithParam<DrawnKnob> {};

TEST_P(DrawnKnobs, FallWhollyInTheirOwnRegionsAreas) {
  const DrawnKnob& knob = GetParam();
  GaugeHeader* gauge = find_gauge(knob.gauge);
  ASSERT_NE(gauge, nullptr) << knob.gauge;
  const std::vector<Rect> regions = regions_of(gauge->mouse);
  ASSERT_LT(knob.region, static_cast<int>(regions.size()));
  const Rect& r = regions[knob.region];
  const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
  const std::vector<Area> areas = areas_of(gauge->mouse);
  int points = 0;
  for (int y = static_cast<int>(cy - knob.radius_px); y <= cy + knob.radius_px; ++y) {
    for (int x = static_cast<int>(cx - knob.radius_px); x <= cx + knob.radius_px; ++x) {
      if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) > knob.radius_px) continue;
      ++points;
      // The host acts with the first area in list order that holds the point.
      const auto hit = std::find_if(areas.begin(), areas.end(), [&](const Area& a) { return a.box.holds(x, y); });
      ASSERT_NE(hit, areas.end()) << "(" << x << ", " << y << ") of the knob is in no area";
      ASSERT_EQ(hit->region, knob.region) << "(" << x << ", " << y << ") acts on another region";
    }
  }
  EXPECT_GT(points, 100);
}

INSTANTIATE_TEST_SUITE_P(Table, DrawnKnobs, ::testing::ValuesIn(painter::controls::kDrawnKnobs), [](const auto& info) {
  return std::string(info.param.gauge) + "_" + std::to_string(info.param.region);
});

}  // namespace
