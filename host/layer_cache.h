// What lets a frame cost little more than the pixels that changed: boxes in
// device pixels, the damage of one frame as a short list of them, and the
// cached static layer of a placed gauge (the elements that come first in
// drawing order and never move, drawn once and copied).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/affine.h"
#include "render/surface.h"

namespace host {

// How far a filter may reach past a drawn rectangle's edge: half a pixel of
// the picture (a bilinear sample's fade), then a device pixel of the
// shrinking filter's footprint and one for the shapes' antialiased edge.
inline constexpr double kFilterReachUserPx = 0.5;
inline constexpr int kFilterReachPx = 2;

// The device box that covers the rectangle (x, y, w, h) of user space under
// `m`, widened by the filters' reach.
render::PixelBox device_box(const render::Affine& m, double x, double y, double w, double h);

// The boxes to redraw in one frame: a fixed list, so that a frame allocates
// nothing; past its length boxes are merged. Boxes that meet are merged too:
// the boxes never overlap, so that what is drawn box by box is drawn once.
class Damage {
 public:
  static constexpr int kMaxBoxes = 48;
  void clear() { count_ = 0; }
  void add(const render::PixelBox& box);
  bool empty() const { return count_ == 0; }
  bool intersects(const render::PixelBox& box) const;
  int size() const { return count_; }
  const render::PixelBox& operator[](int i) const { return boxes_[i]; }
  const render::PixelBox* begin() const { return boxes_; }
  const render::PixelBox* end() const { return boxes_ + count_; }
  // Pixels covered, counting overlaps twice.
  int64_t area() const;

 private:
  render::PixelBox boxes_[kMaxBoxes];
  int count_ = 0;
};

// Calls `draw` with `t` clipped to each box of `damage` that `reach` meets,
// or once with `t` itself when there is no damage (a whole frame).
template <class Draw>
void for_each_damaged(const render::Target& t, const Damage* damage, const render::PixelBox& reach, Draw draw) {
  if (damage == nullptr) return draw(t);
  for (const render::PixelBox& d : *damage)
    if (d.intersects(reach)) draw(t.clipped(d));
}

// The cached picture of a placed gauge's static elements for one device
// transform and one set of those elements' visibility. Rebuilt when either
// changes; copied under the clip in every frame.
class StaticLayer {
 public:
  // Whether the picture was drawn for (m, visible) onto a target of `bounds`.
  bool holds(const render::Affine& m, uint64_t visible, const render::PixelBox& bounds) const;
  // holds(), or the picture was drawn whole for a transform that differs
  // from `m` only by whole device pixels of translation (a gauge dragged in
  // the editor) and lies whole in `bounds` there: then it is moved there.
  // A sample depends only on its device pixel, so the moved picture is the
  // one drawing it again would give.
  bool follow(const render::Affine& m, uint64_t visible, const render::PixelBox& bounds);
  // Starts a new, transparent picture for (m, visible) covering `box` of a
  // target whose pixels are `bounds`; returns the target to draw the static
  // elements on, in device pixels as the frame's (its pixels start at the
  // box's corner).
  render::Target begin(const render::Affine& m, uint64_t visible, const render::PixelBox& box,
                       const render::PixelBox& bounds);
  // Ends the drawing begun by begin(): finds the runs of each row that
  // paint() copies or blends.
  void finish();
  // Lays the picture over `t`, within its clip: opaque runs copied,
  // translucent ones blended, transparent ones skipped.
  void paint(const render::Target& t) const;
  void drop();
  const render::PixelBox& box() const { return box_; }

 private:
  // A run of one row's pixels, in the layer's own columns; transparent runs
  // are not kept.
  struct Run {
    int x0, x1;
    bool opaque;
  };
  render::Surface surface_;
  std::vector<Run> runs_;
  std::vector<int> row_runs_;  // row y's runs are [row_runs_[y], row_runs_[y + 1])
  bool held_ = false;
  render::Affine matrix_{};
  uint64_t visible_ = 0;
  render::PixelBox box_;
  render::PixelBox bounds_;
};

}  // namespace host
