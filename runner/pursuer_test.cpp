// The police pursuer: the delayed replay of the runner's path and state, closing in and falling back
// with its sounds, and the end-of-run clip.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/anim_clip.h"
#include "platform/anim/animation.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "runner/enemy_controller.h"
#include "runner/hero_test_fixture.h"

namespace game::test {
namespace {

void AddClip(const std::string& name, float length) {
  tv::AnimClip c;
  c.name = name;
  c.length = length;
  tv::AnimClips().Add(std::move(c));
}

class Pursuer : public HeroRun {
 public:
  void SetUp() override {
    HeroRun::SetUp();
    tv::SetCurrentAudio(&audio);
    audio.AddClip("near", std::vector<std::int16_t>(tv::kSoundRate, 1000));
    audio.AddClip("far", std::vector<std::int16_t>(tv::kSoundRate, 1000));
    Begin(2);
  }
  void TearDown() override {
    HeroRun::TearDown();
    tv::SetCurrentAudio(nullptr);
  }
  // A fresh run with the pursuer placed for `distance` and its replay queue empty.
  void Begin(int distance) {
    Start();
    world->clock().fixedDelta = 1 / 60.f;  // one physics step a frame, so steps can be counted
    world->AddSystem(tv::MakeAnimationSystem());
    for (const char* n : {"p_idle", "p_run", "p_jump", "p_fall", "p_catch", "p_stun", "p_roll"}) AddClip(n, 0.25f);
    Modules.audioPoNear = "near";
    Modules.audioPoFar = "far";
    Modules.audioSource.clear();
    sound = world->CreateObject("Effect")->Add<tv::AudioSource>();
    Modules.audioSource.push_back(sound->object().ref());
    Modules.distanceEnemy = distance;

    police = world->CreateObject("Police");
    police->SetActive(false);
    body = world->CreateObject("Model", police);
    player = police->Add<tv::ClipPlayer>();
    enemy = police->Add<EnemyController>();
    enemy->aniIdleStart = "p_idle";
    enemy->aniRun = "p_run";
    enemy->aniJump = "p_jump";
    enemy->aniFall = "p_fall";
    enemy->aniAttack = "p_catch";
    enemy->aniStan = "p_stun";
    enemy->aniRoll = "p_roll";
    enemy->pointZNear = -4.5f;
    enemy->pointZFar = -22;
    police->SetActive(true);
    enemy->ReStart(false);
  }
  float px() const { return police->transform().position().x; }
  float pz() const { return police->transform().position().z; }
  // The clip the pursuer plays now, or "" when none.
  std::string Playing() {
    for (const char* n : {"p_idle", "p_run", "p_jump", "p_fall", "p_catch", "p_stun", "p_roll"})
      if (player->IsPlaying(n)) return n;
    return "";
  }

  tv::AudioSystem audio;
  tv::AudioSource* sound = nullptr;
  tv::SceneObject* police = nullptr;
  tv::SceneObject* body = nullptr;
  tv::ClipPlayer* player = nullptr;
  EnemyController* enemy = nullptr;
};

TEST_F(Pursuer, ReplaysTheRunnersLaneNineStepsLate) {
  hero->MoveRight(true);
  std::vector<float> runnerX;
  int firstMove = -1;
  for (int step = 1; step <= 60; ++step) {
    Step();
    runnerX.push_back(x());
    if (firstMove < 0 && std::fabs(px()) > 1e-4f) firstMove = step;
  }
  // The runner moves in frame 1, which the next physics step records; the pursuer takes that entry
  // nine steps later, when the queue has filled.
  EXPECT_GT(runnerX[0], 0.f);
  EXPECT_EQ(firstMove, 2 + 9);
  EXPECT_NEAR(px(), 5, 0.05f) << "settles in the runner's new lane";
  EXPECT_NEAR(pz(), -22, 1e-4f) << "the replay moves it in x and y, never along z";
}

TEST_F(Pursuer, ClosesInAndFallsBackWithItsSounds) {
  EXPECT_FALSE(body->activeSelf()) << "far at the start: hidden";
  EXPECT_NEAR(pz(), -22, 1e-4f);

  Modules.distanceEnemy = 1;  // a slowing hit
  Step();
  EXPECT_TRUE(body->activeSelf()) << "shown as soon as it starts closing in";
  EXPECT_EQ(sound->clip, "near");
  EXPECT_NEAR(pz(), -22 + 15.f / 60, 1e-3f) << "speedGame x 15 units a second";
  sound->Stop();
  Step(90);
  EXPECT_NEAR(pz(), -4.5f, 1e-4f);
  EXPECT_FALSE(sound->IsPlaying()) << "the near sound plays once";

  Modules.distanceEnemy = 1;  // the value it already acted on
  Modules.distanceEnemy = 0;  // caught: the runner places it itself
  Step(10);
  EXPECT_NEAR(pz(), -4.5f, 1e-4f);
  EXPECT_FALSE(sound->IsPlaying());

  Modules.distanceEnemy = 2;  // recovered
  Step(30);
  EXPECT_EQ(sound->clip, "far");
  EXPECT_TRUE(body->activeSelf()) << "still seen while it falls back";
  EXPECT_LT(pz(), -4.5f);
  Step(60);
  EXPECT_NEAR(pz(), -22, 1e-4f);
  EXPECT_FALSE(body->activeSelf()) << "hidden on arrival";

  Modules.useBonus = true;
  enemy->ShowMesh();
  EXPECT_FALSE(body->activeSelf()) << "never shown on the bonus road";
}

TEST_F(Pursuer, SilentWhenItsSoundIsOff) {
  enemy->playAudio = false;
  Modules.distanceEnemy = 1;
  Step();
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_TRUE(body->activeSelf());
}

TEST_F(Pursuer, JumpsAndRollsWhereTheRunnerDid) {
  Step(5);
  EXPECT_EQ(Playing(), "p_run");
  hero->MoveUp(true);
  int jumpAt = -1;
  for (int step = 1; step <= 12 && jumpAt < 0; ++step) {
    Step();
    if (Playing() == "p_jump") jumpAt = step;
  }
  EXPECT_EQ(jumpAt, 1 + 9) << "recorded by the next step, replayed nine steps after";
  // The clip is shorter than the jump: it starts again while the replayed state stays jump.
  Step(20);
  ASSERT_EQ(hero->statusHero, StatusHero::jump);
  EXPECT_EQ(Playing(), "p_jump");
  StepUntil([&] { return hero->statusHero == StatusHero::run && hero->doneJumpHero; });
  Step(12);
  EXPECT_EQ(Playing(), "p_run");

  hero->MoveDown(true);
  Step(10);
  EXPECT_EQ(Playing(), "p_roll");
}

TEST_F(Pursuer, EndOfRunClipByTheCrash) {
  struct Case {
    StatusHero crash;
    const char* clip;  // "" : nothing yet, tried again next frame
  } cases[] = {
      {StatusHero::fallC, "p_catch"},
      {StatusHero::fallB, "p_stun"},
      {StatusHero::fallA, "p_stun"},
      {StatusHero::run, "p_run"},
  };
  for (const Case& c : cases) {
    Begin(1);
    Step(3);
    hero->statusHero = c.crash;
    Modules.statusGame = StatusGame::over;
    enemy->OnFrame(1 / 60.f);
    EXPECT_EQ(Playing(), c.clip) << static_cast<int>(c.crash);
    EXPECT_EQ(enemy->overGame, std::string(c.clip) != "p_run") << static_cast<int>(c.crash);
  }
}

TEST_F(Pursuer, AfterACrashItLinesUpOnTheRunnersLastLane) {
  Begin(1);
  Step(20);
  hero->MoveRight(true);
  Step(4);  // caught mid-change: between the lanes
  const float crashX = x();
  ASSERT_GT(crashX, 0.5f);
  ASSERT_LT(crashX, 4.5f);
  hero->statusHero = StatusHero::fallA;
  hero->SetEnabled(false);  // the crashed runner stays where it hit, its last settled lane the middle
  ASSERT_NEAR(hero->oldPointBefore.x, 0, 1e-4f);
  Modules.statusGame = StatusGame::over;
  Step(60);
  EXPECT_NEAR(px(), 0, 0.05f);
}

}  // namespace
}  // namespace game::test
