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
using Bytes = uint8_t __attribute__((vector_size(16)));
using Words = uint32_t __attribute__((vector_size(16)));
using Quads = uint64_t __attribute__((vector_size(16)));

// The low eight bytes, each into a lane of its own.
inline Lanes widen(Bytes b) {
  return (Lanes)__builtin_shufflevector(b, Bytes{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}

// The high eight bytes likewise.
inline Lanes widen_high(Bytes b) {
  return (Lanes)__builtin_shufflevector(b, Bytes{}, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
}

// Two pixels' pairs of neighbouring texels, each pair read as one 64-bit
// word (left texel low): the two left texels' lanes and the two right ones'.
inline void columns(uint64_t p, uint64_t q, Lanes* left, Lanes* right) {
  const Bytes bytes = (Bytes)(Quads{p, q});
  const Lanes first = widen(bytes), second = widen_high(bytes);
  *left = __builtin_shufflevector(first, second, 0, 1, 2, 3, 8, 9, 10, 11);
  *right = __builtin_shufflevector(first, second, 4, 5, 6, 7, 12, 13, 14, 15);
}

inline Lanes spread(uint32_t a, uint32_t b) { return widen((Bytes)(Words{a, b, 0, 0})); }

// Two neighbouring pixels as one 64-bit word, the first one low.
inline uint64_t pair_at(const uint32_t* p) {
  uint64_t pair;
  std::memcpy(&pair, p, sizeof pair);
  return pair;
}

inline Lanes load(const uint32_t* p) { return widen((Bytes)(Quads{pair_at(p), 0})); }

inline uint64_t narrow(Lanes v) {
  using Half = uint8_t __attribute__((vector_size(8)));
  uint64_t pair;
  const Half bytes = __builtin_convertvector(v, Half);
  std::memcpy(&pair, &bytes, sizeof pair);
  return pair;
}

inline void store(uint32_t* p, Lanes v) {
  const uint64_t pair = narrow(v);
  std::memcpy(p, &pair, sizeof pair);
}

inline uint32_t first(Lanes v) { return static_cast<uint32_t>(narrow(v)); }

// One weight per pixel, in each of its four lanes.
inline Lanes weights(uint32_t a, uint32_t b) {
  constexpr uint64_t kEachLane = 0x0001000100010001u;
  return (Lanes)(Quads{a * kEachLane, b * kEachLane});
}

// (a (256 - f) + b f) / 256 per channel, as render's lerp: f of 256 toward
// b. Written as a 256 + (b - a) f, which is the same number and fits in 16
// bits, so the lanes' wrapping arithmetic gives it with one product.
inline Lanes lerp(Lanes a, Lanes b, Lanes f) { return ((a << 8) + (b - a) * f) >> 8; }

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
