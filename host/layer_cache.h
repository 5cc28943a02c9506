// What lets a frame cost little more than the pixels that changed: boxes in
// device pixels, the damage of one frame as a short list of them, and the
// cached static layer of a placed gauge (the elements that come first in
// drawing order and never move, drawn once and copied).
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>

namespace host {

// A box of whole device pixels, [x0, x1) by [y0, y1); empty when x0 >= x1.
struct DeviceBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  bool intersects(const DeviceBox& b) const {
    return !empty() && !b.empty() && x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1;
  }
  DeviceBox united(const DeviceBox& b) const {
    if (empty()) return b;
    if (b.empty()) return *this;
    return {std::min(x0, b.x0), std::min(y0, b.y0), std::max(x1, b.x1), std::max(y1, b.y1)};
  }
  DeviceBox clipped(const DeviceBox& b) const {
    return {std::max(x0, b.x0), std::max(y0, b.y0), std::min(x1, b.x1), std::min(y1, b.y1)};
  }
  bool operator==(const DeviceBox&) const = default;
};

// Pixels a filter may reach past a drawn rectangle's edge: bilinear takes one,
// the downscaling convolution of CAIRO_FILTER_GOOD about one more.
inline constexpr int kFilterReachPx = 2;

// The device box that covers the rectangle (x, y, w, h) of user space under
// `m`, widened by the filters' reach.
DeviceBox device_box(const cairo_matrix_t& m, double x, double y, double w, double h);

// The boxes to redraw in one frame: a fixed list, so that a frame allocates
// nothing; past its length boxes are merged.
class Damage {
 public:
  static constexpr int kMaxBoxes = 48;
  void clear() { count_ = 0; }
  void add(const DeviceBox& box);
  bool empty() const { return count_ == 0; }
  bool intersects(const DeviceBox& box) const;
  int size() const { return count_; }
  const DeviceBox& operator[](int i) const { return boxes_[i]; }
  const DeviceBox* begin() const { return boxes_; }
  const DeviceBox* end() const { return boxes_ + count_; }
  // Clips `cr` to the boxes (device pixels).
  void clip(cairo_t* cr) const;
  // Pixels covered, counting overlaps twice.
  int64_t area() const;

 private:
  DeviceBox boxes_[kMaxBoxes];
  int count_ = 0;
};

// The cached picture of a placed gauge's static elements for one device
// transform and one set of those elements' visibility. Rebuilt when either
// changes; copied under the clip in every frame.
class StaticLayer {
 public:
  StaticLayer() = default;
  ~StaticLayer();
  StaticLayer(StaticLayer&& other) noexcept;
  StaticLayer& operator=(StaticLayer&& other) noexcept;
  StaticLayer(const StaticLayer&) = delete;
  StaticLayer& operator=(const StaticLayer&) = delete;

  // Whether the picture was drawn for (m, visible) onto a target of `bounds`.
  bool holds(const cairo_matrix_t& m, uint64_t visible, const DeviceBox& bounds) const;
  // Starts a new picture for (m, visible) covering `box` of a target whose
  // pixels are `bounds`; returns a context in the same user space as the
  // gauge's, to draw the static elements with.
  cairo_t* begin(const cairo_matrix_t& m, uint64_t visible, const DeviceBox& box, const DeviceBox& bounds);
  void end(cairo_t* cr);
  // Copies the picture onto `cr` under its clip.
  void paint(cairo_t* cr) const;
  void drop();
  const DeviceBox& box() const { return box_; }

 private:
  cairo_surface_t* surface_ = nullptr;
  cairo_matrix_t matrix_{};
  uint64_t visible_ = 0;
  DeviceBox box_;
  DeviceBox bounds_;
};

}  // namespace host
