// Where the panel lies in a window that keeps its size: the window's parts
// (the panel's view, the token panel docked at its right, the status line
// under both), and the zoom and pan that map the view's pixels to panel
// pixels and back. No window system here: every window that shows the
// panel shares it.
#pragma once

#include <span>

namespace preview {

inline constexpr int kStatusBarPx = 22;
inline constexpr int kTokenPanelPx = 250;  // the docked token panel's width

// The zoom steps: 1:1 is always one of them, whatever came before.
inline constexpr double kZoomSteps[] = {0.25, 0.33, 0.5, 0.67, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0};
inline constexpr double kMinZoom = 0.1, kMaxZoom = 8.0;  // a fit or --scale may lie between steps
// The next step above `zoom` (the top step at the top), and below it.
double zoom_step_in(double zoom);
double zoom_step_out(double zoom);

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  bool operator==(const Rect&) const = default;
};

// The window's parts for its size, with the token panel shown or not. A
// window too narrow for the token panel gives it all its width.
struct WindowLayout {
  Rect view, tokens, status;
};
WindowLayout window_layout(int width, int height, bool tokens_shown);
// How far a window `window_w` wide grows to dock the token panel
// (`wanted_px`), on a screen with room for `screen_room_px`: only as far as
// the screen allows; the rest of the token panel docks over the panel's
// right side.
int token_panel_growth(int wanted_px, int window_w, int screen_room_px);

struct PanelPoint {
  double x = 0.0, y = 0.0;
};

// The zoom and pan of the panel in its view. The view shows the panel drawn
// at zoom() from device pixel (origin_x(), origin_y()) of the zoomed panel;
// a panel smaller than the view lies at its top left corner. The origin is
// kept in whole pixels, so the picture is never resampled by a pan.
class ZoomView {
 public:
  ZoomView(int panel_w, int panel_h, double zoom);

  // The panel's size changed (rebuilt); the zoom stays.
  void set_panel(int panel_w, int panel_h);
  // The view's size changed (the window resized); the zoom stays.
  void set_view(int view_w, int view_h);
  double zoom() const { return zoom_; }
  int origin_x() const { return origin_x_; }
  int origin_y() const { return origin_y_; }
  int view_w() const { return view_w_; }
  int view_h() const { return view_h_; }

  // Zooms keeping the panel point under (view_x, view_y) where it is.
  void zoom_at(double zoom, double view_x, double view_y);
  void zoom_in(double view_x, double view_y) { zoom_at(zoom_step_in(zoom_), view_x, view_y); }
  void zoom_out(double view_x, double view_y) { zoom_at(zoom_step_out(zoom_), view_x, view_y); }
  // 1:1 about the view's centre.
  void actual_size();
  // The largest zoom at which the whole panel shows, at the top left.
  void fit();
  // Moves the picture by (dx, dy) view pixels (a drag to the right shows
  // more of the left), within the panel.
  void pan_by(double dx, double dy);

  PanelPoint to_panel(double view_x, double view_y) const;
  PanelPoint to_view(double panel_x, double panel_y) const;
  // The zoomed panel's size in device pixels.
  int content_w() const;
  int content_h() const;

 private:
  void clamp();

  int panel_w_, panel_h_;
  int view_w_ = 0, view_h_ = 0;
  double zoom_;
  int origin_x_ = 0, origin_y_ = 0;
};

}  // namespace preview
