// Ground: falling off an edge and landing, the squashed collider of a roll, and the ground probe.
#include "runner/hero_test_fixture.h"

namespace game::test {
namespace {

using HeroGround = HeroRun;

TEST_F(HeroGround, ALaneChangeOverADropFallsAndLandsOnTheGroundBelow) {
  struct Case {
    const char* why;
    float below;      // top of the ground in the lane moved to
    bool fallClip;    // the fall state starts (a drop deeper than 5.5 below the probe)
  } cases[] = {
      {"a deep drop starts the fall", -8, true},
      {"a low step does not", -3, false},
  };
  for (const Case& c : cases) {
    Start();
    Ground(-7.5f, -2.5f, c.below);  // the left lane
    Ground(-2.5f, 2.5f, 0);         // the middle lane (the fixture's floor is replaced)
    // Only the middle lane stands at 0: move the fixture's floor out of the way.
    world->roots()[0]->SetActive(false);
    Step(5);
    hero->MoveLeft(true);
    Step(12);  // the lane change ends over the drop
    EXPECT_EQ(hero->statusHero == StatusHero::fall, c.fallClip) << c.why;
    EXPECT_EQ(hero->checkFalling, c.fallClip) << c.why;
    const int frames = StepUntil([&] { return y() < c.below + 0.2f && hero->statusHero == StatusHero::run; }, 240);
    EXPECT_GE(frames, 0) << c.why;
    Step(10);
    EXPECT_NEAR(y(), c.below, 0.1f) << c.why;  // standing on the lower ground
    EXPECT_EQ(hero->numberLaneOld, -1) << c.why;
    EXPECT_FLOAT_EQ(hero->GetOldPoint().x, -5) << c.why;
  }
}

TEST_F(HeroGround, RunningOverNothingIsAFallButACrackIsNot) {
  struct Case {
    const char* why;
    float opening;  // length of the track missing between two stretches of road
    bool falls;
  } cases[] = {
      {"a gap with nothing below: the runner falls", 10, true},
      {"the seam between two bonus-road plates is run over", 0.2f, false},
  };
  for (const Case& c : cases) {
    Start();
    world->roots()[0]->SetActive(false);  // the fixture's endless floor
    // Road under the runner up to z = 2, then more road past the opening; the track moves as in a run.
    tv::SceneObject* near = Ground(-2.5f, 2.5f, 0);
    tv::SceneObject* far = Ground(-2.5f, 2.5f, 0);
    near->transform().SetPosition({0, -0.5f, 2 - 60});
    far->transform().SetPosition({0, -0.5f, 2 + c.opening + 60});
    Step(5);
    bool fell = false;
    for (int f = 0; f < 40; ++f) {
      for (tv::SceneObject* g : {near, far})
        g->transform().SetPosition(g->transform().position() - tv::Vec3{0, 0, 0.39f});
      Step();
      fell |= hero->checkFalling;
    }
    EXPECT_EQ(fell, c.falls) << c.why;
    EXPECT_EQ(hero->statusHero == StatusHero::fall, c.falls) << c.why;
    if (c.falls) EXPECT_LT(y(), -3) << c.why;
    else EXPECT_NEAR(y(), 0, 0.1f) << c.why;
  }
}

TEST_F(HeroGround, ARampComingAtTheRunnerCarriesItUpOntoTheDeck) {
  // A ramp as the track has one: a slope rising 3 over 5 toward the far end, then a deck 3 high, both
  // moved toward the runner by the world as in a run.
  tv::SceneObject* slope = world->CreateObject("Slope");
  slope->SetLayer("QRX-Terrain");
  slope->Add<tv::BoxCollider>()->size = {4.4f, 0.2f, 5.831f};
  slope->transform().SetPosition({0, 1.4f, 6});
  slope->transform().SetEulerAngles({-30.96f, 0, 0});
  tv::SceneObject* deck = Ground(-2.2f, 2.2f, 3);
  deck->transform().SetPosition({0, 1.5f, 8.5f + 60});
  deck->Get<tv::BoxCollider>()->size = {4.4f, 3, 120};
  for (int f = 0; f < 60; ++f) {
    for (tv::SceneObject* g : {slope, deck})
      g->transform().SetPosition(g->transform().position() - tv::Vec3{0, 0, 0.4f});
    Step();
  }
  EXPECT_NEAR(y(), 3, 0.1f) << "on the deck, not swallowed by the ramp";
  EXPECT_NEAR(runner->transform().position().z, 0, 0.01f);
  EXPECT_FALSE(hero->checkFalling);
  EXPECT_EQ(hero->statusHero, StatusHero::run);
}

TEST_F(HeroGround, ARollSquashesTheColliderUntilItEnds) {
  tv::SceneObject* col = hero->myCollider.get();
  hero->MoveDown(true);
  EXPECT_TRUE(hero->isDown);
  EXPECT_FLOAT_EQ(col->transform().localScale().y, 0.5f);
  EXPECT_FLOAT_EQ(col->transform().localPosition().y, 0.45f);
  hero->MoveDown(true);  // already rolling: remembered, not doubled
  EXPECT_EQ(hero->addMoreMove, 4);
  hero->MoveRight(true);  // a lane change ends the roll
  EXPECT_FALSE(hero->isDown);
  EXPECT_FLOAT_EQ(col->transform().localScale().y, 1);
  EXPECT_FLOAT_EQ(col->transform().localPosition().y, 0.9f);
}

TEST_F(HeroGround, TheGroundProbeReadsTheCentreLaneThroughNonTerrain) {
  Ground(-2.5f, 2.5f, 3, "QRX-Barrier");  // a vehicle roof above the road: not ground
  world->roots()[0]->transform().SetPosition({0, -0.5f + 1.5f, 0});  // the road, raised to 1.5
  runner->transform().SetPosition({0, 4, 0});
  EXPECT_FLOAT_EQ(hero->GetGroundNear(), 1.5f);
}

TEST_F(HeroGround, AMenuCopyHasNoBodyAndDoesNothing) {
  hero->SetupShowMenu(1);
  EXPECT_FALSE(hero->body()->IsActiveAndEnabled());
  const tv::Vec3 before = runner->transform().position();
  hero->numberLaneOld = 3;
  hero->ReStart();
  EXPECT_EQ(hero->numberLaneOld, 3);
  Step(30);
  EXPECT_EQ(runner->transform().position(), before);
}

}  // namespace
}  // namespace game::test
