#pragma once
// BonusRoadDown: a plate of the bonus road that dips when the runner lands on it, comes back up, waits
// a moment and then drops away for good (until its chunk is placed again).
//
//   {"type": "BonusRoadDown", "parentTran": "."}      // on the plate's collider object
//
// With the defaults the plate dips 3.2 in 0.2 s, rises 3.2 in 0.4 s, waits 0.1-0.5 s and falls 140 in
// 2 s. The runner reads startRunTrap: a dropping plate no longer counts as ground.
// Does not: react to anything but the runner (layer QRX-Hero), or trigger twice before it is enabled again.

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class BonusRoadDown : public tv::Component {
  TV_COMPONENT(BonusRoadDown)
 public:
  tv::ObjectRef parentTran;
  tv::Vec2 timeFall{0.1f, 0.5f};
  float timeDownStart = 0.2f, timeDownEnd = 0.4f, timeDownTrap = 2;
  float speedDownStart = 16, speedDownEnd = 8, speedDownTrap = 70;
  bool statusRun = false;
  float runStart = 0, runEnd = 0, runTrap = 0;
  bool startRunStart = false, startRunEnd = false, startRunTrap = false;
  int percentPlay = 100;
  FIELDS(parentTran, timeFall, timeDownStart, timeDownEnd, timeDownTrap, speedDownStart, speedDownEnd,
         speedDownTrap, statusRun, runStart, runEnd, runTrap, startRunStart, startRunEnd, startRunTrap, percentPlay)
  METHODS(StartTrap)

  void OnEnable() override;
  void OnCollisionBegin(const tv::Contact& contact) override;
  void OnFrame(float dt) override;
  void StartTrap();
  bool GetStatusTrap() const { return startRunTrap; }

 private:
  void Lift(float dy);
};

}  // namespace game
