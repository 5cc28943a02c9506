// Decoding the modules' 8-bit bitmaps: pure black is transparent and forms a
// mask's window; rows run bottom-up unless the height is negative; bytes that
// are not an uncompressed 8-bit bitmap are refused.
#include <gtest/gtest.h>

#include <vector>

#include "host/bitmap.h"
#include "render/blit.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kNearBlack = 0xFF010101u;

// A DIB of `width` x `rows.size()` with the palette {black, red, green,
// near-black}; `rows` top row first, written bottom-up unless `top_down`.
std::vector<uint8_t> dib(int width, const std::vector<std::vector<uint8_t>>& rows, bool top_down = false,
                         uint16_t bits = 8, uint32_t colours = 4) {
  const int height = static_cast<int>(rows.size());
  const int stride = (width + 3) & ~3;
  std::vector<uint8_t> out(40 + 4 * 4 + stride * height, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<uint32_t>(width));
  put32(8, static_cast<uint32_t>(top_down ? -height : height));
  out[12] = 1;
  out[14] = static_cast<uint8_t>(bits);
  put32(32, colours);
  const uint8_t palette[4][4] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {1, 1, 1, 0}};  // blue, green, red
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) out[40 + 4 * i + k] = palette[i][k];
  for (int y = 0; y < height; ++y) {
    const int stored = top_down ? y : height - 1 - y;
    for (int x = 0; x < width; ++x) out[56 + stored * stride + x] = rows[y][x];
  }
  return out;
}

uint8_t window_at(const host::Bitmap& b, int x, int y) { return b.image().window(x, y); }

// The colour the bitmap leaves when painted over opaque blue at its size.
uint32_t painted_over_blue(const host::Bitmap& b, int x, int y) {
  render::Surface target(b.width(), b.height());
  render::clear(target.target(), {0, 0, 1});
  render::blit(target.target(), b.image(), {});
  return target.pixel(x, y);
}

struct PixelCase {
  const char* name;
  std::vector<std::vector<uint8_t>> rows;
  bool top_down;
  // Expected colour over blue and mask window, top row first.
  std::vector<std::vector<uint32_t>> over_blue;
  std::vector<std::vector<uint8_t>> window;
};

class BitmapPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(BitmapPixels, BlackIsSeeThroughAndTheWindow) {
  const PixelCase& c = GetParam();
  const std::vector<uint8_t> bytes = dib(static_cast<int>(c.rows[0].size()), c.rows, c.top_down);
  std::string error;
  auto b = host::Bitmap::decode(bytes.data(), static_cast<uint32_t>(bytes.size()), &error);
  ASSERT_NE(b, nullptr) << error;
  for (size_t y = 0; y < c.rows.size(); ++y) {
    for (size_t x = 0; x < c.rows[y].size(); ++x) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
      EXPECT_EQ(painted_over_blue(*b, static_cast<int>(x), static_cast<int>(y)), c.over_blue[y][x]);
      EXPECT_EQ(window_at(*b, static_cast<int>(x), static_cast<int>(y)), c.window[y][x]);
    }
  }
}

constexpr uint32_t kBlue = 0xFF0000FFu;

INSTANTIATE_TEST_SUITE_P(
    Table, BitmapPixels,
    ::testing::Values(
        // No pure black anywhere: the whole bitmap covers what lies below.
        PixelCase{"Opaque",
                  {{1, 2, 3}, {3, 2, 1}},
                  false,
                  {{kRed, kGreen, kNearBlack}, {kNearBlack, kGreen, kRed}},
                  {{0, 0, 0}, {0, 0, 0}}},
        // One black pixel, the last one stored (rows run bottom-up), still makes a
        // hole.
        PixelCase{"BlackLastPixel",
                  {{1, 2, 0}, {3, 2, 1}},
                  false,
                  {{kRed, kGreen, kBlue}, {kNearBlack, kGreen, kRed}},
                  {{0, 0, 0xFF}, {0, 0, 0}}},
        PixelCase{"BlackFirstPixel", {{0, 2}, {1, 1}}, false, {{kBlue, kGreen}, {kRed, kRed}}, {{0xFF, 0}, {0, 0}}},
        PixelCase{"TopDownRows", {{0, 2}, {1, 1}}, true, {{kBlue, kGreen}, {kRed, kRed}}, {{0xFF, 0}, {0, 0}}},
        // Index 7 lies past the four-colour palette and reads as black.
        PixelCase{"IndexPastThePalette", {{7, 1}}, false, {{kBlue, kRed}}, {{0xFF, 0}}}),
    [](const testing::TestParamInfo<PixelCase>& info) { return info.param.name; });

TEST(BitmapDecode, RefusesWhatIsNotAnUncompressed8BitBitmap) {
  const std::vector<uint8_t> good = dib(2, {{1, 2}});
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 39)},
      {"4 bits", dib(2, {{1, 2}}, false, 4)},
      {"rows cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
  };
  std::vector<uint8_t> compressed = good;
  compressed[16] = 1;
  cases.push_back({"compressed", compressed});
  std::vector<uint8_t> zero_width = good;
  zero_width[4] = 0;
  cases.push_back({"zero width", zero_width});
  std::vector<uint8_t> huge_header = good;
  huge_header[1] = 0x10;
  cases.push_back({"header past the end", huge_header});
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(host::Bitmap::decode(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), &error), nullptr) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  EXPECT_NE(host::Bitmap::decode(good.data(), static_cast<uint32_t>(good.size()), nullptr), nullptr);
}

}  // namespace
