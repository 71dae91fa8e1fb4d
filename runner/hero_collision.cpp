// Collisions: what a contact means for the runner (land, bump back, slow down, ride a wall, lose the
// hoverboard, crash) and the crash itself up to the continue offer.
#include <cmath>
#include <cstdio>

#include "core/modules.h"
#include "core/component_lookup.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/physics/contact.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/verbose.h"
#include "platform/scene/world.h"
#include "runner/camera_controller.h"
#include "runner/enemy_controller.h"
#include "runner/hero_controller.h"
#include "runner/power_up_hooks.h"
#include "runner/runner_hooks.h"
#include "world/barrier_information.h"
#include "world/pickup_hooks.h"

namespace game {

// The function-local static is built on first use. Slots can be empty, so callers test each one
// before calling it.
PowerUpHookSlots& PowerUpHooks() {
  static PowerUpHookSlots slots;
  return slots;
}

namespace {

bool FlyingMode() { return Modules.useJumper || Modules.useRocket || Modules.useCable; }

// The pursuer of this run, found when a catch needs it.
EnemyController* Pursuer(tv::World& world) {
  // Searches each root's subtree and stops at the first match; null means this world has no
  // pursuer, and the caller must check for it.
  for (tv::SceneObject* root : world.roots())
    if (auto* e = root->GetInChildren<EnemyController>()) return e;
  return nullptr;
}

// The hook, when installed, takes over the whole removal; without it only the flag is cleared.
void EndHoverboard() {
  if (PowerUpHooks().removeHoverboardPanels)
    PowerUpHooks().removeHoverboardPanels();
  else
    Modules.useSkis = false;
}

}  // namespace

// Works from the contact point first, then lets the barrier's record override the result. With no
// point the type starts as front, the most severe reading.
TypeCollider ClassifyContact(const ContactView& c) {
  TypeCollider type = TypeCollider::front;
  const BarrierInformation* barrier = c.barrier;
  const bool neverFall = barrier && barrier->typeBarrier == TypeBarrier::neverFall;
  // Compares against the lane the runner last settled in, not its present x: with oldLaneX 0, an
  // obstacle centred at 1.4 counts as in that lane and one at 1.5 does not.
  const bool inOldLane = std::fabs(c.otherPosition.x - c.oldLaneX) < 1.5f;
  if (c.hasPoint) {
    // A rolling runner accepts contacts higher on its collider as ground: local y -0.2 is bottom
    // while rolling but not while upright.
    const float threshold = c.rolling ? -0.1f : -0.4f;
    if (c.local.y < threshold) {
      type = TypeCollider::bottom;
      // The lower part of something tall: a hit, not a landing on its top.
      const float top = c.otherPosition.y + c.otherScale.y * 0.5f;
      // For a centre at y 2 and a height of 4 the top is 4, so a touch at y 1 is a front hit (2.5
      // > 1), while one at y 3 remains a landing.
      if (barrier && !neverFall && top - 1.5f > c.point.y) type = TypeCollider::front;
    } else if (c.local.x < -0.05f || c.local.x > 0.05f) {
      type = c.local.x < 0 ? TypeCollider::left : TypeCollider::right;
      if (inOldLane) type = TypeCollider::front;  // it stands in the lane the runner came from
    } else if (c.otherPosition.z < c.runnerZ) {
      type = TypeCollider::bottom;  // already behind the runner's middle
    } else if (neverFall && inOldLane) {
      type = TypeCollider::bottom;
    }
  }
  if (!barrier) return type;
  // Checked before the other kinds, so a slowSpeed barrier never crashes or bumps the runner,
  // wherever it is touched.
  if (barrier->typeBarrier == TypeBarrier::slowSpeed) return TypeCollider::slower;
  // alwaysFall turns even a side touch into front, yet still passes on to the wall flags below.
  // For other kinds a left or right result is final, and only front or bottom can be changed by
  // those flags.
  if (barrier->typeBarrier == TypeBarrier::alwaysFall) type = TypeCollider::front;
  else if (type != TypeCollider::front && type != TypeCollider::bottom) return type;
  if (barrier->isWallLeft) return TypeCollider::left;
  if (barrier->isWallRight) return TypeCollider::right;
  return type;
}

// Classifies the contact, records the ground for OnCollisionEnd, then acts on the type. The order
// matters: the ground is recorded even when a flying power-up makes the rest of the contact
// irrelevant.
void HeroController::OnCollisionBegin(const tv::Contact& contact) {
  if (onlyShowMenu >= 1) return;
  tv::SceneObject* other = contact.object();
  if (!other) return;
  const int id = static_cast<int>(other->ref().index());
  const StatusGame status = Modules.statusGame;
  // Outside play and flyScene the contact has no effect on the run, but the ground is still
  // remembered so that OnCollisionEnd can recognise it later.
  if (status != StatusGame::play && status != StatusGame::flyScene) {
    checkEnterExitCol = id;
    lastGround_ = other->ref();
    return;
  }
  doneJumpHero = true;  // the rise itself goes on; a second jump may start
  // Kept during a flight because LandBalloon refuses to land unless this still reads
  // balloonDriver, and kept during a wall ride as well.
  if (status != StatusGame::flyScene && handleJumpSkisWall == 0) mesAniRunNow = TypeAniRun::none;

  ContactView view;
  view.barrier = other->Get<BarrierInformation>();
  view.otherPosition = other->transform().position();
  view.otherScale = other->transform().localScale();
  view.oldLaneX = oldPointBefore.x;
  view.runnerZ = position().z;
  view.rolling = isDown;
  if (contact.pointCount > 0) {
    view.hasPoint = true;
    view.point = contact.points()[static_cast<size_t>(contact.pointCount - 1)].point;
    tv::SceneObject* col = myCollider.get();
    // The classifier's thresholds apply to the collider's own space; without a collider object the
    // plain offset from the runner stands in.
    view.local = col ? col->transform().InverseTransformPoint(view.point) : view.point - position();
  }
  typeCollider = ClassifyContact(view);
  // What the runner stands on: any bottom contact without a record, or a plain obstacle's top.
  const bool wall = view.barrier && (view.barrier->isWallLeft || view.barrier->isWallRight);
  if (typeCollider == TypeCollider::bottom && !wall &&
      (!view.barrier || view.barrier->typeBarrier != TypeBarrier::slowSpeed)) {
    checkEnterExitCol = id;
    lastGround_ = other->ref();
  }
  if (FlyingMode()) return;  // the flying power-ups shrug every hit off
  const BarrierInformation* barrier = view.barrier;
  switch (typeCollider) {
    case TypeCollider::bottom:
      // Only a falling runner needs a landing; touching the next piece of ground during a normal
      // run changes nothing here.
      if (!checkFalling) break;
      if (status == StatusGame::flyScene) {  // the balloon's landing belongs to the flight
        LandBalloon(*other);
        break;
      }
      HandleOnTerrain();
      // A runner that lands while rolling keeps its roll instead of being put back into the run
      // clip.
      if (!isDown) SetReturnRunBasic(false);
      AutoControlLast();
      break;
    case TypeCollider::left:
    case TypeCollider::right: {
      const bool left = typeCollider == TypeCollider::left;
      if (!doneBackHero) {  // hit again on the way back: crushed
        if (Modules.useSkis)
          RebornSkis();
        else
          ColliderWithBarrier(TypeFalling::backScene);
      } else if (handleJumpSkisWall != 0) {
      } else if (barrier && barrier->supportSkis && Modules.useSkis) {
        JumpHero();
        // 1 is a wall on the left, 2 on the right. While this is nonzero, further side contacts
        // fall into the empty branch above, so the ride is neither restarted nor turned into a
        // bump.
        handleJumpSkisWall = left ? 1 : 2;
        if (Modules.useMagnet)
          CallAniNew(left ? aniLeftSkisWallMagnet : aniRightSkisWallMagnet,
                     left ? TypeAniRun::wallLeftSkisMagnet : TypeAniRun::wallRightSkisMagnet, false, 1, 0, -1);
        else
          CallAniNew(left ? aniLeftSkisWall : aniRightSkisWall,
                     left ? TypeAniRun::wallLeftSkis : TypeAniRun::wallRightSkis, false, 1, 0, -1);
        if (skisNow && PowerUpHooks().playSparksSkis) PowerUpHooks().playSparksSkis(left);
        doneMoveLeftRight = true;
        stopMoveLeftRight = true;
      } else {
        // Comes before the bump because it can end the run, in which case ColliderWithBarrier has
        // already started the slide back itself.
        ColliderObjectSlowSpeed();
        if (Modules.statusGame != StatusGame::play) break;  // caught by that hit
        // Refreshes the barrier list before BackHero starts the motion that RunBackHero checks
        // against it.
        GetCollWhenBack();
        if (doneBackHero) {
          BackHero(1);
          doneMoveLeftRight = true;
          stopMoveLeftRight = true;
        }
      }
      break;
    }
    case TypeCollider::front:
      // The hoverboard absorbs any front hit, with or without a barrier record. Without a board,
      // an object that has no record causes no crash.
      if (Modules.useSkis) {
        RebornSkis();
      } else if (barrier) {
        Modules.PlayAudioClipFree(Modules.audioColliderDie, false);
        ColliderWithBarrier(barrier->typeFalling);
      }
      break;
    case TypeCollider::slower:
      ColliderObjectSlowSpeed();
      break;
    case TypeCollider::top:
      break;
  }
}

void HeroController::OnCollisionEnd(const tv::Contact& contact) {
  if (onlyShowMenu >= 1 || !RunInPlay()) return;
  // If the next ground was touched before this one was left, lastGround_ has already moved on and
  // the late end of contact is ignored.
  if (!lastGround_ || contact.object() != lastGround_.get()) return;
  // Lane changes, jumps and bump-backs leave the ground on purpose and manage the body themselves.
  if (mesStartMove || mesStartJump || mesStartBack) return;
  SetRigibodyNormal();
  AddForceHero(7);
  if (isDown) return;
  if (!CheckNearGround(5.5f)) {
    // Lets the next bottom contact count as a landing in OnCollisionBegin.
    checkFalling = true;
    SetAniFalling();
    ResetCameraFollow();
  }
}

// Starts the fall, sets the over state and schedules the continue offer. A stopped game ignores
// it, and so does the bonus road, which merely ends.
void HeroController::ColliderWithBarrier(TypeFalling typeDie) {
  if (Modules.statusGame == StatusGame::stop) return;
  if (Modules.useBonus) {  // a crash on the bonus road only ends the bonus road
    if (PowerUpHooks().setDownBonusRoad) PowerUpHooks().setDownBonusRoad(1);
    return;
  }
  doneJumpHero = true;
  mesStartJump = false;
  SetBackObjectFollow();
  if (doneBackHero) {  // the body slides back into its lane while it goes down
    BackHero(1);
    doneMoveLeftRight = true;
    stopMoveLeftRight = true;
  }
  // Must stay ahead of the Invoke at the end, or it would cancel the continue offer too.
  CancelInvoke();
  // The precision argument carries the name's length, so the text need not be null-terminated.
  tv::VerboseLine("Die : %.*s", static_cast<int>(tv::EnumTraits<TypeFalling>::Info().NameOf(static_cast<int>(typeDie)).size()),
               tv::EnumTraits<TypeFalling>::Info().NameOf(static_cast<int>(typeDie)).data());
  // Time for the fall clip before the offer: 1 for front and back, 2 for backScene, 3 for
  // policeCatch.
  float delay = 1;
  switch (typeDie) {
    case TypeFalling::front:
      statusHero = StatusHero::fallA;
      CallAniNew(aniDieFront, TypeAniRun::dieFront, false, 1, 0, -1);
      break;
    case TypeFalling::back:
      statusHero = StatusHero::fallA;
      CallAniNew(aniDieBack, TypeAniRun::dieBack, false, 1, 0, -1);
      break;
    case TypeFalling::backScene:
      statusHero = StatusHero::fallB;
      CallAniNew(aniDieBackScene, TypeAniRun::dieBackScene, false, 1, 0, -1);
      if (CameraController* cam = CameraController::Main()) cam->timeFollow = 1;
      delay = 2;
      break;
    case TypeFalling::policeCatch:
      statusHero = StatusHero::fallC;
      CallAniNew(aniDieCatch, TypeAniRun::dieCatch, false, 1, 0, -1);
      Modules.distanceEnemy = 0;
      if (EnemyController* e = Pursuer(object().world())) e->SetNearFarPoint(false);
      delay = 3;
      break;
  }
  if (tv::SceneObject* panel = Modules.panelChallenge.get()) panel->SetActive(false);
  Modules.statusGame = StatusGame::over;
  Invoke("ShowBoxSaveMe", delay);
}

void HeroController::ShowBoxSaveMe() {
  // The call is delayed, so the state may have changed since the crash; then no offer is made.
  if (Modules.statusGame != StatusGame::over) return;
  tv::SceneObject* box = Modules.mesSaveMeBox.get();
  if (!box || !HasMethod(box, "StartShowMessage")) {
    // No continue dialog in this build: the offer is declined at once and the run ends.
    std::fprintf(stderr, "continue offer: no dialog to show, the run ends\n");
    RunnerGameOver();
    return;
  }
  box->SetActive(true);
  if (auto* animator = box->Get<tv::Animator>()) animator->SetTrigger("TriOpen");
  box->SendMessage("StartShowMessage");
}

void HeroController::ShowPanelCrack() {
  tv::SceneObject* panel = Modules.panelCrackGlass.get();
  // A panel already showing is left alone, so the sound plays once per showing.
  if (!panel || panel->activeSelf()) return;
  panel->SetActive(true);
  Modules.PlayAudioClipFree(Modules.audioBrokenGlass, false);
  ResetCameraFollow();
}

// Each hit takes one step off distanceEnemy: from 2 the first leaves 1 and slows the runner, and a
// second before the distance is restored reaches 0, which is a catch.
void HeroController::ColliderObjectSlowSpeed() {
  if (!RunInPlay() || GuideRunning()) return;
  Modules.distanceEnemy -= 1;
  if (Modules.distanceEnemy <= 0) {
    // The board is spent in place of the catch, and the distance returns to a full 2.
    if (Modules.useSkis) {
      EndHoverboard();
      Modules.distanceEnemy = 2;
      statusHero = StatusHero::run;
    } else {
      ColliderWithBarrier(TypeFalling::policeCatch);
    }
  } else if (!FlyingMode()) {
    Modules.speedAddMoreUse = Modules.speedSlowCollider;
    Invoke("UpdateFarEnemy", static_cast<float>(Modules.timeFarEnemy));
  }
  Modules.PlayAudioClipFree(Modules.audioCollider, false);
}

// Trades the hoverboard for a cleared area, so the runner does not hit the same obstacle again at
// once.
void HeroController::RebornSkis() {
  if (tv::SceneObject* par = Modules.parSkisCollider.get())
    if (auto* particles = par->Get<tv::ParticleSystem>()) particles->Play();
  Modules.PlayAudioClipFree(Modules.audioParColSkis, false);
  tv::SceneObject* runner = Modules.mainCharacter.get();
  if (!runner) runner = &object();
  // Grows with speed, since a faster runner covers more ground: a range of 2 at speed 10 clears a
  // radius of 20.
  const float radius = Modules.rangeReborn * Modules.speedGame;
  // Fills overlapScratch_, which the pickup loop below reads, so nothing that reuses that buffer
  // may come between them.
  ClearBarriersAround(object().world(), runner->transform().position(), radius, overlapScratch_);
  // The same sphere's pickups go too, all but the route markers the track needs.
  const PickupHookSlots& pickups = PickupHooks();
  if (pickups.read)
    for (tv::Collider* c : overlapScratch_) {
      PickupTouch touch;
      tv::SceneObject& o = c->object();
      // Also skips a pickup met again through a second collider, because the first pass has
      // already switched it off.
      if (!o.activeInHierarchy() || !pickups.read(o, touch)) continue;
      if (touch.typeItem == TypeItems::nextGate || touch.typeItem == TypeItems::startTunner ||
          touch.typeItem == TypeItems::endTunner)
        continue;
      if (pickups.resetItem) pickups.resetItem(o);
      o.SetActive(false);
    }
  EndHoverboard();
  Modules.distanceEnemy = 2;
  statusHero = StatusHero::run;
}

// The stop state makes ColliderWithBarrier return at once, and cancelling the pending calls drops
// a continue offer still waiting.
void HeroController::SetStopGame() {
  SetRigibodyNormal();
  CallAniNew(aniIdleMenu, TypeAniRun::idleMenu, true, 1, 0, 1);
  statusHero = StatusHero::fallB;
  Modules.statusGame = StatusGame::stop;
  CancelInvoke();
}

// The camera is pointed back at the runner before the marker is destroyed, so it is not left
// following a dead object. Clearing the ref makes a repeated call harmless.
void HeroController::SetBackObjectFollow() {
  if (CameraController* cam = CameraController::Main()) {
    cam->ResetTimeFollow();
    cam->SetObjectFollow(Modules.mainCharacter.get());
  }
  if (tv::SceneObject* marker = itemCamera.get()) object().world().Destroy(marker);
  itemCamera = {};
}

}  // namespace game
