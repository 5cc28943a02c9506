// The renderer's bitmap font: DejaVu Sans and DejaVu Sans Bold, printable
// ASCII, baked by painter/font_baker into 8-bit coverage glyphs at the pixel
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
inline constexpr char kFirstChar = 0x20;
inline constexpr char kLastChar = 0x7E;
inline constexpr int kGlyphCount = kLastChar - kFirstChar + 1;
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

// Strike s of face f is kGlyphs[(f * kStrikeSizesPx.size() + s) * kGlyphCount + (c - kFirstChar)].
extern const Glyph kGlyphs[kStrikeCount * kGlyphCount];
extern const uint16_t kAdvanceUnits[kFaceCount][kGlyphCount];
extern const uint8_t kCoverage[];
extern const uint32_t kCoverageBytes;

}  // namespace render::font_data
