// Text drawn by the renderer against Cairo drawing the same string with the
// same DejaVu face, unhinted: ink where Cairo puts it, widths Cairo measures,
// colours blended to the bit as pixman blends them, and never a pixel
// outside the clip or the view.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "render/font_data.h"
#include "render/text.h"

namespace {

using render::Colour;
using render::FontFace;
using render::PixelBox;
using render::PixelView;

struct Image {
  int width, height;
  std::vector<uint32_t> pixels;
  Image(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  PixelView view() { return {.data = pixels.data(), .width = width, .height = height, .stride_px = width}; }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A Cairo surface over the image's own pixels: both share ARGB32 premultiplied.
struct CairoOn {
  cairo_surface_t* surface;
  cairo_t* cr;
  explicit CairoOn(Image& image)
      : surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.pixels.data()),
                                                    CAIRO_FORMAT_ARGB32, image.width, image.height, image.width * 4)),
        cr(cairo_create(surface)) {}
  ~CairoOn() {
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
  }
};

void select_unhinted(cairo_t* cr, FontFace face, double size_px) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         face == FontFace::Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size_px);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

void write_png(Image& image, const std::string& name) {
  mkdir(VALDANE_ARTIFACT_DIR, 0755);
  CairoOn c(image);
  cairo_surface_write_to_png(c.surface, (std::string(VALDANE_ARTIFACT_DIR) + "/" + name).c_str());
}

// The ink of an image: the box of its pixels of more than faint coverage
// (resampling spreads a faint fringe), its summed alpha and where it stands
// on average, which a misplaced glyph moves.
struct Ink {
  PixelBox box{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0, 0};
  double alpha_sum = 0;
  double centre_x = 0, centre_y = 0;
};

constexpr uint32_t kFaintAlpha = 32;

Ink ink_of(const Image& image) {
  Ink ink;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const double a = image.at(x, y) >> 24;
      if (a == 0) continue;
      if (a > kFaintAlpha)
        ink.box = {std::min(ink.box.x0, x), std::min(ink.box.y0, y), std::max(ink.box.x1, x + 1),
                   std::max(ink.box.y1, y + 1)};
      ink.alpha_sum += a;
      ink.centre_x += a * (x + 0.5);
      ink.centre_y += a * (y + 0.5);
    }
  if (ink.alpha_sum > 0) ink.centre_x /= ink.alpha_sum, ink.centre_y /= ink.alpha_sum;
  return ink;
}

int largest_channel_difference(const Image& a, const Image& b) {
  int largest = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8)
      largest = std::max(largest, std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                                           static_cast<int>((b.pixels[i] >> shift) & 0xFF)));
  return largest;
}

struct TextCase {
  FontFace face;
  double size_px;
  const char* text;
};

// What the host and previewer draw: placeholder labels at gauge scales,
// the overlay, the status line, the token panel, the motion sheet; sizes on
// a strike, between strikes and above the largest.
const TextCase kHostText[] = {
    {FontFace::Bold, 9, "bitmap 1234"},
    {FontFace::Bold, 10, "missing"},
    {FontFace::Bold, 6.3, "missing 17"},
    {FontFace::Bold, 12, "Attitude,"},
    {FontFace::Bold, 21, "ALTIMETER"},
    {FontFace::Bold, 7.5, "gauge 42"},
    {FontFace::Regular, 9.5, "ALT 1200 ft #3"},
    {FontFace::Regular, 12, "H: keys  Esc: quit  [x]"},
    {FontFace::Regular, 11, "token value 0.25"},
    {FontFace::Regular, 16, "Wg|{}@%&"},
    {FontFace::Regular, 13.7, "The quick brown fox"},
    {FontFace::Bold, 30, "Big 9"},
    {FontFace::Regular, 11, "Oil temperature (\u00B0C)"},
    {FontFace::Bold, 12, "\u00B15 \u00B5A \u00B7 2\u00D73 \u00E9\u00C5\u00F1\u00DF"},
    {FontFace::Regular, 14.5, "\u00C0 \u00E7\u00E0 \u00A9 \u00BD"},
};

std::string case_name(const TextCase& c) {
  return std::string(c.face == FontFace::Bold ? "bold " : "regular ") + std::to_string(c.size_px) + " '" + c.text + "'";
}

// Ink edges within a pixel (glyphs are placed at whole pixels and, between
// strikes, resampled), summed coverage within 3% and its centre within a
// quarter pixel: a neighbouring strike, the other face or a glyph out of
// place each fail one of them. At a baked size the glyphs are Cairo's own,
// placed where Cairo places them: every pixel is within 8/255 of Cairo's,
// the difference where neighbours' faint fringes touch (their coverage adds
// here; Cairo, finding the glyphs' boxes apart, draws one over the other).
TEST(RenderText, InkMatchesCairo) {
  constexpr int kEdgePx = 1;
  constexpr double kAlphaSumRatio = 0.03;
  constexpr double kCentrePx = 0.25;
  constexpr int kBakedChannel = 8;
  for (const TextCase& c : kHostText) {
    SCOPED_TRACE(case_name(c));
    const int width = static_cast<int>(render::text_width(c.face, c.size_px, c.text)) + 20;
    const int height = static_cast<int>(c.size_px * 2) + 8;
    const double x = 6.4, baseline_y = std::round(c.size_px * 1.4) + 0.6;
    Image ours(width, height), cairo(width, height);
    render::draw_text({.pixels = ours.view(), .clip = ours.view().bounds()}, c.face, c.size_px, x, baseline_y,
                      {1, 1, 1, 1}, c.text);
    {
      CairoOn on(cairo);
      select_unhinted(on.cr, c.face, c.size_px);
      cairo_set_source_rgb(on.cr, 1, 1, 1);
      cairo_move_to(on.cr, x, baseline_y);
      cairo_show_text(on.cr, c.text);
    }
    const Ink a = ink_of(ours), b = ink_of(cairo);
    const bool close = std::abs(a.box.x0 - b.box.x0) <= kEdgePx && std::abs(a.box.x1 - b.box.x1) <= kEdgePx &&
                       std::abs(a.box.y0 - b.box.y0) <= kEdgePx && std::abs(a.box.y1 - b.box.y1) <= kEdgePx &&
                       std::abs(a.alpha_sum / b.alpha_sum - 1) <= kAlphaSumRatio &&
                       std::abs(a.centre_x - b.centre_x) <= kCentrePx && std::abs(a.centre_y - b.centre_y) <= kCentrePx;
    EXPECT_TRUE(close) << "ours: box " << a.box.x0 << "," << a.box.y0 << "-" << a.box.x1 << "," << a.box.y1 << " alpha "
                       << a.alpha_sum << " centre " << a.centre_x << "," << a.centre_y << "\ncairo: box " << b.box.x0
                       << "," << b.box.y0 << "-" << b.box.x1 << "," << b.box.y1 << " alpha " << b.alpha_sum
                       << " centre " << b.centre_x << "," << b.centre_y;
    const bool baked = std::find(render::font_data::kStrikeSizesPx.begin(), render::font_data::kStrikeSizesPx.end(),
                                 c.size_px) != render::font_data::kStrikeSizesPx.end();
    const int channel = baked ? largest_channel_difference(ours, cairo) : 0;
    EXPECT_LE(channel, kBakedChannel) << "a baked size draws Cairo's pixels";
    if (!close || channel > kBakedChannel) {
      const std::string stem = "text-" + std::to_string(&c - kHostText);
      write_png(ours, stem + "-ours.png");
      write_png(cairo, stem + "-cairo.png");
    }
  }
}

// Text above the largest strike is the strike enlarged bilinearly: the
// coverage changes by at most a strike pixel's step (255 / scale) from one
// device pixel to the next, so no glyph's edge is cut short.
TEST(RenderText, EnlargedTextHasNoSteps) {
  const double largest_px = render::font_data::kStrikeSizesPx.back();
  for (double size_px : {30.0, 48.0, 96.0}) {
    SCOPED_TRACE(size_px);
    const int allowed = static_cast<int>(std::ceil(255 * largest_px / size_px)) + 1;
    Image image(static_cast<int>(size_px * 3), static_cast<int>(size_px * 2));
    render::draw_text({.pixels = image.view(), .clip = image.view().bounds()}, FontFace::Bold, size_px, 4.3,
                      size_px * 1.3, {1, 1, 1, 1}, "l|W");
    int steepest = 0;
    for (int y = 0; y + 1 < image.height; ++y)
      for (int x = 0; x + 1 < image.width; ++x) {
        const int a = static_cast<int>(image.at(x, y) >> 24);
        steepest = std::max({steepest, std::abs(a - static_cast<int>(image.at(x + 1, y) >> 24)),
                             std::abs(a - static_cast<int>(image.at(x, y + 1) >> 24))});
      }
    EXPECT_LE(steepest, allowed);
    EXPECT_GT(steepest, allowed / 2) << "the glyphs have edges";
  }
}

// Unhinted advances scale exactly: every case's width is Cairo's to a
// thousandth of a pixel.
TEST(RenderText, WidthIsCairosAdvance) {
  constexpr double kWidthPx = 1e-3;
  Image scratch(1, 1);
  CairoOn on(scratch);
  for (const TextCase& c : kHostText) {
    SCOPED_TRACE(case_name(c));
    select_unhinted(on.cr, c.face, c.size_px);
    cairo_text_extents_t ext;
    cairo_text_extents(on.cr, c.text, &ext);
    EXPECT_NEAR(render::text_width(c.face, c.size_px, c.text), ext.x_advance, kWidthPx);
  }
}

TEST(RenderText, WidthOfOddInput) {
  const double question = render::text_width(FontFace::Regular, 12, "?");
  EXPECT_GT(question, 0);
  EXPECT_DOUBLE_EQ(render::text_width(FontFace::Regular, 12, "\x7F\t\x01\xFF"), 4 * question);
  EXPECT_DOUBLE_EQ(render::text_width(FontFace::Regular, 12, std::string_view("a\0b", 3)),
                   render::text_width(FontFace::Regular, 12, "a?b"));
  EXPECT_EQ(render::text_width(FontFace::Bold, 12, ""), 0);
  for (double size : {0.0, -3.0, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_EQ(render::text_width(FontFace::Bold, size, "abc"), 0) << size;
}

// The view is a window into a larger buffer whose other pixels hold a
// sentinel, so a write past the view's edge or the clip shows.
constexpr uint32_t kSentinel = 0x12345678;
constexpr int kBufferW = 80, kBufferH = 50;
constexpr PixelBox kViewInBuffer = {10, 8, 70, 40};

struct Framed {
  Image buffer{kBufferW, kBufferH, kSentinel};
  PixelView view() {
    return {.data = buffer.pixels.data() + kViewInBuffer.y0 * kBufferW + kViewInBuffer.x0,
            .width = kViewInBuffer.x1 - kViewInBuffer.x0,
            .height = kViewInBuffer.y1 - kViewInBuffer.y0,
            .stride_px = kBufferW};
  }
};

struct ClipCase {
  const char* what;
  PixelBox clip;  // in the view's pixels
  double size_px, x, baseline_y;
  const char* text;
  bool draws;  // whether any pixel changes
};

const ClipCase kClipCases[] = {
    {"whole view", {0, 0, 60, 32}, 12, 2, 20, "Hello", true},
    {"clip inside", {10, 5, 30, 18}, 16, 2, 20, "WWWW", true},
    {"clip larger than the view", {-100, -100, 500, 500}, 16, 2, 20, "gjpqy", true},
    {"partly off the left and top", {-5, -5, 60, 32}, 14, -6, 4, "Wg", true},
    {"partly off the right and bottom", {0, 0, 60, 32}, 20, 40, 30, "Wgj", true},
    {"scaled and partly off every edge", {0, 0, 60, 32}, 40, -10, 30, "Mjg", true},
    {"wholly left", {0, 0, 60, 32}, 12, -200, 20, "abc", false},
    {"wholly below", {0, 0, 60, 32}, 12, 2, 80, "abc", false},
    {"empty clip", {20, 10, 20, 30}, 12, 2, 20, "abc", false},
    {"clip outside the view", {60, 0, 90, 32}, 12, 50, 20, "abc", false},
    {"empty string", {0, 0, 60, 32}, 12, 2, 20, "", false},
    {"only spaces", {0, 0, 60, 32}, 12, 2, 20, "   ", false},
    {"zero size", {0, 0, 60, 32}, 0, 2, 20, "abc", false},
    {"negative size", {0, 0, 60, 32}, -12, 2, 20, "abc", false},
    {"NaN size", {0, 0, 60, 32}, std::nan(""), 2, 20, "abc", false},
    {"huge size", {0, 0, 60, 32}, 1e9, 2, 20, "abc", false},
    {"NaN position", {0, 0, 60, 32}, 12, std::nan(""), 20, "abc", false},
    {"infinite baseline", {0, 0, 60, 32}, 12, 2, std::numeric_limits<double>::infinity(), "abc", false},
    {"far away", {0, 0, 60, 32}, 12, -1e300, 1e12, "abc", false},
    {"tiny size", {0, 0, 60, 32}, 0.01, 2, 20, "abc", false},
    {"non-ASCII bytes", {0, 0, 60, 32}, 12, 2, 20, "\xC3\xA9\xFF\x80", true},
};

TEST(RenderText, NothingOutsideClipOrView) {
  for (const ClipCase& c : kClipCases) {
    SCOPED_TRACE(c.what);
    Framed f;
    render::draw_text({.pixels = f.view(), .clip = c.clip}, FontFace::Bold, c.size_px, c.x, c.baseline_y,
                      {1, 0.5, 0, 1}, c.text);
    const PixelBox allowed = PixelBox{c.clip.x0 + kViewInBuffer.x0, c.clip.y0 + kViewInBuffer.y0,
                                      c.clip.x1 + kViewInBuffer.x0, c.clip.y1 + kViewInBuffer.y0}
                                 .clipped(kViewInBuffer);
    int changed = 0, outside = 0;
    for (int y = 0; y < kBufferH; ++y)
      for (int x = 0; x < kBufferW; ++x) {
        if (f.buffer.at(x, y) == kSentinel) continue;
        ++changed;
        if (x < allowed.x0 || x >= allowed.x1 || y < allowed.y0 || y >= allowed.y1) ++outside;
      }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(changed > 0, c.draws) << changed << " pixels changed";
  }
}

// A clip cuts the drawing, it does not change it: inside the clip the
// pixels are those of the unclipped text.
TEST(RenderText, ClipCutsWithoutChanging) {
  const PixelBox clip = {13, 4, 41, 17};
  for (double size_px : {12.0, 9.5, 27.0}) {
    SCOPED_TRACE(size_px);
    Image whole(60, 32, 0xFF202020), cut(60, 32, 0xFF202020);
    render::draw_text({.pixels = whole.view(), .clip = whole.view().bounds()}, FontFace::Regular, size_px, 3.4, 16.6,
                      {0.9, 0.8, 0.1, 0.7}, "Clipped Wg");
    render::draw_text({.pixels = cut.view(), .clip = clip}, FontFace::Regular, size_px, 3.4, 16.6, {0.9, 0.8, 0.1, 0.7},
                      "Clipped Wg");
    for (int y = clip.y0; y < clip.y1; ++y)
      for (int x = clip.x0; x < clip.x1; ++x) ASSERT_EQ(cut.at(x, y), whole.at(x, y)) << x << "," << y;
  }
}

// UTF-8 as text comes: each malformed piece is one '?' and decoding goes
// on after it; code points the font lacks are '?' too. Each case draws and
// measures exactly as the text beside it.
struct Utf8Case {
  const char* what;
  std::string_view bytes;
  const char* drawn_as;
};

const Utf8Case kUtf8Cases[] = {
    {"a control character", "a\x01z", "a?z"},
    {"a lone continuation byte", "a\x80z", "a?z"},
    {"a lead byte without its continuation", "a\xC3z", "a?z"},
    {"two bytes cut at the end", "az\xC3", "az?"},
    {"three bytes cut at the end", "az\xE2\x82", "az?"},
    {"four bytes cut at the end", "az\xF0\x9F\x98", "az?"},
    {"a sequence cut by the string's length", std::string_view("\xC2\xB0", 1), "?"},
    {"an overlong form", "\xC0\xAFz", "??z"},
    {"a surrogate", "\xED\xA0\x80z", "???z"},
    {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
    {"a byte never used", "\xFEz", "?z"},
    {"a NUL inside", std::string_view("a\0b", 3), "a?b"},
    {"a code point not baked (euro)",
     "\xE2\x82\xAC"
     "1",
     "?1"},
    {"a four-byte code point", "\xF0\x9F\x98\x80!", "?!"},
    {"Latin-1 between ASCII", "x\u00B0\u00E9y", "x\xC2\xB0\xC3\xA9y"},
};

TEST(RenderText, Utf8DrawsAsItsCodePoints) {
  for (const Utf8Case& c : kUtf8Cases) {
    SCOPED_TRACE(c.what);
    Image got(70, 24), want(70, 24);
    render::draw_text({.pixels = got.view(), .clip = got.view().bounds()}, FontFace::Regular, 12, 2, 16, {1, 1, 1, 1},
                      c.bytes);
    render::draw_text({.pixels = want.view(), .clip = want.view().bounds()}, FontFace::Regular, 12, 2, 16, {1, 1, 1, 1},
                      c.drawn_as);
    EXPECT_EQ(got.pixels, want.pixels);
    EXPECT_DOUBLE_EQ(render::text_width(FontFace::Bold, 11, c.bytes),
                     render::text_width(FontFace::Bold, 11, c.drawn_as));
  }
}

// A degree sign is its own glyph, not the '?' of a byte the font lacks: it
// sits high, off the baseline, and is narrower than a '?'.
TEST(RenderText, DegreeSignIsDrawn) {
  constexpr int kBaseline = 16;
  Image degree(40, 24), question(40, 24);
  render::draw_text({.pixels = degree.view(), .clip = degree.view().bounds()}, FontFace::Regular, 12, 2, kBaseline,
                    {1, 1, 1, 1}, "\u00B0C");
  render::draw_text({.pixels = question.view(), .clip = question.view().bounds()}, FontFace::Regular, 12, 2, kBaseline,
                    {1, 1, 1, 1}, "?C");
  EXPECT_NE(degree.pixels, question.pixels);
  Image alone(40, 24);
  render::draw_text({.pixels = alone.view(), .clip = alone.view().bounds()}, FontFace::Regular, 12, 2, kBaseline,
                    {1, 1, 1, 1}, "\u00B0");
  const Ink ink = ink_of(alone);
  EXPECT_GT(ink.alpha_sum, 0);
  EXPECT_LT(ink.box.y1, kBaseline - 3);
  EXPECT_LT(render::text_width(FontFace::Regular, 12, "\u00B0"), render::text_width(FontFace::Regular, 12, "?"));
}

// Blending is pixman's source-over through an 8-bit mask, to the bit: the
// coverage that the text leaves (white on transparent) is handed to Cairo
// as a mask, and Cairo's colour over each background must equal ours. Where
// neighbouring glyphs overlap, their coverage adds into the one mask.
TEST(RenderText, BlendIsPremultipliedSourceOverExactly) {
  constexpr int kW = 90, kH = 30;
  constexpr double kX = 3.3, kBaseline = 21.6;
  const char* const kTexts[] = {"Blend Wg 9.5", "AVATAR/\\//rt"};
  const uint32_t backgrounds[] = {0x00000000, 0xFF406080, 0x80402010, 0xFFFFFFFF};
  const Colour colours[] = {{1, 1, 1, 1}, {1, 0, 0, 0.5},       {0.2, 0.7, 0.9, 0.3},
                            {0, 0, 0, 1}, {1, 0.5, 0.25, 0.01}, {2, -1, 0.5, 1.5}};
  for (double size_px : {12.0, 9.5})
    for (const char* text : kTexts) {
      Image coverage(kW, kH);
      render::draw_text({.pixels = coverage.view(), .clip = coverage.view().bounds()}, FontFace::Bold, size_px, kX,
                        kBaseline, {1, 1, 1, 1}, text);
      cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, kW, kH);
      unsigned char* mask_data = cairo_image_surface_get_data(mask);
      const int mask_stride = cairo_image_surface_get_stride(mask);
      int partial = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const uint32_t a = coverage.at(x, y) >> 24;
          ASSERT_EQ(coverage.at(x, y), a * 0x01010101u) << "white on transparent is its coverage";
          mask_data[y * mask_stride + x] = static_cast<unsigned char>(a);
          partial += a > 0 && a < 255;
        }
      cairo_surface_mark_dirty(mask);
      EXPECT_GT(partial, 10) << "the text has antialiased edges to blend";
      for (uint32_t background : backgrounds)
        for (const Colour& colour : colours) {
          SCOPED_TRACE(testing::Message()
                       << text << " at " << size_px << " px on " << std::hex << background << std::dec << " colour "
                       << colour.r << "," << colour.g << "," << colour.b << "," << colour.a);
          Image ours(kW, kH, background), cairo(kW, kH, background);
          render::draw_text({.pixels = ours.view(), .clip = ours.view().bounds()}, FontFace::Bold, size_px, kX,
                            kBaseline, colour, text);
          {
            CairoOn on(cairo);
            cairo_set_source_rgba(on.cr, colour.r, colour.g, colour.b, colour.a);
            cairo_mask_surface(on.cr, mask, 0, 0);
          }
          int differing = 0;
          for (size_t i = 0; i < ours.pixels.size(); ++i) {
            differing += ours.pixels[i] != cairo.pixels[i];
            const uint32_t p = ours.pixels[i], a = p >> 24;
            ASSERT_TRUE(((p >> 16) & 0xFF) <= a && ((p >> 8) & 0xFF) <= a && (p & 0xFF) <= a) << "not premultiplied";
          }
          EXPECT_EQ(differing, 0);
        }
      cairo_surface_destroy(mask);
    }
}

}  // namespace
