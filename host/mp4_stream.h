// An MP4 writer that streams: each frame, premultiplied ARGB32 pixels, is
// converted to YUV 4:2:0 and encoded (H.264 where the system's codec library
// has it, MPEG-4 Part 2 otherwise) as it comes. YUV 4:2:0 wants even sides:
// an odd last column or row is left out.
#pragma once

#include <cstdint>
#include <string>

#include "render/pixels.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace host {

class Mp4Stream {
 public:
  Mp4Stream() = default;
  // A file left unfinished (an error, or no finish()) is removed.
  ~Mp4Stream();
  Mp4Stream(const Mp4Stream&) = delete;
  Mp4Stream& operator=(const Mp4Stream&) = delete;

  bool open(const std::string& path, int width, int height, double fps, std::string* error);
  bool add_frame(const render::PixelView& frame, std::string* error);
  bool finish(std::string* error);
  uint32_t frames_written() const { return written_; }
  // The encoder in use, for the report: "libx264" or "mpeg4".
  const char* encoder() const;

 private:
  bool encode(AVFrame* frame, std::string* error);
  bool fail(const std::string& what, int av_error, std::string* error);
  void release();

  std::string path_;
  int width_ = 0, height_ = 0;  // the source frames
  uint32_t written_ = 0;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVStream* stream_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scale_ = nullptr;
};

}  // namespace host
