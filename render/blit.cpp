#include "render/blit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "render/pixel_lanes.h"

namespace render {

namespace {

constexpr double kOne = 4294967296.0;  // 1.0 in 32.32 fixed point
constexpr int64_t kOneFixed = int64_t{1} << 32;
constexpr int kMaxSamples = 8;  // per device axis when shrinking
// Limits that keep every fixed-point position within 64 bits: device pixels
// within +-2^15, a picture shrunk at most 4096 times, the inverse's shift
// within 2^28 pixels.
constexpr int kDeviceLimit = 1 << 15;
constexpr double kMaxInverseLinear = 4096.0;
constexpr double kMaxInverseShift = 268435456.0;

// Where the samples of one picture fall: device pixel (x, y)'s centre maps
// to u00 + x du_dx + y du_dy (likewise v), in picture pixels less one half,
// so that the integer part is the left/top texel of the bilinear four.
// Samples count where any of their four texels lies in the box `reach`
// (the picture, or only the part of it that is not transparent).
struct Mapping {
  int64_t u00, du_dx, du_dy;
  int64_t v00, dv_dx, dv_dy;
  int width, height;
  PixelBox reach;
  int64_t u(int x, int y) const { return u00 + x * du_dx + y * du_dy; }
  int64_t v(int x, int y) const { return v00 + x * dv_dx + y * dv_dy; }
  // u's range of such samples in fixed point, [u_first(), u_end()); likewise v.
  int64_t u_first() const { return (reach.x0 - int64_t{1}) * kOneFixed; }
  int64_t u_end() const { return reach.x1 * kOneFixed; }
  int64_t v_first() const { return (reach.y0 - int64_t{1}) * kOneFixed; }
  int64_t v_end() const { return reach.y1 * kOneFixed; }
  bool inside(int64_t uu, int64_t vv) const {
    return uu >= u_first() && vv >= v_first() && uu < u_end() && vv < v_end();
  }
};

int64_t fixed(double v) { return static_cast<int64_t>(std::llround(v * kOne)); }

bool mapping_for(const Affine& to_device, int width, int height, Mapping* out, const PixelBox* reach = nullptr) {
  if (width <= 0 || height <= 0 || !to_device.invertible()) return false;
  const Affine inv = to_device.inverted();
  if (!inv.finite()) return false;
  for (double c : {inv.xx, inv.yx, inv.xy, inv.yy})
    if (std::fabs(c) > kMaxInverseLinear) return false;
  if (std::fabs(inv.x0) > kMaxInverseShift || std::fabs(inv.y0) > kMaxInverseShift) return false;
  *out = {.u00 = fixed(inv.xx * 0.5 + inv.xy * 0.5 + inv.x0 - 0.5),
          .du_dx = fixed(inv.xx),
          .du_dy = fixed(inv.xy),
          .v00 = fixed(inv.yx * 0.5 + inv.yy * 0.5 + inv.y0 - 0.5),
          .dv_dx = fixed(inv.yx),
          .dv_dy = fixed(inv.yy),
          .width = width,
          .height = height,
          .reach = reach ? *reach : PixelBox{0, 0, width, height}};
  return true;
}

// The sample grid's offsets within a device pixel, in picture fixed point.
struct Grid {
  int nx = 1, ny = 1;
  int64_t du[kMaxSamples * kMaxSamples], dv[kMaxSamples * kMaxSamples];
  uint32_t reciprocal = 0;  // 2^16 / (nx ny)
};

void make_grid(const Mapping& m, int nx, int ny, Grid* g) {
  g->nx = nx;
  g->ny = ny;
  g->reciprocal = (1u << 16) / (nx * ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double ox = (i + 0.5) / nx - 0.5, oy = (j + 0.5) / ny - 0.5;
      g->du[j * nx + i] = static_cast<int64_t>(std::llround(ox * m.du_dx + oy * m.du_dy));
      g->dv[j * nx + i] = static_cast<int64_t>(std::llround(ox * m.dv_dx + oy * m.dv_dy));
    }
}

// The channel sums of one device pixel's samples, and their mean over the
// grid's nx ny samples (those off the picture count as transparent).
struct SampleSum {
  uint32_t a = 0, r = 0, g = 0, b = 0;
  void add(uint32_t p) {
    a += p >> 24;
    r += p >> 16 & 0xFF;
    g += p >> 8 & 0xFF;
    b += p & 0xFF;
  }
  uint32_t mean(const Grid& grid) const {
    auto level = [&grid](uint32_t s) { return (s * grid.reciprocal + 0x8000) >> 16; };
    return level(a) << 24 | level(r) << 16 | level(g) << 8 | level(b);
  }
};

// Linear blend of two premultiplied pixels, f of 256 toward b.
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t f) {
  const uint32_t g = 256 - f;
  const uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
  return rb | ag;
}

// The bilinear colour at (u, v), which must lie inside the bordered picture.
inline uint32_t colour_at(const uint32_t* origin, ptrdiff_t stride, int64_t u, int64_t v) {
  const uint32_t* p = origin + static_cast<ptrdiff_t>(v >> 32) * stride + static_cast<ptrdiff_t>(u >> 32);
  // Most of a needle's rectangle is transparent: no blend for it.
  if ((p[0] | p[1] | p[stride] | p[stride + 1]) == 0) return 0;
  const uint32_t fx = static_cast<uint32_t>(u) >> 24, fy = static_cast<uint32_t>(v) >> 24;
  return lerp(lerp(p[0], p[1], fx), lerp(p[stride], p[stride + 1], fx), fy);
}

inline uint32_t coverage_at(const uint8_t* origin, ptrdiff_t stride, int64_t u, int64_t v) {
  const uint8_t* p = origin + static_cast<ptrdiff_t>(v >> 32) * stride + static_cast<ptrdiff_t>(u >> 32);
  const uint32_t fx = static_cast<uint32_t>(u) >> 24, fy = static_cast<uint32_t>(v) >> 24;
  const uint32_t top = p[0] * (256 - fx) + p[1] * fx, bottom = p[stride] * (256 - fx) + p[stride + 1] * fx;
  return (top * (256 - fy) + bottom * fy + 0x8000) >> 16;
}

// A mapping that takes each device pixel's centre to a texel's: a shift by
// whole pixels.
bool whole_pixel(const Mapping& m) {
  constexpr int64_t kFraction = kOneFixed - 1;
  return m.du_dx == kOneFixed && m.dv_dy == kOneFixed && m.dv_dx == 0 && m.du_dy == 0 && (m.u00 & kFraction) == 0 &&
         (m.v00 & kFraction) == 0;
}

// A mapping whose rows step one texel a device pixel: the bilinear weights
// stay the same along a device row.
bool row_shift(const Mapping& m) { return m.du_dx == kOneFixed && m.dv_dx == 0; }

// Pixel i and i + 1 of a bilinear row at fixed weights, `top` and `bottom`
// the rows of their left texels.
inline lanes::Lanes bilinear_pair(const uint32_t* top, const uint32_t* bottom, int i, lanes::Lanes wx,
                                  lanes::Lanes wy) {
  return lanes::lerp(lanes::lerp(lanes::load(top + i), lanes::load(top + i + 1), wx),
                     lanes::lerp(lanes::load(bottom + i), lanes::load(bottom + i + 1), wx), wy);
}

inline uint32_t bilinear_one(const uint32_t* top, const uint32_t* bottom, int i, uint32_t fx, uint32_t fy) {
  return lerp(lerp(top[i], top[i + 1], fx), lerp(bottom[i], bottom[i + 1], fx), fy);
}

// Row `n` of the bilinear picture at fixed weights, over `dest`: `top`
// points at the left texel of the first pixel's four. Two pixels a step;
// blending gives what over() gives.
void bilinear_row(uint32_t* dest, const uint32_t* top, ptrdiff_t stride, int n, uint32_t fx, uint32_t fy) {
  const uint32_t* bottom = top + stride;
  const lanes::Lanes wx = lanes::weights(fx, fx), wy = lanes::weights(fy, fy);
  int i = 0;
  for (; i + 1 < n; i += 2)
    lanes::store(dest + i, lanes::over(bilinear_pair(top, bottom, i, wx, wy), lanes::load(dest + i)));
  if (i < n) dest[i] = over(bilinear_one(top, bottom, i, fx, fy), dest[i]);
}

// The same through a window read texel for texel.
void bilinear_row_through(uint32_t* dest, const uint32_t* top, ptrdiff_t stride, const uint8_t* window, int n,
                          uint32_t fx, uint32_t fy) {
  const uint32_t* bottom = top + stride;
  const lanes::Lanes wx = lanes::weights(fx, fx), wy = lanes::weights(fy, fy);
  int i = 0;
  for (; i + 1 < n; i += 2) {
    const lanes::Lanes c =
        lanes::scale(bilinear_pair(top, bottom, i, wx, wy), lanes::weights(window[i], window[i + 1]));
    lanes::store(dest + i, lanes::over(c, lanes::load(dest + i)));
  }
  if (i < n) dest[i] = over(scale_pixel(bilinear_one(top, bottom, i, fx, fy), window[i]), dest[i]);
}

// Row `n` of the bilinear picture over `dest`, its samples starting at
// (u, v) and stepping (du, dv) a pixel: a turned picture. Two pixels a step,
// left alone where all their texels are transparent, as most of a turned
// needle's rectangle is.
void bilinear_turned_row(uint32_t* dest, const uint32_t* origin, ptrdiff_t stride, int n, int64_t u, int64_t v,
                         int64_t du, int64_t dv) {
  auto texel = [&](int64_t uu, int64_t vv) {
    return origin + static_cast<ptrdiff_t>(vv >> 32) * stride + static_cast<ptrdiff_t>(uu >> 32);
  };
  auto fraction = [](int64_t w) { return static_cast<uint32_t>(w) >> 24; };
  int i = 0;
  for (; i + 1 < n; i += 2, u += 2 * du, v += 2 * dv) {
    const uint32_t *p = texel(u, v), *q = texel(u + du, v + dv);
    const uint64_t p_top = lanes::pair_at(p), p_bottom = lanes::pair_at(p + stride);
    const uint64_t q_top = lanes::pair_at(q), q_bottom = lanes::pair_at(q + stride);
    if ((p_top | p_bottom | q_top | q_bottom) == 0) continue;
    const lanes::Lanes fx = lanes::weights(fraction(u), fraction(u + du));
    const lanes::Lanes fy = lanes::weights(fraction(v), fraction(v + dv));
    lanes::Lanes left, right;
    lanes::columns(p_top, q_top, &left, &right);
    const lanes::Lanes top = lanes::lerp(left, right, fx);
    lanes::columns(p_bottom, q_bottom, &left, &right);
    const lanes::Lanes bottom = lanes::lerp(left, right, fx);
    lanes::store(dest + i, lanes::over(lanes::lerp(top, bottom, fy), lanes::load(dest + i)));
  }
  if (i < n) dest[i] = over(colour_at(origin, stride, u, v), dest[i]);
}

// How a whole-pixel window covers the samples of one device pixel: all of
// them open, all closed, or some of each (or past its edge).
enum class Cover { Open, Closed, Partial };

Cover cover_around(const Image& window, const Mapping& m, int x, int y) {
  const int64_t tx = m.u(x, y) >> 32, ty = m.v(x, y) >> 32;
  if (tx < 0 || ty < 0 || tx >= m.width || ty >= m.height) return Cover::Partial;
  // A sample within the pixel reads the texels next to its centre's.
  uint32_t all = 0xFF, any = 0;
  for (int64_t j = ty - 1; j <= ty + 1; ++j) {
    const uint8_t* k = window.window_row(static_cast<int>(j)) + tx;
    all &= k[-1] & k[0] & k[1];
    any |= k[-1] | k[0] | k[1];
  }
  if (all == 0xFF) return Cover::Open;
  return any == 0 ? Cover::Closed : Cover::Partial;
}

// The x range of each device row whose samples count (Mapping::inside).
// Along a row a sample's u and v move linearly, so the range's ends move
// linearly from row to row: worked out once per blit, widened by a pixel
// against rounding, then trimmed on the exact test.
class RowSpans {
 public:
  explicit RowSpans(const Mapping& m)
      : m_(m),
        u_(axis(m.u00, m.du_dx, m.du_dy, m.u_first(), m.u_end())),
        v_(axis(m.v00, m.dv_dx, m.dv_dy, m.v_first(), m.v_end())) {}

  // Narrows [x0, x1) to row y's samples that count.
  void clip(int y, int* x0, int* x1) const {
    u_.clip(y, x0, x1);
    v_.clip(y, x0, x1);
    while (*x0 < *x1 && !m_.inside(m_.u(*x0, y), m_.v(*x0, y))) ++*x0;
    while (*x1 > *x0 && !m_.inside(m_.u(*x1 - 1, y), m_.v(*x1 - 1, y))) --*x1;
  }

 private:
  // One coordinate, start + x step + y row_step, kept within [first, end):
  // along a row that moves it, x from lo0 + y slope to hi0 + y slope.
  struct Axis {
    int64_t start, row_step, first, end;
    bool moves;
    double lo0, hi0, slope;
    void clip(int y, int* x0, int* x1) const {
      if (!moves) {
        const int64_t c = start + y * row_step;
        if (c < first || c >= end) *x1 = *x0;
        return;
      }
      const double a = lo0 + y * slope, b = hi0 + y * slope;
      *x0 = std::max(*x0, static_cast<int>(std::max(std::floor(a) - 1, -2.0 * kDeviceLimit)));
      *x1 = std::min(*x1, static_cast<int>(std::min(std::ceil(b) + 1, 2.0 * kDeviceLimit)));
    }
  };

  static Axis axis(int64_t start, int64_t step, int64_t row_step, int64_t first, int64_t end) {
    Axis a{.start = start, .row_step = row_step, .first = first, .end = end, .moves = step != 0};
    if (!a.moves) return a;
    const double s = static_cast<double>(step);
    a.lo0 = (static_cast<double>(first) - static_cast<double>(start)) / s;
    a.hi0 = (static_cast<double>(end) - static_cast<double>(start)) / s;
    a.slope = -static_cast<double>(row_step) / s;
    if (a.lo0 > a.hi0) std::swap(a.lo0, a.hi0);
    return a;
  }

  Mapping m_;
  Axis u_, v_;
};

// The device box of the rectangle [x0, x1) by [y0, y1) of a picture with a
// one-pixel border, under `to_device`.
PixelBox box_of(const Affine& to_device, double x0, double y0, double x1, double y1) {
  double lo_x = 1e300, lo_y = 1e300, hi_x = -1e300, hi_y = -1e300;
  for (const Point c : {Point{x0 - 1, y0 - 1}, Point{x1 + 1, y0 - 1}, Point{x0 - 1, y1 + 1}, Point{x1 + 1, y1 + 1}}) {
    const Point p = to_device.apply(c);
    lo_x = std::min(lo_x, p.x);
    lo_y = std::min(lo_y, p.y);
    hi_x = std::max(hi_x, p.x);
    hi_y = std::max(hi_y, p.y);
  }
  auto edge = [](double v) { return static_cast<int>(std::clamp(v, -2.0 * kDeviceLimit, 2.0 * kDeviceLimit)); };
  return {edge(std::floor(lo_x)), edge(std::floor(lo_y)), edge(std::ceil(hi_x)), edge(std::ceil(hi_y))};
}

int samples_along(double source_per_device) {
  const double n = std::ceil(source_per_device - 1e-9);
  return static_cast<int>(std::clamp(n, 1.0, static_cast<double>(kMaxSamples)));
}

// What one blit reads: the picture, and for a masked blit the window.
struct Source {
  const Image* image;
  Mapping map;
};

// The mean of the grid's samples at device pixel (x, y), each colour times
// the window's coverage when there is a mask. Samples outside a picture
// read as transparent.
template <bool kMasked>
uint32_t supersample(const Source& colour, const Source* window, const Grid& g, const Grid& wg, int x, int y) {
  const uint32_t* origin = colour.image->colour_row(0);
  const ptrdiff_t stride = colour.image->stride();
  const int64_t u = colour.map.u(x, y), v = colour.map.v(x, y);
  int64_t wu = 0, wv = 0;
  if constexpr (kMasked) {
    wu = window->map.u(x, y);
    wv = window->map.v(x, y);
  }
  SampleSum sum;
  for (int k = 0; k < g.nx * g.ny; ++k) {
    const int64_t su = u + g.du[k], sv = v + g.dv[k];
    if (!colour.map.inside(su, sv)) continue;
    uint32_t p = colour_at(origin, stride, su, sv);
    if constexpr (kMasked) {
      const int64_t mu = wu + wg.du[k], mv = wv + wg.dv[k];
      if (!window->map.inside(mu, mv)) continue;
      p = scale_pixel(p, coverage_at(window->image->window_row(0), window->image->stride(), mu, mv));
    }
    sum.add(p);
  }
  return sum.mean(g);
}

// Along the axes the grid's samples share rows and columns: sample (i, j)
// of a device pixel lies in the picture's column of its i and row of its j.
// The rows of one device row, worked out once for all its pixels.
struct SampleRows {
  const uint32_t* row[kMaxSamples];  // nullptr: the row lies off the picture
  uint32_t fy[kMaxSamples];
};

bool axis_aligned(const Mapping& m) { return m.du_dy == 0 && m.dv_dx == 0; }

void sample_rows(const Source& colour, const Grid& g, int y, SampleRows* rows) {
  const Mapping& m = colour.map;
  for (int j = 0; j < g.ny; ++j) {
    const int64_t sv = m.v(0, y) + g.dv[j * g.nx];
    const bool inside = sv >= -kOneFixed && sv < m.height * kOneFixed;
    rows->row[j] = inside ? colour.image->colour_row(static_cast<int>(sv >> 32)) : nullptr;
    rows->fy[j] = static_cast<uint32_t>(sv) >> 24;
  }
}

// supersample<false> for a mapping along the axes, the same sum taken in
// another order.
uint32_t supersample_aligned(const Source& colour, const Grid& g, const SampleRows& rows, int x) {
  const Mapping& m = colour.map;
  const ptrdiff_t stride = colour.image->stride();
  const int64_t u = m.u00 + x * m.du_dx;
  SampleSum sum;
  for (int i = 0; i < g.nx; ++i) {
    const int64_t su = u + g.du[i];
    if (su < -kOneFixed || su >= m.width * kOneFixed) continue;
    const ptrdiff_t column = static_cast<ptrdiff_t>(su >> 32);
    const uint32_t fx = static_cast<uint32_t>(su) >> 24;
    for (int j = 0; j < g.ny; ++j) {
      if (rows.row[j] == nullptr) continue;
      const uint32_t* p = rows.row[j] + column;
      if ((p[0] | p[1] | p[stride] | p[stride + 1]) == 0) continue;
      // A blend at weight 0 is its first pixel exactly: a column on the
      // texels' centres (as where a picture is halved) needs one blend.
      const uint32_t c = fx == 0 ? lerp(p[0], p[stride], rows.fy[j])
                                 : lerp(lerp(p[0], p[1], fx), lerp(p[stride], p[stride + 1], fx), rows.fy[j]);
      sum.add(c);
    }
  }
  return sum.mean(g);
}

// The whole-pixel copy: `image` shifted by (dx, dy), optionally through
// `window` shifted by (wx, wy).
void blit_whole(const Target& t, const Image& image, int dx, int dy, const Image* window, int wx, int wy) {
  const PixelBox& c = image.content();
  PixelBox r = t.reach().clipped({dx + c.x0, dy + c.y0, dx + c.x1, dy + c.y1});
  if (window) r = r.clipped({wx, wy, wx + window->width(), wy + window->height()});
  if (r.empty()) return;
  const bool tinted = !t.tint.identity();
  for (int y = r.y0; y < r.y1; ++y) {
    uint32_t* d = t.at(r.x0, y);
    const uint32_t* s = image.colour_row(y - dy) + (r.x0 - dx);
    const int n = r.x1 - r.x0;
    if (window) {
      const uint8_t* k = window->window_row(y - wy) + (r.x0 - wx);
      for (int i = 0; i < n; ++i) {
        if (k[i] == 0) continue;
        const uint32_t p = k[i] == 0xFF ? s[i] : scale_pixel(s[i], k[i]);
        d[i] = over(tinted ? t.tint.apply(p) : p, d[i]);
      }
    } else if (tinted) {
      for (int i = 0; i < n; ++i) d[i] = over(t.tint.apply(s[i]), d[i]);
    } else {
      over_row(d, s, n);
    }
  }
}

bool whole_shift(const Affine& m) {
  return m.whole_pixel_shift() && std::fabs(m.x0) < kDeviceLimit && std::fabs(m.y0) < kDeviceLimit;
}

// The filtered blit, with or without a window.
void blit_filtered(const Target& t, const Source& colour, const Source* window, PixelBox r, const FilterChoice& fc,
                   const FilterChoice& wfc) {
  r = r.clipped({-kDeviceLimit, -kDeviceLimit, kDeviceLimit, kDeviceLimit});
  if (r.empty()) return;
  const int nx = std::max(fc.samples_x, wfc.samples_x), ny = std::max(fc.samples_y, wfc.samples_y);
  const bool super = nx > 1 || ny > 1;
  Grid g, wg;
  if (super) {
    make_grid(colour.map, nx, ny, &g);
    if (window) make_grid(window->map, nx, ny, &wg);
  }
  const bool tinted = !t.tint.identity();
  const bool whole_window = window && whole_pixel(window->map);
  const bool aligned = axis_aligned(colour.map);
  const uint32_t* origin = colour.image->colour_row(0);
  const ptrdiff_t stride = colour.image->stride();
  // A transparent sample leaves the pixel alone without reading it: most of
  // a turned needle's rectangle is transparent, and the frame's rows under
  // it need not be fetched for nothing.
  const RowSpans colour_spans(colour.map);
  std::optional<RowSpans> window_spans;
  if (window) window_spans.emplace(window->map);
  for (int y = r.y0; y < r.y1; ++y) {
    int x0 = r.x0, x1 = r.x1;
    if (!super) {
      colour_spans.clip(y, &x0, &x1);
      if (window_spans) window_spans->clip(y, &x0, &x1);
    }
    if (x0 >= x1) continue;
    uint32_t* d = t.at(x0, y);
    int64_t u = colour.map.u(x0, y), v = colour.map.v(x0, y);
    const int64_t du = colour.map.du_dx, dv = colour.map.dv_dx;
    if (super) {
      SampleRows rows;
      if (aligned) sample_rows(colour, g, y, &rows);
      for (int x = x0; x < x1; ++x, ++d) {
        // Inside a whole-pixel window the coverage is known without sampling it.
        const Cover cover = whole_window ? cover_around(*window->image, window->map, x, y) : Cover::Partial;
        if (window && cover == Cover::Closed) continue;
        uint32_t p;
        if (window && cover == Cover::Partial)
          p = supersample<true>(colour, window, g, wg, x, y);
        else
          p = aligned ? supersample_aligned(colour, g, rows, x) : supersample<false>(colour, nullptr, g, wg, x, y);
        if (p != 0) *d = over(tinted ? t.tint.apply(p) : p, *d);
      }
    } else if (!tinted && row_shift(colour.map) && (!window || whole_pixel(window->map))) {
      const uint32_t* top = origin + static_cast<ptrdiff_t>(v >> 32) * stride + static_cast<ptrdiff_t>(u >> 32);
      const uint32_t fx = static_cast<uint32_t>(u) >> 24, fy = static_cast<uint32_t>(v) >> 24;
      if (window) {
        const uint8_t* k =
            window->image->window_row(static_cast<int>(window->map.v(x0, y) >> 32)) + (window->map.u(x0, y) >> 32);
        bilinear_row_through(d, top, stride, k, x1 - x0, fx, fy);
      } else {
        bilinear_row(d, top, stride, x1 - x0, fx, fy);
      }
    } else if (window) {
      const uint8_t* worigin = window->image->window_row(0);
      const ptrdiff_t wstride = window->image->stride();
      int64_t wu = window->map.u(x0, y), wv = window->map.v(x0, y);
      const int64_t wdu = window->map.du_dx, wdv = window->map.dv_dx;
      for (int x = x0; x < x1; ++x, ++d, u += du, v += dv, wu += wdu, wv += wdv) {
        const uint32_t k = coverage_at(worigin, wstride, wu, wv);
        if (k == 0) continue;
        const uint32_t p = scale_pixel(colour_at(origin, stride, u, v), k);
        if (p != 0) *d = over(tinted ? t.tint.apply(p) : p, *d);
      }
    } else if (tinted) {
      for (int x = x0; x < x1; ++x, ++d, u += du, v += dv)
        if (const uint32_t p = colour_at(origin, stride, u, v)) *d = over(t.tint.apply(p), *d);
    } else {
      bilinear_turned_row(d, origin, stride, x1 - x0, u, v, du, dv);
    }
  }
}

}  // namespace

FilterChoice filter_for(const Affine& m) {
  if (whole_shift(m)) return {Filter::WholePixel, 1, 1};
  if (!m.invertible()) return {Filter::Bilinear, 1, 1};
  const Affine inv = m.inverted();
  // Picture pixels crossed per device pixel along each device axis.
  const int nx = samples_along(std::hypot(inv.xx, inv.yx));
  const int ny = samples_along(std::hypot(inv.xy, inv.yy));
  if (nx > 1 || ny > 1) return {Filter::Supersampled, nx, ny};
  return {Filter::Bilinear, 1, 1};
}

PixelBox device_reach(const Affine& to_device, double width, double height) {
  Mapping m;
  if (!mapping_for(to_device, 1, 1, &m) || !(width > 0) || !(height > 0)) return {};
  return box_of(to_device, 0, 0, width, height);
}

namespace {

// A picture's own filter, or one bilinear sample for a copy already reduced
// to about the size drawn.
FilterChoice filter_of(const Affine& to_device, bool reduced) {
  return reduced ? FilterChoice{Filter::Bilinear, 1, 1} : filter_for(to_device);
}

void draw_image(const Target& t, const Image& image, const Affine& to_device, bool reduced) {
  if (image.empty()) return;
  if (whole_shift(to_device)) {
    blit_whole(t, image, static_cast<int>(to_device.x0), static_cast<int>(to_device.y0), nullptr, 0, 0);
    return;
  }
  Source colour{&image, {}};
  const PixelBox& c = image.content();
  if (c.empty() || !mapping_for(to_device, image.width(), image.height(), &colour.map, &c)) return;
  const PixelBox r = t.reach().clipped(box_of(to_device, c.x0, c.y0, c.x1, c.y1));
  blit_filtered(t, colour, nullptr, r, filter_of(to_device, reduced), {Filter::Bilinear, 1, 1});
}

void draw_through(const Target& t, const Image& image, const Affine& to_device, bool reduced, const Image& mask,
                  const Affine& mask_to_device, bool mask_reduced) {
  if (image.empty() || mask.empty()) return;
  if (whole_shift(to_device) && whole_shift(mask_to_device)) {
    blit_whole(t, image, static_cast<int>(to_device.x0), static_cast<int>(to_device.y0), &mask,
               static_cast<int>(mask_to_device.x0), static_cast<int>(mask_to_device.y0));
    return;
  }
  Source colour{&image, {}}, window{&mask, {}};
  const PixelBox& c = image.content();
  if (c.empty() || !mapping_for(to_device, image.width(), image.height(), &colour.map, &c)) return;
  if (!mapping_for(mask_to_device, mask.width(), mask.height(), &window.map)) return;
  const PixelBox r = t.reach()
                         .clipped(box_of(to_device, c.x0, c.y0, c.x1, c.y1))
                         .clipped(box_of(mask_to_device, 0, 0, mask.width(), mask.height()));
  blit_filtered(t, colour, &window, r, filter_of(to_device, reduced), filter_of(mask_to_device, mask_reduced));
}

// Whether `image` under `to_device` is drawn at all: a picture shrunk past
// the renderer's limit draws nothing, from a copy neither.
bool drawable(const Image& image, const Affine& to_device) {
  Mapping m;
  return mapping_for(to_device, image.width(), image.height(), &m);
}

}  // namespace

void blit(const Target& t, const Image& image, const Affine& to_device) { draw_image(t, image, to_device, false); }

void blit(const Target& t, const Image& image, const Affine& to_device, ReducedCopy& copy) {
  if (!drawable(image, to_device) || !copy.prepare(image, to_device)) return draw_image(t, image, to_device, false);
  draw_image(t, copy.image(), copy.place(to_device), true);
}

void blit_padded(const Target& t, const Image& image, const Affine& to_device) {
  if (image.empty()) return;
  if (whole_shift(to_device)) return blit(t, image, to_device);
  Mapping m;
  if (!mapping_for(to_device, image.width(), image.height(), &m)) return;
  const PixelBox r = t.reach()
                         .clipped(box_of(to_device, 0, 0, image.width(), image.height()))
                         .clipped({-kDeviceLimit, -kDeviceLimit, kDeviceLimit, kDeviceLimit});
  const FilterChoice fc = filter_for(to_device);
  Grid g;
  make_grid(m, fc.samples_x, fc.samples_y, &g);
  const int64_t half = kOneFixed / 2, u_max = (image.width() - 1) * kOneFixed, v_max = (image.height() - 1) * kOneFixed;
  const uint32_t* origin = image.colour_row(0);
  const bool tinted = !t.tint.identity();
  // Along the axes, the picture's rectangle covers its edge pixels in part.
  const bool aligned = to_device.axis_aligned();
  const Point a = to_device.apply(0, 0), b = to_device.apply(image.width(), image.height());
  const double left = std::min(a.x, b.x), right = std::max(a.x, b.x), top = std::min(a.y, b.y),
               bottom = std::max(a.y, b.y);
  auto overlap = [](double p0, double p1, double q0, double q1) {
    return std::max(0.0, std::min(p1, q1) - std::max(p0, q0));
  };
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      const int64_t u = m.u(x, y), v = m.v(x, y);
      uint32_t coverage = 255;
      if (aligned) {
        const double area = overlap(x, x + 1.0, left, right) * overlap(y, y + 1.0, top, bottom);
        coverage = static_cast<uint32_t>(std::lround(area * 255.0));
        if (coverage == 0) continue;
      } else if (u < -half || v < -half || u >= u_max + half || v >= v_max + half) {
        continue;  // the centre off the picture: u and v count from texel centres
      }
      SampleSum sum;
      for (int k = 0; k < g.nx * g.ny; ++k) {
        const uint32_t p = colour_at(origin, image.stride(), std::clamp<int64_t>(u + g.du[k], 0, u_max),
                                     std::clamp<int64_t>(v + g.dv[k], 0, v_max));
        sum.add(p);
      }
      uint32_t p = sum.mean(g);
      if (coverage < 255) p = scale_pixel(p, coverage);
      uint32_t* d = t.at(x, y);
      *d = over(tinted ? t.tint.apply(p) : p, *d);
    }
  }
}

void blit_through(const Target& t, const Image& image, const Affine& to_device, const Image& mask,
                  const Affine& mask_to_device) {
  draw_through(t, image, to_device, false, mask, mask_to_device, false);
}

void blit_through(const Target& t, const Image& image, const Affine& to_device, ReducedCopy& copy, const Image& mask,
                  const Affine& mask_to_device, ReducedCopy& mask_copy) {
  if (!drawable(image, to_device) || !drawable(mask, mask_to_device))
    return draw_through(t, image, to_device, false, mask, mask_to_device, false);
  const bool reduced = copy.prepare(image, to_device), mask_reduced = mask_copy.prepare(mask, mask_to_device);
  draw_through(t, reduced ? copy.image() : image, reduced ? copy.place(to_device) : to_device, reduced,
               mask_reduced ? mask_copy.image() : mask, mask_reduced ? mask_copy.place(mask_to_device) : mask_to_device,
               mask_reduced);
}

}  // namespace render
