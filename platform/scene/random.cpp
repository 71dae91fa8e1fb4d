#include "platform/scene/random.h"

#include <algorithm>

namespace tv {
namespace {
// PCG32 (O'Neill): small state, good statistics, identical on every platform.
uint64_t g_state = 0x853c49e6748fea9bULL;
constexpr uint64_t kIncrement = 0xda3e39cb94b95bdbULL;
}  // namespace

void Random::Seed(uint64_t seed) {
  g_state = 0;
  NextU32();
  g_state += seed;
  NextU32();
}

uint64_t Random::State() { return g_state; }
void Random::SetState(uint64_t state) { g_state = state; }

uint32_t Random::NextU32() {
  uint64_t old = g_state;
  g_state = old * 6364136223846793005ULL + kIncrement;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Multiply-shift keeps the draw unbiased enough for a game and free of loops.
  uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32;
  return static_cast<int>(min + static_cast<int64_t>(r));
}

float Random::Value() { return static_cast<float>(NextU32() / 4294967295.0); }

float Random::Range(float min, float max) {
  // The sum can round one step past max when the draw is 1: keep it inside [min, max] (either order).
  const float v = min + (max - min) * Value();
  return min <= max ? std::clamp(v, min, max) : std::clamp(v, max, min);
}

}  // namespace tv
