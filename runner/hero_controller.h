#pragma once
// HeroController: the player's runner. It never moves forward (the city moves past it toward -z); it
// changes lane, jumps, rolls, falls off edges and lands, and is bumped back into its lane after a side hit.
//
//   hero->MoveLeft(true);        // a swipe: the first of its touch, so it may be remembered
//   hero->MoveUp(false);         // a later swipe of the same touch: dropped while the runner is busy
//   hero->ReStart();             // start of a run or a continue
//
// Every motion is a pair of flags, `mes...` (moving this frame) and `done...` (nothing of this kind
// pending), stepped each frame in a fixed order: lane change, jump, bump-back. A swipe that comes while a
// lane change or bump-back is pending is remembered in `addMoreMove` and replayed when the runner is
// free (AutoControlLast). Power-up modes are flags of the game state; they pick the jump's height,
// speed and hang time. Menu copies (`onlyShowMenu` > 0) have no rigid body and run none of this.
// Clip choice (hero_anim.cpp) plays the run clip of the running style the power-ups set (hero_item_styles.cpp).
//
// Contacts (hero_collision.cpp) are classified from the last contact point in the collider's own
// units: below the body is bottom (a landing, unless the obstacle's top is more than 1.5 higher),
// off to a side is left or right (a bump back into the old lane, slowing the run), otherwise front (a
// crash when the obstacle carries a BarrierInformation). The obstacle's record can override it.
// A crash ends in `over` and, 1 to 3 s later, the continue offer (ShowBoxSaveMe).
// Pickups met by the trigger are dispatched by kind in HandlePickupTouch (hero_pickups.cpp).
//
// Power-ups (hero_items.cpp) are applied by RunFunctionItem and end with their countdown panels.
// The two flights out of ordinary play: the road bonus (hero_bonus_road.cpp) lifts the runner behind a
// full-screen cover onto the bonus road and brings it back from above; the balloon (hero_balloon.cpp)
// climbs over the still city, changes the scene at the top and falls back, leaving the balloon behind.
//
// Does not: move the pursuer and the camera beyond resetting the
// camera's follow time and telling them whom to follow.

#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "core/game_enums.h"
#include "runner/hero_types.h"
#include "world/barrier_information.h"

namespace tv {
class Rigidbody;
class ClipPlayer;
}  // namespace tv

namespace game {

class CameraController;
struct PickupTouch;

// What the contact classification reads of one contact (see ClassifyContact).
struct ContactView {
  const BarrierInformation* barrier = nullptr;  // the other object's record, or null
  tv::Vec3 otherPosition, otherScale;           // the other object's position and local scale
  bool hasPoint = false;
  tv::Vec3 point;   // the last contact point, world
  tv::Vec3 local;   // the same in the runner collider's local units
  float oldLaneX = 0;
  float runnerZ = 0;
  bool rolling = false;
};

// The class of a contact, record overrides included.
TypeCollider ClassifyContact(const ContactView& contact);

class HeroController : public tv::Component {
  TV_COMPONENT(HeroController)
 public:
  // --- catalogue ---
  std::string idHero = "001";
  std::string codeBody = "N01";
  float costHero = 10000;
  int noteHero = 0;
  std::string iconSale;
  std::vector<tv::ObjectRef> listObjectHide;
  tv::ObjectRef modelIdelStun, modelIdelWin, modelIdelLose;

  // --- clips by running style and action (names in content/anim); lists hold alternatives ---
  tv::ObjectRef aniHero;  // the object carrying the ClipPlayer
  std::string aniRunNormal, aniRunMagnet, aniRunSkis, aniRunSkisMagnet, aniRunRocket, aniRunRocketMagnet,
      aniRunJumper, aniRunCable, aniRunCableMagnet, aniRunBonus;
  std::vector<std::string> aniJumpPower, aniJumpMagnetPower, aniJumpSkisPower, aniJumpSkisMagnetPower,
      aniJumpNormal, aniJumpMagnet, aniJumpSkis, aniJumpSkisMagnet;
  std::vector<std::string> aniDownNormal, aniDownMagnet, aniDownSkis, aniDownSkisMagnet;
  std::string aniLeftNormal, aniRightNormal, aniLeftMagnet, aniRightMagnet, aniLeftRocket, aniRightRocket,
      aniLeftRocketMagnet, aniRightRocketMagnet;
  std::vector<std::string> aniLeftCable, aniRightCable, aniLeftCableMagnet, aniRightCableMagnet;
  std::string aniLeftSkis, aniRightSkis, aniLeftSkisMagnet, aniRightSkisMagnet;
  std::string aniLeftSkisWall, aniRightSkisWall, aniLeftSkisWallMagnet, aniRightSkisWallMagnet;
  std::string aniFallNormal, aniFallMagnet, aniFallSkis, aniFallSkisMagnet, aniFallRocket, aniFallJumper,
      aniFallCable;
  std::string aniDieFront, aniDieBack, aniDieBackScene, aniDieCatch;
  std::string aniMoveUp, aniMoveDown, aniDriver;
  std::string aniIdleMenu, aniActionMenu, aniOhNoMenu;
  std::string aniSideLeft, aniSideRight;
  std::string aniCallSkis;
  float numSpeedAni = 3;
  float numSpeedAct = 2;
  TypeAniRun mesAniRunNow = TypeAniRun::runNormal;
  TypeAniRun typeAniRun = TypeAniRun::runNormal;

  // --- geometry and speeds ---
  tv::ObjectRef pointCheckRay, pointShowHero;
  float moveLeftRight = 5;
  float speedMoveLeftRight = 1;
  float speedMoveBack = 1;
  float jumpNormalHeight = 5, speedJumpNormal = 1;
  float jumpPowerHeight = 7, speedJumpPower = 1;
  float jumpRocketHeight = 20, speedJumpRocket = 1;
  float jumpJumperHeight = 20, speedJumpJumper = 1;
  float jumpCableHeight = 20, speedJumpCable = 1;
  float jumpBonusHeight = 10, speedJumpBonus = 1;
  float balloonHeight = 100, speedBalloonFly = 1;
  tv::ObjectRef mySkis, myCollider;
  float originScaleY = 1, originScaleX = 1, originPointY = 0.5f;

  // --- state ---
  StatusHero statusHero = StatusHero::run;
  int onlyShowMenu = 0;
  int addMoreMove = 0;  // remembered swipe: 0 none, 1 left, 2 right, 3 up, 4 down
  bool isDown = false;
  bool mesStartMove = false;
  float speedMove = 1;
  bool doneMoveLeftRight = true;
  bool stopMoveLeftRight = false;
  int sightCheckMove = 1;
  bool mesStartJump = false;
  float speedJump = 1;
  bool doneJumpHero = true;
  bool checkFalling = false;
  float timeLerpJump = 100;
  float maxHeightJump = 100;
  float timeBeginJump = 0;
  float timeFallJumper = 2.0f, countTimeFallJumper = 0;
  float timeFallPower = 0.3f, countTimeFallPower = 0;
  float timeFallNormal = 0.2f, countTimeFallNormal = 0;
  bool hideMeshBonus = false;
  bool overBonusRoad = false;
  bool mesStartBack = false;
  float speedBack = 1;
  bool doneBackHero = true;
  int sightCheckBack = 1;
  int handleJumpSkisWall = 0;
  tv::Vec3 oldPointBefore;
  int numberLaneOld = 0, numberLaneNew = 0;
  TypeCollider typeCollider = TypeCollider::top;
  int checkEnterExitCol = 0;
  std::vector<tv::Ref<tv::Collider>> listCollCheck;
  std::string valueChallenge;
  int indexChallenge = -1;
  tv::ObjectRef itemCamera, skisHide, skisNow, myHotAirBalloon;
  float speedFlying = 1, timeFlying = 0, runTimeFlying = 0;
  bool isFlying = false, mesFlyBalloon = false;

 public:
  void VisitFields(tv::FieldVisitor& visitor) override;
  METHODS(ReStart, ResetStatus, CheckCeintBlock, UpdateFarEnemy, ResetItemUse, ShowBoxSaveMe, SetBackObjectFollow,
          SetStopGame, UpdateXPoint, AudoHideChallenge, RemoveGuide, CheckEffectBonusDone, FlyBalloon,
          DestroyBalloon)

  // --- lifecycle ---
  void OnCreate() override;
  void OnFrame(float dt) override;
  void OnCollisionBegin(const tv::Contact& contact) override;
  void OnCollisionEnd(const tv::Contact& contact) override;
  void OnTriggerEnter(tv::Collider& other) override;
  void OnFixedStep() override;

  // --- called by the touch input and the run ---
  void MoveLeft(bool checkMoreMove);
  void MoveRight(bool checkMoreMove);
  void MoveUp(bool checkMoreMove);
  void MoveDown(bool checkMoreMove);
  void UseSkis();
  void SetupShowMenu(int indexValue);
  void ReStart();
  void ResetStatus();
  void ResetItemUse();
  float GetGroundNear();
  tv::Vec3 GetOldPoint() const { return oldPointBefore; }
  void CheckCeintBlock();
  void UpdateFarEnemy();

  // --- lane change (hero_movement.cpp) ---
  void MoveHero(bool moveLeft);
  void RunMoveHero(float dt);
  void SetDoneMoveLeftRight();
  void AutoControlLast();

  // --- jump (hero_jump.cpp) ---
  void JumpHero();
  void RunJumpHero(float dt);
  void SetFallJumpHero(float dt);

  // --- ground, roll and fall (hero_ground.cpp) ---
  bool ResetDown(bool addFore, bool checkDown);
  bool SetFallingAfterAction(bool addFore, bool checkDown);
  // Ground within `heightCheck` below the probe. False over a gap with nothing below (the runner falls
  // there); true on a bonus-road plate until its drop starts.
  bool CheckNearGround(float heightCheck);
  void HandleOnTerrain();
  // Steps the runner up onto ground that rose under its feet (a ramp coming at it); see OnFixedStep.
  void RideGround();

  // --- collisions and the crash (hero_collision.cpp) ---
  void ColliderWithBarrier(TypeFalling typeDie);
  void ColliderObjectSlowSpeed();
  void RebornSkis();
  void ShowBoxSaveMe();
  void ShowPanelCrack();
  void SetStopGame();
  void SetBackObjectFollow();

  // --- pickups met by the trigger (hero_pickups.cpp) ---
  // Collects, rides or follows a touched pickup by its kind; the pickups' read hook fills `touch`.
  void HandlePickupTouch(const PickupTouch& touch);

  // --- bump-back (hero_back.cpp) ---
  void BackHero(float timeMore);
  void HandleBackHero(float timeMore);
  void RunBackHero(float dt);
  void GetCollWhenBack();
  void SetDoneBackHero();

  // --- power-ups (hero_items.cpp, hero_item_styles.cpp) ---
  // Applies a picked-up (or, with useBuy, bought) item; pointXItems is the pickup's x.
  void RunFunctionItem(TypeItems codeItem, float pointXItems, bool useBuy);
  // Mounts every item model hidden and readies the countdown panels (ReStart), so a run creates none.
  void PrepareItems();
  // Puts the runner in the lane of a flying pickup (its x rounded: beyond +-2 a side lane).
  void SetLaneFollowItem(float pointItems);
  void CreateEffectItemFly(float speedMore);
  void RemoveEffectItemFly();
  void RemovePowerItem();
  void RemoveMagnetItem(bool setAni);
  void RemoveSkisItem(bool setAni);
  void RemoveXPointItem();
  void RemoveRocketItem(bool setAni);
  void RemoveCableItem(bool setAni);
  void RemoveJumperItem(bool setAni);
  // Closes the countdown panel of a kind without ending its power-up.
  void RemoveProgress(TypeItems codeItem);
  void UpdateXPoint();
  void AudoHideChallenge();
  void RemoveGuide();
  void SetAniAddMagnet();
  void SetAniRemoveMagnet();
  void SetAniRemoveSkis();
  void SetAniAddRocket();
  void SetAniAddCable();
  void SetAniAddJumper();
  void SetAniRemoveJumperRocketCable();
  void SetAniAfterFall();
  // Plays the looping run clip of the current running style (the normal run when it has none).
  void PlayRunStyle();
  const std::string& RunClipOf(TypeAniRun style) const;

  // --- the bonus road (hero_bonus_road.cpp) ---
  // The road-bonus pickup: every power-up ends, the runner rises behind the full-screen cover.
  void StartRoadBonus(float pointXItems);
  void SetAniAddBonus();
  // At the top of the bonus lift, each frame: true while the runner is held there (the scene is being
  // swapped under the cover); false once the bonus road has turned to run forward and the drop begins.
  bool HoldBonusLift();
  // Leaves the bonus road: 0 fell off its end, 1 crashed, 2 took a bonus box. A second call while the
  // road is being left does nothing.
  void SetDownBonusRoad(int typeAni);
  // Waits (every 0.1 s) for the cover, then returns the runner from above into the normal scene.
  void CheckEffectBonusDone();
  // A bonus box on the bonus road: one of four rewards, then the road is left. Elsewhere: nothing.
  void TakeBoxBonus();

  // --- the balloon (hero_balloon.cpp) ---
  // The balloon pickup: flights end, the world stands still, the lift-off clip plays.
  void StartBalloonFlight(float pointXItems);
  void SetAniAddBalloon();
  // The lift-off clip is over: the climb starts.
  void FlyBalloon();
  // Each frame: the climb toward balloonHeight, the new scene at the top, then the descent.
  void RunFlyBalloon(float dt);
  void SetFallBalloon();
  // Each fixed step after GuardTouchdown until the runner is down: a fall faster than kTouchdownSpeed
  // is slowed to it just above the ground, so it cannot pass through a slab between two steps.
  void SlowFlightTouchdown();
  void GuardTouchdown();
  static constexpr float kTouchdownSpeed = 15;
  // A bottom contact during the trip; lands only while the driving clip plays. True when it landed.
  bool LandBalloon(tv::SceneObject& ground);
  void DestroyBalloon();

  // --- rigid body ---
  void AddForceHero(float value);
  void RemoveForceHero(bool sleep);
  void SetRigibodyNormal();
  void RemoveSpeedSlow();

  // --- clips (hero_anim.cpp) ---
  void CallAniNew(std::string_view clip, TypeAniRun typeAni, bool loopAni, float speedMore, float speedAdd,
                  float maxSpeed);
  float CallAniMenu(std::string_view clip, float speedAni, bool loopAni);
  bool CheckAniRunBasic() const;
  bool CheckAniAllowReturnRun() const;
  bool CheckAniAllowJump() const;
  bool CheckAniAllowDown() const;
  bool CheckAniAllowSkis() const;
  void ReturnRunBasic();
  void SetReturnRunBasic(bool autoReturn);
  void SetAniFalling();
  void PlaySideAni(bool left);
  void PlayJumpAni();
  void PlayDownAni();

  // The runner's rigid body (null on menu copies).
  tv::Rigidbody* body() const;

 private:
  tv::ClipPlayer* clipPlayer() const;
  bool HasClip(std::string_view clip) const;
  void ResetCameraFollow();
  void SetGuideStep(int nextStep, const char* key, const char* english, float arrowZ, bool hideArrow);
  tv::Vec3 position() const;
  void SetPosition(tv::Vec3 p);
  float probeY() const;
  tv::Vec3 probePoint() const;
  bool GroundBelow() const;  // anything at all straight under the runner

  tv::ObjectRef lastGround_;  // the object the runner last landed on
  bool touchdownGuard_ = false, touchdownFalling_ = false;
  std::vector<tv::Collider*> overlapScratch_;
};

// True while the run is in play (the game state's statusGame).
bool RunInPlay();
// True while the first-run guide runs.
bool GuideRunning();

}  // namespace game
