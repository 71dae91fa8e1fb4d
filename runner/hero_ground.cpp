// Rolling, ground probes, falls and landings, and the few contacts a run needs before obstacles exist.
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
  if (tv::Component* plate = FindComponentNamed(hit.object(), "BonusRoadDown")) {
    tv::FieldRef f;
    if (ReadFieldNamed(*plate, "startRunTrap", &f) && f.kind == tv::FieldKind::Bool)
      return !*static_cast<bool*>(f.ptr);
    return true;
  }
  return std::fabs(hit.point.y - from.y) <= heightCheck;
}

// The city is moved under the runner by code, not by physics: a ramp rises into the runner's feet by
// up to 0.3 a step, faster than contacts push a body out, and would swallow it. Each step the runner
// is lifted onto track that came up under it (not onto obstacles, which are for crashing into).
void HeroController::OnFixedStep() {
  if (onlyShowMenu >= 1 || mesStartJump) return;  // a rising or hanging jump moves itself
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

// --- contacts ---
// Only the two classes a run needs to stand on the track: bottom (landing) and side (bump-back off the
// walls past the outer lanes). Crashes and slowing hits belong with the obstacles.

void HeroController::OnCollisionBegin(const tv::Contact& contact) {
  if (onlyShowMenu >= 1 || contact.pointCount == 0) return;
  tv::Vec3 n{};
  for (const tv::ContactPoint& p : contact.points()) n += p.normal;
  n = n.Normalized();
  if (n.y > 0.7f) {
    typeCollider = TypeCollider::bottom;
    lastGround_ = contact.object();
    if (checkFalling && RunInPlay()) {
      HandleOnTerrain();
      if (!isDown) SetReturnRunBasic(false);
      AutoControlLast();
    }
    return;
  }
  if (std::fabs(n.x) > 0.7f && RunInPlay()) {
    typeCollider = n.x > 0 ? TypeCollider::left : TypeCollider::right;
    GetCollWhenBack();
    HandleBackHero(1);
  }
}

void HeroController::OnCollisionEnd(const tv::Contact& contact) {
  if (onlyShowMenu >= 1 || !RunInPlay()) return;
  if (!lastGround_ || contact.object() != lastGround_.get()) return;
  if (mesStartMove || mesStartJump || mesStartBack) return;
  SetRigibodyNormal();
  AddForceHero(7);
  if (isDown) return;
  if (!CheckNearGround(5.5f)) {
    checkFalling = true;
    SetAniFalling();
    ResetCameraFollow();
  }
}

}  // namespace game
