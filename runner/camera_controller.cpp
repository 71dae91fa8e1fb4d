/*
 * Moves the camera from its menu animation to following the runner. CheckDoneAnimation polls every
 * 0.1 s until the animator reaches its run state, then switches it off and sets the target and
 * offsets; from then on OnAfterFrame eases position and angles toward the target. SetPointAngle
 * suspends that to hold a fixed view, and CallStart starts the cycle again.
 */
#include "runner/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "core/modules.h"
#include "platform/anim/animator.h"
#include "platform/scene/world.h"
#include "runner/hero_controller.h"

namespace game {

namespace {
CameraController* g_main = nullptr;

// Smooths each Euler angle on the shorter way round, so 350 -> 10 turns 20 degrees, not 340.
float SmoothAngle(float current, float target, float& velocity, float smoothTime, float dt) {
  // 540 is 360 + 180: it keeps the usual differences positive for fmod and centres the result on
  // zero. For 350 -> 10, 200 - 180 = 20; for 10 -> 350, 160 - 180 = -20.
  float delta = std::fmod(target - current + 540.f, 360.f) - 180.f;
  return tv::SmoothDamp(current, current + delta, velocity, smoothTime, dt);
}
}  // namespace

CameraController* CameraController::Main() { return g_main; }

void CameraController::OnCreate() {
  allowFollow = true;
  originTimeFollow = timeFollow;
}

void CameraController::OnEnable() {
  g_main = this;
  CancelInvoke();
  Invoke("CheckDoneAnimation", 0.1f);
}

void CameraController::OnDisable() {
  // Another camera may have been enabled before this one goes; its claim must stay.
  if (g_main == this) g_main = nullptr;
  CancelInvoke();
}

void CameraController::CallStart() {
  // Also drops a StartAllowFollow still waiting from SetPointAngle, and keeps two polls from
  // running side by side.
  CancelInvoke();
  deltaPoint = {};
  deltaAngle = {};
  allowFollow = true;
  ResetPointAngle();
  timeFollow = originTimeFollow;
  if (auto* animator = object().Get<tv::Animator>()) animator->SetEnabled(true);
  Invoke("CheckDoneAnimation", 0.1f);
}

void CameraController::ResetPointAngle() {
  transform().SetLocalPosition(originPoint);
  transform().SetLocalEulerAngles(originAngle);
}

void CameraController::SetPointAngle(tv::Vec3 newPoint, tv::Vec3 newAngle, float timeStay, float newTimeFollow) {
  allowFollow = false;
  timeFollow = newTimeFollow;
  transform().SetPosition(newPoint);
  transform().SetEulerAngles(newAngle);
  Invoke("StartAllowFollow", timeStay);
}

void CameraController::CheckDoneAnimation() {
  auto* animator = object().Get<tv::Animator>();
  if (animator && animator->IsInState("CameraMenuRun")) {
    objectFollow = Modules.mainCharacter;
    animator->SetEnabled(false);
    mesStartFollow = true;
    deltaPoint = originDeltaPoint = originPoint;
    deltaAngle = originAngle;
    return;
  }
  Invoke("CheckDoneAnimation", 0.1f);
}

void CameraController::OnAfterFrame(float dt) {
  tv::SceneObject* target = objectFollow.get();
  // A frame with no time leaves the pose and the smoothing velocities as they are.
  if (!mesStartFollow || !target || !allowFollow || dt <= 0) return;
  tv::Vec3 offset = deltaPoint;
  tv::Vec3 followed = target->transform().position();
  const auto* hero = target->Get<HeroController>();
  // A runner falling into a gap is watched from the street: the camera does not dive after it.
  if (hero && hero->statusHero == StatusHero::fall) followed.y = std::max(followed.y, 0.f);
  const bool flying = Modules.useJumper || Modules.useRocket || Modules.useCable;
  if (!flying && Modules.statusGame != StatusGame::flyScene && !(hero && hero->hideMeshBonus) &&
      !Modules.allowUseHoverbike) {
    // Under a roof: climb less than the runner so the roof stays out of the picture.
    const float base = followed.y < heightBasic ? heightUnder : heightBasic;
    // With heightBasic 5, heightMaxAllow 4, numConver 2 and deltaPoint.y 3, a runner at 7 gets an
    // offset of 3 - 2 / 2 = 2, so the camera aims for 9, not 10. From 9 up the full offset
    // returns.
    if (followed.y < base + heightMaxAllow) offset.y = deltaPoint.y - (followed.y - base) / numConver;
  }
  transform().SetPosition(tv::SmoothDamp(transform().position(), followed + offset, velocityPoint, timeFollow, dt));
  const tv::Vec3 goal = target->transform().eulerAngles() + deltaAngle;
  tv::Vec3 angles = transform().eulerAngles();
  angles.x = SmoothAngle(angles.x, goal.x, velocityRotate.x, timeFollow, dt);
  angles.y = SmoothAngle(angles.y, goal.y, velocityRotate.y, timeFollow, dt);
  angles.z = SmoothAngle(angles.z, goal.z, velocityRotate.z, timeFollow, dt);
  transform().SetEulerAngles(angles);
}

}  // namespace game
