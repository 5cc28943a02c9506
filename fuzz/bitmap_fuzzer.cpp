// libFuzzer target: the host's 8-bit bitmap decoder on arbitrary bytes, as a
// module's bitmap table may hand it. A bitmap it accepts must be one the
// drawing can use: sizes within the limit, both surfaces valid and of the
// bitmap's size, and the colour and the mask's window agreeing pixel by
// pixel (pure black is transparent exactly where the window is open).
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/bitmap.h"

namespace {

void require(bool ok, const char* property) {
  if (ok) return;
  std::fprintf(stderr, "property violated: %s\n", property);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  std::string error;
  const auto bitmap = host::Bitmap::decode(data, static_cast<uint32_t>(size), &error);
  if (!bitmap) {
    require(!error.empty(), "a refused bitmap says why");
    return 0;
  }
  require(bitmap->width() >= 1 && bitmap->width() <= 8192 && bitmap->height() >= 1 && bitmap->height() <= 8192,
          "an accepted bitmap's size is within the limit");
  for (cairo_surface_t* s : {bitmap->surface(), bitmap->window()}) {
    require(cairo_surface_status(s) == CAIRO_STATUS_SUCCESS, "both surfaces are valid");
    require(
        cairo_image_surface_get_width(s) == bitmap->width() && cairo_image_surface_get_height(s) == bitmap->height(),
        "both surfaces have the bitmap's size");
  }
  const uint8_t* colour = cairo_image_surface_get_data(bitmap->surface());
  const uint8_t* window = cairo_image_surface_get_data(bitmap->window());
  const int colour_stride = cairo_image_surface_get_stride(bitmap->surface());
  const int window_stride = cairo_image_surface_get_stride(bitmap->window());
  for (int y = 0; y < bitmap->height(); ++y) {
    const auto* colour_row = reinterpret_cast<const uint32_t*>(colour + y * colour_stride);
    const uint8_t* window_row = window + y * window_stride;
    for (int x = 0; x < bitmap->width(); ++x) {
      const uint32_t argb = colour_row[x];
      const uint8_t open = window_row[x];
      if ((open == 0xFF && argb == 0) || (open == 0x00 && argb >> 24 == 0xFF)) continue;
      require(false, "each pixel is either transparent with the window open or opaque with it closed");
    }
  }
  require(bitmap->pixel(bitmap->width() - 1, bitmap->height() - 1) ==
              reinterpret_cast<const uint32_t*>(colour + (bitmap->height() - 1) * colour_stride)[bitmap->width() - 1],
          "pixel() reads the surface");
  require(bitmap->pixel(-1, 0) == 0 && bitmap->pixel(bitmap->width(), 0) == 0, "outside reads as transparent");
  return 0;
}
