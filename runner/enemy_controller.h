#pragma once
// EnemyController: the police pursuer behind the runner. It replays the runner's path a few physics
// steps late, stands near (visible) or far (hidden) by `Modules.distanceEnemy`, and closes in or falls
// back along z when that changes.
//
//   police->ReStart(false);     // run start and continue: placed by the distance, running clip on
//
// The replay covers the runner's jumps, falls and rolls (a roll is recorded as `down`, which the
// runner's own coarse state never says).
//
// Does not: decide anything about the run (the runner's collisions set the distance), or catch the
// runner itself (the crash code places it and picks the clip).

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "runner/hero_types.h"

namespace game {

class HeroController;

class EnemyController : public tv::Component {
  TV_COMPONENT(EnemyController)
 public:
  tv::ObjectRef aniEnemy;  // the object with the ClipPlayer; the pursuer itself when empty
  std::string aniIdleStart, aniRun, aniJump, aniFall, aniAttack, aniStan;
  std::string aniRoll;  // ducking under a barrier when the replayed runner rolled; none when empty
  float numEditSpeed = 0.75f;
  float pointZNear = -6, pointZFar = -20, pointX = 0;
  int timeDelayFollow = 10;
  bool playAudio = true;  // the near and far sounds
  float speedMoveNearFar = 15;
  StatusHero mesRunAniNow = StatusHero::run;
  bool overGame = false;
  FIELDS(aniEnemy, aniIdleStart, aniRun, aniJump, aniFall, aniAttack, aniStan, aniRoll, numEditSpeed, pointZNear,
         pointZFar, pointX, timeDelayFollow, playAudio, speedMoveNearFar, mesRunAniNow, overGame)
  METHODS(ShowMesh, HideMesh)

  void OnCreate() override;
  void OnFixedStep() override;
  void OnFrame(float dt) override;

  void ReStart(bool firstStart);
  void SetNearFarPoint(bool newPointX);
  void ShowMesh();
  void HideMesh();
  float CallAniMenu(std::string_view clip, float speed);
  void CallAniNew(std::string_view clip, StatusHero type, bool loop, float speedMore, float speedAdd,
                  float maxSpeed);

 private:
  static constexpr int kQueue = 32;  // fixed ring: no allocation while running
  void PlayAnimation(StatusHero state);
  HeroController* hero() const;
  tv::Vec3 stepHero_[kQueue];
  StatusHero aniHero_[kQueue];
  int queueStart_ = 0, queueCount_ = 0;
  tv::Vec3 detalPoint_, pointNewEnemy_;
  int oldDistanceEnemy_ = 0;
  StatusHero mesRunAniOld_ = StatusHero::idle;
  bool mesMoveNearFar_ = false;
  float pointFinalMove_ = 0, speedMove_ = 0;
  int sightCheckMove_ = 1;
};

}  // namespace game
