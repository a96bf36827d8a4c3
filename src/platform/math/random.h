// Seedable random source for gameplay: track generation, spawn rolls and
// bots must replay identically from a seed on every phone and desktop, so it
// is xoshiro128** (seeded through splitmix64) with its own integer-to-float
// and range maths. The std distributions are not used because each standard
// library implements them differently. Not for anything security related.
#pragma once

#include <cstdint>

namespace platform {

class Random {
 public:
  // ---- seeding ----
  explicit Random(uint64_t seed);
  void Seed(uint64_t seed);  // same seed, same sequence, on every platform

  // ---- drawing ----
  uint32_t NextU32();                                   // all 32 bits uniform
  float Value();                                        // [0, 1), multiples of 2^-24
  float Range(float minInclusive, float maxInclusive);  // either end can come up
  int Range(int minInclusive, int maxExclusive);        // unbiased; min when max <= min
  bool Chance(float probability);                       // never for p <= 0, always for p >= 1

 private:
  uint32_t state_[4];
};

}  // namespace platform
