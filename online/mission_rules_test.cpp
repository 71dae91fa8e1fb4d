// A taken mission and challenge inside runs: counting within one run only, letters in order, and the
// rewards with their rounding and caps.
#include "online/mission_rules.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/modules.h"
#include "core/save_load_data.h"
#include "platform/scene/world.h"
#include "platform/store/kv_store.h"
#include "platform/ui/graphics.h"

namespace game {
namespace {

// Gives each test default Modules, an empty in-memory store, a reward panel and a challenge panel.
// The mission panel is left unset, so the mission tests also run the paths that work without one.
class TakenOffers : public ::testing::Test {
 protected:
  void SetUp() override {
    store = tv::KvStore::InMemory();
    SaveLoadData::BindStore(store.get());
    SaveLoadData::khoaBiMat = "Dev01";
    Modules = ModulesState{};
    // The order follows the reward kinds 0 to 4, since the kind is used directly as the index.
    Modules.listIconBonus = {"coin", "key", "hoverboard", "head_start", "score_booster"};
    tv::SceneObject* bonus = world.CreateObject("panelBonus");
    // The reward code uses the panel's second child as its box, so this one fills the first place.
    world.CreateObject("Back", bonus);
    tv::SceneObject* box = world.CreateObject("Box", bonus);
    icon = world.CreateObject("Icon", box)->Add<tv::ui::Image>();
    amount = world.CreateObject("Amount", box)->Add<tv::ui::Text>();
    world.CreateObject("Title", box)->Add<tv::ui::Text>();
    // Starts hidden, so that a test finding it active knows the reward code opened it.
    bonus->SetActive(false);
    Modules.panelBonus = bonus;
    tv::SceneObject* challenge = world.CreateObject("panelChallenge");
    tv::SceneObject* content = world.CreateObject("Content", challenge);
    // A single slot is enough, as UpdateValueChallenge copies it for longer words.
    world.CreateObject("Text", content)->Add<tv::ui::Text>();
    Modules.panelChallenge = challenge;
  }
  void TearDown() override {
    Modules = ModulesState{};
    SaveLoadData::BindStore(nullptr);
  }
  // Sets the record and parses it at once, as a run reset does with a mission already taken.
  void TakeMission(const std::string& text) {
    Modules.dataMissionsUse = text;
    ResetMissions();
  }
  void TakeChallenge(const std::string& text) {
    Modules.dataChallengeUse = text;
    ResetChallenge();
  }
  std::unique_ptr<tv::KvStore> store;
  tv::World world;
  tv::ui::Image* icon = nullptr;
  tv::ui::Text* amount = nullptr;
};

TEST_F(TakenOffers, AMissionCountsWithinOneRunOnly) {
  TakeMission("M1;Cups;2;5;1;3");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(CountMissionItem());
  ResetMissions();  // the next run starts from zero
  EXPECT_EQ(Modules.runItemMissions, 0);
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(CountMissionItem());
  // If the count carried over, 3 + 2 would reach the required 5 and the record would be empty by
  // now.
  EXPECT_EQ(Modules.dataMissionsUse, "M1;Cups;2;5;1;3") << "3 and 2 in two runs do not complete it";

  ResetMissions();
  const int keys = Modules.totalKey;
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(CountMissionItem());
  EXPECT_TRUE(CountMissionItem()) << "5 in one run complete it";
  // The text asks for reward kind 1 with amount 3, which is three keys.
  EXPECT_EQ(Modules.totalKey, keys + 3);
  EXPECT_TRUE(Modules.dataMissionsUse.empty());
  EXPECT_EQ(Modules.dataMissionsOld, "M1;Cups;2;5;1;3");
  EXPECT_EQ(SaveLoadData::LoadData("SaveDataMissionsOld", true), "M1;Cups;2;5;1;3");
  // The taken record is saved empty, so a finished mission does not come back on loading.
  EXPECT_EQ(SaveLoadData::LoadData("SaveDataMissions", true), "");
  EXPECT_TRUE(Modules.panelBonus.get()->activeSelf());
  EXPECT_EQ(icon->sprite, "key");
  EXPECT_EQ(amount->text, "x3");
  // The run count moves on to 6, but the taken text is empty, so the completion branch is not
  // reached again.
  EXPECT_FALSE(CountMissionItem()) << "an item picked up after completion pays nothing more";
  EXPECT_EQ(Modules.totalKey, keys + 3);
}

// Plays the word RUN with a reward of kind 1, first with wrong pickups and then, after a reset, in
// the right order.
TEST_F(TakenOffers, LettersCountOnlyInOrder) {
  TakeChallenge("C1;Spell;RUN;1;2,3");
  EXPECT_EQ(Modules.totalBonusChallenge, 2) << "a range of 2 and 3 always draws 2";
  EXPECT_FALSE(CountChallengeItem(0));
  EXPECT_FALSE(CountChallengeItem(2)) << "the third letter while one is collected changes nothing";
  EXPECT_EQ(Modules.listTextColect.size(), 1u);
  EXPECT_FALSE(CountChallengeItem(0)) << "nor does a second copy of the first";
  EXPECT_FALSE(CountChallengeItem(1));
  // The panel shows the word, the collected letters lit.
  const auto& slots = Modules.panelChallenge.get()->FindChild("Content")->children();
  // The fixture made one slot, so the other two are copies added for this three-letter word.
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(slots[2]->Get<tv::ui::Text>()->text, "N");
  EXPECT_FLOAT_EQ(slots[1]->Get<tv::ui::Text>()->color.r, 1) << "collected: yellow";
  EXPECT_FLOAT_EQ(slots[2]->Get<tv::ui::Text>()->color.r, 0) << "still to find: dark blue";

  // The challenge was not completed, so its text is still taken and can be parsed again for a new
  // run.
  ResetChallenge();
  EXPECT_TRUE(Modules.listTextColect.empty()) << "letters do not carry over to the next run";
  const int keys = Modules.totalKey;
  EXPECT_FALSE(CountChallengeItem(0));
  EXPECT_FALSE(CountChallengeItem(1));
  EXPECT_TRUE(CountChallengeItem(2));
  // The reward is drawn anew by the reset, and the range 2,3 can give nothing but 2.
  EXPECT_EQ(Modules.totalKey, keys + 2);
  EXPECT_EQ(Modules.dataChallengeOld, "C1;Spell;RUN;1;2,3");
  EXPECT_TRUE(Modules.dataChallengeUse.empty());
}

TEST_F(TakenOffers, AOneLetterWordCompletesOnItsFirstLetter) {
  // The range 150,151 fixes the draw at 150, which is 1.5 hundreds and rounds to the even 2.
  TakeChallenge("C2;One;A;0;150,151");
  const int coins = Modules.totalCoin;
  EXPECT_TRUE(CountChallengeItem(0));
  EXPECT_EQ(Modules.totalCoin, coins + 200) << "150 coins round to 200 (halves to even)";
  EXPECT_FALSE(CountChallengeItem(0)) << "nothing is taken any more";
}

// Each row sets one total, pays one reward and checks both the returned amount and the new total.
// The member pointer lets a single loop cover totals held in different fields.
TEST_F(TakenOffers, RewardsRoundCoinsAndKeepCaps) {
  struct Case {
    const char* why;
    int kind, amount, expectPaid;
    int ModulesState::*total;
    int before;
  };
  // The caps are the defaults of ModulesState. The rows imply 9999 hoverboards (9997 + 2), 10 head
  // starts (9 + 1) and 7 score boosters (5 + 2).
  const Case cases[] = {
      {"coins are at least 100", kRewardCoins, 50, 100, &ModulesState::totalCoin, 0},
      {"250 rounds down to the even hundred", kRewardCoins, 250, 200, &ModulesState::totalCoin, 0},
      {"350 rounds up to the even hundred", kRewardCoins, 350, 400, &ModulesState::totalCoin, 0},
      {"coins never pass what a total holds", kRewardCoins, 1000, 0, &ModulesState::totalCoin, 2147483647},
      {"keys have no cap", kRewardKeys, 40, 40, &ModulesState::totalKey, 10},
      {"hoverboards stop at their cap", kRewardHoverboards, 5, 2, &ModulesState::totalSkis, 9997},
      {"head starts stop at their cap", kRewardHeadStarts, 4, 1, &ModulesState::totalHeadStart, 9},
      {"score boosters stop at their cap", kRewardScoreBoosters, 5, 2, &ModulesState::totalScoreBooster, 5},
      {"a cap keeps what is already owned", kRewardScoreBoosters, 1, 0, &ModulesState::totalScoreBooster, 12},
      {"a negative amount takes nothing away", kRewardKeys, -25, 0, &ModulesState::totalKey, 10},
      {"an unknown kind pays nothing", 9, 100, 0, &ModulesState::totalKey, 10},
  };
  for (const Case& c : cases) {
    // Starting from defaults in each row keeps one payment from adding to the next; the panel and
    // the icons have to be set again for the same reason.
    Modules = ModulesState{};
    Modules.listIconBonus = {"coin", "key", "hoverboard", "head_start", "score_booster"};
    Modules.panelBonus = world.Find("panelBonus");
    Modules.*c.total = c.before;
    EXPECT_EQ(BonusMissionsChallenge(c.kind, "", c.amount, {}), c.expectPaid) << c.why;
    // In the row that starts at the largest int, the expected payment is 0, so this sum does not
    // overflow.
    EXPECT_EQ(Modules.*c.total, c.before + c.expectPaid) << c.why;
    if (c.kind == kRewardScoreBoosters) {
      EXPECT_EQ(Modules.totalHeadStart, 0) << "boosters leave head starts alone";
    }
  }
  // The 40 keys row saved 50, then the negative row saved 10 again although nothing was added. The
  // unknown kind after it saves no total.
  EXPECT_EQ(SaveLoadData::LoadData("SaveKey", true), "10");
}

}  // namespace
}  // namespace game
