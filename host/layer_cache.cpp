#include "host/layer_cache.h"

#include <cmath>
#include <limits>

namespace host {

DeviceBox device_box(const render::Affine& m, double x, double y, double w, double h) {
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
  auto edge = [&](double v) { return static_cast<int>(std::fmax(-kLimit, std::fmin(kLimit, v))); };
  return {edge(std::floor(lo_x)) - kFilterReachPx, edge(std::floor(lo_y)) - kFilterReachPx,
          edge(std::ceil(hi_x)) + kFilterReachPx, edge(std::ceil(hi_y)) + kFilterReachPx};
}

void Damage::add(const DeviceBox& added) {
  if (added.empty()) return;
  DeviceBox box = added;
  for (;;) {
    int meets = -1;
    for (int i = 0; i < count_ && meets < 0; ++i) {
      const DeviceBox& b = boxes_[i];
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
        const DeviceBox u = boxes_[i].united(box);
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
    boxes_[meets] = boxes_[--count_];
  }
}

bool Damage::intersects(const DeviceBox& box) const {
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

bool StaticLayer::holds(const render::Affine& m, uint64_t visible, const DeviceBox& bounds) const {
  return held_ && visible == visible_ && bounds == bounds_ && m == matrix_;
}

render::Target StaticLayer::begin(const render::Affine& m, uint64_t visible, const DeviceBox& box,
                                  const DeviceBox& bounds) {
  held_ = true;
  matrix_ = m;
  visible_ = visible;
  box_ = box;
  bounds_ = bounds;
  surface_.resize(std::max(0, box.x1 - box.x0), std::max(0, box.y1 - box.y0));
  return surface_.target(box.x0, box.y0);
}

void StaticLayer::paint(const render::Target& t) const {
  if (!held_) return;
  render::composite(t, surface_.view(), box_.x0, box_.y0);
}

}  // namespace host
