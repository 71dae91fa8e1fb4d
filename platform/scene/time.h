#pragma once
// Game time, as components read it.
//
//   float step = speed * tv::Time::delta();     // scaled seconds of this frame
//   tv::Time::SetScale(0);                      // pause: scaled time, fixed steps and timers stop
//
// Does not: sleep or measure wall time; the app feeds it one frame delta at a time.

#include <cstdint>

namespace tv {

struct Clock {
  float delta = 0;           // scaled seconds of this frame
  float unscaledDelta = 0;   // real seconds of this frame
  float smoothDelta = 0;     // scaled delta smoothed over recent frames
  float fixedDelta = 0.02f;  // length of one fixed step
  float scale = 1;
  double sinceStart = 0;          // scaled seconds since the world started
  double unscaledSinceStart = 0;  // real seconds since the world started
  double fixedAccumulator = 0;
  int64_t frameCount = 0;
  int64_t fixedStepCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static float delta();
  static float unscaledDelta();
  static float smoothDelta();
  static float fixedDelta();
  static double sinceStart();
  static double unscaledSinceStart();
  static float scale();
  static void SetScale(float scale);
  static int64_t frameCount();
};

}  // namespace tv
