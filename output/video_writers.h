// The sinks that need the system's GIF and video libraries (giflib, FFmpeg),
// linked only into the programs that write such files.
#pragma once

#include <memory>
#include <string>

#include "output/frame_sink.h"

namespace output {

std::unique_ptr<FrameSink> open_gif_sink(const std::string& path, const FrameSpec& plan, std::string* error);
std::unique_ptr<FrameSink> open_mp4_sink(const std::string& path, const FrameSpec& plan, std::string* error);

// H.264's largest frame (its highest level): 139,264 macroblocks of 16 x 16
// pixels, about 35.6 million pixels.
inline constexpr long long kMaxMp4Macroblocks = 139264;

}  // namespace output
