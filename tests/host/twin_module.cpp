// A module for the host's tests, built twice under different names with a
// different face colour (TWIN_FACE_RGB): copies of the two given one file
// name in two folders tell which folder the host took the module from.
#include <array>
#include <cstdint>

#include "frame/frame.h"
#include "frame/native_resources.h"

extern GaugeHeader twin_gauge;

namespace {

constexpr int kFacePx = 16;  // a multiple of 4: rows need no padding
constexpr uint32_t kInfoHeaderBytes = 40, kColours = 2;
constexpr uint32_t kPixelsAt = kInfoHeaderBytes + kColours * 4;
constexpr uint32_t kFaceBytes = kPixelsAt + kFacePx * kFacePx;

// An 8-bit DIB as an RT_BITMAP resource holds it: info header, a palette of
// black (transparent) and the face's colour, then every pixel the latter.
constexpr std::array<uint8_t, kFaceBytes> face_dib(uint32_t rgb) {
  std::array<uint8_t, kFaceBytes> b{};
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(0, kInfoHeaderBytes, 4);
  put(4, kFacePx, 4);
  put(8, kFacePx, 4);
  put(12, 1, 2);  // planes
  put(14, 8, 2);  // bits per pixel
  put(32, kColours, 4);
  put(kInfoHeaderBytes + 4, rgb, 3);
  for (size_t p = kPixelsAt; p < kFaceBytes; ++p) b[p] = 1;
  return b;
}

constexpr std::array<uint8_t, kFaceBytes> kFace = face_dib(TWIN_FACE_RGB);

StaticImageElement twin_face = {
    .header = {.kind = ELEMENT_STATIC_IMAGE,
               .bitmap_id = 1,
               .position = {0, 0},
               .gauge = &twin_gauge,
               .image_flags = IMG_FLAGS_ROOT},
};
ElementHeader* twin_elements[] = {&twin_face.header, nullptr};
MouseRect twin_mouse[] = {mouse_region(0, 0, 0, 0), mouse_end_region(), mouse_end_list()};

}  // namespace

constinit GaugeHeader twin_gauge = gauge_header("Face", twin_elements, twin_mouse, default_gauge_callback);

extern "C" {
GAUGE_EXPORT constinit LinkageRecord<1> Linkage = {
    .head = linkage_head(),
    .gauges = {&twin_gauge, nullptr},
};
}
extern "C" __attribute__((visibility("default"))) const NativeBitmap NativeBitmaps[] = {{1, kFace.data(), kFaceBytes}};
extern "C" __attribute__((visibility("default"))) const uint32_t NativeBitmapCount = 1;

GaugeHeader* const* const module_gauge_table = Linkage.gauges;
