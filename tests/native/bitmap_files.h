// The committed bitmaps of a module, as the tests read them: the .bmp files
// under resources/, decoded, and the few pixel facts the tests ask about.
#pragma once

#include <cstdint>
#include <string>

#include "painter/bmp8.h"

inline std::string bitmap_path(const std::string& module_folder, uint32_t id) {
  return std::string(VALDANE_SOURCE_DIR) + "/resources/" + module_folder + "/" + std::to_string(id) + ".bmp";
}

// False (with `error` set) when the file is missing or not an 8-bit bitmap.
inline bool load_bitmap(const std::string& module_folder, uint32_t id, painter::IndexedImage& image,
                        std::string& error) {
  std::vector<uint8_t> bytes;
  if (!painter::read_file(bitmap_path(module_folder, id), bytes)) {
    error = "missing " + bitmap_path(module_folder, id);
    return false;
  }
  return painter::decode_bmp(bytes, image, error);
}

inline bool see_through(const painter::IndexedImage& image, int x, int y) {
  return image.at(x, y) == painter::kTransparent;
}

// A scale marking: a light pixel on the dark face.
inline bool marking(const painter::IndexedImage& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return false;
  const painter::Rgb c = image.at(x, y);
  return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b >= 140;
}
