/*
 * Builds an animated GIF through giflib, one frame at a time. The caller runs open(), then
 * add_frame() for each picture, then finish(). open() writes the file's header and sizes the
 * channel buffers, which add_frame() refills for each picture. A non-null gif_ marks a file still
 * in progress, and the destructor goes by it to decide whether to discard the output.
 */
#include "host/gif_stream.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace host {

GifStream::~GifStream() {
  if (gif_ == nullptr) return;
  int ignored;
  EGifCloseFile(gif_, &ignored);
  std::remove(path_.c_str());
}

// Returns false so that a caller can report and leave in one statement; with a null error the
// message is dropped.
bool GifStream::fail(const std::string& what, int gif_error, std::string* error) {
  if (error) *error = path_ + ": " + what + ": " + GifErrorString(gif_error);
  return false;
}

bool GifStream::open(const std::string& path, int width, int height, double fps, std::string* error) {
  path_ = path;
  width_ = width;
  height_ = height;
  // Whole hundredths make the rate approximate: 30 fps gives 3, which plays at 33.3 fps, and 60
  // fps gives 1.67, rounded to 2, so 50 fps is the fastest.
  delay_cs_ = std::max(2, static_cast<int>(std::lround(100.0 / fps)));  // viewers stretch 0 and 1 to 10
  // Opened here rather than by giflib, which would make the file private
  // (0600); the user's umask decides, as for every other file written.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (error) *error = path + ": cannot be created: " + std::strerror(errno);
    return false;
  }
  int gif_error = 0;
  gif_ = EGifOpenFileHandle(fd, &gif_error);
  if (gif_ == nullptr) {
    ::close(fd);
    // With gif_ null the destructor does nothing, so the empty file is removed here.
    std::remove(path.c_str());
    return fail("cannot be created", gif_error, error);
  }
  // Must come before the screen descriptor, which writes the version out; the extensions used
  // below belong to GIF89.
  EGifSetGifVersion(gif_, true);
  if (EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) == GIF_ERROR)
    return fail("cannot write the screen", gif_->Error, error);
  // The application extension that makes viewers loop forever.
  const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  const GifByteType loop[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof netscape, netscape) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof loop, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif_) == GIF_ERROR)
    return fail("cannot write the loop", gif_->Error, error);
  const size_t pixels = static_cast<size_t>(width) * height;
  red_.resize(pixels);
  green_.resize(pixels);
  blue_.resize(pixels);
  indices_.resize(pixels);
  return true;
}

bool GifStream::add_frame(const render::PixelView& frame, std::string* error) {
  for (int y = 0; y < height_; ++y) {
    const uint32_t* row = frame.row(y);
    for (int x = 0; x < width_; ++x) {
      const size_t i = static_cast<size_t>(y) * width_ + x;
      red_[i] = row[x] >> 16 & 0xFF;  // frames are opaque: no un-premultiplying
      green_[i] = row[x] >> 8 & 0xFF;
      blue_[i] = row[x] & 0xFF;
    }
  }
  GifColorType colours[256];
  int colour_count = 256;
  if (GifQuantizeBuffer(width_, height_, &colour_count, red_.data(), green_.data(), blue_.data(), indices_.data(),
                        colours) == GIF_ERROR)
    return fail("cannot reduce a frame to 256 colours", D_GIF_ERR_NOT_ENOUGH_MEM, error);
  // All 256 entries go in, whatever colour_count comes back as, since GifMakeMapObject takes only
  // powers of two.
  ColorMapObject* map = GifMakeMapObject(256, colours);
  // The delay is stored low byte first: 300 hundredths is 0x012C, written as 0x2C, 0x01.
  const GifByteType control[] = {0, static_cast<GifByteType>(delay_cs_ & 0xFF),
                                 static_cast<GifByteType>(delay_cs_ >> 8), 0};
  bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof control, control) != GIF_ERROR &&
            EGifPutImageDesc(gif_, 0, 0, width_, height_, false, map) != GIF_ERROR;
  for (int y = 0; ok && y < height_; ++y)
    ok = EGifPutLine(gif_, indices_.data() + static_cast<size_t>(y) * width_, width_) != GIF_ERROR;
  GifFreeMapObject(map);
  if (!ok) return fail("cannot write a frame", gif_->Error, error);
  ++written_;
  return true;
}

bool GifStream::finish(std::string* error) {
  int gif_error = 0;
  const bool ok = EGifCloseFile(gif_, &gif_error) != GIF_ERROR;
  // Cleared whether or not the close succeeded, so the destructor does not close the handle a
  // second time.
  gif_ = nullptr;
  if (!ok) {
    std::remove(path_.c_str());
    return fail("cannot be finished", gif_error, error);
  }
  return true;
}

}  // namespace host
