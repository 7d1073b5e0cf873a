// Rounding to whole numbers with halves to the even neighbour.
#pragma once

#include <cmath>

// v rounded to the nearest whole number, a half to the even neighbour: what
// std::nearbyint gives in the default rounding mode, without a call into the
// maths library (per pixel of a glyph, and one library page less at start).
// Adding and taking away 2^52 leaves no fraction to a double of that size, so
// the hardware's own rounding does it; a value that large is whole already.
inline double RoundHalfEven(double v) {
  constexpr double kNoFraction = 0x1p52;
  if (!(std::fabs(v) < kNoFraction)) return v;  // whole, infinite or not a number
  return std::copysign((std::fabs(v) + kNoFraction) - kNoFraction, v);
}

// The same as a whole number, for pixel geometry.
inline int RoundEven(double v) { return int(RoundHalfEven(v)); }
