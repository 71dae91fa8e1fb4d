/*
 * Replays the runner's recorded path with a delay and moves the pursuer between a near and a far
 * z. Fixed steps write the runner's position and state into a ring and, once it is full enough,
 * take out the oldest entry as the new target. Frames then ease x and y to that target, slide z on
 * their own when the distance setting changes, and start a clip when the replayed state changes.
 * ReStart must run before a run, because it empties the ring and measures the offset that the
 * replay subtracts.
 */
#include "runner/enemy_controller.h"

#include <algorithm>

#include "core/modules.h"
#include "platform/anim/clip_player.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "runner/hero_controller.h"

namespace game {

namespace {
// The over and stop states pass, so the pursuer still moves and can play its crash clip after the
// run has ended. A time scale of zero halts both recording and replay.
bool Recording() {
  const StatusGame s = Modules.statusGame;
  return tv::Time::scale() != 0 && s != StatusGame::menu && s != StatusGame::start && s != StatusGame::pause;
}

// With no object assigned, the player is looked up among the pursuer and its children. An assigned
// object without a ClipPlayer gives null; there is no second search.
tv::ClipPlayer* PlayerOf(const tv::ObjectRef& ref, tv::SceneObject& self) {
  tv::SceneObject* o = ref.get();
  return o ? o->Get<tv::ClipPlayer>() : self.GetInChildren<tv::ClipPlayer>(true);
}
}  // namespace

HeroController* EnemyController::hero() const {
  tv::SceneObject* o = Modules.mainCharacter.get();
  return o ? o->Get<HeroController>() : nullptr;
}

void EnemyController::OnCreate() {
  // Standing by in the menu.
  if (tv::ClipPlayer* p = PlayerOf(aniEnemy, object()); p && !aniIdleStart.empty())
    if (tv::ClipState* s = p->State(aniIdleStart)) {
      s->speed = numEditSpeed;
      s->wrap = tv::WrapMode::Loop;
      p->Play(aniIdleStart);
    }
}

// Returns how many seconds one pass of the clip takes at this speed, or 0 when nothing was
// started. It leaves mesRunAniNow alone, so the replay's state is not disturbed.
float EnemyController::CallAniMenu(std::string_view clip, float speed) {
  tv::ClipPlayer* p = PlayerOf(aniEnemy, object());
  if (!p || clip.empty() || speed <= 0) return 0;
  tv::ClipState* s = p->State(clip);
  if (!s) return 0;
  s->speed = speed;
  s->wrap = tv::WrapMode::Loop;
  p->Play(clip);
  return s->length() / speed;
}

// The speed is speedAdd + numEditSpeed * speedMore, cut to maxSpeed unless that is -1. With the
// default 0.75 and a speedMore of 1, a one-shot clip runs at 0.75. A missing clip returns before
// mesRunAniNow is changed.
void EnemyController::CallAniNew(std::string_view clip, StatusHero type, bool loop, float speedMore,
                                 float speedAdd, float maxSpeed) {
  tv::ClipPlayer* p = PlayerOf(aniEnemy, object());
  if (!p || clip.empty()) return;
  tv::ClipState* s = p->State(clip);
  if (!s) return;
  float speed = speedAdd + numEditSpeed * speedMore;
  if (maxSpeed != -1 && speed > maxSpeed) speed = maxSpeed;
  mesRunAniNow = type;
  s->speed = speed;
  s->time = 0;
  s->wrap = loop ? tv::WrapMode::Loop : tv::WrapMode::Once;
  p->Play(clip);
}

void EnemyController::ReStart(bool firstStart) {
  overGame = false;
  queueStart_ = queueCount_ = 0;
  SetNearFarPoint(true);
  // Taking over the current distance here keeps OnFrame from seeing a change and sliding or
  // sounding at the start.
  oldDistanceEnemy_ = Modules.distanceEnemy;
  mesMoveNearFar_ = false;
  // Must follow the placement above: the offset is runner minus pursuer, so a recorded position
  // minus this offset starts at the pursuer's own place.
  if (HeroController* h = hero()) detalPoint_ = h->transform().position() - transform().position();
  if (!firstStart)
    CallAniNew(aniRun, StatusHero::run, true, 1, Modules.moreSpeedAni, Modules.maxSpeedAni);
}

// Places the pursuer at once, without a slide. The distance is a whole number, so above 1 means
// far and hidden, below 2 near and shown.
void EnemyController::SetNearFarPoint(bool newPointX) {
  const tv::Vec3 now = transform().position();
  const HeroController* h = hero();
  const float y = h ? h->transform().position().y : now.y;
  const float z = Modules.distanceEnemy > 1 ? pointZFar : pointZNear;
  pointNewEnemy_ = {newPointX ? pointX : now.x, y, z};
  transform().SetPosition(pointNewEnemy_);
  if (Modules.distanceEnemy < 2)
    ShowMesh();
  else
    HideMesh();
}

void EnemyController::ShowMesh() {
  if (Modules.useBonus) return;
  for (tv::SceneObject* c : object().children()) c->SetActive(true);
}

void EnemyController::HideMesh() {
  for (tv::SceneObject* c : object().children()) c->SetActive(false);
}

// With a delay of 10, nine steps only fill the ring; from the tenth on, one entry goes in and one
// comes out, so the target is nine steps old. The limit of kQueue keeps an entry from being
// overwritten before it is read, however large the delay is set.
void EnemyController::OnFixedStep() {
  HeroController* h = hero();
  if (!Recording() || !h) return;
  const int tail = (queueStart_ + queueCount_) % kQueue;
  stepHero_[tail] = h->transform().position();
  aniHero_[tail] = h->isDown && h->statusHero == StatusHero::run ? StatusHero::down : h->statusHero;
  ++queueCount_;
  if (queueCount_ >= std::min(timeDelayFollow, kQueue)) {
    const tv::Vec3 d = stepHero_[queueStart_] - detalPoint_;
    const float x = Modules.statusGame == StatusGame::over ? h->oldPointBefore.x : d.x;
    // z keeps its present value because the near and far slide in OnFrame owns that axis.
    pointNewEnemy_ = {x, d.y, transform().position().z};
    mesRunAniNow = aniHero_[queueStart_];
    queueStart_ = (queueStart_ + 1) % kQueue;
    --queueCount_;
  }
}

// Running is the one state that loops and takes the run's extra speed and cap. Other states
// without a branch here start nothing and leave the present clip on.
void EnemyController::PlayAnimation(StatusHero state) {
  if (state == StatusHero::run)
    CallAniNew(aniRun, state, true, 1, Modules.moreSpeedAni, Modules.maxSpeedAni);
  else if (state == StatusHero::jump)
    CallAniNew(aniJump, state, false, 1, 0, -1);
  else if (state == StatusHero::fall)
    CallAniNew(aniFall, state, false, 1, 0, -1);
  else if (state == StatusHero::down)
    CallAniNew(aniRoll, state, false, 1, 0, -1);
}

void EnemyController::OnFrame(float dt) {
  if (!Recording()) return;
  HeroController* h = hero();
  const StatusGame s = Modules.statusGame;
  // overGame lets the crash clip start once per run; ReStart clears it.
  if ((s == StatusGame::over || s == StatusGame::stop) && !overGame && h) {
    const StatusHero hs = h->statusHero;
    if (hs == StatusHero::fallC || hs == StatusHero::fallB || hs == StatusHero::fallA) {
      CallAniNew(hs == StatusHero::fallC ? aniAttack : aniStan, hs, false, 1, 0, -1);
      overGame = true;
    }
  }
  if (Modules.distanceEnemy != oldDistanceEnemy_ && Modules.distanceEnemy != 0) {
    oldDistanceEnemy_ = Modules.distanceEnemy;
    speedMove_ = Modules.speedGame * speedMoveNearFar;
    if (oldDistanceEnemy_ == 2) {
      if (playAudio) Modules.PlayAudioClipFree(Modules.audioPoFar, false);
      pointFinalMove_ = pointZFar;
      // The sign makes the arrival test work both ways: from -6 to -20, (-20 - z) * -1 stays
      // positive until z is -20; coming nearer, (-6 - z) * 1 stays positive until z is -6.
      sightCheckMove_ = -1;
    } else if (oldDistanceEnemy_ == 1) {
      if (playAudio) Modules.PlayAudioClipFree(Modules.audioPoNear, false);
      pointFinalMove_ = pointZNear;
      sightCheckMove_ = 1;
      ShowMesh();
    }
    mesMoveNearFar_ = true;
  }
  if (mesMoveNearFar_) {
    const tv::Vec3 p = transform().position();
    transform().SetPosition(tv::MoveTowards(p, {p.x, p.y, pointFinalMove_}, speedMove_ * dt));
    if ((pointFinalMove_ - transform().position().z) * static_cast<float>(sightCheckMove_) <= 0) {
      mesMoveNearFar_ = false;
      // Hidden on arrival, so the retreat is seen; on the way in the mesh is shown before the move
      // begins.
      if (oldDistanceEnemy_ == 2) HideMesh();
    }
  }
  const tv::Vec3 p = transform().position();
  // Covers a share of the remaining way, a third per frame at 60 frames a second. z is passed
  // through unchanged so the slide above is kept.
  transform().SetPosition(tv::Lerp(p, {pointNewEnemy_.x, pointNewEnemy_.y, p.z}, 20 * dt));
  if (mesRunAniNow != mesRunAniOld_ && s == StatusGame::play) {
    PlayAnimation(mesRunAniNow);
    mesRunAniOld_ = mesRunAniNow;
  }
  // Starts the clip again when it ran out while the replayed state lasts, except for a fall.
  if (s != StatusGame::over && mesRunAniNow != StatusHero::fall)
    if (tv::ClipPlayer* pl = PlayerOf(aniEnemy, object()); pl && !pl->IsPlaying()) PlayAnimation(mesRunAniNow);
}

}  // namespace game
