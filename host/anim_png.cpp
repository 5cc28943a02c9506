/*
 * Writes frames to disk one at a time as PNG chunks. The calls must run in order: open() writes
 * the signature and header chunks and sizes the two buffers, add_frame() fills and deflates one
 * frame through them, and finish() closes the chunk sequence. An open file_ marks a file still in
 * progress, and a write or compression error closes and deletes it.
 */
#include "host/anim_png.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace host {

namespace {

void put32(uint8_t* out, uint32_t v) {
  out[0] = static_cast<uint8_t>(v >> 24);
  out[1] = static_cast<uint8_t>(v >> 16);
  out[2] = static_cast<uint8_t>(v >> 8);
  out[3] = static_cast<uint8_t>(v);
}
void put16(uint8_t* out, uint16_t v) {
  out[0] = static_cast<uint8_t>(v >> 8);
  out[1] = static_cast<uint8_t>(v);
}

// A frame delay as the fraction the animation control chunk takes: whole
// frame rates exactly, others to the millisecond.
void delay_fraction(double fps, uint16_t* num, uint16_t* den) {
  if (fps >= 1.0 && fps <= 1000.0 && fps == std::floor(fps)) {
    *num = 1;
    *den = static_cast<uint16_t>(fps);
  } else {
    *num = static_cast<uint16_t>(std::fmin(65535.0, std::fmax(1.0, std::round(1000.0 / fps))));
    *den = 1000;
  }
}

}  // namespace

PngStream::~PngStream() { discard(); }

// Does nothing once file_ is null, which is why the destructor leaves a finished file in place.
void PngStream::discard() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
  unlink(path_.c_str());
}

// The message is built first because closing and unlinking in discard() can change errno.
bool PngStream::failed(std::string* error) {
  *error = "cannot write " + path_ + ": " + std::strerror(errno ? errno : EIO);
  discard();
  return false;
}

// The length counts head and data but not the type, whereas the checksum covers type, head and
// data but not the length. Passing head separately lets a sequence number precede the compressed
// data without copying both into one buffer.
bool PngStream::put_chunk(const char* type, const uint8_t* head, size_t head_size, const uint8_t* data, size_t size) {
  uint8_t word[4];
  put32(word, static_cast<uint32_t>(head_size + size));
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  // zlib's crc32 returns its initial value when given a null buffer, so calling it for an absent
  // part would lose the checksum so far.
  if (head_size) crc = crc32(crc, head, static_cast<uInt>(head_size));
  if (size) crc = crc32(crc, data, static_cast<uInt>(size));
  bool ok = std::fwrite(word, 1, 4, file_) == 4 && std::fwrite(type, 1, 4, file_) == 4;
  if (head_size) ok = ok && std::fwrite(head, 1, head_size, file_) == head_size;
  if (size) ok = ok && std::fwrite(data, 1, size, file_) == size;
  put32(word, static_cast<uint32_t>(crc));
  return ok && std::fwrite(word, 1, 4, file_) == 4;
}

bool PngStream::open(const std::string& path, int width, int height, uint32_t frame_count, double fps,
                     std::string* error) {
  discard();
  path_ = path;
  errno = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    *error = "cannot create " + path + ": " + std::strerror(errno ? errno : EIO);
    return false;
  }
  width_ = width;
  height_ = height;
  frame_count_ = frame_count;
  written_ = sequence_ = 0;
  delay_fraction(fps, &delay_num_, &delay_den_);
  // Each row takes one filter byte plus four bytes per pixel: a 2 x 2 frame needs 2 * (2 * 4 + 1)
  // = 18 bytes.
  raw_.resize(static_cast<size_t>(height) * (static_cast<size_t>(width) * 4 + 1));
  // The worst-case deflated size, so compress2 has room for a frame of any content.
  packed_.resize(compressBound(static_cast<uLong>(raw_.size())));

  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  uint8_t ihdr[13] = {};
  put32(ihdr, static_cast<uint32_t>(width));
  put32(ihdr + 4, static_cast<uint32_t>(height));
  ihdr[8] = 8;  // 8-bit RGBA
  ihdr[9] = 6;
  bool ok = std::fwrite(kSignature, 1, 8, file_) == 8 && put_chunk("IHDR", ihdr, 13, nullptr, 0);
  if (frame_count > 1) {
    uint8_t actl[8];
    put32(actl, frame_count);
    put32(actl + 4, 0);  // loop forever
    ok = ok && put_chunk("acTL", actl, 8, nullptr, 0);
  }
  return ok || failed(error);
}

bool PngStream::add_frame(const render::PixelView& frame, std::string* error) {
  if (file_ == nullptr || written_ >= frame_count_) {
    *error = "more frames than announced for " + path_;
    return false;
  }
  uint8_t* out = raw_.data();
  for (int y = 0; y < height_; ++y) {
    *out++ = 0;  // no filter
    const uint32_t* row = frame.row(y);
    for (int x = 0; x < width_; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      // Adding a / 2 rounds to nearest: c = 64 at a = 128 gives (16320 + 64) / 128 = 128. Zero
      // alpha gives 0 instead of dividing by zero.
      auto un = [a](uint32_t c) { return static_cast<uint8_t>(a ? (c * 255 + a / 2) / a : 0); };
      *out++ = un(p >> 16 & 0xFF);
      *out++ = un(p >> 8 & 0xFF);
      *out++ = un(p & 0xFF);
      *out++ = static_cast<uint8_t>(a);
    }
  }
  // Holds the buffer's capacity going in and the deflated length coming out; only that many bytes
  // are written.
  uLongf size = static_cast<uLongf>(packed_.size());
  if (compress2(packed_.data(), &size, raw_.data(), static_cast<uLong>(raw_.size()), 6) != Z_OK) {
    *error = "cannot compress a frame for " + path_;
    discard();
    return false;
  }
  bool ok = true;
  if (frame_count_ > 1) {
    uint8_t fctl[26] = {};
    // fcTL and fdAT chunks share one counter: the first frame uses 0, the second 1 and 2, the
    // third 3 and 4.
    put32(fctl, sequence_++);
    put32(fctl + 4, static_cast<uint32_t>(width_));
    put32(fctl + 8, static_cast<uint32_t>(height_));
    put16(fctl + 20, delay_num_);
    put16(fctl + 22, delay_den_);
    // offsets 0, dispose none, blend source
    ok = put_chunk("fcTL", fctl, sizeof fctl, nullptr, 0);
  }
  // The first frame goes into IDAT, which carries no sequence number, so a viewer without
  // animation support still shows it.
  if (written_ == 0) {
    ok = ok && put_chunk("IDAT", nullptr, 0, packed_.data(), size);
  } else {
    uint8_t seq[4];
    put32(seq, sequence_++);
    ok = ok && put_chunk("fdAT", seq, 4, packed_.data(), size);
  }
  ++written_;
  return ok || failed(error);
}

bool PngStream::finish(std::string* error) {
  if (file_ == nullptr) {
    *error = "nothing was written to " + path_;
    return false;
  }
  if (written_ != frame_count_) {
    *error = path_ + ": " + std::to_string(written_) + " of " + std::to_string(frame_count_) + " frames drawn";
    discard();
    return false;
  }
  errno = 0;
  const bool ok = put_chunk("IEND", nullptr, 0, nullptr, 0) && std::fflush(file_) == 0;
  if (!ok) return failed(error);
  FILE* f = file_;
  // fclose ends the stream even when it fails, so file_ is cleared beforehand and the failure path
  // unlinks the file itself.
  file_ = nullptr;
  if (std::fclose(f) != 0) {
    *error = "cannot write " + path_ + ": " + std::strerror(errno);
    unlink(path_.c_str());
    return false;
  }
  return true;
}

}  // namespace host
