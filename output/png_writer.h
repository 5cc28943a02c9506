// PNG and animated PNG through zlib alone, so that every platform the
// renderer runs on can write them: one frame makes a plain PNG, more make an
// animated PNG that loops forever, its frame count written up front.
#pragma once

#include <memory>
#include <string>

#include "output/frame_sink.h"
#include "render/pixels.h"

namespace output {

std::unique_ptr<FrameSink> open_png_sink(const std::string& path, const FrameSpec& plan, std::string* error);

// One picture to a PNG file, as a screenshot is saved: complete or not at all.
bool write_png(const std::string& path, const render::PixelView& picture, std::string* error);

}  // namespace output
