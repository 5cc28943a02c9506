// The window's boxes of text: what they draw stays inside the box that the
// frame redraws under them, wherever the pointer puts a tooltip and whatever
// its text, so that no stroke of a glyph or of the outline is left behind
// when the box moves or goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "previewer/window_frame.h"
#include "render/surface.h"

namespace {

constexpr int kFrameW = 360, kFrameH = 240;
constexpr uint32_t kSentinel = 0xFF123456;

// Every pixel that the drawing changed lies inside `box`, and some did.
void expect_drawn_inside(const render::Surface& frame, const render::PixelBox& box) {
  int changed = 0, outside = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      if (frame.pixel(x, y) == kSentinel) continue;
      ++changed;
      if (x < box.x0 || x >= box.x1 || y < box.y0 || y >= box.y1) ++outside;
    }
  EXPECT_GT(changed, 0);
  EXPECT_EQ(outside, 0) << "of " << changed << " pixels drawn; box " << box.x0 << "," << box.y0 << " - " << box.x1
                        << "," << box.y1;
}

render::Surface sentinel_frame() {
  render::Surface frame(kFrameW, kFrameH);
  render::clear(frame.target(), {0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0});
  return frame;
}

struct TooltipCase {
  const char* what;
  std::string text;
  double x, y;
};

const TooltipCase kTooltips[] = {
    {"by the pointer", "Altimeter: 1200 ft", 40, 30},
    {"at a fractional pointer", "Wg|jpqy{}", 40.37, 30.61},
    {"pushed left by the right edge", "Oil temperature (\u00B0C) 87", kFrameW - 20, 50.5},
    {"accented capitals and descenders", "\u00C5\u00C9\u00D1 gjy \u00B1\u00B5\u00D7", 10.5, 100.25},
    {"wider than the frame", std::string(60, 'W'), 0, 10},
    {"past the bottom edge", "cut", 100, kFrameH - 10},
};

TEST(WindowTextBoxes, TooltipDrawsInsideItsBox) {
  for (const TooltipCase& c : kTooltips) {
    SCOPED_TRACE(c.what);
    const preview::TextBoxLayout layout =
        preview::tooltip_layout({c.text, c.x, c.y}, preview::window_text_width(c.text), kFrameW);
    render::Surface frame = sentinel_frame();
    preview::draw_text_box(frame.target(), layout, {&c.text, 1});
    expect_drawn_inside(frame, layout.box);
  }
}

TEST(WindowTextBoxes, KeyListDrawsInsideItsBox) {
  const std::vector<std::vector<std::string>> lists = {
      {"H  keys"},
      {"Esc  quit", "Space  pause", "N  night \u00B0", "gjpqy  descenders on the last line"},
  };
  for (const std::vector<std::string>& lines : lists) {
    SCOPED_TRACE(lines.front());
    double widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, preview::window_text_width(line));
    const preview::TextBoxLayout layout = preview::keys_layout(widest, static_cast<int>(lines.size()));
    render::Surface frame = sentinel_frame();
    preview::draw_text_box(frame.target(), layout, lines);
    expect_drawn_inside(frame, layout.box);
  }
}

}  // namespace
