/*
 * Reads an uncompressed 8-bit bitmap from memory, converting its palette but leaving the pixels
 * where they are. Header fields and the room for the rows are checked before the palette is read.
 * The result points into the caller's bytes, which must outlive it.
 */
#include "render/dib.h"

#include "render/image.h"

namespace render {

namespace {

// The top byte is widened first, since 0x80 or more shifted by 24 would overflow a signed int.
uint32_t u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

std::optional<Dib8> read_dib8(const uint8_t* dib, size_t size, std::string* why, std::optional<int64_t> pixels_at) {
  auto fail = [why](const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (dib == nullptr || size < kDibInfoHeaderSize) return fail("shorter than a bitmap header");
  Dib8 d;
  d.header_size = u32(dib);
  const int32_t width = static_cast<int32_t>(u32(dib + 4));
  const int32_t raw_height = static_cast<int32_t>(u32(dib + 8));
  const uint16_t bits = u16(dib + 14);
  const uint32_t compression = u32(dib + 16);
  uint32_t colours = u32(dib + 32);
  // Zero stands for a full palette; the cap also keeps the loop below inside d.palette.
  if (colours == 0 || colours > kDibPaletteEntries) colours = kDibPaletteEntries;
  const uint64_t palette_end = uint64_t{d.header_size} + colours * 4ull;
  // Rows placed by a file's header may not overlap the palette.
  if (pixels_at &&
      (*pixels_at < 0 || static_cast<uint64_t>(*pixels_at) < palette_end || static_cast<uint64_t>(*pixels_at) > size))
    return fail("bad pixel offset");
  if (d.header_size < kDibInfoHeaderSize || d.header_size > size) return fail("bad header size");
  if (bits != 8) return fail("not 8 bits per pixel");
  if (compression != 0) return fail("compressed");
  d.top_down = raw_height < 0;
  // Negated in 64 bits, as -2147483648 has no positive 32-bit counterpart.
  const int64_t height = d.top_down ? -static_cast<int64_t>(raw_height) : raw_height;
  if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide) return fail("bad dimensions");
  d.width = width;
  d.height = static_cast<int>(height);
  // Rows are padded to four bytes: width 5 gives stride 8.
  d.stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
  const uint64_t rows_at = pixels_at ? static_cast<uint64_t>(*pixels_at) : palette_end;
  // Without pixels_at the rows start at palette_end, so this also keeps the palette inside the
  // buffer.
  if (rows_at + d.stride * static_cast<uint64_t>(height) > size) return fail("pixel rows run past the end");
  for (uint32_t i = 0; i < colours; ++i) {
    const uint8_t* q = dib + d.header_size + i * 4;  // blue, green, red, reserved
    d.palette[i] = uint32_t{q[2]} << 16 | q[1] << 8 | q[0];
  }
  d.rows = dib + rows_at;
  return d;
}

}  // namespace render
