#pragma once
// ChaseCamera: the eye of a crash replay. It rides low and close behind the runner, glides after lane
// changes and jumps instead of snapping to them, and looks a little ahead along the track (+z), so the
// obstacle that was hit is in view while it comes. `closeIn` (0..1) pulls it nearer and lower for the
// slow stretch before the hit.
//
//   game::ChaseCamera chase;
//   chase.Reset(runnerPosition);                   // first frame of the replay: no glide in from afar
//   game::ChasePose pose = chase.Step(runnerPosition, dt);
//   camera.SetPosition(pose.position); camera.SetRotation(pose.rotation);
//
// Does not: look at the scene (it follows the one point it is given), or own a tv::Camera.

#include "platform/scene/math.h"

namespace game {

struct ChasePose {
  tv::Vec3 position;
  tv::Quat rotation;
};

class ChaseCamera {
 public:
  float back = 6.2f;        // metres behind the runner
  float height = 3.8f;      // above its feet: over the pursuer's head, who runs a few steps behind
  float lookAhead = 10.f;   // the point looked at, ahead of the runner
  float lookHeight = 0.6f;
  float sideTime = 0.22f;   // smoothing of lane changes, seconds
  float heightTime = 0.35f; // smoothing of jumps and falls, seconds
  float closeIn = 0;        // 0 far, 1 near: 35 % closer and 15 % lower

  void Reset(tv::Vec3 target);
  ChasePose Step(tv::Vec3 target, float dt);
  ChasePose Pose() const;

 private:
  tv::Vec3 focus_;     // the smoothed runner position
  tv::Vec3 velocity_;  // of the smoothing, kept between steps
};

// The rotation that looks along `direction` with the world's up kept up (no roll).
tv::Quat LookAlong(tv::Vec3 direction);

}  // namespace game
