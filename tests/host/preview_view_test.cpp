// The window's view without a window: the zoom steps (1:1 always among
// them), the mapping between view and panel pixels under zoom and pan, and
// the window's parts at any size.
#include <gtest/gtest.h>

#include <cmath>

#include "previewer/view.h"

namespace {

using preview::ZoomView;

TEST(ZoomSteps, StepToTheNeighboursInTheTable) {
  const struct {
    double from, in, out;
  } cases[] = {
      {1.0, 1.25, 0.75}, {1.07374, 1.25, 1.0}, {0.33, 0.5, 0.25},  {1.0 / 3, 0.5, 0.25},
      {8.0, 8.0, 6.0},   {7.9, 8.0, 6.0},      {0.25, 0.33, 0.25}, {0.1, 0.25, 0.25},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(preview::zoom_step_in(c.from), c.in) << c.from;
    EXPECT_DOUBLE_EQ(preview::zoom_step_out(c.from), c.out) << c.from;
  }
}

// From any zoom, stepping out to the end and back in lands on 1:1 exactly.
TEST(ZoomSteps, OneToOneIsReachableFromAnyZoom) {
  for (double start : {0.1, 0.42, 1.07374, 2.5, 7.9, 8.0}) {
    double z = start;
    for (int i = 0; i < 20; ++i) z = preview::zoom_step_out(z);
    EXPECT_DOUBLE_EQ(z, 0.25) << start;
    while (z < 1.0) z = preview::zoom_step_in(z);
    EXPECT_EQ(z, 1.0) << start;
    z = start;
    for (int i = 0; i < 20; ++i) z = preview::zoom_step_in(z);
    EXPECT_DOUBLE_EQ(z, 8.0) << start;
  }
}

TEST(ZoomView, MapsViewPixelsToPanelPixelsUnderZoomAndPan) {
  ZoomView v(1000, 600, 1.0);
  v.set_view(500, 300);
  const struct {
    const char* what;
    double zoom_at_x, zoom_at_y, zoom;  // zoom: 0 for none
    double pan_x, pan_y;
    int origin_x, origin_y;
    double vx, vy, px, py;
  } cases[] = {
      {"as opened", 0, 0, 0, 0, 0, 0, 0, 100, 50, 100, 50},
      {"panned right by 100", 0, 0, 0, -100, 0, 100, 0, 100, 50, 200, 50},
      {"panned past the left edge", 0, 0, 0, 300, 300, 0, 0, 10, 10, 10, 10},
      {"panned past the far edge", 0, 0, 0, -5000, -5000, 500, 300, 499, 299, 999, 599},
      {"zoomed 2x at the corner", 0, 0, 2.0, 0, 0, 0, 0, 100, 50, 50, 25},
      {"zoomed 2x at (200, 100)", 200, 100, 2.0, 0, 0, 200, 100, 200, 100, 200, 100},
      {"zoomed out to a quarter", 250, 150, 0.25, 0, 0, 0, 0, 100, 50, 400, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZoomView z = v;
    if (c.zoom > 0) z.zoom_at(c.zoom, c.zoom_at_x, c.zoom_at_y);
    z.pan_by(c.pan_x, c.pan_y);
    EXPECT_EQ(z.origin_x(), c.origin_x);
    EXPECT_EQ(z.origin_y(), c.origin_y);
    const preview::PanelPoint p = z.to_panel(c.vx, c.vy);
    EXPECT_DOUBLE_EQ(p.x, c.px);
    EXPECT_DOUBLE_EQ(p.y, c.py);
    const preview::PanelPoint back = z.to_view(p.x, p.y);
    EXPECT_DOUBLE_EQ(back.x, c.vx);
    EXPECT_DOUBLE_EQ(back.y, c.vy);
  }
}

// Zooming at the pointer keeps the panel point under it, to within a pixel
// (the origin is kept in whole pixels), step after step.
TEST(ZoomView, TheWheelZoomsAboutThePointer) {
  ZoomView v(1100, 640, 1.0);
  v.set_view(800, 500);
  const double vx = 612, vy = 333;
  const preview::PanelPoint under = v.to_panel(vx, vy);
  for (int i = 0; i < 5; ++i) {  // 1.25, 1.5, 2, 3, 4
    v.zoom_in(vx, vy);
    const preview::PanelPoint now = v.to_panel(vx, vy);
    EXPECT_NEAR(now.x, under.x, 1.0 / v.zoom()) << v.zoom();
    EXPECT_NEAR(now.y, under.y, 1.0 / v.zoom()) << v.zoom();
  }
  EXPECT_DOUBLE_EQ(v.zoom(), 4.0);
  v.actual_size();
  EXPECT_EQ(v.zoom(), 1.0);
  v.fit();
  EXPECT_LE(v.content_w(), 800);
  EXPECT_LE(v.content_h(), 500);
  EXPECT_GE(v.content_w(), 799) << "the whole width used";
  EXPECT_EQ(v.origin_x(), 0);
}

TEST(WindowLayout, ThePartsOfTheWindowAtAnySize) {
  const struct {
    int w, h;
    bool tokens;
    preview::Rect view, tokens_rect, status;
  } cases[] = {
      {1100, 664, false, {0, 0, 1100, 642}, {1100, 0, 0, 642}, {0, 642, 1100, 22}},
      {1350, 664, true, {0, 0, 1100, 642}, {1100, 0, 250, 642}, {0, 642, 1350, 22}},
      {200, 100, true, {0, 0, 0, 78}, {0, 0, 200, 78}, {0, 78, 200, 22}},
      {300, 10, false, {0, 0, 300, 0}, {300, 0, 0, 0}, {0, 0, 300, 10}},
  };
  for (const auto& c : cases) {
    const preview::WindowLayout l = preview::window_layout(c.w, c.h, c.tokens);
    EXPECT_EQ(l.view, c.view) << c.w << " x " << c.h;
    EXPECT_EQ(l.tokens, c.tokens_rect) << c.w << " x " << c.h;
    EXPECT_EQ(l.status, c.status) << c.w << " x " << c.h;
  }
}

// The docked token panel widens the window only as far as the screen has
// room; past that it docks over the panel's right side.
TEST(WindowLayout, TheTokenPanelGrowsTheWindowOnlyAsFarAsTheScreenAllows) {
  constexpr int kWanted = preview::kTokenPanelPx;
  const struct {
    int window_w, room, grows;
  } cases[] = {
      {800, 1500, kWanted},             // room to spare
      {1100, 1100 + kWanted, kWanted},  // exactly room
      {1100, 1220, 120},                // part of it: the rest over the panel
      {1220, 1220, 0},                  // a window as wide as the screen
      {1400, 1220, 0},                  // wider than the screen: never shrinks
  };
  for (const auto& c : cases)
    EXPECT_EQ(preview::token_panel_growth(kWanted, c.window_w, c.room), c.grows) << c.window_w << " in " << c.room;
}

}  // namespace
