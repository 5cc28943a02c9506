// Draws text into a small buffer, one case at a time, and prints each case's
// measured width and a checksum of the buffer's pixels. The renderer promises
// the same pixels on every target: the wasm phase of `make test` runs this
// program built by emscripten and built natively, and their lines must be
// the same. A case that changes no pixel fails, since two empty buffers would
// agree and prove nothing.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "render/pixels.h"
#include "render/text.h"

namespace {

constexpr int kWidthPx = 128;
constexpr int kHeightPx = 40;
constexpr render::PixelBox kWholeBuffer = {0, 0, kWidthPx, kHeightPx};

struct Case {
  const char* name;
  render::FontFace face;
  double size_px;
  double x, baseline_y;
  render::Colour colour;
  render::PixelBox clip;
  std::string_view text;
};

// Baked and resampled sizes, whole and sub-pixel pens, opaque and
// translucent colours, and clips by a box and by the buffer's edge.
constexpr Case kCases[] = {
    {.name = "regular at a baked size",
     .face = render::FontFace::Regular,
     .size_px = 11,
     .x = 4,
     .baseline_y = 14,
     .colour = {0, 0, 0, 1},
     .clip = kWholeBuffer,
     .text = "ALT 8,000 ft"},
    {.name = "bold between sizes, sub-pixel pen",
     .face = render::FontFace::Bold,
     .size_px = 13.4,
     .x = 3.3,
     .baseline_y = 20.6,
     .colour = {1, 0.55, 0.1, 1},
     .clip = kWholeBuffer,
     .text = "RPM x100"},
    {.name = "translucent over the background",
     .face = render::FontFace::Regular,
     .size_px = 9.5,
     .x = 2.5,
     .baseline_y = 12.25,
     .colour = {0.9, 0.95, 1, 0.55},
     .clip = kWholeBuffer,
     .text = "Fuel 42 gal"},
    {.name = "below the smallest size",
     .face = render::FontFace::Regular,
     .size_px = 4.5,
     .x = 1,
     .baseline_y = 8,
     .colour = {1, 1, 1, 1},
     .clip = kWholeBuffer,
     .text = "tiny {}~"},
    {.name = "enlarged, cut by the left edge",
     .face = render::FontFace::Bold,
     .size_px = 30,
     .x = -6.4,
     .baseline_y = 32,
     .colour = {0.2, 0.9, 0.3, 0.8},
     .clip = kWholeBuffer,
     .text = "WEP"},
    {.name = "cut by a clip box",
     .face = render::FontFace::Regular,
     .size_px = 16,
     .x = 1,
     .baseline_y = 26,
     .colour = {0.1, 0.2, 0.7, 1},
     .clip = {20, 8, 70, 22},
     .text = "Oil pressure"},
};

std::array<uint32_t, kWidthPx * kHeightPx> pixels;

// An opaque gradient, so that blending meets a different pixel everywhere.
uint32_t background(int x, int y) {
  const auto r = static_cast<uint32_t>(x * 2), g = static_cast<uint32_t>(y * 6), b = static_cast<uint32_t>(x + y);
  return 0xFF000000u | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

// FNV-1a over the pixels' values, byte order independent.
uint32_t checksum() {
  uint32_t h = 2166136261u;
  for (uint32_t p : pixels)
    for (int shift = 0; shift < 32; shift += 8) h = (h ^ ((p >> shift) & 0xFF)) * 16777619u;
  return h;
}

}  // namespace

int main() {
  const render::PixelView view = {.data = pixels.data(), .width = kWidthPx, .height = kHeightPx, .stride_px = kWidthPx};
  int failed = 0;
  for (const Case& c : kCases) {
    for (int y = 0; y < kHeightPx; ++y)
      for (int x = 0; x < kWidthPx; ++x) pixels[y * kWidthPx + x] = background(x, y);
    render::draw_text({.pixels = view, .clip = c.clip}, c.face, c.size_px, c.x, c.baseline_y, c.colour, c.text);
    int changed = 0;
    for (int y = 0; y < kHeightPx; ++y)
      for (int x = 0; x < kWidthPx; ++x) changed += pixels[y * kWidthPx + x] != background(x, y);
    std::printf("%-36s width %.17g px, %4d px changed, checksum %08x\n", c.name,
                render::text_width(c.face, c.size_px, c.text), changed, checksum());
    if (changed == 0) {
      std::fprintf(stderr, "render_smoke: \"%s\" changed no pixel\n", c.name);
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}
