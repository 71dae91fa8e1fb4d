// The shop's screens driven the way a player does: buying items and upgrades, opening boxes in turn,
// packs for coins and the free-reward boxes on their cooldowns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/local_clock.h"
#include "core/modules.h"
#include "core/save_load_data.h"
#include "meta/button_down_item.h"
#include "meta/cooldown_reward.h"
#include "meta/page_open_mystery_box.h"
#include "meta/page_shop_items.h"
#include "meta/product_button.h"
#include "meta/shop_items.h"
#include "platform/device/purchases.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_group.h"

namespace game {
namespace {

// Labels made by the fixture start out white, so a note found in kRed must have been coloured by
// the code under test.
const tv::Color kWhite{1, 1, 1, 1};
const tv::Color kRed{1, 0, 0, 1};

class ShopScreens : public ::testing::Test {
 protected:
  // Modules is one global shared by the whole program. Replacing it here gives each test the
  // default state, and several checks lean on those defaults: 10 keys, no coins, and "Skis" as the
  // bonus item.
  void SetUp() override { Modules = ModulesState{}; }
  // The clock is global too. FreeRewards points it at a test function, so it is handed back here
  // along with the state, before another test can read a frozen time.
  void TearDown() override {
    Modules = ModulesState{};
    SetLocalClock(nullptr);
  }

  // Adds a white Text to a new object. With a parent given, the label belongs to that entry's
  // subtree, as the widgets of a real entry do.
  tv::SceneObject* Label(const char* name, const std::string& text = "", tv::SceneObject* parent = nullptr) {
    tv::SceneObject* o = world.CreateObject(name, parent);
    auto* t = o->Add<tv::ui::Text>();
    t->text = text;
    t->color = kWhite;
    return o;
  }
  static const std::string& TextIn(tv::SceneObject* o) { return o->Get<tv::ui::Text>()->text; }
  static tv::Color ColorIn(tv::SceneObject* o) { return o->Get<tv::ui::Text>()->color; }
  // Advances the world in 0.02 s steps. Adding 0.5 before the cast rounds to the nearest count, so
  // 0.9 s gives 45 steps even if the float division lands just under 45. It does not move the
  // local clock that the free rewards read.
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i) world.Step(0.02f);
  }

  // gtest builds a new fixture for each test, so no object carries over. World time passes only
  // when a test calls Step, directly or through Seconds.
  tv::World world;
};

// --- single-use items ---

TEST_F(ShopScreens, ItemPurchasesTakeTheLabelledPriceUpToTheCap) {
  struct Case {
    // total points at the counter inside the global Modules that this item code should raise, and
    // counter is the value put there before the click. The two are separate so that one table can
    // cover boosters, head starts and boards.
    int code, coins, counter, *total;
    const char* price;
    int coinsAfter, counterAfter;
    const char* note;
    const char* why;
  } cases[] = {
      {5, 2500, 6, &Modules.totalScoreBooster, "2500", 0, 7, "Total: 7", "exactly enough coins, 6 -> 7"},
      {5, 9000, 7, &Modules.totalScoreBooster, "2500", 9000, 7, "Maximum number", "at the cap of 7"},
      {5, 100, 7, &Modules.totalScoreBooster, "2500", 100, 7, "Maximum number", "at the cap, short of coins too"},
      {4, 1999, 0, &Modules.totalHeadStart, "2000", 1999, 0, "Not enough banana", "one coin short"},
      {2, 5000, 3, &Modules.totalSkis, "2000", 3000, 4, "Total: 4", "a hoverboard"},
      {5, 9000, 0, &Modules.totalScoreBooster, "25OO", 9000, 0, "", "a price that is not a number sells nothing"},
      {7, 9000, 0, &Modules.totalHeadStart, "100", 9000, 0, "", "an item code the shop does not have sells nothing"},
  };
  for (const Case& c : cases) {
    Modules = ModulesState{};
    // The reset has to come before the coins and the counter are set, or it would wipe both.
    Modules.totalCoin = c.coins;
    int* total = c.total;  // the fresh state keeps the field at the same address
    *total = c.counter;
    tv::SceneObject* entry = world.CreateObject("Entry");
    auto* buy = entry->Add<ButtonBuyItem>();
    buy->codeItem = c.code;
    // The price is taken from the label's text rather than from a number on the button, which is
    // why the row with letters in place of zeros can expect that nothing is sold and no note
    // appears.
    buy->textCost = Label("Cost", c.price, entry);
    buy->textNote = Label("Note", "", entry);
    buy->textCoin = Label("Coins", "", entry);
    world.Step(0.02f);
    buy->ButtonClick();
    // Coins and counter are checked together because a purchase must change both or neither: 5000
    // coins and 3 boards become 3000 and 4, while 1999 coins against a price of 2000 leave both as
    // they were.
    EXPECT_EQ(Modules.totalCoin, c.coinsAfter) << c.why;
    EXPECT_EQ(*total, c.counterAfter) << c.why;
    EXPECT_EQ(TextIn(buy->textNote.get()), c.note) << c.why;
    world.Destroy(entry);
  }
  // The two rows after the hoverboard sell nothing, and each replaces Modules, so this value is
  // read from stored data and not from the live counter.
  EXPECT_EQ(SaveLoadData::LoadData("SaveSkis", true), "4");  // the last purchase was saved
}

TEST_F(ShopScreens, ARefusalShowsInRedForOneSecondThenTheCountReturns) {
  // Coins are plentiful, so the cap of 7 is the only ground for refusing.
  Modules.totalScoreBooster = 7;
  Modules.totalCoin = 100000;
  tv::SceneObject* entry = world.CreateObject("Entry");
  auto* buy = entry->Add<ButtonBuyItem>();
  buy->codeItem = 5;
  buy->textCost = Label("Cost", "2500", entry);
  tv::SceneObject* note = Label("Note", "Total: 7", entry);
  // This colour is neither the fixture's white nor the refusal's red. Finding it again at the end
  // proves that the button remembered the note's own colour instead of falling back to a fixed
  // one.
  note->Get<tv::ui::Text>()->color = {0.2f, 0.9f, 0.3f, 1};
  buy->textNote = note;
  world.Step(0.02f);
  buy->OnCreate();  // takes the note's own colour, as on creation
  buy->ButtonClick();
  EXPECT_EQ(TextIn(note), "Maximum number");
  EXPECT_EQ(ColorIn(note), kRed);
  // The two waits bracket the one-second limit: at 0.9 s the refusal must still show, at 1.1 s it
  // must be gone. The 0.1 s margin on either side keeps the test from hanging on a single frame.
  Seconds(0.9f);
  EXPECT_EQ(TextIn(note), "Maximum number");
  Seconds(0.2f);
  EXPECT_EQ(TextIn(note), "Total: 7");
  EXPECT_EQ(ColorIn(note), (tv::Color{0.2f, 0.9f, 0.3f, 1}));
}

// --- upgrades ---

struct UpgradeEntry {
  tv::SceneObject* entry;
  // The controller shows the stored level and the button sells the next one. Both are wired to the
  // same cost, note and bar objects, so a purchase shows up in the widgets the controller filled.
  UpgradesController* controller;
  ButtonUpgradesItem* button;
  tv::SceneObject *cost, *note, *bar;
};

// Builds one upgrade entry with the buy button two levels down, under AllElements, and the
// controller on the entry itself. The code picks which level is read and raised; the object name
// stays the same for every code. Set the level in Modules before calling this, because the widgets
// are filled from it here.
UpgradeEntry MakeUpgrade(tv::World& world, int code) {
  UpgradeEntry u{};
  u.entry = world.CreateObject("UpgradeMagnet");
  tv::SceneObject* all = world.CreateObject("AllElements", u.entry);
  tv::SceneObject* but = world.CreateObject("ButBuy", all);
  u.cost = world.CreateObject("Cost", u.entry);
  u.cost->Add<tv::ui::Text>();
  u.note = world.CreateObject("Note", u.entry);
  u.note->Add<tv::ui::Text>();
  u.bar = world.CreateObject("Bar", u.entry);
  u.bar->Add<tv::ui::Image>();
  u.controller = u.entry->Add<UpgradesController>();
  u.controller->codeItem = code;
  u.controller->textCost = u.cost;
  u.controller->progressBox = u.bar;
  u.controller->textNote = u.note;
  // Called once the widgets are assigned, since it writes the price and the bar into them. Tests
  // can then read both without stepping the world.
  u.controller->LoadDataNow();
  u.button = but->Add<ButtonUpgradesItem>();
  u.button->codeItem = code;
  u.button->textCost = u.cost;
  u.button->textNote = u.note;
  u.button->progressBox = u.bar;
  return u;
}

// Covers the last sale and the refusal after it. 600000 - 256000 leaves 344000, which would still
// pay for another level at 256000, so the second click can fail only because level 10 is the top.
TEST_F(ShopScreens, LevelNineToTenThenMaximumLevel) {
  Modules.levelUpgradeMagnet = 9;
  Modules.totalCoin = 600000;
  UpgradeEntry u = MakeUpgrade(world, 2);
  world.Step(0.02f);
  EXPECT_EQ(TextIn(u.cost), "256000");
  u.button->ButtonClick();
  EXPECT_EQ(Modules.levelUpgradeMagnet, 10);
  EXPECT_EQ(Modules.totalCoin, 344000);
  EXPECT_EQ(SaveLoadData::LoadData("SaveLevelMagnet", true), "10");
  // At the top there is no next price, so the label keeps the last one.
  EXPECT_EQ(TextIn(u.cost), "256000");
  EXPECT_FLOAT_EQ(u.bar->Get<tv::ui::Image>()->fillAmount, 1.f);
  u.button->ButtonClick();
  EXPECT_EQ(Modules.levelUpgradeMagnet, 10);
  EXPECT_EQ(Modules.totalCoin, 344000);
  EXPECT_EQ(TextIn(u.note), "Maximum level");
  EXPECT_FALSE(u.bar->activeSelf());  // the refusal takes the bar's place
  // 1.1 s is just past the time a refusal stays up. The bar and the note swap places again, so
  // exactly one of them is visible before and after.
  Seconds(1.1f);
  EXPECT_TRUE(u.bar->activeSelf());
  EXPECT_FALSE(u.note->activeSelf());
}

TEST_F(ShopScreens, AStoredLevelPastTheTopShowsTheCapAndSellsNothing) {
  // 14 is above the top level of 10. Price and bar are drawn as for level 10, but the stored
  // number itself must stay 14: showing the entry or clicking it does not rewrite the level.
  Modules.levelUpgradeRocket = 14;
  Modules.totalCoin = 1000;  // short of the price too: the top level is what the player needs to hear
  UpgradeEntry u = MakeUpgrade(world, 0);
  EXPECT_EQ(TextIn(u.cost), "256000");
  EXPECT_FLOAT_EQ(u.bar->Get<tv::ui::Image>()->fillAmount, 1.f);
  u.button->ButtonClick();
  EXPECT_EQ(Modules.levelUpgradeRocket, 14);
  EXPECT_EQ(Modules.totalCoin, 1000);
  EXPECT_EQ(TextIn(u.note), "Maximum level");
}

TEST_F(ShopScreens, AnUpgradeWithTooFewCoinsIsRefusedAndTheNextPriceFollowsALevel) {
  // 1499 is chosen to pay the first price and miss the second by one coin: 1499 - 500 = 999, and
  // level 2 costs 1000. The bar shows level 1 of 10 as 0.1.
  Modules.totalCoin = 1499;
  UpgradeEntry u = MakeUpgrade(world, 4);
  u.button->ButtonClick();  // 500: bought
  EXPECT_EQ(Modules.levelUpgradeCable, 1);
  EXPECT_EQ(TextIn(u.cost), "1000");
  EXPECT_FLOAT_EQ(u.bar->Get<tv::ui::Image>()->fillAmount, 0.1f);
  u.button->ButtonClick();  // 999 left of 1000
  EXPECT_EQ(Modules.levelUpgradeCable, 1);
  EXPECT_EQ(Modules.totalCoin, 999);
  EXPECT_EQ(TextIn(u.note), "Not enough banana");
}

// --- expandable entries ---

TEST_F(ShopScreens, OpeningAnEntryClosesTheOpenOneBothInTenSteps) {
  // Both buttons get the same list, through which opening one entry can reach the other and close
  // it.
  tv::SceneObject* list = world.CreateObject("List");
  std::vector<ButtonDownItem*> downs;
  std::vector<tv::ui::LayoutElement*> heights;
  for (const char* name : {"A", "B"}) {
    tv::SceneObject* entry = world.CreateObject(name, list);
    auto* el = entry->Add<tv::ui::LayoutElement>();
    // 80 is the closed height; an open entry is expected to reach twice that, 160.
    el->preferredHeight = 80;
    heights.push_back(el);
    tv::SceneObject* down = world.CreateObject("ButDown", world.CreateObject("AllElements", entry));
    auto* d = down->Add<ButtonDownItem>();
    d->listItems = list;
    downs.push_back(d);
  }
  world.Step(0.02f);
  downs[0]->ButtonClick();
  // Ten steps move the height and one more sets statusOpen, hence 11. Without the extra step,
  // entry A would not yet count as open when B is clicked.
  for (int i = 0; i < 11; ++i) world.Step(0.02f);
  ASSERT_TRUE(downs[0]->statusOpen);
  downs[1]->ButtonClick();
  // After ten steps both heights are final, B grown from 80 to 160 and A shrunk from 160 to 80.
  // The flags are checked only after the eleventh step, because they change once the movement is
  // over.
  for (int i = 0; i < 10; ++i) world.Step(0.02f);
  EXPECT_FLOAT_EQ(heights[1]->preferredHeight, 160);
  EXPECT_FLOAT_EQ(heights[0]->preferredHeight, 80);
  world.Step(0.02f);
  EXPECT_TRUE(downs[1]->statusOpen);
  EXPECT_FALSE(downs[0]->statusOpen);
}

// --- mystery boxes ---

class BoxScreen : public ShopScreens {
 protected:
  // The base SetUp must run first: it replaces Modules, and would drop the three container
  // references if they were assigned before it. The test then starts on the box screen, with shop
  // and leaderboards hidden.
  void SetUp() override {
    ShopScreens::SetUp();
    openBox = world.CreateObject("containOpenBox");
    Modules.containOpenBox = openBox;
    achievement = world.CreateObject("containAchievement");
    Modules.containAchievement = achievement;
    shop = world.CreateObject("containShopItem");
    Modules.containShopItem = shop;
    shop->SetActive(false);
    achievement->SetActive(false);
    tv::SceneObject* cam = world.CreateObject("MainCamera", openBox);
    page = cam->Add<PageOpenMysteryBox>();
    page->mysteryBox = world.CreateTemplate("MysteryBox");
    page->containItemBonus = world.CreateObject("containItemBonus", openBox);
    // Lowest and highest amount for each reward index, handed to the template as valueItem. The
    // position in this array, indexInfo and the position in listItemBonus are the same k and have
    // to stay in step.
    const tv::Vec2 ranges[] = {{50, 80}, {1, 1}, {1, 2}, {1, 1}, {1, 2}};
    for (int k = 0; k < 5; ++k) {
      tv::SceneObject* tpl = world.CreateTemplate("Reward" + std::to_string(k));
      auto* info = tpl->Add<ItemBonusInformation>();
      info->indexInfo = k;
      info->valueItem = ranges[k];
      page->listItemBonus.push_back(tpl);
    }
    page->textStatus = Label("Status", "", openBox);
    page->textTitleItem = Label("Title", "", openBox);
    page->textBox = Label("Boxes", "", openBox);
    world.Step(0.02f);
  }
  // Taps and waits until the reward can be tapped away, a little over one second. ASSERT_TRUE
  // needs a void function, and a failure ends only this helper, not the test that called it.
  void OpenOne() {
    page->TapScene();
    Seconds(1.05f);
    ASSERT_TRUE(page->openDone);
  }
  tv::SceneObject *openBox, *achievement, *shop;
  PageOpenMysteryBox* page;
};

// One box is used up per round, so the count reads 2, 1, 0. The tap after each reward stays on
// this screen while boxes remain, and the third one, with none left, leads to the leaderboards.
TEST_F(BoxScreen, ThreeBoxesFromARunOpenInTurnThenTheLeaderboards) {
  Modules.totalMysteryBox = 3;
  page->CallStart();
  EXPECT_EQ(TextIn(page->textStatus.get()), "Tap to open!");
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(openBox->activeSelf()) << "box " << i;
    OpenOne();
    EXPECT_EQ(Modules.totalMysteryBox, 2 - i);
    EXPECT_EQ(TextIn(page->textStatus.get()), "Tap to continue");
    page->TapScene();
  }
  EXPECT_FALSE(openBox->activeSelf());
  EXPECT_TRUE(achievement->activeSelf());
  EXPECT_FALSE(shop->activeSelf());
}

TEST_F(BoxScreen, ABoxBoughtInTheShopGoesBackToTheShop) {
  Modules.totalCoin = 5000;
  // Code 3 is the box. The entry sits under the shop container, so it is hidden together with the
  // shop when the box screen takes over.
  tv::SceneObject* entry = world.CreateObject("ItemChestBox", shop);
  auto* buy = entry->Add<ButtonBuyItem>();
  buy->codeItem = 3;
  buy->textCost = Label("Cost", "1500", entry);
  shop->SetActive(true);
  world.Step(0.02f);
  buy->ButtonClick();
  EXPECT_EQ(Modules.totalCoin, 3500);  // paid before the box opens
  EXPECT_TRUE(openBox->activeSelf());
  EXPECT_FALSE(shop->activeSelf());
  OpenOne();
  // The same tap that ends a run's boxes at the leaderboards must return here to the shop, so the
  // page has to keep track of where the box came from.
  page->TapScene();
  EXPECT_TRUE(shop->activeSelf());
  EXPECT_FALSE(openBox->activeSelf());
  EXPECT_FALSE(achievement->activeSelf());
}

TEST_F(BoxScreen, TooFewCoinsForABoxDoesNotOpenIt) {
  Modules.totalCoin = 1499;
  tv::SceneObject* entry = world.CreateObject("ItemChestBox", shop);
  auto* buy = entry->Add<ButtonBuyItem>();
  buy->codeItem = 3;
  buy->textCost = Label("Cost", "1500", entry);
  buy->textNote = Label("Note", "", entry);
  // SetUp leaves the box screen on. It is switched off here, or the last check could not tell
  // whether the refused click had opened it.
  openBox->SetActive(false);
  shop->SetActive(true);
  buy->ButtonClick();
  EXPECT_EQ(Modules.totalCoin, 1499);
  EXPECT_EQ(TextIn(buy->textNote.get()), "Not enough banana");
  EXPECT_FALSE(openBox->activeSelf());
}

// Taps come at 0, 0.2, 0.8 and 1.1 s. The first opens a box and takes the count from 2 to 1, the
// next two must do nothing, and the last moves on, which clears openDone. At 0.8 s openDone is
// already true, so that flag alone does not mean a tap is accepted.
TEST_F(BoxScreen, TapsDuringTheBurstAreIgnored) {
  Modules.totalMysteryBox = 2;
  page->CallStart();
  page->TapScene();
  Seconds(0.2f);
  page->TapScene();  // while bursting
  Seconds(0.6f);
  page->TapScene();  // reward shown, but taps wait the full second
  EXPECT_EQ(Modules.totalMysteryBox, 1);
  EXPECT_TRUE(page->openDone);
  Seconds(0.3f);
  page->TapScene();
  EXPECT_FALSE(page->openDone);  // now the next box
}

TEST_F(BoxScreen, RewardsAreRoundedCappedAndTitledWithTheDrawnAmount) {
  struct Case {
    // roll picks the kind of reward and drawn is its amount before rounding. The member pointer
    // names the counter to check. Coins go to whole hundreds, with halves to the even side: 65
    // gives 100, 250 gives 200, 350 gives 400.
    int roll;
    float drawn;
    const char* title;
    int ModulesState::*total;
    int before, after;
    const char* why;
  } cases[] = {
      {0, 65, "100 BANANA PACKAGE", &ModulesState::totalCoin, 0, 100, "50..80 coins always grant 100"},
      {10, 250, "200 BANANA PACKAGE", &ModulesState::totalCoin, 0, 200, "2.5 hundreds round to even"},
      {39, 350, "400 BANANA PACKAGE", &ModulesState::totalCoin, 0, 400, "3.5 hundreds round to even"},
      {95, 2, "2x SCOREBOOSTER", &ModulesState::totalScoreBooster, 7, 7, "boosters stay at the cap of 7"},
      {80, 1, "1x HEADSTART", &ModulesState::totalHeadStart, 3, 4, "a head start"},
      {50, 1, "1 KEY PACKAGE", &ModulesState::totalKey, 10, 11, "keys"},
  };
  for (const Case& c : cases) {
    // Modules is not reset between rows, so the counter is set outright; otherwise the 100 coins
    // of the first row would add to the second.
    Modules.*c.total = c.before;
    Modules.totalMysteryBox = 1;
    page->CallStart();
    // Called directly with fixed values, so no draw or waiting is involved and amounts outside the
    // templates' ranges, such as 250, can be tried. A capped booster still shows the drawn amount
    // in its title.
    page->GrantReward(c.roll, c.drawn);
    EXPECT_EQ(Modules.*c.total, c.after) << c.why;
    EXPECT_EQ(TextIn(page->textTitleItem.get()), c.title) << c.why;
    EXPECT_EQ(Modules.totalMysteryBox, 0) << c.why;
  }
}

// --- packs ---

TEST_F(ShopScreens, KeyPacksForCoinsNeedTheirFullPrice) {
  // The default state holds 10 keys, so the 110 in the first row means a pack of 100 for exactly
  // 300 coins. Level 3 is no key pack: 5000 coins stay untouched and no note is shown.
  struct Case {
    int level, coins;
    int keysAfter, coinsAfter;
    const char* note;
  } cases[] = {{1, 300, 110, 0, ""}, {0, 299, 10, 299, "Not enough banana"}, {3, 5000, 10, 5000, ""}};
  for (const Case& c : cases) {
    Modules = ModulesState{};
    Modules.totalCoin = c.coins;
    tv::SceneObject* o = world.CreateObject("PackKeys");
    auto* pack = o->Add<ProductButton>();
    pack->price = Label("Price", "300", o);
    pack->description = Label("Note", "", o);
    pack->textKey = Label("Keys", "", o);
    pack->AddKey(c.level);
    EXPECT_EQ(Modules.totalKey, c.keysAfter) << "level " << c.level;
    EXPECT_EQ(Modules.totalCoin, c.coinsAfter) << "level " << c.level;
    EXPECT_EQ(TextIn(pack->description.get()), c.note) << "level " << c.level;
    world.Destroy(o);
  }
}

TEST_F(ShopScreens, ATooPoorNoteTurnsBackToTheLayoutsColourAfterASecond) {
  Modules.totalCoin = 299;
  tv::SceneObject* o = world.CreateObject("PackKeys");
  tv::SceneObject* note = Label("Note", "", o);
  note->Get<tv::ui::Text>()->color = {0.9f, 0.9f, 0.5f, 1};
  auto* pack = o->Add<ProductButton>();
  pack->price = Label("Price", "300", o);
  pack->description = note;
  // Run by hand after the note is assigned and coloured, because the colour to return to is read
  // from the note at this point.
  pack->OnCreate();
  world.Step(0.02f);
  pack->AddKey(0);
  EXPECT_EQ(ColorIn(note), kRed);
  Seconds(1.1f);
  EXPECT_EQ(TextIn(note), "Gives you more opportunities to continue the game.");
  EXPECT_EQ(ColorIn(note), (tv::Color{0.9f, 0.9f, 0.5f, 1}));
}

TEST_F(ShopScreens, PacksCreditOnlyWhatTheStorePaysFor) {
  tv::SceneObject* o = world.CreateObject("PackCoins");
  auto* pack = o->Add<ProductButton>();
  pack->description = Label("Note", "", o);
  pack->level = 2;
  // Neither level has a pack behind it, so both calls must credit nothing.
  pack->UpdateCoin(4);
  pack->UpdateKey(3);
  EXPECT_EQ(Modules.totalCoin, 0);
  EXPECT_EQ(Modules.totalKey, 10);
  pack->ButtonBuyCoins();  // the desktop's store: not available here
  EXPECT_EQ(Modules.totalCoin, 0);
  EXPECT_EQ(TextIn(pack->description.get()), "The store is not available on this device.");

  struct PayingStore : tv::PurchaseStore {
    bool Available() const override { return true; }
    std::string UnavailableReason() const override { return {}; }
    // Calls done before returning, so the credit is already in place when the button's click
    // handler comes back and no stepping is needed.
    void Buy(const std::string& id, std::function<void(const tv::PurchaseResult&)> done) override {
      done({id, true, {}});
    }
  };
  // The store is global and takes ownership of the test's object. It is removed right after the
  // two purchases so that no later test can buy from it.
  tv::SetPurchaseStore(std::make_unique<PayingStore>());
  pack->ButtonBuyCoins();
  pack->ButtonBuyKeys();
  tv::SetPurchaseStore(nullptr);
  // Level 2 is worth 75000 coins and 150 keys, and the keys come on top of the 10 from the default
  // state.
  EXPECT_EQ(Modules.totalCoin, 75000);
  EXPECT_EQ(Modules.totalKey, 160);
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "75000");
}

// --- free rewards ---

LocalDateTime gNow;
// A plain function, because SetLocalClock is given a function's address. Tests move the time by
// assigning gNow.
LocalDateTime Now() { return gNow; }

class FreeRewards : public ShopScreens {
 protected:
  // The clock must be installed before SaveNewDateTime, which stamps "GetKey" with the current
  // time. Each test therefore starts with a cooldown that began at 12:00:00.
  void SetUp() override {
    ShopScreens::SetUp();
    gNow = {2026, 3, 1, 12, 0, 0};
    SetLocalClock(&Now);
    Modules.SaveNewDateTime("GetKey");
    tv::SceneObject* o = world.CreateObject("getKeysBox");
    box = o->Add<CooldownKey>();
    box->messageBox = o;
    bar = world.CreateObject("Progress", o);
    bar->Add<tv::ui::Image>()->fillAmount = 0;
    box->runProgress = bar;
    box->textStatus = Label("Status", "", o);
    world.Step(0.02f);
  }
  // Counts from the stamp made in SetUp, not from the current gNow, so calls do not add up. Going
  // through seconds carries over minutes and hours: 600 gives 12:10:00 and -3600 gives 11:00:00.
  void At(int secondsAfterSave) { gNow = LocalDateTime::FromSeconds(LocalDateTime{2026, 3, 1, 12, 0, 0}.ToSeconds() + secondsAfterSave); }
  float Fill() const { return bar->Get<tv::ui::Image>()->fillAmount; }
  CooldownKey* box;
  tv::SceneObject* bar;
};

// The default cooldown is 15 s and the fill is elapsed time over that. 14 s is still a wait, 15 s
// is ready, and 600 s stays at a full bar instead of growing to 40.
TEST_F(FreeRewards, TheBarFillsOverTheCooldownAndIsReadyAtItsEnd) {
  struct Case {
    int seconds;
    float fill;
    const char* status;
    bool ready;
  } cases[] = {{0, 0, "Please wait!", false},
               {7, 7 / 15.f, "Please wait!", false},
               {14, 14 / 15.f, "Please wait!", false},
               {15, 1, "Click view", true},
               {600, 1, "Click view", true}};
  for (const Case& c : cases) {
    At(c.seconds);
    box->ShowMessageBox();
    EXPECT_FLOAT_EQ(Fill(), c.fill) << c.seconds << " s";
    EXPECT_EQ(TextIn(box->textStatus.get()), c.status) << c.seconds << " s";
    EXPECT_EQ(box->allowClick(), c.ready) << c.seconds << " s";
  }
}

TEST_F(FreeRewards, HalfTheCooldownRefreshesEachSecondAndTheWatchButtonWaits) {
  box->secondsCooldown = 30;
  At(15);
  box->ShowMessageBox();
  EXPECT_FLOAT_EQ(Fill(), 0.5f);
  box->ButtonViewAdsClick();
  // "Skis" is the default; an accepted tap would have made it "Key".
  EXPECT_EQ(Modules.itemBonusViewAds, "Skis");  // nothing asked for
  // Two separate times are involved: At moves the clock to the end of the cooldown, but the open
  // box notices only when world time passes and its repeating refresh runs.
  At(30);
  Seconds(1.05f);  // the once-a-second refresh
  EXPECT_FLOAT_EQ(Fill(), 1.f);
  EXPECT_TRUE(box->allowClick());
}

TEST_F(FreeRewards, AWatchTapRestartsTheCooldownAndOnlyAWatchedVideoPays) {
  At(20);
  box->ShowMessageBox();
  ASSERT_TRUE(box->allowClick());
  box->ButtonViewAdsClick();  // no advert controller here: no video at all
  EXPECT_EQ(Modules.itemBonusViewAds, "Key");
  // The tap itself restarts the cooldown, with a stamp of 12:00:20, whether or not a video
  // follows. The key is paid separately through CallReward, and only for true.
  EXPECT_EQ(Modules.LoadOldDateTime("GetKey"), gNow);
  EXPECT_FLOAT_EQ(Fill(), 0);
  EXPECT_EQ(TextIn(box->textStatus.get()), "Please wait!");
  box->CallReward(false);
  EXPECT_EQ(Modules.totalKey, 10);
  box->CallReward(true);
  EXPECT_EQ(Modules.totalKey, 11);
}

TEST_F(FreeRewards, AClockSetBackRestartsTheCooldownKeepsTheKeysAndCloses) {
  // 42 differs from the default of 10, so a reset of the keys would show.
  Modules.totalKey = 42;
  At(-3600);  // an hour back, as a daylight-saving change does
  box->ShowMessageBox();
  EXPECT_EQ(Modules.totalKey, 42);
  // With the old stamp an hour ahead, the elapsed time would be negative for that whole hour.
  // Stamping the new time limits the wait to one normal cooldown.
  EXPECT_EQ(Modules.LoadOldDateTime("GetKey"), gNow);
  EXPECT_FALSE(box->IsInvoking("UpdateTime"));
}

}  // namespace
}  // namespace game
