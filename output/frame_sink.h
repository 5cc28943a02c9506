// The files the previewer writes, behind one interface: a frame sink takes
// frames of one size as the renderer draws them and streams them to the file,
// so that memory does not grow with their number. The file's name chooses
// the format: .png or .apng (a plain PNG for one frame, an animated PNG for
// more), .gif or .mp4.
//
// Every sink writes to a temporary file beside the one named and renames it
// into place only when finished: a run that fails, is interrupted or never
// finishes leaves whatever was at that name untouched (see safe_file.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "render/pixels.h"

namespace output {

enum class Format { None, Png, Gif, Mp4 };

// The format a file name asks for, by its extension in any letter case;
// None for a name no sink writes.
Format format_of(std::string_view path);

struct FrameSize {
  int width = 0, height = 0;
  bool operator==(const FrameSize&) const = default;
};

struct FrameSpec {
  FrameSize size;
  uint32_t frame_count = 1;  // the PNG writer announces it up front
  double fps = 6.0;
};

class FrameSink {
 public:
  // A sink destroyed before finish() removes its temporary file.
  virtual ~FrameSink() = default;
  // Appends one frame of the announced size (premultiplied ARGB32).
  virtual bool write(const render::PixelView& frame, std::string* error) = 0;
  // Completes the file and puts it in place; false when fewer frames came
  // than announced or a write failed, and then nothing is left behind.
  virtual bool finish(std::string* error) = 0;
  // The picture as stored: an MP4 keeps even sides only.
  virtual FrameSize stored_size() const = 0;
};

// Why this build writes no file of `format` (empty when it does, or for
// None): GIF and MP4 need libraries that only the Linux build links.
std::string format_problem(Format format);

// Why a picture of `size` cannot be stored as `format` (empty when it can):
// the MP4 encoder's largest frame, the smallest one.
std::string size_problem(Format format, FrameSize size);

// Creates the temporary file for `path` and writes its header. Null with
// `error` naming the path and the reason when the name has no format, the
// size cannot be stored or the folder cannot be written.
std::unique_ptr<FrameSink> open_frame_sink(const std::string& path, const FrameSpec& plan, std::string* error);

}  // namespace output
