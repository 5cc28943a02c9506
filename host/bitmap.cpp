/*
 * Turns bitmap bytes, from memory or from a .bmp file, into a Bitmap. For files, read_bmp_file()
 * checks the headers and reads up to the end of the pixel rows, then load_file() picks a path by
 * depth: 8-bit pixels go through render::read_dib8 and from_dib(), while 24- and 32-bit rows are
 * copied here. Both paths store colours with set_rgb and end in the private constructor.
 */
#include "host/bitmap.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/input_file.h"
#include "render/dib.h"

namespace host {

namespace {

constexpr uint32_t kInfoHeaderSize = render::kDibInfoHeaderSize;
constexpr uint32_t kMaxSide = render::Image::kMaxSide;

// Assembles little-endian bytes whatever the host's byte order. The top byte is cast first because
// shifting it as an int could reach the sign bit.
uint32_t u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint32_t kFileHeaderSize = 14;

// Reads a .bmp file only as far as its headers say its pixels reach, after
// checking them: a file that is not a plain file, or whose headers name a
// size past the largest bitmap, is refused before its body is read.
bool read_bmp_file(const std::string& path, std::vector<uint8_t>* file, std::string* why) {
  constexpr uint64_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;
  auto unreadable = [&] {
    *why = "cannot be read: " + *why;
    return false;
  };
  if (!read_input_file(path, kHeadersSize, true, file, why)) return unreadable();
  if (file->size() < kHeadersSize || (*file)[0] != 'B' || (*file)[1] != 'M') {
    *why = "not a .bmp file";
    return false;
  }
  const uint8_t* dib = file->data() + kFileHeaderSize;
  const uint16_t bits = u16(dib + 14);
  const int32_t width = static_cast<int32_t>(u32(dib + 4));
  // Widened to 64 bits before abs, since the lowest 32-bit value has no positive 32-bit
  // counterpart.
  const int64_t height = std::abs(static_cast<int64_t>(static_cast<int32_t>(u32(dib + 8))));
  if (bits != 8 && bits != 24 && bits != 32) {
    *why = "not 8, 24 or 32 bits per pixel";
    return false;
  }
  if (width <= 0 || height <= 0 || static_cast<uint32_t>(width) > kMaxSide || height > kMaxSide) {
    *why = "bad dimensions";
    return false;
  }
  // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits take 15 bytes, stored as 16.
  const uint64_t stride = (static_cast<uint64_t>(width) * (bits / 8) + 3) & ~3ull;
  // Summed in 64 bits so that a large pixel offset cannot wrap round and pass the size check
  // below.
  const uint64_t end = uint64_t{u32(file->data() + 10)} + stride * static_cast<uint64_t>(height);
  uint64_t size = 0;
  if (!input_file_size(path, &size, why)) return unreadable();
  if (end > size) {
    *why = "pixel rows run past the end";
    return false;
  }
  // This second read starts again from the beginning of the file, because load_file() finds the
  // headers and pixels by offsets from there.
  return read_input_file(path, end, true, file, why) || unreadable();
}

}  // namespace

std::unique_ptr<Bitmap> Bitmap::from_dib(const std::optional<render::Dib8>& dib) {
  // A missing dib is a failed parse; the null result carries that on to decode() and load_file().
  if (!dib) return nullptr;
  render::Image image(dib->width, dib->height);
  for (int y = 0; y < dib->height; ++y) {
    const uint8_t* src = dib->row(y);
    for (int x = 0; x < dib->width; ++x) image.set_rgb(x, y, dib->palette[src[x]]);
  }
  return std::unique_ptr<Bitmap>(new Bitmap(std::move(image)));
}

std::unique_ptr<Bitmap> Bitmap::decode(const uint8_t* dib, uint32_t size, std::string* error) {
  return from_dib(render::read_dib8(dib, size, error));
}

std::unique_ptr<Bitmap> Bitmap::load_file(const std::string& path, std::string* error) {
  // Callers may pass a null error to go without the message.
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return nullptr;
  };
  std::vector<uint8_t> file;
  std::string read_why;
  if (!read_bmp_file(path, &file, &read_why)) return fail(read_why);
  const uint8_t* dib = file.data() + kFileHeaderSize;
  const uint32_t pixels_at = u32(file.data() + 10);
  const uint16_t bits = u16(dib + 14);
  std::string why;
  // The pixel offset counts from the start of the file, but read_dib8 is handed the bytes after
  // the file header, so 14 is subtracted: 1078 becomes 1064.
  if (bits == 8) {
    // A file may leave a gap between the palette and the rows.
    auto bitmap = from_dib(
        render::read_dib8(dib, file.size() - kFileHeaderSize, &why, int64_t{pixels_at} - int64_t{kFileHeaderSize}));
    return bitmap ? std::move(bitmap) : fail(why);
  }
  if (bits != 24 && bits != 32) return fail("not 8, 24 or 32 bits per pixel");
  // Compression 3 (bit fields) still stores plain pixels, and is accepted only at 32 bits.
  if (u32(dib + 16) != 0 && !(bits == 32 && u32(dib + 16) == 3)) return fail("compressed");
  const int32_t width = static_cast<int32_t>(u32(dib + 4));
  const int32_t raw_height = static_cast<int32_t>(u32(dib + 8));
  // A negative height marks rows stored from the top down; otherwise the bottom row comes first.
  const bool top_down = raw_height < 0;
  const int64_t height = top_down ? -static_cast<int64_t>(raw_height) : raw_height;
  if (width <= 0 || height <= 0 || static_cast<uint32_t>(width) > kMaxSide || height > kMaxSide)
    return fail("bad dimensions");
  const uint64_t stride = (static_cast<uint64_t>(width) * (bits / 8) + 3) & ~3ull;
  if (pixels_at + stride * height > file.size()) return fail("pixel rows run past the end");

  const int rows = static_cast<int>(height);
  render::Image image(width, rows);
  for (int y = 0; y < rows; ++y) {
    // With 3 rows stored bottom-up, y = 0 reads source row 2 and y = 2 reads row 0.
    const int source_row = top_down ? y : rows - 1 - y;
    const uint8_t* src = file.data() + pixels_at + stride * source_row;
    for (int x = 0; x < width; ++x) {
      // The step is 3 or 4 bytes; at 32 bits the fourth byte is skipped, so alpha in the file has
      // no effect.
      const uint8_t* q = src + x * (bits / 8);  // blue, green, red
      image.set_rgb(x, y, uint32_t{q[2]} << 16 | q[1] << 8 | q[0]);
    }
  }
  return std::unique_ptr<Bitmap>(new Bitmap(std::move(image)));
}

}  // namespace host
