// The duel's end: the win-count bonuses, the counters and what the result text pays.
#include "online/duel_result.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/modules.h"
#include "core/save_load_data.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/store/kv_store.h"
#include "platform/ui/graphics.h"

namespace game {
namespace {

// Swaps the global Modules for a default one and binds an in-memory store, so each test starts
// from fresh counters and leaves nothing behind. It builds just the objects the tests need: the
// duel panel with its text, and the result effect.
class Duel : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Modules;
    Modules = ModulesState{};
    store_ = tv::KvStore::InMemory();
    SaveLoadData::BindStore(store_.get());
    SaveLoadData::khoaBiMat = "duels";
    panel_ = world_.CreateObject("panelViewEnemy")->Add<RunEffectViewEnemy>();
    panel_->textMessage = world_.CreateObject("textMessage", &panel_->object())->Add<tv::ui::Text>()->object().ref();
    // The result text: its second child holds the headline, the title and the bonus.
    tv::SceneObject* effect = world_.CreateObject("panelTextEffectWinLose");
    // The code takes the effect's second child as the holder of the texts, so a first child has to
    // exist and be created before it.
    world_.CreateObject("Glow", effect);
    tv::SceneObject* texts = world_.CreateObject("Texts", effect);
    // Creation order matters, since ShowMessageWinLose finds these by position and not by name.
    for (const char* n : {"Headline", "Title", "Bonus"}) world_.CreateObject(n, texts)->Add<tv::ui::Text>();
    Modules.panelTextEffectWinLose = effect->ref();
  }
  void TearDown() override {
    // Unbound here because store_ is destroyed with the fixture afterwards.
    SaveLoadData::BindStore(nullptr);
    Modules = saved_;
  }
  // One duel won: the panel is set up again as the run reset does.
  void Win() {
    // Without this, statusRun left from the previous duel would make StartView return at once.
    panel_->ResetView();
    panel_->StartView(true);
  }
  // Index 0 is the headline, 1 the title and 2 the bonus. There are no null checks, so it relies
  // on the objects from SetUp.
  tv::SceneObject* Effect(int k) { return Modules.panelTextEffectWinLose.get()->children()[1]->children()[k]; }

  ModulesState saved_;
  std::unique_ptr<tv::KvStore> store_;
  tv::World world_;
  RunEffectViewEnemy* panel_ = nullptr;
};

// Each row gives the win total, the tiers paid so far, and the expected coins and tier afterwards.
// Rows without coins expect the tier back unchanged.
TEST(WinBonus, TiersPayOnceAndAReachedTierPaysTheUnpaidOnesBelow) {
  struct Case {
    int totalWin, bonusWin, coins, after;
    const char* why;
  };
  const Case cases[] = {
      {2, 0, 0, 0, "below three wins nothing"},
      {3, 0, 1000, 1, "the third win"},
      {9, 1, 0, 1, "tier 1 paid already"},
      {10, 1, 5000, 2, "the tenth win"},
      {12, 0, 6000, 2, "a first bonus at the twelfth win pays tiers 1 and 2"},
      {29, 2, 0, 2, "tier 2 paid already"},
      {30, 2, 10000, 3, "the thirtieth win"},
      {30, 0, 16000, 3, "all three at once"},
      {30, 1, 15000, 3, "tiers 2 and 3"},
      {60, 3, 0, 3, "every tier paid"},
  };
  for (const Case& c : cases) {
    const WinBonus b = ChooseWinBonus(c.totalWin, c.bonusWin);
    EXPECT_EQ(b.coins, c.coins) << c.why;
    EXPECT_EQ(b.tierAfter, c.after) << c.why;
  }
}

TEST_F(Duel, TheThirdTenthAndThirtiethWinsCarryTheirBonusesAndAreSaved) {
  int paidAt[101] = {};
  for (int win = 1; win <= 30; ++win) {
    Win();
    // StartView clears bonusCoins on a win, so this is what the latest win alone earned.
    // HideEffect is not called here, so totalCoin stays out of the test.
    paidAt[win] = panel_->bonusCoins;
  }
  EXPECT_EQ(paidAt[3], 1000);
  EXPECT_EQ(paidAt[10], 5000);
  EXPECT_EQ(paidAt[30], 10000);
  int others = 0;
  for (int win = 1; win <= 30; ++win)
    if (win != 3 && win != 10 && win != 30) others += paidAt[win];
  // A bonus is never negative, so a zero sum proves that each of the other wins earned nothing.
  EXPECT_EQ(others, 0);
  EXPECT_EQ(Modules.winNow, 30);
  EXPECT_EQ(Modules.bonusWin, 3);
  // The last two fields match bonusWin 3 and totalWin 30, which shows that the thirtieth win was
  // saved after both had changed.
  EXPECT_EQ(SaveLoadData::LoadData("SaveBonusWinFirst", true), "0;3;30");
  EXPECT_EQ(panel_->stringTitle, "WIN 30 TIMES");
  Win();
  EXPECT_EQ(panel_->bonusCoins, 0);
  EXPECT_TRUE(panel_->stringTitle.empty()) << "the 31st win has no title";
}

TEST_F(Duel, PastAHundredWinsStillCountSinceThePostButPayNothing) {
  // A total of 100 fails the totalWin <= 99 check, so the whole bonus step is skipped.
  Modules.totalWin = 100;
  Modules.bonusWin = 3;
  Win();
  EXPECT_EQ(Modules.totalWin, 100);
  EXPECT_EQ(Modules.winNow, 1);
  EXPECT_EQ(panel_->bonusCoins, 0);
  // A loss counts too, and a second outcome for the same duel is ignored.
  panel_->ResetView();
  panel_->StartView(false);
  // There is no ResetView before this call, so statusRun is still set and the loss stands.
  panel_->StartView(true);
  EXPECT_EQ(Modules.loseNow, 1);
  EXPECT_EQ(Modules.winNow, 1);
  EXPECT_FALSE(panel_->mesWin);
  EXPECT_EQ(panel_->textMessage.get()->Get<tv::ui::Text>()->color, panel_->colorLose);
}

TEST_F(Duel, APracticeDuelIsShownButNeitherCountedNorPaid) {
  // This setting is what makes PracticeRun() true for the rest of the test.
  Modules.practiceSpeed = 85;
  Modules.totalWin = 2;  // the next win would be the third, with its bonus
  Win();
  EXPECT_TRUE(panel_->mesWin);
  EXPECT_EQ(Modules.winNow, 0);
  EXPECT_EQ(Modules.totalWin, 2);
  EXPECT_EQ(panel_->bonusCoins, 0);
  panel_->ResetView();
  panel_->StartView(false);
  EXPECT_EQ(Modules.loseNow, 0);
  // The 1000 is zeroed inside ShowMessageWinLose, and the run's 40 coins are not added on the way
  // home either, so the total stays at 100.
  Modules.totalCoin = 100;
  Modules.coinPlayer = 40;
  ShowMessageWinLose(0, "WIN 3 TIMES", 1000);
  tv::SceneObject* dialog = world_.CreateObject("mesResultOnline");
  dialog->Add<MessageResultOnline>()->ButtonOkayClick();
  EXPECT_EQ(Modules.totalCoin, 100);
}

TEST_F(Duel, TheResultTextPaysOnlyWithATitleAndABonus) {
  Modules.totalCoin = 100;
  ShowMessageWinLose(0, "", 1000);
  EXPECT_FALSE(Effect(1)->activeSelf());
  EXPECT_FALSE(Effect(2)->activeSelf());
  EXPECT_EQ(Modules.totalCoin, 100) << "a bonus without a title adds nothing";
  ShowMessageWinLose(0, "WIN 3 TIMES", 1000);
  EXPECT_TRUE(Effect(1)->activeSelf());
  EXPECT_EQ(Effect(1)->Get<tv::ui::Text>()->text, "WIN 3 TIMES");
  // Just the sign, the number and the space are compared, because the word after them comes from
  // the language table.
  EXPECT_EQ(Effect(2)->Get<tv::ui::Text>()->text.substr(0, 6), "+1000 ");
  EXPECT_EQ(Modules.totalCoin, 1100);
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "1100");
}

TEST_F(Duel, TheResultDialogGoesHomeWithTheRunsCoinsAndOnlyABetterScoreSaved) {
  const struct {
    float score, best, bestAfter;
    const char* savedBest;  // the stored best after, "" when none was written
  } rows[] = {
      {900, 500, 900, "900"},
      {500, 500, 500, ""},  // equal is not a new best
      {300, 500, 500, ""},
  };
  for (const auto& r : rows) {
    // A fresh store for each row keeps the "900" saved by the first row from showing up in the
    // later ones. It is bound right away, because the assignment destroys the store that was bound
    // before.
    store_ = tv::KvStore::InMemory();
    SaveLoadData::BindStore(store_.get());
    Modules.scorePlayer = r.score;
    Modules.totalScore = r.best;
    Modules.totalCoin = 100;
    Modules.coinPlayer = 40;
    Modules.autoTapPlay = true;
    tv::SceneObject* dialog = world_.CreateObject("mesResultOnline");
    dialog->Add<MessageResultOnline>()->ButtonOkayClick();
    EXPECT_FALSE(dialog->activeSelf()) << r.score;
    EXPECT_EQ(Modules.totalScore, r.bestAfter) << r.score;
    EXPECT_EQ(SaveLoadData::LoadData("SaveScore", true), r.savedBest) << r.score;
    // 100 owned plus the 40 of the run; the coins are kept whether or not the score was a new
    // best.
    EXPECT_EQ(Modules.totalCoin, 140) << r.score;
    EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "140") << r.score;
    EXPECT_FALSE(Modules.autoTapPlay) << "home is the menu, no run started by itself";
  }
}

}  // namespace
}  // namespace game
