// A GIF writer that streams: each frame, premultiplied ARGB32 pixels, is
// reduced to its own 256-colour palette and written as it comes, so memory
// does not grow with the number of frames. The animation loops forever.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/pixels.h"

struct GifFileType;

namespace host {

class GifStream {
 public:
  GifStream() = default;
  // A file left unfinished (an error, or no finish()) is removed.
  ~GifStream();
  GifStream(const GifStream&) = delete;
  GifStream& operator=(const GifStream&) = delete;

  // Creates the file: frames of width x height, each shown for 1/fps s
  // (GIF counts in hundredths of a second).
  bool open(const std::string& path, int width, int height, double fps, std::string* error);
  bool add_frame(const render::PixelView& frame, std::string* error);
  bool finish(std::string* error);
  uint32_t frames_written() const { return written_; }

 private:
  bool fail(const std::string& what, int gif_error, std::string* error);

  GifFileType* gif_ = nullptr;
  std::string path_;
  int width_ = 0, height_ = 0;
  int delay_cs_ = 10;
  uint32_t written_ = 0;
  std::vector<uint8_t> red_, green_, blue_, indices_;  // one frame, reused
};

}  // namespace host
