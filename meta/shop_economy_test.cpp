// The shop's rules: upgrade prices, the mystery box's draw and rounding, caps, packs, free rewards.
#include <gtest/gtest.h>

#include <set>

#include "core/modules.h"
#include "core/save_load_data.h"
#include "meta/shop_economy.h"
#include "platform/scene/random.h"

namespace game {
namespace {

// Each test starts from a default ModulesState, because the rules read and write the one global
// profile; totals left by one test would otherwise shift the next.
class ShopEconomy : public ::testing::Test {
 protected:
  void SetUp() override { Modules = ModulesState{}; }
  void TearDown() override { Modules = ModulesState{}; }
};

// The last two cases stand for damaged profiles: level 40 must be capped before it becomes an int,
// and level -3 is treated as level 0.
TEST_F(ShopEconomy, UpgradePriceDoublesToTheCapAndStaysThere) {
  struct Case {
    int level;
    int price;
    const char* why;
  } cases[] = {{0, 500, "first level"},       {1, 1000, "doubles"},        {8, 128000, "one below the cap"},
               {9, 256000, "reaches the cap"}, {10, 256000, "top level still shows the cap"},
               {40, 256000, "a damaged stored level does not overflow"},
               {-3, 500, "a negative stored level costs the first price"}};
  for (const Case& c : cases) EXPECT_EQ(UpgradePrice(c.level, 256000), c.price) << c.why;
}

// Checks both edges of each reward's band, so moving a threshold by one fails here: 39 is still
// coins, 40 is already keys.
TEST_F(ShopEconomy, BoxDrawOddsFollowTheRollBoundaries) {
  struct Case {
    int r;
    BonusKind kind;
  } cases[] = {{0, BonusKind::coins},        {39, BonusKind::coins},       {40, BonusKind::keys},
               {59, BonusKind::keys},        {60, BonusKind::hoverboards}, {74, BonusKind::hoverboards},
               {75, BonusKind::headStarts},  {89, BonusKind::headStarts},  {90, BonusKind::scoreBoosters},
               {99, BonusKind::scoreBoosters}};
  for (const Case& c : cases) EXPECT_EQ(BonusKindForRoll(c.r), c.kind) << "roll " << c.r;
}

// 150 and 250 both give 200, which rounding halves upward would not: 1.5 and 2.5 both go to the
// even 2. Draws below 100 are lifted to 100 first.
TEST_F(ShopEconomy, CoinRewardsComeInWholeHundredsWithHalvesToEven) {
  struct Case {
    int drawn, granted;
  } cases[] = {{50, 100}, {80, 100}, {0, 100}, {149, 100}, {150, 200}, {250, 200}, {350, 400}, {449, 400}};
  for (const Case& c : cases) EXPECT_EQ(RoundCoinReward(c.drawn), c.granted) << "drawn " << c.drawn;
}

// Starts each capped counter at or just under its limit, so the grant overshoots: 7 + 2 stays 7, 9
// + 3 stops at 10, and 9998 + 5 stops at 9999. The saved text is checked too, to show that the cut
// value is what gets written.
TEST_F(ShopEconomy, BonusesStopAtTheirCapsAndAreSaved) {
  Modules.totalScoreBooster = 7;
  Modules.totalHeadStart = 9;
  Modules.totalSkis = 9998;
  GrantBonus(BonusKind::scoreBoosters, 2);
  GrantBonus(BonusKind::headStarts, 3);
  GrantBonus(BonusKind::hoverboards, 5);
  GrantBonus(BonusKind::keys, 4);
  EXPECT_EQ(Modules.totalScoreBooster, 7);
  EXPECT_EQ(Modules.totalHeadStart, 10);
  EXPECT_EQ(Modules.totalSkis, 9999);
  EXPECT_EQ(Modules.totalKey, 14);  // keys have no cap
  EXPECT_EQ(SaveLoadData::LoadData("SaveSkis", true), "9999");
  EXPECT_EQ(SaveLoadData::LoadData("SaveHeadStart", true), "10");
}

// Tries the first index past each table, and -1 for coins; these must give 0, which ProductButton
// takes as no sale.
TEST_F(ShopEconomy, PacksOutsideTheirTablesAddNothing) {
  EXPECT_EQ(CoinPackAmount(0), 25000);
  EXPECT_EQ(CoinPackAmount(3), 100000);
  EXPECT_EQ(CoinPackAmount(4), 0);
  EXPECT_EQ(CoinPackAmount(-1), 0);
  EXPECT_EQ(KeyPackAmount(2), 150);
  EXPECT_EQ(KeyPackAmount(3), 0);
}

TEST_F(ShopEconomy, FreeHoverboardsAreOneOrTwoKeysExactlyOne) {
  // A fixed seed makes the 200 draws the same on every run, so the test cannot fail by chance.
  tv::Random::Seed(7);
  std::set<int> boards, keys;
  for (int i = 0; i < 200; ++i) {
    Modules.itemBonusViewAds = "Skis";
    int before = Modules.totalSkis;
    RewardKeysSkis();
    boards.insert(Modules.totalSkis - before);
    Modules.itemBonusViewAds = "Key";
    before = Modules.totalKey;
    RewardKeysSkis();
    keys.insert(Modules.totalKey - before);
  }
  // Comparing whole sets proves two things: both 1 and 2 turn up, and no other amount does.
  EXPECT_EQ(boards, (std::set<int>{1, 2}));
  EXPECT_EQ(keys, (std::set<int>{1}));
  EXPECT_EQ(SaveLoadData::LoadData("SaveKey", true), std::to_string(Modules.totalKey));
}

TEST_F(ShopEconomy, FreeHoverboardsStopAt9999AndAnUnknownRewardPaysNothing) {
  Modules.totalSkis = 9999;
  Modules.itemBonusViewAds = "Skis";
  RewardKeysSkis();
  EXPECT_EQ(Modules.totalSkis, 9999);
  Modules.itemBonusViewAds = "Coins";
  // A copy of the whole state taken after the name is set, so the comparison sees only what the
  // reward call changes.
  const ModulesState before = Modules;
  RewardKeysSkis();
  EXPECT_EQ(Modules.totalKey, before.totalKey);
  EXPECT_EQ(Modules.totalSkis, before.totalSkis);
}

}  // namespace
}  // namespace game
