// Readers of what the writers write, none of them sharing code with the
// writers: libpng for PNG and for each frame of an animated PNG (each
// frame's data handed to libpng as a PNG of its own), giflib's decoder for
// GIF and FFmpeg's decoders for MP4. Each gives straight 8-bit RGBA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace output_test {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 255;
};

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top down, 4 bytes a pixel
  Rgba at(int x, int y) const;
};

// False with `error` when libpng refuses the file.
bool decode_png(const std::string& path, Image* image, std::string* error);
// Every frame of an animated PNG (the first is its IDAT picture).
bool decode_apng_frames(const std::string& path, std::vector<Image>* frames, std::string* error);
bool decode_gif_frames(const std::string& path, std::vector<Image>* frames, std::string* error);
bool decode_mp4_frames(const std::string& path, std::vector<Image>* frames, std::string* error);

// The file's bytes; empty when it cannot be read.
std::string read_file(const std::string& path);

}  // namespace output_test
