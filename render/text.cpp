// Text from the baked font: glyphs of the strike at or next above the asked
// size, resampled bilinearly in 16.16 fixed point when the size is not the
// strike's own (an exact copy when it is), their coverage added into one
// mask and blended as Cairo and pixman blend a solid colour through an 8-bit
// mask, so that at a baked size Cairo's unhinted text and ours agree to the
// bit.
#include "render/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "render/font_data.h"
#include "render/surface.h"

namespace render {

namespace {

namespace fd = font_data;

constexpr int kSizeCount = static_cast<int>(fd::kStrikeSizesPx.size());
constexpr int64_t kOne = 1 << 16;  // 1.0 in 16.16 fixed point
constexpr int kBandPx = 256;       // columns of coverage gathered at a time, on the stack

// The glyphs of a UTF-8 string, one code point at a time. A byte that starts
// no well-formed sequence stands for itself as '?'; a sequence that breaks
// off (or is cut at the end) is one '?' for the bytes it had so far, as
// Unicode's maximal subparts are, and decoding goes on after them.
class Glyphs {
 public:
  explicit Glyphs(std::string_view text) : text_(text) {}
  // The next glyph's index; false at the end.
  bool next(int* glyph) {
    if (at_ >= text_.size()) return false;
    const int g = fd::glyph_of(decode());
    *glyph = g >= 0 ? g : fd::glyph_of('?');
    return true;
  }

 private:
  char32_t decode() {
    constexpr char32_t kInvalid = 0xFFFD;
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text_[i]); };
    const uint8_t lead = byte(at_++);
    if (lead < 0x80) return lead;
    int length;
    char32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, c = lead & 0x07;
    } else {
      return kInvalid;
    }
    // The second byte's range rules out overlong forms, surrogates and code
    // points past U+10FFFF; a sequence cut short is one '?' for all of it.
    const uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    for (int k = 1; k < length; ++k, ++at_) {
      const bool second = k == 1;
      if (at_ >= text_.size() || byte(at_) < (second ? low : 0x80) || byte(at_) > (second ? high : 0xBF))
        return kInvalid;
      c = c << 6 | (byte(at_) & 0x3F);
    }
    return c;
  }

  std::string_view text_;
  size_t at_ = 0;
};

int face_index(FontFace face) { return face == FontFace::Bold ? 1 : 0; }

bool drawable_size(double size_px) { return std::isfinite(size_px) && size_px > 0 && size_px <= kMaxTextSizePx; }

double advance_px(int face, double size_px, int glyph) {
  return fd::kAdvanceUnits[face][glyph] * size_px / fd::kUnitsPerEm;
}

// The strike at or next above `size_px` (within a rounding of it), or the
// largest: shrinking loses less of a glyph's shape than enlarging does.
int strike_for(double size_px) {
  constexpr double kSameSizePx = 1.0 / 1024;
  for (int s = 0; s < kSizeCount; ++s)
    if (fd::kStrikeSizesPx[s] >= size_px - kSameSizePx) return s;
  return kSizeCount - 1;
}

double clamp01(double v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN is 0

// A 0..1 value as Cairo hands it to pixman: 16 bits, then the top 8.
uint32_t channel8(double v) { return static_cast<uint32_t>(v * 65535.0 + 0.5) >> 8; }

// The colour premultiplied as Cairo does before it cuts each channel to 8
// bits (the surface's own conversion cuts first, then multiplies). Every
// channel stays within alpha, so the blends' sums never carry.
uint32_t cairo_pixel(const Colour& c) {
  const double a = clamp01(c.a);
  return channel8(a) << 24 | channel8(clamp01(c.r) * a) << 16 | channel8(clamp01(c.g) * a) << 8 |
         channel8(clamp01(c.b) * a);
}

struct Strike {
  const fd::Glyph* glyphs;
  int64_t step_fx;  // strike pixels per device pixel, 16.16
  double scale;     // device pixels per strike pixel
};

// The glyph's coverage at (u, v) in its own 16.16 pixel grid, bilinear, zero
// outside it.
uint32_t sample(const fd::Glyph& g, int64_t u_fx, int64_t v_fx) {
  const int64_t i = u_fx >> 16, j = v_fx >> 16;
  const uint32_t fu = static_cast<uint32_t>(u_fx >> 8) & 0xFF, fv = static_cast<uint32_t>(v_fx >> 8) & 0xFF;
  auto texel = [&](int64_t ti, int64_t tj) -> uint32_t {
    if (ti < 0 || tj < 0 || ti >= g.width || tj >= g.height) return 0;
    return fd::kCoverage[g.offset + tj * g.width + ti];
  };
  const uint32_t top = texel(i, j) * (256 - fu) + texel(i + 1, j) * fu;
  const uint32_t bottom = texel(i, j + 1) * (256 - fu) + texel(i + 1, j + 1) * fu;
  return (top * (256 - fv) + bottom * fv + 0x8000) >> 16;
}

// Where device pixel p (relative to the glyph's origin) samples the glyph
// whose first pixel is `first` strike pixels from that origin: pixel centres
// map to pixel centres.
int64_t source_fx(int64_t p, int first, int64_t step_fx) {
  return (((2 * p + 1) * step_fx) >> 1) - kOne / 2 - first * kOne;
}

// The device pixels, from a glyph's origin, whose samples can reach its
// `count` strike pixels from `first` on: a bilinear sample at u is ink only
// for u in (-1, count). One more pixel at each end absorbs the rounding of
// the fixed-point step.
struct Span {
  int64_t begin, end;
};

Span reached(int first, int count, double scale) {
  return {.begin = static_cast<int64_t>(std::floor((first - 0.5) * scale - 0.5)),
          .end = static_cast<int64_t>(std::floor((first + count + 0.5) * scale - 0.5)) + 1};
}

// Adds a glyph's coverage in one row (v_fx in its grid) to the band of
// columns from band_x0 on, `count` wide.
void add_glyph_row(const Strike& strike, const fd::Glyph& g, int64_t ox, int64_t v_fx, int64_t band_x0, int count,
                   uint16_t* coverage) {
  const Span xs = reached(g.left, g.width, strike.scale);
  const int64_t x0 = std::max(band_x0, ox + xs.begin), x1 = std::min(band_x0 + count, ox + xs.end);
  for (int64_t x = x0; x < x1; ++x)
    coverage[x - band_x0] += static_cast<uint16_t>(sample(g, source_fx(x - ox, g.left, strike.step_fx), v_fx));
}

}  // namespace

double text_width(FontFace face, double size_px, std::string_view text) {
  if (!std::isfinite(size_px) || size_px <= 0) return 0;
  double width_px = 0;
  int glyph;
  for (Glyphs glyphs(text); glyphs.next(&glyph);) width_px += advance_px(face_index(face), size_px, glyph);
  return width_px;
}

void draw_text(const Target& t, FontFace face, double size_px, double device_x, double device_baseline_y,
               const Colour& colour, std::string_view text) {
  // Drawn in the target's own pixels, from its origin.
  const PixelView& target = t.pixels;
  const PixelBox reach = t.reach();
  const PixelBox clip{reach.x0 - t.origin_x, reach.y0 - t.origin_y, reach.x1 - t.origin_x, reach.y1 - t.origin_y};
  const double x = device_x - t.origin_x, baseline_y = device_baseline_y - t.origin_y;
  if (!target.data || clip.empty() || !drawable_size(size_px) || !std::isfinite(x) || !std::isfinite(baseline_y))
    return;
  const uint32_t src = cairo_pixel(t.tint.apply(colour));
  if (src >> 24 == 0) return;
  // Every glyph lies within a few sizes of its pen: text wholly above, below
  // or right of the clip is skipped before any position becomes an integer.
  const double reach_px = 2 * size_px + 2;
  const double oy = std::floor(baseline_y + 0.5);
  if (oy + reach_px < clip.y0 || oy - reach_px > clip.y1) return;
  const int f = face_index(face);
  const int s = strike_for(size_px);
  const double strike_px = fd::kStrikeSizesPx[s];
  const Strike strike = {.glyphs = &fd::kGlyphs[(f * kSizeCount + s) * fd::kGlyphCount],
                         .step_fx = std::llround(strike_px * kOne / size_px),
                         .scale = size_px / strike_px};
  // The rows that some glyph reaches, and the columns between the pen's
  // start and end, within the clip.
  const auto oyi = static_cast<int64_t>(oy);
  int64_t y0 = clip.y1, y1 = clip.y0;
  int glyph;
  for (Glyphs glyphs(text); glyphs.next(&glyph);) {
    const fd::Glyph& g = strike.glyphs[glyph];
    if (g.width == 0) continue;
    const Span ys = reached(g.top, g.height, strike.scale);
    y0 = std::min(y0, oyi + ys.begin), y1 = std::max(y1, oyi + ys.end);
  }
  y0 = std::max<int64_t>(y0, clip.y0), y1 = std::min<int64_t>(y1, clip.y1);
  const double first_px = x - reach_px, last_px = x + text_width(face, size_px, text) + reach_px;
  if (y0 >= y1 || last_px < clip.x0 || first_px > clip.x1) return;
  const int64_t x0 = std::max<int64_t>(clip.x0, static_cast<int64_t>(std::floor(first_px)));
  const int64_t x1 = std::min<int64_t>(clip.x1, static_cast<int64_t>(std::ceil(last_px)));
  // Coverage is gathered a band of columns at a time, the glyphs' coverage
  // added where neighbours overlap, and blended once: as Cairo composites a
  // string through one mask.
  uint16_t coverage[kBandPx];
  for (int64_t band_x0 = x0; band_x0 < x1; band_x0 += kBandPx) {
    const int count = static_cast<int>(std::min<int64_t>(kBandPx, x1 - band_x0));
    for (int64_t y = y0; y < y1; ++y) {
      std::fill_n(coverage, count, uint16_t{0});
      double pen_x = x;
      for (Glyphs glyphs(text); glyphs.next(&glyph);) {
        if (pen_x - reach_px >= band_x0 + count) break;
        const double ox = std::floor(pen_x + 0.5);
        pen_x += advance_px(f, size_px, glyph);
        const fd::Glyph& g = strike.glyphs[glyph];
        const Span ys = reached(g.top, g.height, strike.scale);
        if (g.width == 0 || ox + reach_px < band_x0 || y < oyi + ys.begin || y >= oyi + ys.end) continue;
        add_glyph_row(strike, g, static_cast<int64_t>(ox), source_fx(y - oyi, g.top, strike.step_fx), band_x0, count,
                      coverage);
      }
      uint32_t* row = target.row(static_cast<int>(y)) + band_x0;
      for (int i = 0; i < count; ++i)
        if (coverage[i]) row[i] = over(scale_pixel(src, std::min<uint32_t>(coverage[i], 255)), row[i]);
    }
  }
}

}  // namespace render
