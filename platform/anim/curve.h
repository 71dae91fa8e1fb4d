#pragma once
// Keyframe curves and clip wrap modes.
//
//   tv::Curve c;
//   c.keys = {{0, 0}, {0.3f, 1}};          // smooth by default: eases in and out
//   float v = c.Sample(0.15f);             // outside the keys the end values hold
//   float local = tv::WrapTime(2.5f, 1.f, tv::WrapMode::Loop);   // 0.5
//
// Does not: extrapolate past the first or last key, or wrap by itself (clips do).

#include <cstdint>
#include <vector>

namespace tv {

enum class Interp : std::uint8_t { Smooth, Linear, Step };

// Once: stops at the end (the last pose stays). Loop: starts again. ClampForever: holds the
// last pose and keeps playing. PingPong: back and forth.
enum class WrapMode : std::uint8_t { Once, Loop, ClampForever, PingPong };

struct Keyframe {
  float time = 0.f;
  float value = 0.f;
  float inSlope = 0.f, outSlope = 0.f;  // used by Smooth curves
  bool autoSlope = true;                // slopes worked out from the neighbours
};

struct Curve {
  std::vector<Keyframe> keys;  // sorted by time
  Interp interp = Interp::Smooth;

  // Fills automatic slopes; call once after the keys are set.
  void Prepare();
  float Sample(float t) const;
  float Start() const { return keys.empty() ? 0.f : keys.front().time; }
  float End() const { return keys.empty() ? 0.f : keys.back().time; }
};

// The time inside a clip of `length` seconds at `t` seconds of play.
float WrapTime(float t, float length, WrapMode wrap);

}  // namespace tv
