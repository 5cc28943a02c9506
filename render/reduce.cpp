#include "render/reduce.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace render {

namespace {

// A copy pixel's reach along one axis, counted in 1/to of a source pixel so
// that every share is a whole number (the same sums on every platform): copy
// pixel i covers [i from, (i + 1) from), source pixel k covers [k to,
// (k + 1) to), and the shares of one copy pixel sum to `from`.
struct Footprint {
  int first = 0;
  std::vector<uint32_t> shares;
};

std::vector<Footprint> footprints(int from, int to) {
  std::vector<Footprint> out(to);
  for (int i = 0; i < to; ++i) {
    const int64_t lo = int64_t{i} * from, hi = lo + from;
    out[i].first = static_cast<int>(lo / to);
    for (int64_t k = out[i].first; k * to < hi; ++k)
      out[i].shares.push_back(static_cast<uint32_t>(std::min(hi, (k + 1) * to) - std::max(lo, k * to)));
  }
  return out;
}

// Alpha, red, green, blue and the window's coverage of one pixel.
constexpr int kPlanes = 5;
template <typename T>
using Channels = std::array<T, kPlanes>;

Channels<uint64_t> channels_of(const Image& image, int x, int y) {
  const uint32_t p = image.colour_row(y)[x];
  return {p >> 24, p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF, image.window_row(y)[x]};
}

}  // namespace

Size reduced_size(const Affine& to_device, int width, int height) {
  // The lengths the transform gives the picture's unit steps along x and y.
  auto along = [](double length_px, double scale) {
    const double n = std::ceil(length_px * scale - 1e-9);
    return static_cast<int>(std::clamp(n, 1.0, length_px));
  };
  if (!to_device.finite() || width <= 0 || height <= 0) return {width, height};
  return {along(width, std::hypot(to_device.xx, to_device.yx)), along(height, std::hypot(to_device.xy, to_device.yy))};
}

Image reduce(const Image& source, Size size) {
  const int w = std::min(size.width, source.width()), h = std::min(size.height, source.height());
  Image out(w, h);
  if (out.empty()) return out;
  const std::vector<Footprint> columns = footprints(source.width(), w), rows = footprints(source.height(), h);
  // Along the rows first, then down the columns; each sum divided once, by
  // the whole area, rounded to the nearest level.
  std::vector<Channels<uint64_t>> across(static_cast<size_t>(source.height()) * w);
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < w; ++x) {
      Channels<uint64_t> sum{};
      const Footprint& f = columns[x];
      for (size_t k = 0; k < f.shares.size(); ++k) {
        const Channels<uint64_t> c = channels_of(source, f.first + static_cast<int>(k), y);
        for (int p = 0; p < kPlanes; ++p) sum[p] += c[p] * f.shares[k];
      }
      across[static_cast<size_t>(y) * w + x] = sum;
    }
  const uint64_t area = static_cast<uint64_t>(source.width()) * source.height();
  auto level = [area](uint64_t s) { return static_cast<uint32_t>((s + area / 2) / area); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Channels<uint64_t> sum{};
      const Footprint& f = rows[y];
      for (size_t k = 0; k < f.shares.size(); ++k) {
        const Channels<uint64_t>& c = across[static_cast<size_t>(f.first + static_cast<int>(k)) * w + x];
        for (int p = 0; p < kPlanes; ++p) sum[p] += c[p] * f.shares[k];
      }
      // Each colour channel is a mean of values no larger than their alphas,
      // so it stays premultiplied after rounding.
      out.colour_row(y)[x] = level(sum[0]) << 24 | level(sum[1]) << 16 | level(sum[2]) << 8 | level(sum[3]);
      out.window_row(y)[x] = static_cast<uint8_t>(level(sum[4]));
    }
  out.find_content();
  return out;
}

bool ReducedCopy::prepare(const Image& source, const Affine& to_device) {
  const Size size = reduced_size(to_device, source.width(), source.height());
  if (size == Size{source.width(), source.height()}) return false;
  if (source_ != &source || size != Size{copy_.width(), copy_.height()}) {
    source_ = &source;
    copy_ = reduce(source, size);
    scale_x_ = static_cast<double>(source.width()) / size.width;
    scale_y_ = static_cast<double>(source.height()) / size.height;
  }
  return true;
}

}  // namespace render
