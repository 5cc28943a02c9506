// 8-bit palette bitmaps as the gauge modules carry them: a 40-byte info
// header, 256 palette entries chosen for the picture, uncompressed rows.
// Pure black (0, 0, 0) is the host's transparent colour: it sits at palette
// index 0 and no other entry is pure black, so what is see-through in the
// painting stays exactly see-through in the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace painter {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kTransparent{0, 0, 0};

// A painted picture before quantizing: one colour per pixel, top row first.
// Pixels that are kTransparent are see-through; every other pixel is opaque.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// An indexed picture: 256 palette entries and one index per pixel, top row first.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> palette;  // 256 entries
  std::vector<uint8_t> indices;
  Rgb at(int x, int y) const { return palette[indices[static_cast<size_t>(y) * width + x]]; }
};

inline constexpr uint32_t kBmpFileHeaderSize = 14;
inline constexpr uint32_t kBmpInfoHeaderSize = 40;
inline constexpr uint32_t kBmpPaletteEntries = 256;

// Chooses the picture's own palette (median cut refined by k-means in a
// perceptual colour space; exact when the picture has at most 255 colours)
// and maps every pixel to it without dithering.
IndexedImage quantize(const RgbImage& image);

// The .bmp file: 14-byte file header, then the bytes of an RT_BITMAP resource.
std::vector<uint8_t> encode_bmp(const IndexedImage& image);

// Reads an 8-bit uncompressed .bmp file; false with a reason in `error` for
// anything else.
bool decode_bmp(const std::vector<uint8_t>& file, IndexedImage& image, std::string& error);

bool read_file(const std::string& path, std::vector<uint8_t>& bytes);
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace painter
