// The paired blends (two pixels in 16-bit lanes) give exactly what the
// scalar blends give, channel for channel, on premultiplied pixels across
// the whole range of alphas and weights: a lane out of place or a product
// that overflows its lane shows here before it shows as a needle's fringe.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "render/pixel_lanes.h"
#include "render/surface.h"

namespace {

// A premultiplied pixel: every channel at most its alpha.
uint32_t premultiplied_pixel(std::mt19937& random) {
  const uint32_t a = random() % 256;
  auto channel = [&] { return a == 0 ? 0u : static_cast<uint32_t>(random() % (a + 1)); };
  return a << 24 | channel() << 16 | channel() << 8 | channel();
}

// f of 256 toward b, channel by channel.
uint32_t lerp_reference(uint32_t a, uint32_t b, uint32_t f) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t x = a >> shift & 0xFF, y = b >> shift & 0xFF;
    out |= ((x * (256 - f) + y * f) >> 8) << shift;
  }
  return out;
}

uint32_t second(render::lanes::Lanes v) {
  uint32_t pair[2];
  render::lanes::store(pair, v);
  return pair[1];
}

TEST(RenderLanes, PairedBlendsEqualTheScalarBlends) {
  namespace lanes = render::lanes;
  std::mt19937 random(24);
  // Edge pixels first (transparent, opaque white, opaque black), then random ones.
  const uint32_t fixed[] = {0x00000000u, 0xFFFFFFFFu, 0xFF000000u, 0x80808080u, 0x01010101u};
  for (int i = 0; i < 20000; ++i) {
    const uint32_t a = i < 5 ? fixed[i] : premultiplied_pixel(random);
    const uint32_t b = i < 5 ? fixed[4 - i] : premultiplied_pixel(random);
    const uint32_t f = i < 5 ? 255u * (i % 2) : random() % 256, k = i < 5 ? 255u * (i % 2) : random() % 256;
    const lanes::Lanes va = lanes::spread(a, b), vb = lanes::spread(b, a);
    const lanes::Lanes lerped = lanes::lerp(va, vb, lanes::weights(f, 256 - f));
    ASSERT_EQ(lanes::first(lerped), lerp_reference(a, b, f)) << std::hex << a << " " << b << " f " << f;
    ASSERT_EQ(second(lerped), lerp_reference(b, a, 256 - f)) << std::hex << a << " " << b << " f " << f;
    const lanes::Lanes scaled = lanes::scale(va, lanes::weights(k, 255 - k));
    ASSERT_EQ(lanes::first(scaled), render::scale_pixel(a, k)) << std::hex << a << " k " << k;
    ASSERT_EQ(second(scaled), render::scale_pixel(b, 255 - k)) << std::hex << b << " k " << k;
    lanes::Lanes left, right;
    lanes::columns(uint64_t{b} << 32 | a, uint64_t{a} << 32 | b, &left, &right);
    ASSERT_EQ(lanes::first(left), a);
    ASSERT_EQ(second(left), b);
    ASSERT_EQ(lanes::first(right), b);
    ASSERT_EQ(second(right), a);
    const lanes::Lanes over = lanes::over(va, vb);
    ASSERT_EQ(lanes::first(over), render::over(a, b)) << std::hex << a << " over " << b;
    ASSERT_EQ(second(over), render::over(b, a)) << std::hex << b << " over " << a;
  }
}

}  // namespace
