// The flights on the test runner: what a bonus chest pays, and where the road-bonus lift and the
// balloon start. Whole trips through the real scene are in tests/flights_test.cpp.
#include <gtest/gtest.h>

#include <set>

#include "runner/hero_test_fixture.h"

namespace game::test {
namespace {

TEST_F(HeroRun, ABonusChestPaysOneOfFourRewardsWithinTheStockCaps) {
  struct Before {
    int keys, boards, starts, boosters;
  };
  std::set<int> kinds;
  for (int draw = 0; draw < 40; ++draw) {
    Modules.useBonus = true;
    Modules.statusGame = StatusGame::play;
    Modules.totalKey = 0;
    Modules.totalSkis = 9990;       // 9 short of the board cap
    Modules.totalHeadStart = 12;    // already over its cap of 10: kept, nothing added
    Modules.totalScoreBooster = 0;
    hero->TakeBoxBonus();
    EXPECT_EQ(Modules.statusGame, StatusGame::bonusEffect) << "the chest ends the bonus road";
    const int paid[4] = {Modules.totalKey, Modules.totalSkis - 9990, Modules.totalHeadStart - 12,
                         Modules.totalScoreBooster};
    int kind = -1, count = 0;
    for (int k = 0; k < 4; ++k)
      if (paid[k] != 0) kind = k, ++count;
    if (kind == -1) {
      kind = 2;  // the head starts' cap left the stock as it was
    } else {
      ASSERT_EQ(count, 1) << "one reward a chest";
    }
    const int expected[4] = {15, 9, 0, 7};  // 15 keys, boards up to the cap, none past it, 7 boosters
    EXPECT_EQ(paid[kind], expected[kind]) << "kind " << kind;
    kinds.insert(kind);
    hero->overBonusRoad = false;
  }
  EXPECT_EQ(kinds.size(), 4u) << "every reward comes up";
}

TEST_F(HeroRun, AChestOffTheBonusRoadDoesNothing) {
  Modules.totalKey = Modules.totalSkis = Modules.totalHeadStart = Modules.totalScoreBooster = 0;
  hero->RunFunctionItem(TypeItems::boxBonus, 0, false);
  EXPECT_EQ(Modules.totalKey + Modules.totalSkis + Modules.totalHeadStart + Modules.totalScoreBooster, 0);
  EXPECT_EQ(Modules.statusGame, StatusGame::play);
}

TEST_F(HeroRun, LeavingTheBonusRoadTwiceAtOnceIsIgnored) {
  Modules.useBonus = true;
  hero->SetDownBonusRoad(1);
  EXPECT_TRUE(hero->overBonusRoad);
  EXPECT_EQ(Modules.statusGame, StatusGame::bonusEffect);
  hero->overBonusRoad = false;  // a second way off while the first runs
  hero->SetDownBonusRoad(0);
  EXPECT_FALSE(hero->overBonusRoad) << "the road is already being left";
}

TEST_F(HeroRun, ABalloonStopsTheWorldAndClimbsAtItsSpeed) {
  hero->speedBalloonFly = 1;
  hero->RunFunctionItem(TypeItems::balloon, 4, false);
  EXPECT_EQ(Modules.statusGame, StatusGame::flyScene);
  EXPECT_EQ(hero->numberLaneNew, 1) << "in the lane of the balloon";
  EXPECT_EQ(Modules.distanceEnemy, 2);
  Step();  // no lift-off clip on the test runner: it takes off at once
  ASSERT_TRUE(hero->mesFlyBalloon);
  const float y0 = y();
  Step(60);
  EXPECT_NEAR(y() - y0, hero->numSpeedAct * hero->speedBalloonFly, 0.05f) << "2 units a second by default";
  hero->transform().SetPosition({x(), hero->balloonHeight - 0.01f, 0});
  Step();
  EXPECT_FALSE(hero->mesFlyBalloon) << "the descent begins in the frame the top is reached";
  EXPECT_TRUE(hero->checkFalling);
  ASSERT_GE(StepUntil([&] { return Modules.statusGame == StatusGame::play; }, 900), 0) << "lands and runs on";
  EXPECT_NEAR(y(), 0, 0.2f);
}

}  // namespace
}  // namespace game::test
