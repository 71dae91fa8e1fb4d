#pragma once
// Game time, as components read it.
//
//   float step = speed * tv::Time::delta();     // scaled seconds of this frame
//   tv::Time::SetScale(0);                      // pause: scaled time, fixed steps and timers stop
//   tv::Time::SetPace(0.7f);                    // a practice run: everything scaled plays at 70 %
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
  float pace = 1;            // the player's chosen game speed, on top of the scale (pauses leave it be)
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
  // A second factor that pauses and resumes do not touch: scaled delta = real delta * scale * pace.
  static float pace();
  static void SetPace(float pace);
  static int64_t frameCount();
};

}  // namespace tv
