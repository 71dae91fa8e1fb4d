// Jumps: take-off per power-up mode, the slowing climb, the hang at the apex and the fall.
#include <algorithm>

#include "core/component_lookup.h"
#include "core/modules.h"
#include "platform/anim/animator.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "runner/camera_controller.h"
#include "runner/hero_controller.h"
#include "runner/panel_show_use_item.h"

namespace game {

namespace {
bool FlyingMode() { return Modules.useJumper || Modules.useRocket || Modules.useCable; }

// A countdown panel of a flight (jetpack or hoverbike) holds the runner at the apex while it lasts.
bool HoverPanelShown() { return FindPanel(TypeItems::jetpack) || FindPanel(TypeItems::hoverbike); }
}  // namespace

void HeroController::MoveUp(bool checkMoreMove) {
  if (!RunInPlay()) return;
  if (!doneBackHero || !doneJumpHero || !CheckAniAllowJump()) {
    if (checkMoreMove) addMoreMove = 3;
    return;
  }
  if (GuideRunning() && Modules.stepGuide == 2) SetGuideStep(3, "playSwipeDown", "Swipe down", 90, false);
  Modules.PlayAudioClipFree(Modules.audioSwipeUp, false);
  JumpHero();
  PlayJumpAni();
  statusHero = StatusHero::jump;
}

void HeroController::JumpHero() {
  RemoveForceHero(true);
  ResetDown(false, false);
  checkFalling = false;
  const float y = position().y;
  if (doneMoveLeftRight && doneJumpHero && doneBackHero)
    oldPointBefore = {moveLeftRight * static_cast<float>(numberLaneOld), y, 0};
  tv::Rigidbody* b = body();
  if (b) b->SetKinematic(false);
  countTimeFallNormal = 0;
  timeLerpJump = 1;
  speedJump = numSpeedAct * speedJumpNormal;
  maxHeightJump = y + jumpNormalHeight;

  if (Modules.statusGame == StatusGame::bonusEffect && !overBonusRoad) {
    speedJump = numSpeedAct * speedJumpBonus;
    if (b) b->SetKinematic(true);
    timeLerpJump = 0.02f;
    maxHeightJump = jumpBonusHeight;
    Modules.startBonusRoad = false;
    if (tv::SceneObject* panel = Modules.panelBGEffectBonus.get()) {
      panel->SetActive(true);
      if (auto* a = panel->Get<tv::Animator>()) a->SetTrigger("TriOpen");
    }
  } else if (Modules.useJumper) {
    speedJump = numSpeedAct * speedJumpJumper;
    if (b) b->SetKinematic(true);
    countTimeFallJumper = 0;
    timeLerpJump = 0.03f;
    maxHeightJump = jumpJumperHeight;
    Modules.PlayAudioClipFree(Modules.audioTrapoline, false);
  } else if (Modules.useRocket) {
    speedJump = numSpeedAct * speedJumpRocket;
    if (b) b->SetKinematic(true);
    timeLerpJump = 0.02f;
    maxHeightJump = jumpRocketHeight;
    Modules.PlayAudioClipFree(Modules.audioRocket, false);
  } else if (Modules.useCable) {
    speedJump = numSpeedAct * speedJumpCable;
    if (b) b->SetKinematic(true);
    timeLerpJump = 0.02f;
    maxHeightJump = jumpCableHeight;
    Modules.PlayAudioClipFree(Modules.audioCable, false);
  } else if (Modules.usePower) {
    // Sneakers jump high unless a ceiling is close above; then the normal jump stands.
    tv::RaycastHit hit;
    const bool hitSomething = tv::PhysicsWorld::Of(object().world())
                                  .Raycast(probePoint(), {0, 1, 0}, &hit, INFINITY,
                                           tv::kAllLayers & ~tv::LayerMask({"QRX-Hero"}));
    if (!hitSomething || hit.point.y > y + jumpPowerHeight + 3.6f) {
      speedJump = numSpeedAct * speedJumpPower;
      maxHeightJump = y + jumpPowerHeight;
    }
    countTimeFallPower = 0;
  }

  doneJumpHero = false;
  if (b) {
    b->SetUseGravity(false);
    b->SetInterpolation(tv::Interpolation::none);
  }
  addMoreMove = 0;
  mesStartJump = true;
  timeBeginJump = 1;
  if (CameraController* cam = CameraController::Main()) cam->timeFollow = FlyingMode() ? timeLerpJump * y : timeLerpJump;
}

void HeroController::RunJumpHero(float dt) {
  if (Modules.statusGame == StatusGame::flyScene) {
    mesStartJump = false;
    return;
  }
  if (!mesStartJump) return;
  // Per frame, not per second: the climb slows to two thirds of its speed over the first 50 frames.
  timeBeginJump = std::min(timeBeginJump + 0.01f, 1.5f);
  const tv::Vec3 p = position();
  const tv::Vec3 target{p.x, maxHeightJump, 0};
  SetPosition(tv::MoveTowards(p, target, (speedJump / timeBeginJump) * dt));
  const float y = position().y;
  if (target.y - y <= 0) {
    SetFallJumpHero(dt);
    return;
  }
  const bool climbingFlight = (Modules.useJumper && y < jumpJumperHeight) ||
                              (Modules.useRocket && y < jumpRocketHeight) ||
                              (Modules.useCable && y < jumpCableHeight);
  if (climbingFlight) {
    if (CameraController* cam = CameraController::Main()) {
      cam->timeFollow = timeLerpJump * y;
      tv::Vec3 e = cam->transform().localEulerAngles();
      if (e.x > 180) e.x -= 360;
      e.x = std::max(0.f, e.x - 70 * dt);
      cam->transform().SetLocalEulerAngles(e);
    }
  }
}

void HeroController::SetFallJumpHero(float dt) {
  if (handleJumpSkisWall != 0) {  // a hoverboard wall ride ends at its top
    handleJumpSkisWall = 0;
    GetCollWhenBack();
    if (doneBackHero) {
      BackHero(0.5f);
      doneMoveLeftRight = true;
      stopMoveLeftRight = true;
    }
    return;
  }
  RemoveSpeedSlow();
  if (HoverPanelShown()) return;  // a flight holds the runner up while its panel lasts
  if (Modules.statusGame == StatusGame::bonusEffect && !overBonusRoad) {
    if (HoldBonusLift()) return;  // held at the top while the bonus road is laid out
  } else {
    if (Modules.useJumper && countTimeFallJumper < timeFallJumper) {
      countTimeFallJumper += dt;
      return;
    }
    if (Modules.usePower && countTimeFallPower < timeFallPower) {
      countTimeFallPower += dt;
      return;
    }
  }
  if (countTimeFallNormal < timeFallNormal) {
    countTimeFallNormal += dt;
    return;
  }
  checkFalling = true;
  mesStartJump = false;
  SetRigibodyNormal();
  oldPointBefore = {moveLeftRight * static_cast<float>(numberLaneOld), position().y, 0};
  AddForceHero(7);
  if (Modules.useJumper || Modules.useRocket || Modules.useCable) {
    // The fall after the apex ends the flight: its item, its speed and its running style go.
    if (Modules.useJumper) RemoveJumperItem(true);
    else if (Modules.useRocket) RemoveRocketItem(true);
    else RemoveCableItem(true);
    ResetCameraFollow();
  }
}

}  // namespace game
