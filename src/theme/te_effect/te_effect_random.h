// The effect engine's own random numbers: a small generator whose sequence is the
// same on every platform and standard library, so that the seeded effects draw the
// same cells everywhere and never disturb the program's global generator.
#pragma once

#include <cstdint>

class TteRandom {
 public:
  explicit TteRandom(uint64_t seed = 0) : state_(seed) {}
  void Seed(uint64_t seed) { state_ = seed; }
  // splitmix64: every seed, zero included, gives a full-period sequence.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n - 1 (0 when n is 0), by the high half of a 32x32 product.
  uint32_t Below(uint32_t n) { return uint32_t((uint64_t(uint32_t(Next() >> 32)) * n) >> 32); }

 private:
  uint64_t state_;
};
