// A small animated PNG writer: frames of one size, each an ARGB32 Cairo
// image surface, shown for a fixed delay and looped forever.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace host {

class AnimatedPng {
 public:
  AnimatedPng(int width, int height, int delay_ms) : width_(width), height_(height), delay_ms_(delay_ms) {}
  // Adds a copy of the surface's pixels (un-premultiplied to RGBA).
  void add_frame(cairo_surface_t* surface);
  // Writes the file; false with `error` set when it cannot be written.
  bool write(const std::string& path, std::string* error) const;
  size_t frame_count() const { return frames_.size(); }

 private:
  int width_, height_, delay_ms_;
  std::vector<std::vector<uint8_t>> frames_;  // deflated scanlines
};

}  // namespace host
