// Rolling, ground probes, falls and landings.
#include <algorithm>

#include "core/component_lookup.h"
#include "core/modules.h"
#include "platform/physics/contact.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "runner/camera_controller.h"
#include "runner/hero_controller.h"
#include "world/bonus_road_down.h"

namespace game {

void HeroController::MoveDown(bool checkMoreMove) {
  if (!RunInPlay()) return;
  if (!doneBackHero || isDown || !CheckAniAllowDown()) {
    if (checkMoreMove) addMoreMove = 4;
    return;
  }
  if (GuideRunning() && Modules.stepGuide == 3) SetGuideStep(4, "playUseHoverboard", "Double tap for a hoverboard", 0, true);
  Modules.PlayAudioClipFree(Modules.audioSwipeDown, false);
  SetRigibodyNormal();
  AddForceHero(20);  // a roll in mid-air cuts the jump short
  PlayDownAni();
  if (tv::SceneObject* col = myCollider.get()) {
    tv::Vec3 s = col->transform().localScale();
    col->transform().SetLocalScale({s.x, originScaleY * 0.5f, s.z});
    tv::Vec3 p = col->transform().localPosition();
    col->transform().SetLocalPosition({p.x, originPointY * 0.5f, p.z});
  }
  mesStartJump = false;
  isDown = true;
  doneJumpHero = true;
  addMoreMove = 0;
  if (handleJumpSkisWall != 0) {
    GetCollWhenBack();
    if (doneBackHero) {
      BackHero(1);
      doneMoveLeftRight = true;
      stopMoveLeftRight = true;
    }
  }
}

bool HeroController::ResetDown(bool addFore, bool checkDown) {
  if (!isDown) return false;
  handleJumpSkisWall = 0;
  RemoveSpeedSlow();
  isDown = false;
  if (tv::SceneObject* col = myCollider.get()) {
    tv::Vec3 s = col->transform().localScale();
    col->transform().SetLocalScale({s.x, originScaleY, s.z});
    tv::Vec3 p = col->transform().localPosition();
    col->transform().SetLocalPosition({p.x, originPointY, p.z});
  }
  return SetFallingAfterAction(addFore, checkDown);
}

bool HeroController::SetFallingAfterAction(bool addFore, bool checkDown) {
  if (Modules.statusGame == StatusGame::flyScene || Modules.statusGame == StatusGame::bonusEffect) return false;
  if (Modules.useJumper || Modules.useRocket || Modules.useCable || !doneJumpHero) return false;
  SetRigibodyNormal();
  if (addFore) AddForceHero(7);
  if (checkDown && !CheckNearGround(5.5f) && !isDown) {
    checkFalling = true;
    SetAniFalling();
    return true;
  }
  return false;
}

bool HeroController::CheckNearGround(float heightCheck) {
  tv::RaycastHit hit;
  const tv::Vec3 from = probePoint();
  if (!tv::PhysicsWorld::Of(object().world())
           .Raycast(from, {0, -1, 0}, &hit, INFINITY, tv::kAllLayers & ~tv::LayerMask({"QRX-Hero"})))
    return false;  // nothing below: a gap in the track, and the runner falls into it
  tv::SceneObject* ground = hit.object();
  if (auto* plate = ground ? ground->Get<BonusRoadDown>() : nullptr) return !plate->startRunTrap;
  return std::fabs(hit.point.y - from.y) <= heightCheck;
}

// The city is moved under the runner by code, not by physics: a ramp rises into the runner's feet by
// up to 0.3 a step, faster than contacts push a body out, and would swallow it. Each step the runner
// is lifted onto track that came up under it (not onto obstacles, which are for crashing into).
void HeroController::OnFixedStep() {
  if (onlyShowMenu >= 1 || mesStartJump) return;  // a rising or hanging jump moves itself
  SlowFlightTouchdown();
  RideGround();
}

void HeroController::RideGround() {
  constexpr float kStepUp = 1;       // the most the track rises under the runner between two steps
  constexpr float kSettle = 0.05f;   // resting contact sinks a little into flat ground: leave that be
  tv::Rigidbody* b = body();
  if (!b || !b->IsActiveAndEnabled() || b->isKinematic) return;
  const tv::Vec3 p = position();
  tv::RaycastHit hit;
  if (!tv::PhysicsWorld::Of(object().world())
           .Raycast({p.x, p.y + kStepUp, p.z}, {0, -1, 0}, &hit, kStepUp, tv::LayerMask({"QRX-Terrain"})))
    return;
  if (hit.point.y - p.y <= kSettle) return;
  SetPosition({p.x, hit.point.y, 0});
  tv::Vec3 v = b->velocity();
  b->SetVelocity({v.x, std::max(v.y, 0.f), 0});
}

void HeroController::HandleOnTerrain() {
  oldPointBefore = {moveLeftRight * static_cast<float>(numberLaneOld), position().y, 0};
  doneJumpHero = true;
  mesStartJump = false;
  ResetCameraFollow();
  statusHero = StatusHero::run;
}

}  // namespace game
