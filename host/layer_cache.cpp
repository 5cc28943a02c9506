#include "host/layer_cache.h"

#include <cmath>
#include <limits>
#include <utility>

namespace host {

DeviceBox device_box(const cairo_matrix_t& m, double x, double y, double w, double h) {
  double lo_x = std::numeric_limits<double>::max(), lo_y = lo_x;
  double hi_x = std::numeric_limits<double>::lowest(), hi_y = hi_x;
  const double corners[4][2] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
  for (const auto& c : corners) {
    double px = c[0], py = c[1];
    cairo_matrix_transform_point(&m, &px, &py);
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

void Damage::add(const DeviceBox& box) {
  if (box.empty()) return;
  for (int i = 0; i < count_; ++i) {
    const DeviceBox& b = boxes_[i];
    if (b.x0 <= box.x0 && b.y0 <= box.y0 && box.x1 <= b.x1 && box.y1 <= b.y1) return;  // already covered
  }
  if (count_ < kMaxBoxes) {
    boxes_[count_++] = box;
    return;
  }
  // Full: grow the box whose area grows least.
  int best = 0;
  int64_t best_growth = std::numeric_limits<int64_t>::max();
  for (int i = 0; i < count_; ++i) {
    const DeviceBox u = boxes_[i].united(box);
    const int64_t growth =
        int64_t{u.x1 - u.x0} * (u.y1 - u.y0) - int64_t{boxes_[i].x1 - boxes_[i].x0} * (boxes_[i].y1 - boxes_[i].y0);
    if (growth < best_growth) {
      best_growth = growth;
      best = i;
    }
  }
  boxes_[best] = boxes_[best].united(box);
}

bool Damage::intersects(const DeviceBox& box) const {
  for (int i = 0; i < count_; ++i)
    if (boxes_[i].intersects(box)) return true;
  return false;
}

void Damage::clip(cairo_t* cr) const {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  for (int i = 0; i < count_; ++i) {
    const DeviceBox& b = boxes_[i];
    cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
  }
  cairo_restore(cr);  // the path stays; the clip follows it in device pixels
  cairo_clip(cr);
}

int64_t Damage::area() const {
  int64_t sum = 0;
  for (int i = 0; i < count_; ++i) sum += int64_t{boxes_[i].x1 - boxes_[i].x0} * (boxes_[i].y1 - boxes_[i].y0);
  return sum;
}

StaticLayer::~StaticLayer() { drop(); }

StaticLayer::StaticLayer(StaticLayer&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      matrix_(other.matrix_),
      visible_(other.visible_),
      box_(other.box_) {}

StaticLayer& StaticLayer::operator=(StaticLayer&& other) noexcept {
  if (this != &other) {
    drop();
    surface_ = std::exchange(other.surface_, nullptr);
    matrix_ = other.matrix_;
    visible_ = other.visible_;
    box_ = other.box_;
  }
  return *this;
}

void StaticLayer::drop() {
  if (surface_) cairo_surface_destroy(surface_);
  surface_ = nullptr;
}

bool StaticLayer::holds(const cairo_matrix_t& m, uint64_t visible, const DeviceBox& bounds) const {
  return surface_ && visible == visible_ && bounds == bounds_ && m.xx == matrix_.xx && m.yx == matrix_.yx &&
         m.xy == matrix_.xy && m.yy == matrix_.yy && m.x0 == matrix_.x0 && m.y0 == matrix_.y0;
}

cairo_t* StaticLayer::begin(const cairo_matrix_t& m, uint64_t visible, const DeviceBox& box, const DeviceBox& bounds) {
  drop();
  matrix_ = m;
  visible_ = visible;
  box_ = box;
  bounds_ = bounds;
  surface_ =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, box.x1 - box.x0), std::max(1, box.y1 - box.y0));
  cairo_t* cr = cairo_create(surface_);
  // The layer's pixel (0, 0) is device pixel (box.x0, box.y0): a whole-pixel
  // shift, so that every sample falls where it falls on the frame.
  cairo_matrix_t shifted = m;
  shifted.x0 -= box.x0;
  shifted.y0 -= box.y0;
  cairo_set_matrix(cr, &shifted);
  return cr;
}

void StaticLayer::end(cairo_t* cr) {
  cairo_destroy(cr);
  cairo_surface_flush(surface_);
}

void StaticLayer::paint(cairo_t* cr) const {
  if (!surface_) return;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, surface_, box_.x0, box_.y0);
  cairo_rectangle(cr, box_.x0, box_.y0, box_.x1 - box_.x0, box_.y1 - box_.y0);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace host
