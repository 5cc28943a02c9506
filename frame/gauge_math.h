// Arithmetic shared by every gauge: the one clamp and the truncation. The
// shipped modules link no C runtime, so nothing here calls the maths library.
#pragma once

#include <cstdint>

// Greater than `upper` gives `upper`; otherwise anything that is not at least
// `lower` (including a value that is not a number) gives `lower`.
constexpr double clamp_reading(double x, double lower, double upper) {
  if (x > upper) return upper;
  if (x >= lower) return x;
  return lower;
}

// x truncated toward zero. Magnitudes of 2^52 and above are already whole;
// infinities and NaN come back unchanged.
constexpr double trunc_toward_zero(double x) {
  constexpr double kWhole = 4503599627370496.0;  // 2^52
  if (!(x > -kWhole && x < kWhole)) return x;
  return static_cast<double>(static_cast<int64_t>(x));
}
