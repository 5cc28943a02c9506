// Two premultiplied pixels spread over eight 16-bit lanes, one channel a
// lane. Every product the renderer's blends form (a channel times a weight
// of at most 256) fits in 16 bits, so a pair is blended per instruction on
// SSE2, on wasm SIMD and, lowered to scalar code, anywhere else, and gives
// exactly what the scalar blends of render/surface.h give.
#pragma once

#include <cstdint>
#include <cstring>

namespace render::lanes {

using Lanes = uint16_t __attribute__((vector_size(16)));
using Pair = uint32_t __attribute__((vector_size(8)));
using PairBytes = uint8_t __attribute__((vector_size(8)));

inline Lanes spread(uint32_t a, uint32_t b) { return __builtin_convertvector((PairBytes)(Pair{a, b}), Lanes); }

inline Lanes load(const uint32_t* p) {
  Pair pair;
  std::memcpy(&pair, p, sizeof pair);
  return __builtin_convertvector((PairBytes)pair, Lanes);
}

inline void store(uint32_t* p, Lanes v) {
  const Pair pair = (Pair) __builtin_convertvector(v, PairBytes);
  std::memcpy(p, &pair, sizeof pair);
}

inline uint32_t first(Lanes v) { return ((Pair) __builtin_convertvector(v, PairBytes))[0]; }

// One weight per pixel, in each of its four lanes.
inline Lanes weights(uint32_t a, uint32_t b) {
  const uint16_t x = static_cast<uint16_t>(a), y = static_cast<uint16_t>(b);
  return Lanes{x, x, x, x, y, y, y, y};
}

// a + (b - a) f / 256 per channel, as render's lerp: f of 256 toward b.
inline Lanes lerp(Lanes a, Lanes b, Lanes f) { return (a * (256 - f) + b * f) >> 8; }

// Each channel times k / 255, rounded: render's scale_pixel.
inline Lanes scale(Lanes v, Lanes k) {
  const Lanes t = v * k + 128;
  return (t + (t >> 8)) >> 8;
}

// Source over dest: source + dest (255 - source alpha) / 255, rounded.
inline Lanes over(Lanes source, Lanes dest) {
  const Lanes alpha = __builtin_shufflevector(source, source, 3, 3, 3, 3, 7, 7, 7, 7);
  return source + scale(dest, 255 - alpha);
}

}  // namespace render::lanes
