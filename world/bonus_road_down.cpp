/*
 * Moves a plate through timed phases: a landing starts the dip, the rise follows, and a delayed
 * call to StartTrap begins the drop. OnFrame runs the one phase whose flag is set, and OnEnable
 * clears the flags, the timers and a pending StartTrap.
 */
#include "world/bonus_road_down.h"

#include "platform/physics/contact.h"
#include "platform/scene/random.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace game {

void BonusRoadDown::OnEnable() {
  statusRun = false;
  startRunStart = startRunEnd = startRunTrap = false;
  runStart = runEnd = runTrap = 0;
  CancelInvoke("StartTrap");
}

void BonusRoadDown::OnCollisionBegin(const tv::Contact& contact) {
  if (statusRun) return;
  // A failed draw leaves statusRun false, so a later contact draws again.
  if (tv::Random::Range(0, 100) >= percentPlay) return;
  tv::SceneObject* other = contact.object();
  if (!other || other->layer() != tv::World::LayerIndex("QRX-Hero")) return;
  runStart = 0;
  statusRun = true;
  startRunStart = true;
}

void BonusRoadDown::Lift(float dy) {
  tv::SceneObject* plate = parentTran.get();
  if (!plate) return;
  tv::Vec3 p = plate->transform().position();
  p.y += dy;
  plate->transform().SetPosition(p);
}

void BonusRoadDown::OnFrame(float dt) {
  if (startRunStart) {
    // The timer is tested before the move, so a phase lasts whole frames: at dt 0.06 a 0.2 s dip
    // takes four moves.
    if (runStart < timeDownStart) {
      Lift(-speedDownStart * dt);
      runStart += dt;
    } else {
      runEnd = 0;
      startRunStart = false;
      startRunEnd = true;
    }
  } else if (startRunEnd) {
    if (runEnd < timeDownEnd) {
      Lift(speedDownEnd * dt);
      runEnd += dt;
    } else {
      startRunEnd = false;
      Invoke("StartTrap", tv::Random::Range(timeFall.x, timeFall.y));
    }
  } else if (startRunTrap) {
    if (runTrap < timeDownTrap) {
      Lift(-speedDownTrap * dt);
      runTrap += dt;
    } else {
      startRunTrap = false;
    }
  }
}

void BonusRoadDown::StartTrap() {
  startRunTrap = true;
  runTrap = 0;
}

}  // namespace game
