#pragma once
// CameraController: the run camera. In the menu the main screen's animator plays the camera from the
// menu view to the run view; once it reaches the state "CameraMenuRun" the camera follows the runner
// with a smoothed offset (`originPoint`) and rotation (`originAngle`).
//
//   cam->CallStart();          // run reset: back to the menu placement, wait for the animation
//   cam->ResetTimeFollow();    // after a jump or a lane change: the scene's smoothing time again
//
// Does not: choose its own shots (the flights and the bonus road place it with SetPointAngle), or
// draw anything (the tv::Camera on the same object does).

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class CameraController : public tv::Component {
  TV_COMPONENT(CameraController)
 public:
  float timeFollow = 0.25f;
  float originTimeFollow = 0.25f;
  tv::Vec3 originDeltaPoint;
  tv::Vec3 originPoint, originAngle;
  tv::Vec3 deltaPoint, deltaAngle;
  bool mesStartFollow = false;
  tv::Vec3 velocityPoint, velocityRotate;
  tv::ObjectRef objectFollow;
  float heightBasic = -1, heightUnder = -20.7f, numConver = 2.5f, heightMaxAllow = 15;
  bool allowFollow = true;
  FIELDS(timeFollow, originTimeFollow, originDeltaPoint, originPoint, originAngle, deltaPoint, deltaAngle,
         mesStartFollow, velocityPoint, velocityRotate, objectFollow, heightBasic, heightUnder, numConver,
         heightMaxAllow, allowFollow)
  METHODS(CallStart, ResetTimeFollow, ResetPointAngle, StartAllowFollow, CheckDoneAnimation, ResetDeltaPoint)

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnAfterFrame(float dt) override;

  void CallStart();
  void ResetTimeFollow() { timeFollow = originTimeFollow; }
  void SetObjectFollow(tv::SceneObject* newObject) { objectFollow = newObject; }
  void SetPointAngle(tv::Vec3 newPoint, tv::Vec3 newAngle, float timeStay, float newTimeFollow);
  void UpdateDeltaPoint(tv::Vec3 addMore) { deltaPoint += addMore; }
  void ResetDeltaPoint() { deltaPoint = originDeltaPoint; }
  void ResetPointAngle();
  void StartAllowFollow() { allowFollow = true; }
  void CheckDoneAnimation();

  // The run camera of the main screen, or null.
  static CameraController* Main();
};

}  // namespace game
