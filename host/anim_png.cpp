#include "host/anim_png.h"

#include <zlib.h>

#include <cstdio>

namespace host {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v >> 24);
  out.push_back(v >> 16);
  out.push_back(v >> 8);
  out.push_back(v);
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(v >> 8);
  out.push_back(v);
}

void chunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data) {
  put32(file, static_cast<uint32_t>(data.size()));
  const size_t start = file.size();
  file.insert(file.end(), type, type + 4);
  file.insert(file.end(), data.begin(), data.end());
  put32(file, static_cast<uint32_t>(crc32(0, file.data() + start, static_cast<uInt>(file.size() - start))));
}

}  // namespace

void AnimatedPng::add_frame(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(height_) * (width_ * 4 + 1));
  for (int y = 0; y < height_; ++y) {
    raw.push_back(0);  // no filter
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < width_; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      auto un = [a](uint32_t c) { return static_cast<uint8_t>(a ? (c * 255 + a / 2) / a : 0); };
      raw.push_back(un(p >> 16 & 0xFF));
      raw.push_back(un(p >> 8 & 0xFF));
      raw.push_back(un(p & 0xFF));
      raw.push_back(static_cast<uint8_t>(a));
    }
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(size);
  compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6);
  packed.resize(size);
  packed.shrink_to_fit();  // a frame keeps its deflated size, not the bound of a full one
  frames_.push_back(std::move(packed));
}

bool AnimatedPng::write(const std::string& path, std::string* error) const {
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> d;
  put32(d, width_);
  put32(d, height_);
  d.insert(d.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
  chunk(file, "IHDR", d);
  d.clear();
  put32(d, static_cast<uint32_t>(frames_.size()));
  put32(d, 0);  // loop forever
  chunk(file, "acTL", d);
  uint32_t sequence = 0;
  for (size_t i = 0; i < frames_.size(); ++i) {
    d.clear();
    put32(d, sequence++);
    put32(d, width_);
    put32(d, height_);
    put32(d, 0);
    put32(d, 0);
    put16(d, static_cast<uint16_t>(delay_ms_));
    put16(d, 1000);
    d.push_back(0);  // dispose: none
    d.push_back(0);  // blend: source
    chunk(file, "fcTL", d);
    if (i == 0) {
      chunk(file, "IDAT", frames_[i]);
    } else {
      d.clear();
      put32(d, sequence++);
      d.insert(d.end(), frames_[i].begin(), frames_[i].end());
      chunk(file, "fdAT", d);
    }
  }
  chunk(file, "IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    *error = "cannot write " + path;
    return false;
  }
  const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && ok ? true : (*error = "cannot write " + path, false);
}

}  // namespace host
