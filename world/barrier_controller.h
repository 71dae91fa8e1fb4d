#pragma once
// BarrierController: one obstacle piece of a chunk. Each time its chunk is placed it decides whether it
// shows (percentShow) or hands its place to `objectOther`; once armed it drives along its lane on the
// fixed step (speedMove per step per unit of run speed, negative toward the runner), sounds its horn
// at most once when it comes within `distancePlay` in front of the runner, and hides itself once it is
// far enough behind.
//
//   piece->Get<BarrierController>()->CallStart();   // the chunk reset does this
//
// Nothing shows during the guide, in the start area (near end at or below Modules.rangeTakeOff, or
// ObstacleStartArea when that is further, while the run has not begun), or, for pieces 3 units long or shorter, while the jetpack or hoverbike flies.
// The near end is z - lengthBarrier / 2.
// Does not: decide what a hit means (BarrierInformation on its collider does), or allocate per step.

#include <string>

#include "platform/scene/component.h"

namespace game {

// How far ahead the run's start keeps clear of obstacles (pickups keep only Modules.rangeTakeOff
// clear). The scene's TrackTuning sets it; below Modules.rangeTakeOff it has no effect.
float& ObstacleStartArea();

class BarrierController : public tv::Component {
  TV_COMPONENT(BarrierController)
 public:
  float lengthBarrier = 0;
  int percentShow = 100;
  float speedMove = 0;
  tv::ObjectRef objectOther;
  float farMoreHide = 0;
  tv::ObjectRef listLights;
  std::string audioHorn;
  int percentPlay = 100;
  float distancePlay = 70;
  bool statusPlay = false;
  bool startNow = false;
  FIELDS(lengthBarrier, percentShow, speedMove, objectOther, farMoreHide, listLights, audioHorn, percentPlay,
         distancePlay, statusPlay, startNow)
  METHODS(CallStart, ResetBarrier)

  void CallStart();
  void ResetBarrier() { startNow = false; }
  void OnFixedStep() override;

 private:
  void ShowOther();
};

}  // namespace game
