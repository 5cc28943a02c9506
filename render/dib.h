// 8-bit device-independent bitmaps, as the gauge modules carry them
// (RT_BITMAP bytes) and .bmp files hold them behind their file header: the
// info header checked, the palette read, the rows of palette indices found
// where they lie. The host decodes the modules' bitmaps and the panels'
// backgrounds through it, and the painter reads its committed files back
// through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace render {

inline constexpr uint32_t kDibInfoHeaderSize = 40;
inline constexpr uint32_t kDibPaletteEntries = 256;

struct Dib8 {
  uint32_t header_size = 0;
  int width = 0, height = 0;
  bool top_down = false;  // rows stored top row first; else bottom row first
  // Each entry as 0x00RRGGBB; the entries past the bitmap's own palette are
  // black, as indices past an undersized palette read.
  uint32_t palette[kDibPaletteEntries] = {};
  const uint8_t* rows = nullptr;  // as stored, `stride` bytes apart
  size_t stride = 0;

  // The indices of the row `y` rows from the top.
  const uint8_t* row(int y) const { return rows + stride * static_cast<size_t>(top_down ? y : height - 1 - y); }
};

// Reads the uncompressed 8-bit bitmap whose info header starts at `dib`,
// `size` bytes of it readable. Its rows follow the palette, as in a module's
// resource, or start `pixels_at` bytes from the info header, as a file's
// header says. nullopt with `why` set when the bytes are not such a bitmap
// of at most Image::kMaxSide pixels a side, or its rows lie outside them.
std::optional<Dib8> read_dib8(const uint8_t* dib, size_t size, std::string* why,
                              std::optional<int64_t> pixels_at = std::nullopt);

}  // namespace render
