// The PNG writer: each frame un-premultiplied to 8-bit RGBA scanlines,
// deflated whole and written as it comes (IDAT for the first frame; fcTL and
// fdAT chunks for an animation's), so memory holds one frame.
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "output/png_writer.h"
#include "output/safe_file.h"

namespace output {

namespace {

// Writes a PNG chunk by chunk through a stdio stream over a temporary file. open() puts out the
// signature, the header and, for an animation, the frame count; write() turns a picture into rows,
// deflates them and adds its chunks; finish() adds the end chunk, closes the stream and commits.
// As the count is in the file before the first frame, finish() rejects a run that falls short of
// it. A null out_ marks a closed sink, and write() and finish() then refuse.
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
  // 30 fps gives 1/30 and 29.97 gives 33/1000. The clamp keeps slower or faster rates within 16
  // bits and above zero: 0.001 fps becomes 65535/1000.
  if (fps >= 1.0 && fps <= 1000.0 && fps == std::floor(fps)) {
    *num = 1;
    *den = static_cast<uint16_t>(fps);
  } else {
    *num = static_cast<uint16_t>(std::fmin(65535.0, std::fmax(1.0, std::round(1000.0 / fps))));
    *den = 1000;
  }
}

// A premultiplied channel back to straight colour.
uint8_t unpremultiply(uint32_t channel, uint32_t alpha) {
  // Adding half of alpha rounds to nearest: 64 at alpha 128 gives 16384 / 128 = 128. A channel
  // must not exceed its alpha, or the result passes 255 and wraps. Alpha 0 gives 0 instead of a
  // division by zero.
  return static_cast<uint8_t>(alpha ? (channel * 255 + alpha / 2) / alpha : 0);
}

constexpr int kDeflateLevel = 6;
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kBitDepth = 8, kColourTypeRgba = 6, kFilterNone = 0;
constexpr size_t kBytesPerPixel = 4;

class PngSink final : public FrameSink {
 public:
  bool open(const std::string& path, const FrameSpec& plan, std::string* error);
  bool write(const render::PixelView& frame, std::string* error) override;
  bool finish(std::string* error) override;
  FrameSize stored_size() const override { return size_; }
  // Runs before file_ is destroyed, so the stream is closed before the temporary file is removed.
  ~PngSink() override { close_stream(); }

 private:
  bool put_chunk(const char* type, const uint8_t* head, size_t head_size, const uint8_t* data, size_t size);
  bool failed(std::string* error);
  void close_stream();

  PendingFile file_;
  FILE* out_ = nullptr;
  FrameSize size_;
  // sequence_ numbers the fcTL and fdAT chunks in one series: three frames give fcTL 0, IDAT, fcTL
  // 1, fdAT 2, fcTL 3, fdAT 4.
  uint32_t frame_count_ = 0, written_ = 0, sequence_ = 0;
  uint16_t delay_num_ = 1, delay_den_ = 1;
  std::vector<uint8_t> raw_, packed_;  // one frame's scanlines, and deflated
};

void PngSink::close_stream() {
  if (out_ != nullptr) std::fclose(out_);
  out_ = nullptr;
}

// Reads errno first, before building the message or closing the stream can change it.
bool PngSink::failed(std::string* error) {
  const int why = errno ? errno : EIO;
  *error = "cannot write " + file_.path() + ": " + std::strerror(why);
  close_stream();
  file_.discard();
  return false;
}

// Writes length, type, body and checksum. The body comes in two parts so that an fdAT's sequence
// number can precede the deflated data without a copy. The length counts the body alone; the
// checksum covers type and body.
bool PngSink::put_chunk(const char* type, const uint8_t* head, size_t head_size, const uint8_t* data, size_t size) {
  uint8_t word[4];
  put32(word, static_cast<uint32_t>(head_size + size));
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  if (head_size) crc = crc32(crc, head, static_cast<uInt>(head_size));
  // zlib answers a null buffer with the starting checksum, so an empty part is skipped to keep the
  // sum so far.
  if (size) crc = crc32(crc, data, static_cast<uInt>(size));
  bool ok = std::fwrite(word, 1, 4, out_) == 4 && std::fwrite(type, 1, 4, out_) == 4;
  if (head_size) ok = ok && std::fwrite(head, 1, head_size, out_) == head_size;
  if (size) ok = ok && std::fwrite(data, 1, size, out_) == size;
  put32(word, static_cast<uint32_t>(crc));
  return ok && std::fwrite(word, 1, 4, out_) == 4;
}

bool PngSink::open(const std::string& path, const FrameSpec& plan, std::string* error) {
  if (!file_.create(path, error)) return false;
  errno = 0;
  // The stream gets its own descriptor, so closing it leaves file_ the one that commit() flushes
  // to disk.
  const int fd = ::dup(file_.fd());
  out_ = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (out_ == nullptr) {
    // A failed fdopen() does not take the descriptor over, so it is closed here.
    if (fd >= 0) ::close(fd);
    return failed(error);
  }
  size_ = plan.size;
  frame_count_ = plan.frame_count;
  delay_fraction(plan.fps, &delay_num_, &delay_den_);
  // A picture 100 pixels wide takes 401 bytes a row.
  const size_t row_bytes = static_cast<size_t>(size_.width) * kBytesPerPixel + 1;  // with its filter byte
  raw_.resize(static_cast<size_t>(size_.height) * row_bytes);
  // zlib's worst case for this size, so one buffer does for every frame, however badly it packs.
  packed_.resize(compressBound(static_cast<uLong>(raw_.size())));

  // The last three bytes stay zero: deflate, the standard filter set and no interlacing.
  uint8_t ihdr[13] = {};
  put32(ihdr, static_cast<uint32_t>(size_.width));
  put32(ihdr + 4, static_cast<uint32_t>(size_.height));
  ihdr[8] = kBitDepth;
  ihdr[9] = kColourTypeRgba;
  bool ok = std::fwrite(kSignature, 1, 8, out_) == 8 && put_chunk("IHDR", ihdr, 13, nullptr, 0);
  // The acTL chunk has to come before the first IDAT.
  if (frame_count_ > 1) {
    uint8_t actl[8];
    put32(actl, frame_count_);
    put32(actl + 4, 0);  // loop forever
    ok = ok && put_chunk("acTL", actl, 8, nullptr, 0);
  }
  return ok || failed(error);
}

bool PngSink::write(const render::PixelView& frame, std::string* error) {
  // This refusal and the next write nothing and leave the counts alone.
  if (out_ == nullptr || written_ >= frame_count_) {
    *error = "more frames than announced for " + file_.path();
    return false;
  }
  if (frame.width != size_.width || frame.height != size_.height) {
    *error = file_.path() + ": a frame of another size than announced";
    return false;
  }
  uint8_t* out = raw_.data();
  for (int y = 0; y < size_.height; ++y) {
    *out++ = kFilterNone;
    const uint32_t* row = frame.row(y);
    for (int x = 0; x < size_.width; ++x) {
      const uint32_t p = row[x];  // 0xAARRGGBB
      const uint32_t a = p >> 24;
      *out++ = unpremultiply(p >> 16 & 0xFF, a);
      *out++ = unpremultiply(p >> 8 & 0xFF, a);
      *out++ = unpremultiply(p & 0xFF, a);
      *out++ = static_cast<uint8_t>(a);
    }
  }
  // Goes in as the room available and comes back as the deflated length.
  uLongf size = static_cast<uLongf>(packed_.size());
  // zlib reports by return value, not errno, so failed() would name the wrong reason.
  if (compress2(packed_.data(), &size, raw_.data(), static_cast<uLong>(raw_.size()), kDeflateLevel) != Z_OK) {
    *error = "cannot compress a frame for " + file_.path();
    close_stream();
    file_.discard();
    return false;
  }
  bool ok = true;
  if (frame_count_ > 1) {
    uint8_t fctl[26] = {};
    put32(fctl, sequence_++);
    put32(fctl + 4, static_cast<uint32_t>(size_.width));
    put32(fctl + 8, static_cast<uint32_t>(size_.height));
    put16(fctl + 20, delay_num_);
    put16(fctl + 22, delay_den_);
    // offsets 0, dispose none, blend source
    ok = put_chunk("fcTL", fctl, sizeof fctl, nullptr, 0);
  }
  // The first picture goes in a plain IDAT, so a viewer that knows nothing of animation still
  // shows it.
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

bool PngSink::finish(std::string* error) {
  if (out_ == nullptr) {
    *error = "nothing was written to " + file_.path();
    return false;
  }
  if (written_ != frame_count_) {
    *error = file_.path() + ": " + std::to_string(written_) + " of " + std::to_string(frame_count_) + " frames drawn";
    close_stream();
    file_.discard();
    return false;
  }
  errno = 0;
  // Flushing here brings out write errors that stdio's buffer was hiding, while the file can still
  // be dropped.
  const bool ok = put_chunk("IEND", nullptr, 0, nullptr, 0) && std::fflush(out_) == 0;
  if (!ok) return failed(error);
  FILE* f = out_;
  // fclose() ends the stream even when it fails, so the pointer is cleared first; otherwise
  // failed() would close it twice.
  out_ = nullptr;
  if (std::fclose(f) != 0) return failed(error);
  return file_.commit(error);
}

}  // namespace

std::unique_ptr<FrameSink> open_png_sink(const std::string& path, const FrameSpec& plan, std::string* error) {
  auto sink = std::make_unique<PngSink>();
  if (!sink->open(path, plan, error)) return nullptr;
  return sink;
}

// If a step fails, the later ones are skipped and the sink's destructor removes the temporary
// file.
bool write_png(const std::string& path, const render::PixelView& picture, std::string* error) {
  const FrameSpec plan{.size = {picture.width, picture.height}, .frame_count = 1};
  std::unique_ptr<FrameSink> sink = open_png_sink(path, plan, error);
  return sink && sink->write(picture, error) && sink->finish(error);
}

}  // namespace output
