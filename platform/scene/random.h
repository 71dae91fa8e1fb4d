#pragma once
// Seeded random numbers shared by the whole game (one stream, seeded from --seed).
//
//   int lane = tv::Random::Range(0, 3);        // 0, 1 or 2: the upper bound is excluded
//   float t  = tv::Random::Range(5.f, 10.f);   // both bounds included
//
// Does not: give cryptographic randomness (the device id uses the system's entropy instead).

#include <cstdint>

namespace tv {

class Random {
 public:
  static void Seed(uint64_t seed);
  // The whole generator state, so a recorded run can start again from the same draws.
  static uint64_t State();
  static void SetState(uint64_t state);
  static uint32_t NextU32();
  // Uniform integer in [min, max); returns min when max <= min.
  static int Range(int min, int max);
  // Uniform real in [min, max].
  static float Range(float min, float max);
  // Uniform real in [0, 1].
  static float Value();
};

}  // namespace tv
