/*
 * Splits the window into its parts and maps between view and panel pixels by one zoom and one
 * whole-pixel origin. The methods that change the zoom, the origin or either size end in clamp,
 * which keeps the origin within the zoomed panel. Zooms stay within kMinZoom and kMaxZoom, so
 * to_panel never divides by zero.
 */
#include "previewer/view.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace preview {

namespace {

// Zooms that differ by less than this are the same step (0.33 against 1/3).
constexpr double kSameZoom = 0.005;

}  // namespace

// From 1/3 the step 0.33 counts as the same, so the answer is 0.5.
double zoom_step_in(double zoom) {
  for (double step : kZoomSteps)
    if (step > zoom + kSameZoom) return step;
  return kZoomSteps[std::size(kZoomSteps) - 1];
}

double zoom_step_out(double zoom) {
  for (size_t i = std::size(kZoomSteps); i-- > 0;)
    if (kZoomSteps[i] < zoom - kSameZoom) return kZoomSteps[i];
  return kZoomSteps[0];
}

// A 1000 x 600 window with tokens gives a 750 x 578 view, tokens from x = 750 and the status line
// from y = 578. A window lower than the status line leaves the other parts no height.
WindowLayout window_layout(int width, int height, bool tokens_shown) {
  const int above = std::max(0, height - kStatusBarPx);
  const int tokens = tokens_shown ? std::min(width, kTokenPanelPx) : 0;
  return {.view = {0, 0, width - tokens, above},
          .tokens = {width - tokens, 0, tokens, above},
          .status = {0, above, width, height - above}};
}

// With room for 1200, a window 1100 wide grows by 100 of the wanted 250. `wanted_px` must not be
// negative, as std::clamp needs ordered bounds.
int token_panel_growth(int wanted_px, int window_w, int screen_room_px) {
  return std::clamp(screen_room_px - window_w, 0, wanted_px);
}

ZoomView::ZoomView(int panel_w, int panel_h, double zoom)
    : panel_w_(panel_w), panel_h_(panel_h), zoom_(std::clamp(zoom, kMinZoom, kMaxZoom)) {}

void ZoomView::set_panel(int panel_w, int panel_h) {
  panel_w_ = panel_w;
  panel_h_ = panel_h;
  clamp();
}

void ZoomView::set_view(int view_w, int view_h) {
  view_w_ = std::max(0, view_w);
  view_h_ = std::max(0, view_h);
  clamp();
}

int ZoomView::content_w() const { return static_cast<int>(std::lround(panel_w_ * zoom_)); }
int ZoomView::content_h() const { return static_cast<int>(std::lround(panel_h_ * zoom_)); }

// Content 800 wide in a view of 500 allows origins 0 to 300; content smaller than the view allows
// only 0.
void ZoomView::clamp() {
  origin_x_ = std::clamp(origin_x_, 0, std::max(0, content_w() - view_w_));
  origin_y_ = std::clamp(origin_y_, 0, std::max(0, content_h() - view_h_));
}

void ZoomView::zoom_at(double zoom, double view_x, double view_y) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  // Must be read before zoom_ changes, as it uses the old zoom and origin. From 1 to 2 at view_x =
  // 100 with origin 0, the new origin is 100. Near an edge, clamp may still shift the point.
  const PanelPoint p = to_panel(view_x, view_y);
  zoom_ = zoom;
  origin_x_ = static_cast<int>(std::lround(p.x * zoom_ - view_x));
  origin_y_ = static_cast<int>(std::lround(p.y * zoom_ - view_y));
  clamp();
}

void ZoomView::actual_size() { zoom_at(1.0, view_w_ / 2.0, view_h_ / 2.0); }

// Does nothing until set_view has given a size. The zoom is cut down to thousandths; where
// kMinZoom raises it again, the panel may still overhang the view.
void ZoomView::fit() {
  if (panel_w_ <= 0 || panel_h_ <= 0 || view_w_ <= 0 || view_h_ <= 0) return;
  // Whole pixels: the fitted panel's size rounds to no more than the view.
  const double z = std::min(std::floor(view_w_ * 1000.0 / panel_w_), std::floor(view_h_ * 1000.0 / panel_h_)) / 1000.0;
  zoom_ = std::clamp(z, kMinZoom, kMaxZoom);
  origin_x_ = origin_y_ = 0;
  clamp();
}

void ZoomView::pan_by(double dx, double dy) {
  origin_x_ -= static_cast<int>(std::lround(dx));
  origin_y_ -= static_cast<int>(std::lround(dy));
  clamp();
}

PanelPoint ZoomView::to_panel(double view_x, double view_y) const {
  return {(view_x + origin_x_) / zoom_, (view_y + origin_y_) / zoom_};
}

PanelPoint ZoomView::to_view(double panel_x, double panel_y) const {
  return {panel_x * zoom_ - origin_x_, panel_y * zoom_ - origin_y_};
}

}  // namespace preview
