/*
 * Starts and restarts a run, advances the runner's motions each frame and decides when a fall ends
 * the run. ReStart clears what the last run left behind and sets the timers for the pursuer and
 * the roof check; OnFrame then steps the motions in a fixed order and tests the position.
 * Questions about ground and roofs are answered by rays that leave out the runner's own layer. The
 * helpers at the end push, halt and restore the rigid body. Game-wide state is shared through
 * Modules, whose statusGame decides how much of a frame is run.
 */
#include "runner/hero_controller.h"

#include "core/component_lookup.h"
#include "core/modules.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/world.h"
#include "platform/anim/clip_player.h"
#include "runner/camera_controller.h"
#include "runner/runner_hooks.h"

namespace game {

namespace {
constexpr float kRunnerHeight = 2;  // a little over the runner's collider
}  // namespace

bool RunInPlay() { return Modules.statusGame == StatusGame::play; }
bool GuideRunning() { return Modules.gameGuide == "YES"; }

// Hands the public fields to the visitor by name, so a new field has to be added here before a
// visitor can see it. The private ones, such as lastGround_ and the touchdown flags, are left out.
void HeroController::VisitFields(tv::FieldVisitor& visitor) {
  TV_FOR_EACH(TV_FIELD_VISIT, idHero, codeBody, costHero, noteHero, iconSale, listObjectHide, modelIdelStun,
              modelIdelWin, modelIdelLose, aniHero, aniRunNormal, aniRunMagnet, aniRunSkis, aniRunSkisMagnet,
              aniRunRocket, aniRunRocketMagnet, aniRunJumper, aniRunCable, aniRunCableMagnet, aniRunBonus,
              aniJumpPower, aniJumpMagnetPower, aniJumpSkisPower, aniJumpSkisMagnetPower, aniJumpNormal,
              aniJumpMagnet, aniJumpSkis, aniJumpSkisMagnet, aniDownNormal, aniDownMagnet, aniDownSkis,
              aniDownSkisMagnet, aniLeftNormal, aniRightNormal, aniLeftMagnet, aniRightMagnet, aniLeftRocket,
              aniRightRocket, aniLeftRocketMagnet, aniRightRocketMagnet, aniLeftCable, aniRightCable,
              aniLeftCableMagnet, aniRightCableMagnet, aniLeftSkis, aniRightSkis, aniLeftSkisMagnet,
              aniRightSkisMagnet, aniLeftSkisWall, aniRightSkisWall, aniLeftSkisWallMagnet, aniRightSkisWallMagnet)
  TV_FOR_EACH(TV_FIELD_VISIT, aniFallNormal, aniFallMagnet, aniFallSkis, aniFallSkisMagnet, aniFallRocket,
              aniFallJumper, aniFallCable, aniDieFront, aniDieBack, aniDieBackScene, aniDieCatch, aniMoveUp,
              aniMoveDown, aniDriver, aniIdleMenu, aniActionMenu, aniOhNoMenu, aniSideLeft, aniSideRight,
              aniCallSkis, numSpeedAni, numSpeedAct, mesAniRunNow, typeAniRun, pointCheckRay, pointShowHero,
              moveLeftRight, speedMoveLeftRight, speedMoveBack, jumpNormalHeight, speedJumpNormal,
              jumpPowerHeight, speedJumpPower, jumpRocketHeight, speedJumpRocket, jumpJumperHeight,
              speedJumpJumper, jumpCableHeight, speedJumpCable, jumpBonusHeight, speedJumpBonus, balloonHeight,
              speedBalloonFly, mySkis, myCollider, originScaleY, originScaleX, originPointY)
  TV_FOR_EACH(TV_FIELD_VISIT, statusHero, onlyShowMenu, addMoreMove, isDown, mesStartMove, speedMove,
              doneMoveLeftRight, stopMoveLeftRight, sightCheckMove, mesStartJump, speedJump, doneJumpHero,
              checkFalling, timeLerpJump, maxHeightJump, timeBeginJump, timeFallJumper, countTimeFallJumper,
              timeFallPower, countTimeFallPower, timeFallNormal, countTimeFallNormal, hideMeshBonus,
              overBonusRoad, mesStartBack, speedBack, doneBackHero, sightCheckBack, handleJumpSkisWall,
              oldPointBefore, numberLaneOld, numberLaneNew, typeCollider, checkEnterExitCol, listCollCheck,
              valueChallenge, indexChallenge, itemCamera, skisHide, skisNow, myHotAirBalloon, speedFlying,
              timeFlying, runTimeFlying, isFlying, mesFlyBalloon)
}

tv::Rigidbody* HeroController::body() const { return object().Get<tv::Rigidbody>(); }

tv::Vec3 HeroController::position() const { return transform().position(); }

void HeroController::SetPosition(tv::Vec3 p) {
  p.z = 0;  // the runner never leaves z = 0; the city moves instead
  transform().SetPosition(p);
}

// Without a probe object the runner's own position is used, so the ground and roof checks still
// work.
tv::Vec3 HeroController::probePoint() const {
  tv::SceneObject* probe = pointCheckRay.get();
  return probe ? probe->transform().position() : position();
}

float HeroController::probeY() const { return probePoint().y; }

void HeroController::ResetCameraFollow() {
  if (CameraController* cam = CameraController::Main()) cam->ResetTimeFollow();
}

// Takes the collider's original scale and height from the model, replacing the field defaults.
// Without myCollider the defaults stay.
void HeroController::OnCreate() {
  if (tv::SceneObject* col = myCollider.get()) {
    originScaleY = col->transform().localScale().y;
    originScaleX = col->transform().localScale().x;
    originPointY = col->transform().localPosition().y;
  }
  listCollCheck.reserve(32);
  overlapScratch_.reserve(32);
}

void HeroController::SetupShowMenu(int indexValue) {
  onlyShowMenu = indexValue;
  if (onlyShowMenu > 0) {
    if (tv::Rigidbody* b = body()) b->SetEnabled(false);  // a menu copy is only a picture
  } else if (tv::Rigidbody* b = body()) {
    b->SetEnabled(true);
  }
}

// Puts lane change, jump and bump-back at rest: not moving and nothing pending. It leaves the
// remembered swipe and the falling flag alone, so ReStart clears those itself.
void HeroController::ResetStatus() {
  doneMoveLeftRight = true;
  mesStartMove = false;
  mesStartJump = false;
  doneJumpHero = true;
  mesStartBack = false;
  doneBackHero = true;
}

void HeroController::ReStart() {
  if (onlyShowMenu >= 1) return;
  PrepareItems();
  ResetCameraFollow();
  ResetStatus();
  ResetDown(false, false);
  numberLaneOld = numberLaneNew = 0;
  handleJumpSkisWall = 0;
  addMoreMove = 0;
  // The lane numbers were just set to 0, so this puts the runner in the middle lane at its present
  // height.
  SetPosition({moveLeftRight * static_cast<float>(numberLaneOld), position().y, 0});
  // Has to follow the move above, or a bump-back would return the runner to the lane where the
  // last run ended.
  oldPointBefore = position();
  overBonusRoad = false;
  checkFalling = false;
  AddForceHero(7);
  typeAniRun = TypeAniRun::runNormal;
  statusHero = StatusHero::run;
  CallAniNew(aniRunNormal, TypeAniRun::runNormal, true, 1, Modules.moreSpeedAni, Modules.maxSpeedAni);
  // Drops whatever is still scheduled on the runner, such as a waiting continue offer. It must
  // come before the two calls below, or it would cancel them too.
  CancelInvoke();
  Invoke("UpdateFarEnemy", static_cast<float>(Modules.timeFarEnemy));
  InvokeRepeating("CheckCeintBlock", 0.5f, 0.5f);
}

void HeroController::OnFrame(float dt) {
  // A run that is `over` still gets through, so the motions and the crash clip can finish.
  if (onlyShowMenu >= 1 || Modules.statusGame == StatusGame::stop) return;
  ReturnRunBasic();
  RunMoveHero(dt);
  RunJumpHero(dt);
  RunBackHero(dt);
  RunFlyBalloon(dt);
  // The runner hardly moves while the city comes at it, so its body could fall asleep and stop
  // being simulated.
  if (tv::Rigidbody* b = body(); b && b->IsSleeping()) b->WakeUp();
  if (Modules.statusGame == StatusGame::over && statusHero == StatusHero::fallB) {
    // With no clip player there is nothing to wait for, and the glass cracks at once.
    tv::ClipPlayer* player = clipPlayer();
    if (!player || !player->IsPlaying()) ShowPanelCrack();  // crushed: the glass cracks once it is down
  }
  // The end of the run below sets `over`, so on later frames this line keeps it from being ended
  // again.
  if (!RunInPlay()) return;
  const tv::Vec3 p = position();
  if (Modules.useBonus && p.y < -5) {  // off the end of the bonus road: back to the normal scene
    SetDownBonusRoad(0);
    // Leaves the frame here, so the fall off the bonus road is not also judged by the limits
    // below.
    return;
  }
  // Head below the street with nothing underneath: the runner fell into a gap and can never land, so
  // the run ends now rather than after a long fall under the moving city.
  const bool inAGap = p.y < -kRunnerHeight && !Modules.useBonus && !GroundBelow();
  if (inAGap || p.y < -50 || p.x > 10 || p.x < -10) {  // strict: x = +-10 is still the outer lane
    Modules.startViewOnline = false;
    // Set before the call, so that whatever it runs already finds the run over.
    Modules.statusGame = StatusGame::over;
    RunnerGameOver();
  }
}

// --- ground probes ---

namespace {
// The rays start at or inside the runner, so without this mask they could hit its own collider.
uint32_t NotHeroMask() { return tv::kAllLayers & ~tv::LayerMask({"QRX-Hero"}); }
}  // namespace

bool HeroController::GroundBelow() const {
  // From head height: a hard landing sinks the feet, and the probe with them, into the ground a little.
  tv::RaycastHit hit;
  return tv::PhysicsWorld::Of(object().world())
      .Raycast(position() + tv::Vec3{0, kRunnerHeight, 0}, {0, -1, 0}, &hit, INFINITY, NotHeroMask());
}

// Finds the ground height in the middle of the road, at x 0 whatever lane the runner is in. A
// surface counts if it is terrain without a barrier record, or a barrier marked neverDestroy.
// Others are passed through, up to six casts, and 0 is returned when no ground is found.
float HeroController::GetGroundNear() {
  tv::PhysicsWorld& physics = tv::PhysicsWorld::Of(object().world());
  tv::Vec3 from{0, probeY(), 0};
  const int terrain = tv::World::LayerIndex("QRX-Terrain");
  for (int cast = 0; cast < 6; ++cast) {
    tv::RaycastHit hit;
    if (!physics.Raycast(from, {0, -1, 0}, &hit, INFINITY, NotHeroMask())) return 0;
    tv::SceneObject* o = hit.object();
    const BarrierInformation* barrier = o ? o->Get<BarrierInformation>() : nullptr;
    if ((o && o->layer() == terrain && !barrier) || (barrier && barrier->neverDestroy)) return hit.point.y;
    // Starts the next ray just under the surface that was hit, so it is not found again: after a
    // roof at 3 the search goes on from 2.9.
    from = {0, hit.point.y - 0.1f, 0};
  }
  return 0;
}

// Looks straight up from the probe and allows the hoverbike under open sky. Outside play, during
// the guide and on the bonus road the last answer stands.
void HeroController::CheckCeintBlock() {
  if (!RunInPlay() || GuideRunning() || Modules.useBonus) return;
  tv::RaycastHit hit;
  if (!tv::PhysicsWorld::Of(object().world()).Raycast(probePoint(), {0, 1, 0}, &hit, INFINITY, NotHeroMask())) {
    RunnerSetAllowHoverbike(true);
    return;
  }
  tv::SceneObject* o = hit.object();
  // Something on the Default layer is no proof of a roof or of open sky, so the last answer is
  // kept.
  if (o && o->layer() == tv::World::LayerIndex("Default")) return;
  RunnerSetAllowHoverbike(false);  // no flying item under a roof
}

// Lets the pursuer fall back one step, up to 2: from 0 to 1, from 1 to 2, and 2 stays 2.
void HeroController::UpdateFarEnemy() {
  Modules.distanceEnemy += 1;
  if (Modules.distanceEnemy >= 3) Modules.distanceEnemy = 2;
}

// --- rigid body ---

void HeroController::AddForceHero(float value) {
  // The old velocity is cleared first, so repeated pushes do not add up. With a value of 7, a
  // speedGame of 1.2 and numSpeedAct at 2, the push is 16.8 downward.
  RemoveForceHero(false);
  tv::Rigidbody* b = body();
  if (!b) return;
  // Pressed to the ground harder as the run speeds up.
  b->AddForce(tv::Vec3{0, -1, 0} * (value * Modules.speedGame * numSpeedAct), tv::ForceMode::velocityChange);
  b->WakeUp();
}

// Stops the body dead. Sleep asked for here is short during a run, since OnFrame wakes a sleeping
// body.
void HeroController::RemoveForceHero(bool sleep) {
  tv::Rigidbody* b = body();
  if (!b) return;
  b->SetVelocity({});
  b->SetAngularVelocity({});
  if (sleep) b->Sleep();
}

void HeroController::SetRigibodyNormal() {
  tv::Rigidbody* b = body();
  if (!b) return;
  // A kinematic body ignores gravity and forces, so this has to be off before pushes such as
  // AddForceHero have any effect.
  b->SetKinematic(false);
  b->SetUseGravity(true);
  b->SetInterpolation(tv::Interpolation::interpolate);
}

void HeroController::RemoveSpeedSlow() {
  // Lifts a slow-down and nothing else: 0.5 becomes 1, while a factor of 1 or more is kept.
  if (Modules.speedAddMoreUse < 1) Modules.speedAddMoreUse = 1;
}

}  // namespace game
