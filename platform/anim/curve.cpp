/*
 * Evaluates keyframe curves and folds play time into a clip's length. Smooth curves need their
 * automatic slopes filled in before sampling, and the search relies on keys sorted by time.
 */
#include "platform/anim/curve.h"

#include <algorithm>
#include <cmath>

namespace tv {

void Curve::Prepare() {
  const std::size_t n = keys.size();
  for (std::size_t i = 0; i < n; ++i) {
    Keyframe& k = keys[i];
    if (!k.autoSlope) continue;
    float slope = 0.f;  // the ends ease in and out
    if (i > 0 && i + 1 < n) {
      // An inner key takes the slope between its neighbours: 0 at time 0 and 4 at time 2 give 2
      // per second.
      const float dt = keys[i + 1].time - keys[i - 1].time;
      slope = dt > 0.f ? (keys[i + 1].value - keys[i - 1].value) / dt : 0.f;
    }
    k.inSlope = k.outSlope = slope;
  }
}

float Curve::Sample(float t) const {
  if (keys.empty()) return 0.f;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // First key after t.
  const auto it = std::upper_bound(keys.begin(), keys.end(), t,
                                   [](float time, const Keyframe& k) { return time < k.time; });
  // The end checks above leave t strictly inside, so a key lies on either side; when t is exactly
  // on a key, that key is a.
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  const float span = b.time - a.time;
  if (span <= 0.f) return b.value;
  const float u = (t - a.time) / span;
  switch (interp) {
    case Interp::Step: return a.value;
    case Interp::Linear: return a.value + (b.value - a.value) * u;
    case Interp::Smooth: break;
  }
  // Cubic Hermite.
  const float u2 = u * u, u3 = u2 * u;
  const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
  // Slopes are per second, so span scales them to u, which runs from 0 to 1.
  return h00 * a.value + h10 * span * a.outSlope + h01 * b.value + h11 * span * b.inSlope;
}

float WrapTime(float t, float length, WrapMode wrap) {
  if (length <= 0.f) return 0.f;
  switch (wrap) {
    case WrapMode::Once:
    case WrapMode::ClampForever: return std::clamp(t, 0.f, length);
    case WrapMode::Loop: {
      const float m = std::fmod(t, length);
      // fmod keeps the sign of t: -0.25 with a length of 1 stays -0.25 and becomes 0.75 here.
      return m < 0.f ? m + length : m;
    }
    case WrapMode::PingPong: {
      float m = std::fmod(t, 2.f * length);
      if (m < 0.f) m += 2.f * length;
      return m <= length ? m : 2.f * length - m;
    }
  }
  return t;
}

}  // namespace tv
