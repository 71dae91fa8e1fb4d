// Jumps: the apex and the hang at it for every power-up mode, ceilings, and a second swipe up.
#include <gtest/gtest.h>

#include "runner/hero_test_fixture.h"
#include "runner/panel_show_use_item.h"

namespace game::test {
namespace {

using HeroJump = HeroRun;

struct Measure {
  float apex = 0;
  float hang = 0;  // seconds at the apex before the fall starts
};

// The take-off itself: flights start it from their pickups, swipes from MoveUp.
Measure JumpAndMeasure(HeroRun& run, HeroController* hero, tv::SceneObject* runner) {
  hero->JumpHero();
  Measure m;
  int frames = 0;
  bool atTop = false;
  while (!hero->checkFalling && frames++ < 600) {
    run.world->Step(1 / 60.f);
    const float y = runner->transform().position().y;
    if (!atTop && y >= hero->maxHeightJump) atTop = true;
    if (atTop && !hero->checkFalling) m.hang += 1 / 60.f;
    m.apex = std::max(m.apex, y);
  }
  return m;
}

TEST_F(HeroJump, EachModeHasItsHeightAndHangTime) {
  struct Case {
    const char* why;
    float takeOff;
    void (*mode)();
    bool relative;  // the height counts from the take-off
    float height;
    float hang;
  } cases[] = {
      {"normal from the ground: 5 up", 0, [] {}, true, 5, 0.2f},
      {"normal from a roof: relative to the take-off", 4, [] {}, true, 5, 0.2f},
      {"sneakers: 7 up and a longer hang", 0, [] { Modules.usePower = true; }, true, 7, 0.5f},
      {"jetpack: an absolute height", 4, [] { Modules.useRocket = true; }, false, 20, 0.2f},
      {"trampoline: absolute, and 2.2 s at the top", 4, [] { Modules.useJumper = true; }, false, 20, 2.2f},
      {"hoverbike: absolute", 0, [] { Modules.useCable = true; }, false, 20, 0.2f},
  };
  for (const Case& c : cases) {
    Start();
    Ground(-2.5f, 2.5f, c.takeOff);
    runner->transform().SetPosition({0, c.takeOff + 0.05f, 0});
    Step(20);
    c.mode();
    const float y0 = y();
    Measure m = JumpAndMeasure(*this, hero, runner);
    EXPECT_NEAR(m.apex, c.relative ? y0 + c.height : c.height, 0.01f) << c.why;
    EXPECT_NEAR(m.hang, c.hang, 1.5f / 60) << c.why;
  }
}

TEST_F(HeroJump, SneakersUnderALowCeilingJumpOnlyTheNormalHeight) {
  struct Case {
    const char* why;
    float ceilingBottom;
    float apex;
  } cases[] = {
      {"a ceiling lower than 7 + 3.6 above: normal jump", 10, 5},
      {"a ceiling higher than that: the full jump", 11.5f, 7},
  };
  for (const Case& c : cases) {
    Start();
    Ground(-2.5f, 2.5f, c.ceilingBottom + 1, "QRX-Barrier")->transform().SetPosition({0, c.ceilingBottom + 0.5f, 0});
    Modules.usePower = true;
    Measure m = JumpAndMeasure(*this, hero, runner);
    EXPECT_NEAR(m.apex, c.apex, 0.1f) << c.why;
  }
}

TEST_F(HeroJump, AJetpackFlightHoversUntilItsPanelIsGone) {
  tv::SceneObject* contain = world->CreateObject("containMesItems");
  Modules.containMesItems = contain;
  tv::SceneObject* panel = world->CreateObject("PanelJetpack", contain);
  auto* countdown = panel->Add<PanelShowUseItem>();
  countdown->codeItemNow = TypeItems::jetpack;
  countdown->totalTime = 1 << 20;  // lasts until the test takes it away
  Modules.useRocket = true;
  hero->MoveUp(true);  // a swipe up is refused during a flight
  EXPECT_FALSE(hero->mesStartJump);
  hero->JumpHero();
  Step(240);
  EXPECT_FLOAT_EQ(y(), 20);
  EXPECT_FALSE(hero->checkFalling);
  world->Destroy(panel);
  Step(20);
  EXPECT_TRUE(hero->checkFalling);
  EXPECT_FALSE(Modules.useRocket);  // the flight is over
}

TEST_F(HeroJump, ASwipeUpWhileRisingIsReplayedOnLanding) {
  hero->MoveUp(true);
  Step(5);
  hero->MoveUp(true);
  EXPECT_EQ(hero->addMoreMove, 3);
  ASSERT_GE(StepUntil([&] { return hero->checkFalling; }), 0);
  // Down again, landed, and off on the second jump at once.
  EXPECT_GE(StepUntil([&] { return hero->mesStartJump; }, 120), 0);
  EXPECT_EQ(hero->addMoreMove, 0);
}

TEST_F(HeroJump, ARollInMidAirCutsTheJumpShort) {
  hero->MoveUp(true);
  Step(12);
  const float high = y();
  hero->MoveDown(true);
  EXPECT_FALSE(hero->mesStartJump);
  EXPECT_TRUE(hero->isDown);
  // Pressed down at 20 x speed x action speed.
  EXPECT_NEAR(hero->body()->velocity().y, -20 * Modules.speedGame * hero->numSpeedAct, 0.01f);
  const int down = StepUntil([&] { return y() < 0.1f; }, 120);
  EXPECT_GT(high, 1);
  EXPECT_LT(down, 12);
}

TEST_F(HeroJump, ANormalJumpWithTheSceneTuningIsAboutSevenTenthsOfASecond) {
  // The values the runner's template sets.
  hero->jumpNormalHeight = 3.4f;
  hero->speedJumpNormal = 6;
  hero->timeFallNormal = 0.12f;
  Modules.speedGame = 0.78f;
  hero->MoveUp(true);
  Step(2);
  const int frames = StepUntil([&] { return y() < 0.06f && hero->doneJumpHero && !hero->mesStartJump; }, 200);
  EXPECT_NEAR((frames + 2) / 60.f, 0.7f, 0.1f);
}

}  // namespace
}  // namespace game::test
