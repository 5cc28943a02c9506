// The GIF writer (giflib): each frame reduced to its own 256-colour palette
// and written as it comes; the animation loops forever.
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "output/safe_file.h"
#include "output/video_writers.h"

namespace output {

namespace {

// Streams frames into a GIF. Opening creates the pending file, hands giflib a duplicate of its
// descriptor and writes the screen and loop blocks; each frame is then split into colour planes,
// quantized and written with its delay and palette; finishing closes giflib and commits the file.
// A non-null gif_ marks the sink as open, and a giflib failure closes it and discards the file, so
// later frames are refused.
constexpr int kColours = 256;
constexpr int kMinDelayCs = 2;  // viewers stretch 0 and 1 hundredths to 10

class GifSink final : public FrameSink {
 public:
  bool open(const std::string& path, const FrameSpec& plan, std::string* error);
  bool write(const render::PixelView& frame, std::string* error) override;
  bool finish(std::string* error) override;
  FrameSize stored_size() const override { return size_; }
  ~GifSink() override { close_gif(); }

 private:
  bool fail(const std::string& what, int gif_error, std::string* error);
  void close_gif();

  PendingFile file_;
  GifFileType* gif_ = nullptr;
  FrameSize size_;
  int delay_cs_ = 10;
  std::vector<uint8_t> red_, green_, blue_, indices_;  // one frame, reused
};

// The null check lets a failure and then the destructor both call this without closing twice.
void GifSink::close_gif() {
  if (gif_ == nullptr) return;
  int ignored;
  EGifCloseFile(gif_, &ignored);
  gif_ = nullptr;
}

// `gif_error` comes by value, so a caller's gif_->Error is read before close_gif frees the object
// holding it.
bool GifSink::fail(const std::string& what, int gif_error, std::string* error) {
  *error = file_.path() + ": " + what + ": " + GifErrorString(gif_error);
  close_gif();
  file_.discard();
  return false;
}

bool GifSink::open(const std::string& path, const FrameSpec& plan, std::string* error) {
  if (!file_.create(path, error)) return false;
  size_ = plan.size;
  // Hundredths of a second per frame, rounded: 6 fps gives 16.67, stored as 17; 100 fps gives 1,
  // raised to 2.
  delay_cs_ = std::max(kMinDelayCs, static_cast<int>(std::lround(100.0 / plan.fps)));
  // giflib closes the descriptor it is given; the pending file keeps its own
  // to flush before the rename. Created by us, not by giflib, which would
  // make the file private (0600): the user's umask decides.
  int gif_error = 0;
  const int fd = ::dup(file_.fd());
  gif_ = fd >= 0 ? EGifOpenFileHandle(fd, &gif_error) : nullptr;
  if (gif_ == nullptr) {
    // giflib did not take the duplicate over, so it is closed here.
    if (fd >= 0) ::close(fd);
    return fail("cannot be created", fd >= 0 ? gif_error : E_GIF_ERR_OPEN_FAILED, error);
  }
  // Must precede the screen descriptor, which writes the version; the extensions used here belong
  // to GIF89a.
  EGifSetGifVersion(gif_, true);
  if (EGifPutScreenDesc(gif_, size_.width, size_.height, 8, 0, nullptr) == GIF_ERROR)
    return fail("cannot write the screen", gif_->Error, error);
  // The application extension that makes viewers loop forever.
  const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  // A sub-block id of 1, then the loop count, low byte first; 0 means without end.
  const GifByteType loop[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof netscape, netscape) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof loop, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif_) == GIF_ERROR)
    return fail("cannot write the loop", gif_->Error, error);
  const size_t pixels = static_cast<size_t>(size_.width) * size_.height;
  red_.resize(pixels);
  green_.resize(pixels);
  blue_.resize(pixels);
  indices_.resize(pixels);
  return true;
}

bool GifSink::write(const render::PixelView& frame, std::string* error) {
  // The planes were sized once from size_, so a larger frame would not fit them.
  if (gif_ == nullptr || frame.width != size_.width || frame.height != size_.height) {
    *error = file_.path() + ": a frame of another size than announced, or after the end";
    return false;
  }
  for (int y = 0; y < size_.height; ++y) {
    const uint32_t* row = frame.row(y);
    for (int x = 0; x < size_.width; ++x) {
      const size_t i = static_cast<size_t>(y) * size_.width + x;
      red_[i] = row[x] >> 16 & 0xFF;  // frames are opaque: no un-premultiplying
      green_[i] = row[x] >> 8 & 0xFF;
      blue_[i] = row[x] & 0xFF;
    }
  }
  GifColorType colours[kColours];
  int colour_count = kColours;
  if (GifQuantizeBuffer(size_.width, size_.height, &colour_count, red_.data(), green_.data(), blue_.data(),
                        indices_.data(), colours) == GIF_ERROR)
    return fail("cannot reduce a frame to 256 colours", D_GIF_ERR_NOT_ENOUGH_MEM, error);
  // GifMakeMapObject takes only powers of two, which the count returned by the quantizer need not
  // be, hence all 256 entries.
  ColorMapObject* map = GifMakeMapObject(kColours, colours);
  // The delay goes low byte first: 300 hundredths is 0x012C, stored as 0x2C, 0x01.
  const GifByteType control[] = {0, static_cast<GifByteType>(delay_cs_ & 0xFF),
                                 static_cast<GifByteType>(delay_cs_ >> 8), 0};
  // Failures are gathered in `ok` instead of returning at once, so that the map is freed either
  // way.
  bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof control, control) != GIF_ERROR &&
            EGifPutImageDesc(gif_, 0, 0, size_.width, size_.height, false, map) != GIF_ERROR;
  for (int y = 0; ok && y < size_.height; ++y)
    ok = EGifPutLine(gif_, indices_.data() + static_cast<size_t>(y) * size_.width, size_.width) != GIF_ERROR;
  GifFreeMapObject(map);
  if (!ok) return fail("cannot write a frame", gif_->Error, error);
  return true;
}

bool GifSink::finish(std::string* error) {
  if (gif_ == nullptr) {
    *error = "nothing was written to " + file_.path();
    return false;
  }
  int gif_error = 0;
  const bool closed = EGifCloseFile(gif_, &gif_error) != GIF_ERROR;
  // Cleared whether or not the close succeeded, so that neither fail nor the destructor closes it
  // again.
  gif_ = nullptr;
  if (!closed) return fail("cannot be finished", gif_error, error);
  // Closing wrote the GIF trailer, so the commit has to come after it.
  return file_.commit(error);
}

}  // namespace

std::unique_ptr<FrameSink> open_gif_sink(const std::string& path, const FrameSpec& plan, std::string* error) {
  auto sink = std::make_unique<GifSink>();
  if (!sink->open(path, plan, error)) return nullptr;
  return sink;
}

}  // namespace output
