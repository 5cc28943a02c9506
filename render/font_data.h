// The renderer's bitmap font: DejaVu Sans and DejaVu Sans Bold, printable
// ASCII and the printable Latin-1 supplement (degrees, plus-minus, micro,
// middle dot, times, accented letters), baked by painter/font_baker into 8-bit coverage glyphs at the pixel
// sizes below and committed as render/font_data.cpp. The sizes and record
// types are declared here, once, for the baker and the renderer alike.
//
// The strikes are unhinted and rendered with the pen at a whole pixel, so a
// glyph's shape and its advance scale together: the renderer draws a size
// between strikes by resampling the next larger one, and measures every size
// from the outline's advances, exact at any fractional size.
#pragma once

#include <array>
#include <cstdint>

namespace render::font_data {

inline constexpr int kFaceCount = 2;  // 0 regular, 1 bold
// The code points baked, in glyph order: two ranges of Unicode.
struct CodeRange {
  char32_t first, last;
};
inline constexpr std::array<CodeRange, 2> kCodeRanges = {{{0x20, 0x7E}, {0xA0, 0xFF}}};
inline constexpr int kGlyphCount = (0x7E - 0x20 + 1) + (0xFF - 0xA0 + 1);

// The glyph of a code point, -1 for one not baked.
constexpr int glyph_of(char32_t c) {
  int base = 0;
  for (const CodeRange& r : kCodeRanges) {
    if (c >= r.first && c <= r.last) return base + static_cast<int>(c - r.first);
    base += static_cast<int>(r.last - r.first + 1);
  }
  return -1;
}

// The code point of glyph g, 0 <= g < kGlyphCount.
constexpr char32_t code_point_of(int g) {
  for (const CodeRange& r : kCodeRanges) {
    const int n = static_cast<int>(r.last - r.first + 1);
    if (g < n) return r.first + static_cast<char32_t>(g);
    g -= n;
  }
  return 0;
}
static_assert(glyph_of(0x7F) == -1 && glyph_of(0xA0) == 0x7E - 0x20 + 1 && glyph_of(0xFF) == kGlyphCount - 1 &&
              code_point_of(glyph_of(0xB0)) == 0xB0);
inline constexpr int kUnitsPerEm = 2048;  // DejaVu's design grid, the unit of kAdvanceUnits

// Every whole size from 6 to 16 px, where the host's labels, overlay, status
// line and key help sit at their usual scales (8 to 12 px times a gauge's
// scale, 9.5, 11, 12) and where a step of one pixel is still a visible change
// of shape; then every second size to 24, for gauges and windows drawn
// larger. Above 24 px the largest strike is enlarged.
inline constexpr std::array<uint8_t, 15> kStrikeSizesPx = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24};
inline constexpr int kStrikeCount = kFaceCount * static_cast<int>(kStrikeSizesPx.size());

// One glyph of one strike: its coverage rows, `width` bytes each, start at
// kCoverage[offset]; its top-left pixel is `left` right of the pen and `top`
// below the baseline (negative: above). A glyph without ink has no rows.
struct Glyph {
  uint32_t offset;
  uint8_t width;
  uint8_t height;
  int8_t left;
  int8_t top;
};

// Strike s of face f is kGlyphs[(f * kStrikeSizesPx.size() + s) * kGlyphCount + glyph_of(c)].
extern const Glyph kGlyphs[kStrikeCount * kGlyphCount];
extern const uint16_t kAdvanceUnits[kFaceCount][kGlyphCount];
extern const uint8_t kCoverage[];
extern const uint32_t kCoverageBytes;

}  // namespace render::font_data
