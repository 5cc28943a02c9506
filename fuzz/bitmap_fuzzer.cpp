// libFuzzer target: the host's 8-bit bitmap decoder on arbitrary bytes, as a
// module's bitmap table may hand it. A bitmap it accepts must be one the
// drawing can use: sizes within the limit, the picture of the bitmap's
// size, and the colour and the mask's window agreeing pixel by pixel (pure
// black is transparent exactly where the window is open).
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
  const render::Image& image = bitmap->image();
  require(image.width() == bitmap->width() && image.height() == bitmap->height(), "the picture has the bitmap's size");
  for (int y = 0; y < bitmap->height(); ++y) {
    for (int x = 0; x < bitmap->width(); ++x) {
      const uint32_t argb = image.colour_row(y)[x];
      const uint8_t open = image.window_row(y)[x];
      if ((open == 0xFF && argb == 0) || (open == 0x00 && argb >> 24 == 0xFF)) continue;
      require(false, "each pixel is either transparent with the window open or opaque with it closed");
    }
  }
  require(bitmap->pixel(bitmap->width() - 1, bitmap->height() - 1) ==
              image.colour_row(bitmap->height() - 1)[bitmap->width() - 1],
          "pixel() reads the picture");
  require(bitmap->pixel(-1, 0) == 0 && bitmap->pixel(bitmap->width(), 0) == 0, "outside reads as transparent");
  return 0;
}
