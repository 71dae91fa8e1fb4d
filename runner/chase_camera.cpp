#include "runner/chase_camera.h"

#include <cmath>

namespace game {

namespace {
constexpr float kDegrees = 57.29578f;
}

tv::Quat LookAlong(tv::Vec3 d) {
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  if (flat < 1e-6f && std::fabs(d.y) < 1e-6f) return tv::Quat::Identity();
  const float yaw = std::atan2(d.x, d.z) * kDegrees;
  const float pitch = -std::atan2(d.y, flat) * kDegrees;  // a positive x turn tips the view down
  return tv::Quat::Euler({pitch, yaw, 0});
}

void ChaseCamera::Reset(tv::Vec3 target) {
  focus_ = target;
  velocity_ = {};
}

ChasePose ChaseCamera::Step(tv::Vec3 target, float dt) {
  if (dt > 0) {
    focus_.x = tv::SmoothDamp(focus_.x, target.x, velocity_.x, sideTime, dt);
    focus_.y = tv::SmoothDamp(focus_.y, target.y, velocity_.y, heightTime, dt);
  }
  focus_.z = target.z;  // along the track it stays at its distance: the runner never drifts off
  return Pose();
}

ChasePose ChaseCamera::Pose() const {
  const float c = tv::Clamp01(closeIn);
  const tv::Vec3 eye{focus_.x, focus_.y + height * (1 - 0.15f * c), focus_.z - back * (1 - 0.35f * c)};
  const tv::Vec3 look{focus_.x, focus_.y + lookHeight, focus_.z + lookAhead};
  return {eye, LookAlong(look - eye)};
}

}  // namespace game
