// The bonus road: the road-bonus pickup lifts the runner behind a full-screen cover, the world is
// swapped for the bonus scene (run backward under the hidden runner, then forward), the runner drops
// onto it and runs until it falls off the end, crashes or takes a bonus box; then the cover falls again,
// the normal scene comes back and the runner drops into it from above.
#include "core/modules.h"
#include "platform/anim/animator.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/random.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "runner/camera_controller.h"
#include "runner/enemy_controller.h"
#include "runner/hero_controller.h"
#include "runner/runner_hooks.h"
#include "world/shadow_fixed.h"
#include "world/terrain_controller.h"
#include "world/terrain_information.h"

namespace game {

namespace {
constexpr const char* kCoveredState = "BGEffectBonusRoadShow";

tv::Animator* CoverAnimator() {
  tv::SceneObject* panel = Modules.panelBGEffectBonus.get();
  return panel ? panel->Get<tv::Animator>() : nullptr;
}

bool ScreenCovered() {
  tv::Animator* a = CoverAnimator();
  return a && a->IsInState(kCoveredState);
}

void OpenCover() {
  if (tv::SceneObject* panel = Modules.panelBGEffectBonus.get()) {
    panel->SetActive(true);
    if (auto* a = panel->Get<tv::Animator>()) a->SetTrigger("TriOpen");
  }
}

void CloseCover() {
  if (tv::Animator* a = CoverAnimator()) a->SetTrigger("TriClose");
}

EnemyController* PursuerOf(tv::World& world) {
  for (tv::SceneObject* root : world.roots())
    if (auto* e = root->GetInChildren<EnemyController>()) return e;
  return nullptr;
}

void SetChildrenActive(tv::SceneObject& runner, bool active) {
  for (tv::SceneObject* child : runner.children()) child->SetActive(active);
}

void PlayLoopOnCamera(const AudioClipRef& clip) {
  if (CameraController* cam = CameraController::Main()) Modules.PlayAudioClipLoop(clip, cam->object().ref());
}

// What a bonus box pays, by reward kind (1 keys, 2 hoverboards, 3 head starts, 4 score boosters). The
// caps are the game state's stock limits; a cap never takes away what is already owned.
void PayBoxReward(int kind) {
  if (Modules.PracticeRun()) return;
  auto capped = [](int& total, int amount, int cap) {
    const int room = std::max(cap, total);
    total = std::min(total + amount, room);
  };
  switch (kind) {
    case 1:
      Modules.totalKey += 15;
      Modules.SaveKey();
      break;
    case 2:
      capped(Modules.totalSkis, 15, Modules.maxHoverboard);
      Modules.SaveSkis();
      break;
    case 3:
      capped(Modules.totalHeadStart, 10, Modules.maxHeadstart);
      Modules.SaveHeadStart();
      break;
    default:
      capped(Modules.totalScoreBooster, 7, Modules.maxScorebooster);
      Modules.SaveScoreBooster();
      break;
  }
}
}  // namespace

void HeroController::StartRoadBonus(float pointXItems) {
  SetLaneFollowItem(pointXItems);
  Modules.distanceEnemy = 2;
  Modules.useBonus = true;
  RunnerSetAllowHoverbike(false);
  Modules.statusGame = StatusGame::bonusEffect;
  Modules.runAffterDownBonus = false;
  SetAniAddBonus();
  JumpHero();  // in bonusEffect this is the lift to jumpBonusHeight behind the cover
}

void HeroController::SetAniAddBonus() {
  for (TypeItems t : {TypeItems::hoverboard, TypeItems::sneaker, TypeItems::magnet, TypeItems::xpoint,
                      TypeItems::jetpack, TypeItems::hoverbike})
    RemoveProgress(t);
  if (Modules.useSkis) RemoveSkisItem(false);
  if (Modules.usePower) RemovePowerItem();
  if (Modules.useMagnet) RemoveMagnetItem(false);
  if (Modules.useXPoint) RemoveXPointItem();
  if (Modules.useCable) RemoveCableItem(false);
  if (Modules.useRocket) RemoveRocketItem(false);
  typeAniRun = TypeAniRun::runNormal;
  CallAniNew(aniRunBonus, TypeAniRun::runBonus, true, 1, Modules.moreSpeedAni, Modules.maxSpeedAni);
}

bool HeroController::HoldBonusLift() {
  if (Modules.startBonusRoad) {
    // The bonus road runs forward now: drop onto it.
    Modules.statusGame = StatusGame::play;
    Modules.startBonusRoad = false;
    doneMoveLeftRight = true;
    mesStartMove = false;
    mesStartBack = false;
    doneBackHero = true;
    hideMeshBonus = false;
    if (auto* shadow = object().Get<ShadowFixed>()) shadow->SetActiveShadow(true);
    SetChildrenActive(object(), true);
    SetAniFalling();
    ResetCameraFollow();
    GuardTouchdown();
    return false;
  }
  if (!hideMeshBonus && ScreenCovered()) {
    // Out of sight: the runner goes to the middle lane and the world is swapped under it.
    hideMeshBonus = true;
    if (auto* shadow = object().Get<ShadowFixed>()) shadow->SetActiveShadow(false);
    SetChildrenActive(object(), false);
    numberLaneOld = numberLaneNew = 0;
    SetPosition({0, position().y, 0});
    oldPointBefore = position();
    if (EnemyController* police = PursuerOf(object().world())) police->HideMesh();
    if (TerrainController* terrain = TerrainController::Current()) terrain->SetBonusScene();
    if (CameraController* cam = CameraController::Main())
      cam->SetPointAngle({0, 19.5f, -5.5f}, {25, 0, 0}, Modules.timeShowChest, 1);
    PlayLoopOnCamera(Modules.audioRoadBonus);
    CloseCover();
  }
  SetPosition({position().x, jumpBonusHeight, 0});
  return true;
}

void HeroController::SetDownBonusRoad(int typeAni) {
  if (Modules.statusGame == StatusGame::bonusEffect) return;  // already on the way off
  overBonusRoad = true;
  Modules.statusGame = StatusGame::bonusEffect;
  if (typeAni == 0)
    SetAniFalling();
  else if (typeAni == 1)
    CallAniNew(aniDieBack, TypeAniRun::dieBack, false, 1, 0, -1);
  else
    CallAniNew(aniIdleMenu, TypeAniRun::idleMenu, true, 1, 0, 1);
  OpenCover();
  Invoke("CheckEffectBonusDone", 0.1f);
}

void HeroController::CheckEffectBonusDone() {
  if (!ScreenCovered()) {
    Invoke("CheckEffectBonusDone", 0.1f);
    return;
  }
  RemoveSpeedSlow();
  Modules.useBonus = false;
  RunnerSetAllowHoverbike(true);
  numberLaneOld = numberLaneNew = 0;
  SetPosition({0, jumpCableHeight, 0});
  doneJumpHero = false;
  checkFalling = true;
  doneMoveLeftRight = true;
  mesStartMove = false;
  mesStartJump = false;
  mesStartBack = false;
  doneBackHero = true;
  SetAniFalling();
  SetRigibodyNormal();
  AddForceHero(7);
  GuardTouchdown();
  if (Modules.distanceEnemy <= 1) {
    if (EnemyController* police = PursuerOf(object().world())) police->ShowMesh();
    Invoke("UpdateFarEnemy", static_cast<float>(Modules.timeFarEnemy));
  }
  ResetCameraFollow();
  if (TerrainController* terrain = TerrainController::Current()) {
    terrain->SetNewScene(-1);
    // Armed now, while the cover is still up, rather than over the next frames once the run is in
    // play again: so the stretch the runner drops onto keeps the start's clear area, as a run start does.
    for (const tv::ObjectRef& chunk : terrain->listShowTerrain)
      if (TerrainInformation* info = terrain->InfoOf(chunk)) info->Restart(false);
  }
  Modules.runAffterDownBonus = true;
  PlayLoopOnCamera(Modules.audioBackgrond);
  CloseCover();
  Modules.statusGame = StatusGame::play;
  overBonusRoad = false;
}

void HeroController::TakeBoxBonus() {
  if (!Modules.useBonus) return;
  Modules.PlayAudioClipFree(Modules.audioEatBonusBox, false);
  PayBoxReward(tv::Random::Range(1, 5));
  SetDownBonusRoad(2);
}

}  // namespace game
