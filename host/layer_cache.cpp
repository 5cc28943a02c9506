/*
 * Keeps a drawn layer as pixels for repeated painting, and does the box arithmetic around it.
 * device_box() turns a user-space rectangle into a pixel box, and Damage merges pixel boxes into a
 * short list. For a StaticLayer, begin() hands out the target to draw on, finish() indexes the
 * drawn pixels and paint() puts them on a frame. holds() and follow() tell whether the stored
 * picture still serves; when they refuse, it has to be drawn again.
 */
#include "host/layer_cache.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace host {

// All four corners are mapped because under a rotation any of them can be the outermost. The
// filter reach is added twice, in user units before the transform and in device pixels after it.
render::PixelBox device_box(const render::Affine& m, double x, double y, double w, double h) {
  double lo_x = std::numeric_limits<double>::max(), lo_y = lo_x;
  double hi_x = std::numeric_limits<double>::lowest(), hi_y = hi_x;
  const double r = kFilterReachUserPx;
  const double corners[4][2] = {{x - r, y - r}, {x + w + r, y - r}, {x - r, y + h + r}, {x + w + r, y + h + r}};
  for (const auto& c : corners) {
    const auto [px, py] = m.apply(c[0], c[1]);
    lo_x = std::min(lo_x, px);
    lo_y = std::min(lo_y, py);
    hi_x = std::max(hi_x, px);
    hi_y = std::max(hi_y, py);
  }
  // Far outside any frame: kept within int range.
  constexpr double kLimit = 1 << 28;
  // The limit of 2^28 also leaves room for the reach added below and for the width of a box, about
  // 2^29 at most.
  auto edge = [&](double v) { return static_cast<int>(std::fmax(-kLimit, std::fmin(kLimit, v))); };
  return {edge(std::floor(lo_x)) - kFilterReachPx, edge(std::floor(lo_y)) - kFilterReachPx,
          edge(std::ceil(hi_x)) + kFilterReachPx, edge(std::ceil(hi_y)) + kFilterReachPx};
}

// Keeps the stored boxes from overlapping one another, so area() counts no pixel twice. Each merge
// takes one box off the list, which ends the loop.
void Damage::add(const render::PixelBox& added) {
  if (added.empty()) return;
  render::PixelBox box = added;
  for (;;) {
    int meets = -1;
    for (int i = 0; i < count_ && meets < 0; ++i) {
      const render::PixelBox& b = boxes_[i];
      if (b.x0 <= box.x0 && b.y0 <= box.y0 && box.x1 <= b.x1 && box.y1 <= b.y1) return;  // already covered
      if (b.intersects(box)) meets = i;
    }
    if (meets < 0 && count_ < kMaxBoxes) {
      boxes_[count_++] = box;
      return;
    }
    if (meets < 0) {
      // Full: take in the box whose area grows least.
      int64_t best_growth = std::numeric_limits<int64_t>::max();
      for (int i = 0; i < count_; ++i) {
        const render::PixelBox u = boxes_[i].united(box);
        // Widened to 64 bits before multiplying. Joining (0,0)-(10,10) with (20,0)-(30,10) gives
        // 300 - 100 = 200.
        const int64_t growth =
            int64_t{u.x1 - u.x0} * (u.y1 - u.y0) - int64_t{boxes_[i].x1 - boxes_[i].x0} * (boxes_[i].y1 - boxes_[i].y0);
        if (growth < best_growth) {
          best_growth = growth;
          meets = i;
        }
      }
    }
    // The two become one, which may meet others in turn.
    box = box.united(boxes_[meets]);
    // The last box fills the gap, as order does not matter.
    boxes_[meets] = boxes_[--count_];
  }
}

bool Damage::intersects(const render::PixelBox& box) const {
  for (int i = 0; i < count_; ++i)
    if (boxes_[i].intersects(box)) return true;
  return false;
}

int64_t Damage::area() const {
  int64_t sum = 0;
  for (int i = 0; i < count_; ++i) sum += int64_t{boxes_[i].x1 - boxes_[i].x0} * (boxes_[i].y1 - boxes_[i].y0);
  return sum;
}

void StaticLayer::drop() { held_ = false; }

bool StaticLayer::holds(const render::Affine& m, uint64_t visible, const render::PixelBox& bounds) const {
  return held_ && visible == visible_ && bounds == bounds_ && m == matrix_;
}

// Accepts a pure shift by whole pixels, since the pixels then come out the same: x0 going from
// 10.25 to 13.25 moves the box by 3, while 13.5 is refused. A refusal changes nothing.
bool StaticLayer::follow(const render::Affine& m, uint64_t visible, const render::PixelBox& bounds) {
  if (holds(m, visible, bounds)) return true;
  if (!held_ || visible != visible_ || !(bounds == bounds_)) return false;
  if (m.xx != matrix_.xx || m.xy != matrix_.xy || m.yx != matrix_.yx || m.yy != matrix_.yy) return false;
  const double dx = m.x0 - matrix_.x0, dy = m.y0 - matrix_.y0;
  if (dx != std::round(dx) || dy != std::round(dy)) return false;
  // Strictly inside: a picture that reached the bounds may have been cut.
  auto inside = [&](const render::PixelBox& b) {
    return b.x0 > bounds.x0 && b.y0 > bounds.y0 && b.x1 < bounds.x1 && b.y1 < bounds.y1;
  };
  const int ix = static_cast<int>(dx), iy = static_cast<int>(dy);
  const render::PixelBox moved{box_.x0 + ix, box_.y0 + iy, box_.x1 + ix, box_.y1 + iy};
  if (!inside(box_) || !inside(moved)) return false;
  // Runs are stored in the surface's own columns and rows, so they stay valid after the move.
  box_ = moved;
  matrix_ = m;
  return true;
}

render::Target StaticLayer::begin(const render::Affine& m, uint64_t visible, const render::PixelBox& box,
                                  const render::PixelBox& bounds) {
  held_ = true;
  matrix_ = m;
  visible_ = visible;
  box_ = box;
  bounds_ = bounds;
  surface_.resize(std::max(0, box.x1 - box.x0), std::max(0, box.y1 - box.y0));
  runs_.clear();
  // One entry does not match the height, so until finish() runs paint() composites the whole
  // surface.
  row_runs_.assign(1, 0);
  return surface_.target(box.x0, box.y0);
}

// Call once drawing is done. Each row is split into opaque and translucent runs, with clear pixels
// left out: alphas 0, 0, FF, FF, 80, 40, 0 give an opaque run 2-4 and a translucent run 4-6.
void StaticLayer::finish() {
  runs_.clear();
  row_runs_.assign(1, 0);
  for (int y = 0; y < surface_.height(); ++y) {
    const uint32_t* row = surface_.row(y);
    for (int x = 0; x < surface_.width();) {
      const uint32_t a = row[x] >> 24;
      int end = x + 1;
      if (a == 0xFF || a == 0) {
        while (end < surface_.width() && (row[end] >> 24) == a) ++end;
      } else {
        while (end < surface_.width() && (row[end] >> 24) != 0xFF && (row[end] >> 24) != 0) ++end;
      }
      if (a != 0) runs_.push_back({.x0 = x, .x1 = end, .opaque = a == 0xFF});
      x = end;
    }
    // Row y owns the runs from row_runs_[y] up to row_runs_[y + 1], so a clear row still needs its
    // entry.
    row_runs_.push_back(static_cast<int>(runs_.size()));
  }
}

void StaticLayer::paint(const render::Target& t) const {
  if (!held_) return;
  const render::PixelBox r = t.reach().clipped(box_);
  if (r.empty()) return;
  // Copying runs would skip the tint, so a tinted target takes the general path.
  if (!t.tint.identity() || row_runs_.size() != static_cast<size_t>(surface_.height()) + 1) {
    render::composite(t, surface_.view(), box_.x0, box_.y0);
    return;
  }
  const int lx0 = r.x0 - box_.x0, lx1 = r.x1 - box_.x0;
  for (int y = r.y0; y < r.y1; ++y) {
    const int ly = y - box_.y0;
    const uint32_t* source = surface_.row(ly);
    // Anchored at the layer's left edge, so one column index serves both rows.
    uint32_t* dest = t.at(box_.x0, y);
    for (int k = row_runs_[ly]; k < row_runs_[ly + 1]; ++k) {
      const int x0 = std::max(runs_[k].x0, lx0), x1 = std::min(runs_[k].x1, lx1);
      if (x0 >= x1) continue;
      if (runs_[k].opaque) {
        std::memcpy(dest + x0, source + x0, static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
      } else {
        render::blend_row(dest + x0, source + x0, x1 - x0);
      }
    }
  }
}

}  // namespace host
