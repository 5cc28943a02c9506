// A PNG writer that streams: frames of one size, each premultiplied ARGB32
// pixels, go to the file as they come, so memory does not grow with the
// number of frames. One frame makes a plain PNG; more make an animated PNG
// that loops forever, its frame count written up front.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "render/pixels.h"

namespace host {

class PngStream {
 public:
  PngStream() = default;
  // A file left unfinished (an error, or no finish()) is removed.
  ~PngStream();
  PngStream(const PngStream&) = delete;
  PngStream& operator=(const PngStream&) = delete;

  // Creates the file and writes its header: `frame_count` frames of
  // width x height, each shown for 1/fps s. False with `error` naming the
  // path and the system's reason when the file cannot be created.
  bool open(const std::string& path, int width, int height, uint32_t frame_count, double fps, std::string* error);
  // Appends one frame (un-premultiplied to RGBA). Allocates nothing.
  bool add_frame(const render::PixelView& frame, std::string* error);
  // Ends the file; false when fewer frames came than announced or a write failed.
  bool finish(std::string* error);
  uint32_t frames_written() const { return written_; }

 private:
  bool put_chunk(const char* type, const uint8_t* head, size_t head_size, const uint8_t* data, size_t size);
  bool failed(std::string* error);
  void discard();

  FILE* file_ = nullptr;
  std::string path_;
  int width_ = 0, height_ = 0;
  uint32_t frame_count_ = 0, written_ = 0, sequence_ = 0;
  uint16_t delay_num_ = 1, delay_den_ = 1;
  std::vector<uint8_t> raw_, packed_;  // one frame's scanlines, and deflated
};

}  // namespace host
