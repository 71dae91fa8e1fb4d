// The item shop, the mystery-box screen and the free-reward boxes in the real main scene: buttons are
// clicked by their object paths, as a player's taps reach them, and the profile is read back from the
// store.
#include <gtest/gtest.h>

#include <string>

#include "app/game_hooks.h"
#include "core/local_clock.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "core/save_load_data.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/run_record.h"
#include "meta/cooldown_reward.h"
#include "platform/anim/animation.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"
#include "platform/store/kv_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "tests/support/main_scene.h"

namespace game {
namespace {

// The prefixes end in a slash so a test appends only the child's name. The next two lines are
// built from this one at start-up, so it has to stay above them in the file.
const std::string kShop = "MainGame/containShopItem/UI/";
const std::string kItems = kShop + "panelBuyItem/List/Content/";
const std::string kUpgrades = kShop + "panelUpgrades/List/Content/";
const std::string kBox = "MainGame/containOpenBox/";

// The clock the tests steer by hand. It lives for the whole process and SetUp does not rewind it,
// so a test should reckon from its current value rather than assume 10:00:00.
LocalDateTime gNow{2026, 5, 1, 10, 0, 0};
// Reads gNow at every call, so assigning gNow moves the game's local time at once. Stepping frames
// does not move it.
LocalDateTime Now() { return gNow; }

class ShopScenes : public MainSceneTest {
 public:
  void SetUp() override {
    SetLocalClock(&Now);
    // LoadMainScene asserts inside a helper, and a failed assert there leaves only the helper.
    // This wrapper makes SetUp stop too, before the page is used.
    ASSERT_NO_FATAL_FAILURE(LoadMainScene("Shop0123456789abcdef"));
    page = PageMainGame::Main();
    // Has to follow the load: StartFresh, called inside it, replaces Modules with a fresh state
    // and would wipe this out. The same holds for the values each test sets.
    Modules.gameGuide = "NO";
  }
  void TearDown() override {
    SetLocalClock(nullptr);
    // Overriding TearDown hides the base one, which unbinds the store and resets Modules, so it is
    // called by hand.
    MainSceneTest::TearDown();
  }

  void OpenShop() {
    Click("MainGame/containMainGame/containUIMenu/MenuButtons/ButtonShop");
    Frames(0.3);
    ASSERT_TRUE(Shown("MainGame/containShopItem"));
  }
  // Opens an entry (its ten steps), then presses its BUY button.
  void BuyFromEntry(const std::string& entry) {
    // Click refuses a hidden button, so a closed entry is opened first. An entry still open from
    // an earlier purchase goes straight to BUY.
    if (!Shown(entry + "AllElements/ButBuy")) {
      Click(entry + "AllElements/ButDown");
      Frames(0.3);
    }
    Click(entry + "AllElements/ButBuy");
  }
  // Takes the price from the screen, so the tests follow a price change without being edited. A
  // missing label reads as "(none)", so assert that the result is above 0 before relying on it.
  int Label(const std::string& path) { return ModulesState::IntParseFast(TextAt(path)); }

  PageMainGame* page = nullptr;
};

TEST_F(ShopScenes, AnItemAndAnUpgradeBoughtByClicksCostTheirLabelsAndAreStored) {
  Modules.totalCoin = 100000;
  // One below the cap: the first purchase reaches 7 and the second has to be refused.
  Modules.totalScoreBooster = 6;
  OpenShop();
  EXPECT_EQ(TextAt(kShop + "PillCoins/textCoin"), "100000");
  EXPECT_EQ(TextAt(kItems + "ItemScoreBooster/AllElements/ButDown/textTotal"), "Total: 6");
  const int booster = Label(kItems + "ItemScoreBooster/AllElements/ButDown/PricePill/textCost");
  ASSERT_GT(booster, 0);
  BuyFromEntry(kItems + "ItemScoreBooster/");
  EXPECT_EQ(Modules.totalScoreBooster, 7);
  EXPECT_EQ(Modules.totalCoin, 100000 - booster);
  // Modules alone would not show that the purchase was saved, so the profile's own entry is read
  // as well.
  EXPECT_EQ(store->GetString("SaveScoreBooster"), "7");
  EXPECT_EQ(TextAt(kShop + "PillCoins/textCoin"), std::to_string(100000 - booster));
  BuyFromEntry(kItems + "ItemScoreBooster/");  // the cap is 7
  EXPECT_EQ(Modules.totalScoreBooster, 7);
  EXPECT_EQ(TextAt(kItems + "ItemScoreBooster/AllElements/ButDown/textTotal"), "Maximum number");

  Click(kShop + "TabUpgrades");
  Frames(0.1);
  ASSERT_TRUE(Shown(kShop + "panelUpgrades"));
  EXPECT_FALSE(Shown(kShop + "panelBuyItem"));
  const std::string magnet = kUpgrades + "UpgradeMagnet/";
  EXPECT_EQ(TextAt(magnet + "AllElements/ButDown/PricePill/textCost"), "500");
  // Taken after the refused booster press, so the magnet's cost is measured on its own.
  const int before = Modules.totalCoin;
  BuyFromEntry(magnet);
  EXPECT_EQ(Modules.levelUpgradeMagnet, 1);
  EXPECT_EQ(Modules.totalCoin, before - 500);
  EXPECT_EQ(store->GetString("SaveLevelMagnet"), "1");
  // The label now shows the price of the next level: 500 bought level 1, and 1000 is asked for the
  // one after.
  EXPECT_EQ(TextAt(magnet + "AllElements/ButDown/PricePill/textCost"), "1000");
  // One entry open at a time: opening the jetpack closes the magnet.
  Click(kUpgrades + "UpgradeJetpack/AllElements/ButDown");
  Frames(0.3);
  EXPECT_TRUE(Shown(kUpgrades + "UpgradeJetpack/AllElements/ButBuy"));
  EXPECT_FALSE(Shown(magnet + "AllElements/ButBuy"));

  Click(kShop + "ButtonBack");
  Frames(0.1);
  EXPECT_FALSE(Shown("MainGame/containShopItem"));
  EXPECT_TRUE(Shown("MainGame/containMainGame"));
}

TEST_F(ShopScenes, KeyPacksSellForTheirCoinsAndCoinPacksSayTheStoreIsNotHere) {
  const std::string pack = kItems + "PackKeys1/";
  // TextAt does not ask whether the object is visible, as Click does, so the price can be read
  // before the shop is opened.
  const int price = Label(pack + "ButBuy/textPrice");
  ASSERT_GT(price, 0);
  // One coin short tests the refusing side of the limit. Further down the exact price is enough
  // and leaves 0.
  Modules.totalCoin = price - 1;
  OpenShop();
  const int keys = Modules.totalKey;
  Click(pack + "ButBuy");
  EXPECT_EQ(Modules.totalKey, keys);
  EXPECT_EQ(TextAt(pack + "Note"), "Not enough banana");
  // The refusal replaces the pack's description for a moment; after 1.1 s of frames the
  // description is back.
  Frames(1.1);
  EXPECT_EQ(TextAt(pack + "Note"), "Gives you more opportunities to continue the game.");
  Modules.totalCoin = price;
  Click(pack + "ButBuy");
  EXPECT_EQ(Modules.totalKey, keys + 100);
  EXPECT_EQ(Modules.totalCoin, 0);
  EXPECT_EQ(store->GetString("SaveKey"), std::to_string(keys + 100));
  EXPECT_EQ(TextAt(kShop + "PillKeys/textKey"), std::to_string(keys + 100));

  const std::string coins = kItems + "PackCoins2/";
  EXPECT_EQ(TextAt(coins + "Note"), "The store is not available on this device.");
  Click(coins + "ButBuy");
  // The key pack left the balance at 0, so any coins handed out here would show.
  EXPECT_EQ(Modules.totalCoin, 0);
  EXPECT_EQ(Find(coins + "Note")->Get<tv::ui::Text>()->color, (tv::Color{1, 82 / 255.f, 82 / 255.f, 1}));
}

TEST_F(ShopScenes, ABoxBoughtInTheShopOpensAtOnceAndTheNextTapReturnsToTheShop) {
  Modules.totalCoin = 50000;
  OpenShop();
  const int price = Label(kItems + "ItemChestBox/AllElements/ButDown/PricePill/textCost");
  BuyFromEntry(kItems + "ItemChestBox/");
  ASSERT_TRUE(Shown("MainGame/containOpenBox"));
  EXPECT_FALSE(Shown("MainGame/containShopItem"));
  EXPECT_EQ(TextAt(kBox + "UI/textStatus"), "Tap to open!");
  // A copy made after paying and before opening, so the price does not mix with the reward.
  const ModulesState before = Modules;
  Click(kBox + "UI/ButtonTap");
  Frames(1.1);
  EXPECT_EQ(TextAt(kBox + "UI/textStatus"), "Tap to continue");
  EXPECT_TRUE(Shown(kBox + "UI/textTitleItem"));
  // The reward may be of any of these five kinds, so their gains are summed instead of expecting a
  // particular one.
  const int gained = (Modules.totalCoin - before.totalCoin) + (Modules.totalKey - before.totalKey) +
                     (Modules.totalSkis - before.totalSkis) + (Modules.totalHeadStart - before.totalHeadStart) +
                     (Modules.totalScoreBooster - before.totalScoreBooster);
  EXPECT_GT(gained, 0) << "the box paid something";
  EXPECT_EQ(before.totalCoin, 50000 - price);
  Click(kBox + "UI/ButtonTap");
  Frames(0.1);
  EXPECT_FALSE(Shown("MainGame/containOpenBox"));
  EXPECT_TRUE(Shown("MainGame/containShopItem"));
}

TEST_F(ShopScenes, TwoBoxesFromARunOpenInTurnThenTheLeaderboards) {
  page->ResetGame();
  Frames(0.2);
  // Set after ResetGame, so the reset cannot overwrite the finished run's values.
  Modules.statusGame = StatusGame::over;
  Modules.totalScore = 100000;
  Modules.scorePlayer = 10;
  Modules.totalMysteryBox = 2;
  HandleGameOver();
  Frame();
  for (int box = 0; box < 2; ++box) {
    ASSERT_TRUE(Shown("MainGame/containOpenBox")) << "box " << box;
    // The pill counts the box on screen: 2, then 1. Opening it lowers totalMysteryBox, checked
    // below as 1, then 0.
    EXPECT_EQ(TextAt(kBox + "UI/PillBoxes/textBox"), std::to_string(2 - box));
    Click(kBox + "UI/ButtonTap");
    Frames(0.3);
    Click(kBox + "UI/ButtonTap");  // still bursting: ignored
    Frames(0.9);
    EXPECT_EQ(Modules.totalMysteryBox, 1 - box);
    Click(kBox + "UI/ButtonTap");
    Frame();
  }
  EXPECT_FALSE(Shown("MainGame/containOpenBox"));
  EXPECT_TRUE(Shown("MainGame/containAchievement"));
}

TEST_F(ShopScenes, TheFreeKeyBoxWaitsItsCooldownThenRestartsItAtTheWatchTap) {
  Modules.SaveNewDateTime("GetKey");
  const std::string dialog = "MainGame/containMainGame/Dialogs/getKeysBox/";
  // 7 s into a 15 s wait, so the bar is 7/15 full.
  gNow = LocalDateTime::FromSeconds(gNow.ToSeconds() + 7);
  Click("MainGame/containMainGame/containUIMenu/StockKeys");
  Frames(0.5);
  ASSERT_TRUE(Shown(dialog));
  EXPECT_EQ(TextAt(dialog + "Panel/textTitle"), "GET KEYS");
  EXPECT_EQ(TextAt(dialog + "Panel/textStatus"), "Please wait!");
  EXPECT_NEAR(Find(dialog + "Panel/Bar/Fill")->Get<tv::ui::Image>()->fillAmount, 7 / 15.f, 1e-4);
  Click(dialog + "Panel/ButtonView");
  EXPECT_EQ(Modules.itemBonusViewAds, "Skis") << "nothing asked for before the bar is full";
  // 7 + 8 makes exactly 15 s, so the wait counts as over at the limit itself, not only past it.
  gNow = LocalDateTime::FromSeconds(gNow.ToSeconds() + 8);
  Frames(1.1);
  EXPECT_EQ(TextAt(dialog + "Panel/textStatus"), "Click view");
  Click(dialog + "Panel/ButtonView");
  EXPECT_EQ(Modules.itemBonusViewAds, "Key");
  // Exact equality works because gNow has not moved since the tap: the cooldown restarts from the
  // tap's own time.
  EXPECT_EQ(Modules.LoadOldDateTime("GetKey"), gNow);
  EXPECT_EQ(TextAt(dialog + "Panel/textStatus"), "Please wait!");
  Click(dialog + "Panel/ButtonClose");
  // The dialog closes over some frames, so it is checked only after a second.
  Frames(1.0);
  EXPECT_FALSE(Shown(dialog));
}

}  // namespace
}  // namespace game
