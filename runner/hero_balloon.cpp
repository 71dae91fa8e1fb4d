// The balloon: the pickup stops the world and lifts the runner straight up to balloonHeight; at the
// top a new scene is laid out below and the runner falls back onto it, leaving the balloon behind.
#include <algorithm>

#include "core/modules.h"
#include "platform/anim/clip_player.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"
#include "runner/camera_controller.h"
#include "runner/hero_controller.h"
#include "runner/item_models.h"
#include "world/change_height_fog.h"
#include "world/high_items_controller.h"
#include "world/terrain_controller.h"

namespace game {

namespace {
ChangeHeightFog* CameraFog() {
  CameraController* cam = CameraController::Main();
  return cam ? cam->object().Get<ChangeHeightFog>() : nullptr;
}
}  // namespace

bool HeroController::HasClip(std::string_view clip) const {
  tv::ClipPlayer* player = clipPlayer();
  return player && !clip.empty() && player->State(clip);
}

void HeroController::StartBalloonFlight(float pointXItems) {
  SetLaneFollowItem(pointXItems);
  RemoveEffectItemFly();
  ResetStatus();  // no lane change, jump or roll carries into the flight
  Modules.distanceEnemy = 2;
  Modules.statusGame = StatusGame::flyScene;  // the world stands still and swipes wait
  if (tv::SceneObject* balloon = myHotAirBalloon.get())
    for (const char* part : {"Ring", "Shadow", "Sparkle"})  // the pickup's marks stay on the street
      if (tv::SceneObject* mark = balloon->FindChild(part)) mark->SetActive(false);
  SetAniAddBalloon();
  if (CameraController* cam = CameraController::Main()) cam->UpdateDeltaPoint({0, 3, 0});
  tv::SceneObject* others = Modules.poolOthers.get();
  HighItemsController* high = others ? others->Get<HighItemsController>() : HighItemsController::Of();
  if (high) high->ResetAllItems();  // the flight pickups of a jetpack or hoverbike go
}

void HeroController::SetAniAddBalloon() {
  RemoveProgress(TypeItems::jetpack);
  RemoveProgress(TypeItems::hoverbike);
  tv::SceneObject* board = HideModelUseItem(&object(), "Skis");
  skisHide = board ? board->ref() : tv::ObjectRef{};
  if (Modules.useCable) {
    Modules.useCable = false;
    RemoveModelUseItem(&object(), "Cable");
  }
  if (Modules.useRocket) {
    Modules.useRocket = false;
    RemoveModelUseItem(&object(), "Rocket");
  }
  Modules.useJumper = false;
  // The style to land in; the board stays hidden until the landing shows it again.
  if (Modules.useSkis)
    typeAniRun = Modules.useMagnet ? TypeAniRun::runSkisMagnet : TypeAniRun::runSkis;
  else
    typeAniRun = Modules.useMagnet ? TypeAniRun::runMagnet : TypeAniRun::runNormal;
  CallAniNew(aniMoveUp, TypeAniRun::balloonUp, false, 1, 0, -1);
  mesAniRunNow = TypeAniRun::balloonUp;  // a runner without the clip takes off at once
}

void HeroController::FlyBalloon() {
  checkFalling = false;
  ResetCameraFollow();
  speedFlying = numSpeedAct * speedBalloonFly;
  if (tv::Rigidbody* b = body()) {
    b->SetKinematic(true);
    b->SetUseGravity(false);
    b->SetInterpolation(tv::Interpolation::none);
  }
  mesFlyBalloon = true;
  if (ChangeHeightFog* fog = CameraFog()) fog->SetEnabled(true);
  runTimeFlying = 0;
}

void HeroController::RunFlyBalloon(float dt) {
  if (Modules.statusGame != StatusGame::flyScene) return;
  // A lift-off or landing clip that the runner lacks, or that has ended without the clip code taking
  // the trip on, moves it on here.
  tv::ClipPlayer* player = clipPlayer();
  const bool clipOver = !player || !player->IsPlaying();
  if (!mesFlyBalloon && !checkFalling && mesAniRunNow == TypeAniRun::balloonUp &&
      (!HasClip(aniMoveUp) || clipOver)) {
    CallAniNew(aniDriver, TypeAniRun::balloonDriver, true, 1, 0, Modules.maxSpeedAni);
    mesAniRunNow = TypeAniRun::balloonDriver;
    FlyBalloon();
  } else if (mesAniRunNow == TypeAniRun::balloonDown && (!HasClip(aniMoveDown) || clipOver)) {
    SetReturnRunBasic(true);
    Modules.statusGame = StatusGame::play;
    return;
  }
  if (!mesFlyBalloon) return;
  const tv::Vec3 p = position();
  SetPosition(tv::MoveTowards(p, {p.x, balloonHeight, 0}, speedFlying * dt));
  if (position().y < balloonHeight) {
    if (CameraController* cam = CameraController::Main()) {
      tv::Vec3 e = cam->transform().localEulerAngles();
      if (e.x > 180) e.x -= 360;
      e.x = std::max(0.f, e.x - 70 * dt);
      cam->transform().SetLocalEulerAngles(e);
    }
    return;
  }
  if (!isFlying) {
    if (TerrainController* terrain = TerrainController::Current()) terrain->SetNewScene(-1);
    isFlying = true;
  }
  runTimeFlying += dt;
  if (runTimeFlying >= timeFlying) SetFallBalloon();
}

void HeroController::SlowFlightTouchdown() {
  // A fall from a flight's height (the balloon's top, the bonus road's lift, the drop back from it) is
  // fast enough to pass through a street slab or a road plate between two physics steps: just above the
  // ground the runner is slowed so the landing contact comes.
  if (!touchdownGuard_) return;
  tv::Rigidbody* b = body();
  if (!b || b->isKinematic) return;
  const tv::Vec3 v = b->velocity();
  if (v.y > -0.5f) {
    if (touchdownFalling_) touchdownGuard_ = touchdownFalling_ = false;  // down
    return;
  }
  touchdownFalling_ = true;
  if (v.y >= -kTouchdownSpeed) return;
  const float reach = 1 + -v.y * tv::Time::fixedDelta() * 2;
  tv::RaycastHit hit;
  const uint32_t ground = tv::LayerMask({"QRX-Terrain", "QRX-Barrier"});
  if (tv::PhysicsWorld::Of(object().world()).Raycast(position() + tv::Vec3{0, 1, 0}, {0, -1, 0}, &hit, reach, ground))
    b->SetVelocity({v.x, -kTouchdownSpeed, v.z});
}

void HeroController::GuardTouchdown() {
  touchdownGuard_ = true;
  touchdownFalling_ = false;
}

void HeroController::SetFallBalloon() {
  RemoveSpeedSlow();
  isFlying = false;
  mesFlyBalloon = false;
  checkFalling = true;
  SetRigibodyNormal();
  RemoveForceHero(false);  // the climb's own speed is not carried on: the runner drops from the top
  GuardTouchdown();
  if (CameraController* cam = CameraController::Main()) cam->ResetDeltaPoint();
}

bool HeroController::LandBalloon(tv::SceneObject& ground) {
  if (mesAniRunNow != TypeAniRun::balloonDriver) return false;
  HandleOnTerrain();
  CallAniNew(aniMoveDown, TypeAniRun::balloonDown, false, 1, 0, -1);
  mesAniRunNow = TypeAniRun::balloonDown;
  if (tv::SceneObject* balloon = myHotAirBalloon.get()) {
    balloon->SetParent(&ground, true);  // left behind: it moves away with the street
    Invoke("DestroyBalloon", 3);
  }
  if (ChangeHeightFog* fog = CameraFog()) {
    fog->ResetValue();
    fog->SetEnabled(false);
  }
  return true;
}

void HeroController::DestroyBalloon() {
  if (tv::SceneObject* balloon = myHotAirBalloon.get()) object().world().Destroy(balloon);
  myHotAirBalloon = {};
}

}  // namespace game
