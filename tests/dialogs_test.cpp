// The run's dialogs from the real main scene and its templates: pause and its countdown, the continue
// offer and what follows it, the item buttons, the banner and the menu's buttons. Buttons are clicked
// by their object paths, as a player's tap would reach them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "core/save_load_data.h"
#include "mainscreen/hud_record.h"
#include "mainscreen/item_buy.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/run_record.h"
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

constexpr const char* kDialogs = "MainGame/containMainGame/Dialogs/";

class RunDialogs : public MainSceneTest {
 public:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadMainScene("Dlg00123456789abcdef"));
    page = PageMainGame::Main();
  }

  // A run past the guide, in play.
  void Play() {
    Modules.gameGuide = "NO";
    page->ClickPlayGame(false);
    for (int i = 0; i < 600 && Modules.statusGame != StatusGame::play; ++i) Frame();
    ASSERT_EQ(Modules.statusGame, StatusGame::play);
  }
  // A fatal crash: the runner's own offer call once it has come to rest.
  void Crash() {
    Modules.statusGame = StatusGame::over;
    ASSERT_TRUE(Modules.mainCharacter);
    Modules.mainCharacter->SendMessage("ShowBoxSaveMe");
    Frame();
  }
  // The run's end has opened its result screen: the new-best screen or the leaderboards.
  bool RunEnded() {
    auto shown = [&](const char* holder) { tv::SceneObject* o = Find(holder); return o && o->activeSelf(); };
    return Modules.statusGame == StatusGame::over &&
           (shown("MainGame/containHighScore") || shown("MainGame/containAchievement"));
  }
  // From the result screens back to the menu, as the back key takes the player.
  void Home() {
    for (const char* holder : {"MainGame/containHighScore", "MainGame/containAchievement"}) {
      Frame();
      if (tv::SceneObject* o = Find(holder); o && o->activeSelf()) Back();
    }
    Frames(0.5);
  }
  bool Active(const std::string& dialog) {
    tv::SceneObject* o = Find(kDialogs + dialog);
    return o && o->activeInHierarchy();
  }
  // A tap on a button, shown or not.
  void Click(const std::string& path) {
    tv::SceneObject* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    auto* b = o->Get<tv::ui::Button>();
    ASSERT_NE(b, nullptr) << path;
    b->Click();
  }

  PageMainGame* page = nullptr;
};

const std::string kResume = std::string(kDialogs) + "mesPauseGame/Panel/ButtonResume";
const std::string kHome = std::string(kDialogs) + "mesPauseGame/Panel/ButtonHome";
const std::string kSaveMe = std::string(kDialogs) + "mesSaveMeBox/Panel/ButtonSaveMe";
const std::string kOutside = std::string(kDialogs) + "mesSaveMeBox/Outside";
const std::string kApply = std::string(kDialogs) + "mesNotEnoughKey/Panel/ButtonApply";
const std::string kCancel = std::string(kDialogs) + "mesNotEnoughKey/Panel/ButtonCancel";
const std::string kOkay = std::string(kDialogs) + "bonusFirstBox/Panel/ButtonOkay";

TEST_F(RunDialogs, PauseFreezesTheRunUntilTheCountdownReachesZero) {
  Play();
  Back();
  ASSERT_TRUE(Active("mesPauseGame"));
  EXPECT_EQ(tv::Time::scale(), 0.f);
  const double frozenAt = world.clock().sinceStart;
  Frames(2);
  EXPECT_EQ(world.clock().sinceStart, frozenAt);  // nothing of the run moves while the dialog is up
  Click(kResume);
  Frames(0.5);
  EXPECT_FALSE(Active("mesPauseGame"));  // closed by its own animation, on real time
  ASSERT_TRUE(Active("mesCountTime"));
  const std::string number = std::string(kDialogs) + "mesCountTime/CountNumber";
  std::vector<std::string> shown;
  for (int i = 0; i < 4 * 60 && tv::Time::scale() == 0; ++i) {
    if (tv::SceneObject* n = Find(number); n && (shown.empty() || shown.back() != TextAt(number)))
      shown.push_back(TextAt(number));
    Back();  // the back key does nothing during the count
    EXPECT_FALSE(Active("mesPauseGame"));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(tv::Time::scale(), 1.f);
  EXPECT_NEAR(world.clock().unscaledSinceStart - world.clock().sinceStart, 2 + 3, 0.05);  // frozen 2 s, then 3-2-1
  EXPECT_FALSE(Active("mesCountTime"));
  EXPECT_EQ(Find(number), nullptr);
  EXPECT_EQ(Modules.statusGame, StatusGame::play);
}

TEST_F(RunDialogs, HomeFromPauseKeepsTheCoinsAndABetterScoreWithoutAResultScreen) {
  Modules.totalScore = 100;
  Modules.totalCoin = 20;
  Play();
  Back();
  Modules.scorePlayer = 500;
  Modules.coinPlayer = 7;
  Click(kHome);
  Click(kHome);  // a second tap on the gone dialog changes nothing
  EXPECT_EQ(tv::Time::scale(), 1.f);
  EXPECT_EQ(Modules.statusGame, StatusGame::menu);
  EXPECT_EQ(Modules.totalScore, 500);
  EXPECT_EQ(Modules.totalCoin, 27);
  EXPECT_EQ(store->GetString("SaveCoin"), "27");
  EXPECT_EQ(store->GetString("SaveScore"), "500");
  Frames(2);
  EXPECT_FALSE(Find("MainGame/containHighScore")->activeSelf());
  EXPECT_TRUE(Find("MainGame/containMainGame")->activeSelf());
}

TEST_F(RunDialogs, TheBackKeyGoesToTheDialogOnTop) {
  Play();
  struct Case {
    const char* why;
    void (*open)(RunDialogs&);
    const char* closedAfter;  // the dialog the key answered
    StatusGame status;
  } cases[] = {
      {"in play: pause", [](RunDialogs&) {}, "", StatusGame::play},
      {"pause open: resume (the countdown follows)", [](RunDialogs& t) { t.Back(); }, "mesPauseGame",
       StatusGame::play},
      {"the offer: declined, the first ended run gets its bonus", [](RunDialogs& t) { t.Crash(); }, "mesSaveMeBox",
       StatusGame::over},
      {"the bonus: its button, the run ends", [](RunDialogs&) {}, "bonusFirstBox", StatusGame::over},
  };
  Modules.totalKey = 0;
  for (const Case& c : cases) {
    c.open(*this);
    Frames(0.4);
    Back();
    Frames(0.6);
    if (*c.closedAfter) {
      EXPECT_FALSE(Active(c.closedAfter)) << c.why;
    }
    EXPECT_EQ(Modules.statusGame, c.status) << c.why;
    if (tv::Time::scale() == 0) Frames(3.5);  // let a countdown run out
  }
  EXPECT_FALSE(Active("mesPauseGame"));
  EXPECT_EQ(Modules.bonusFirst, 1);
  EXPECT_TRUE(RunEnded());  // the run ended once, through the bonus dialog
}

TEST_F(RunDialogs, EnterOrThePadsATakesTheFirstRunBonus) {
  Play();
  Modules.totalKey = 0;
  Crash();
  Frames(0.4);
  Back();  // the offer declined: the first ended run's bonus
  Frames(0.6);
  ASSERT_TRUE(Active("bonusFirstBox"));
  tv::Input::Get().QueueTap(now);  // what a window's Enter and a pad's A queue
  tv::Input::Get().QueueKey(now, tv::kKeyEnter);
  Frames(0.6);
  EXPECT_FALSE(Active("bonusFirstBox"));
  EXPECT_EQ(Modules.bonusFirst, 1);
  EXPECT_TRUE(RunEnded());
}

TEST_F(RunDialogs, TheSettingsOverAPausedRunTakeTheBackKeyFirst) {
  Play();
  Back();
  Click(std::string(kDialogs) + "mesPauseGame/Panel/ButtonSetting");
  Frames(0.5);
  ASSERT_TRUE(Active("mesSetting"));
  EXPECT_EQ(tv::Time::scale(), 0.f);
  Back();
  Frames(0.5);
  EXPECT_FALSE(Active("mesSetting"));
  EXPECT_TRUE(Active("mesPauseGame"));  // still paused under it
  EXPECT_EQ(tv::Time::scale(), 0.f);
  Back();
  Frames(0.5);
  EXPECT_FALSE(Active("mesPauseGame"));
  EXPECT_TRUE(Active("mesCountTime"));
}

TEST_F(RunDialogs, EachContinueCostsTwiceTheLastAndANewRunStartsAtOneKey) {
  Modules.totalKey = 10;
  Modules.bonusFirst = 1;
  Play();
  for (int price : {1, 2, 4}) {
    const int before = Modules.totalKey;
    Crash();
    ASSERT_TRUE(Active("mesSaveMeBox"));
    EXPECT_EQ(TextAt(kSaveMe + "/Price/textKey"), std::to_string(price));
    EXPECT_EQ(TextAt(std::string(kDialogs) + "mesSaveMeBox/Panel/Owned/totalTextKey"), std::to_string(before));
    Click(kSaveMe);
    Click(kSaveMe);  // a second tap while the dialog closes is ignored
    Click(kOutside);  // and so is a tap outside after paying
    EXPECT_EQ(Modules.totalKey, before - price);
    EXPECT_EQ(Modules.statusGame, StatusGame::play);
    Frames(0.5);
    EXPECT_FALSE(Active("mesSaveMeBox"));
  }
  EXPECT_EQ(store->GetString("SaveKey"), "3");
  page->ResetGame();
  Play();
  Crash();
  EXPECT_EQ(TextAt(kSaveMe + "/Price/textKey"), "1");
}

TEST_F(RunDialogs, TheOfferTimesOutAfterThreeSecondsAndALateTapDoesNothing) {
  Modules.totalKey = 5;
  Modules.bonusFirst = 1;
  Play();
  Crash();
  auto* ring = Find(kSaveMe + "/Cooldown")->Get<tv::ui::Image>();
  Frames(1.5);
  EXPECT_NEAR(ring->fillAmount, 0.5f, 0.05f);  // the ring shows the time left
  EXPECT_TRUE(Active("mesSaveMeBox"));
  Frames(1.6);
  EXPECT_FALSE(Active("mesSaveMeBox"));
  EXPECT_TRUE(RunEnded());
  Click(kSaveMe);
  EXPECT_EQ(Modules.totalKey, 5);
  EXPECT_EQ(Modules.statusGame, StatusGame::over);
}

TEST_F(RunDialogs, TooFewKeysOpenTheBuyDialogAndTheFirstEndedRunGivesItsBonusOnce) {
  Modules.totalKey = 0;
  Modules.totalCoin = 100;
  Play();
  Crash();
  Click(kSaveMe);
  Frames(0.5);
  ASSERT_TRUE(Active("mesNotEnoughKey"));
  EXPECT_FALSE(Active("mesSaveMeBox"));
  EXPECT_EQ(TextAt(std::string(kDialogs) + "mesNotEnoughKey/Panel/textNeedKeys"), "NEED KEYS: 1");
  EXPECT_EQ(Modules.statusGame, StatusGame::over);  // a refused continue never ends the run by itself
  Modules.totalKey = 1;  // keys got meanwhile
  Click(kApply);
  EXPECT_EQ(Modules.statusGame, StatusGame::play);
  EXPECT_EQ(Modules.totalKey, 0);

  Crash();  // the second continue costs 2
  Click(kSaveMe);
  Frames(0.5);
  Click(kCancel);
  Click(kCancel);
  ASSERT_TRUE(Active("bonusFirstBox"));
  EXPECT_EQ(Modules.totalCoin, 5100);
  EXPECT_EQ(Modules.bonusFirst, 1);
  EXPECT_EQ(store->GetString("SaveBonusWinFirst").substr(0, 1), "1");
  EXPECT_NE(store->GetString("SaveSkisUnlock").find("002"), std::string::npos);
  EXPECT_FALSE(RunEnded());  // the run ends with the bonus dialog's button
  Click(kOkay);
  Click(kOkay);
  EXPECT_TRUE(RunEnded());
  EXPECT_EQ(Modules.totalCoin, 5100);

  Home();
  Play();
  Crash();
  Click(kOutside);  // a later decline goes straight to the run's end
  EXPECT_FALSE(Active("bonusFirstBox"));
  EXPECT_TRUE(RunEnded());
  EXPECT_EQ(Modules.totalCoin, 5100);

  Home();
  Play();
  Modules.totalKey = 0;
  Crash();
  Click(kSaveMe);
  Frames(0.5);
  Click(kApply);  // a second try still without keys ends the run
  EXPECT_FALSE(Active("mesNotEnoughKey"));
  EXPECT_TRUE(RunEnded());
}

TEST_F(RunDialogs, PauseIsRefusedInADuelAfterACrashAndOverAnotherDialog) {
  struct Case {
    const char* why;
    bool duel;
    bool crashed;
  } cases[] = {{"a duel", true, false}, {"the offer is up", false, true}};
  for (const Case& c : cases) {
    Modules.bonusFirst = 1;
    Modules.totalKey = 5;
    Play();
    Modules.startViewOnline = c.duel;
    if (c.crashed) Crash();
    Back();
    page->ButtonPauseGameClick();
    EXPECT_FALSE(Active("mesPauseGame")) << c.why;
    EXPECT_EQ(tv::Time::scale(), 1.f) << c.why;
    Modules.startViewOnline = false;
    Frames(3.5);
    page->ResetGame();
  }
}

TEST_F(RunDialogs, TheBannerKeepsAWinOrLoseAndGivesWayWithABonusRoad) {
  const std::string top = "MainGame/containMainGame/HUD/panelTextEffectBonus/Lines/Top";
  struct Case {
    int showing, next;
    const char* topAfter;
    int typeAfter;
  } cases[] = {
      {1, 2, "YOU", 1},    // a lose banner stays
      {0, 2, "YOU", 0},    // so does a win
      {2, 1, "YOU", 1},    // a bonus-road banner gives way
      {2, 2, "BONUS", 2},  // also to a new bonus road
  };
  Play();
  for (const Case& c : cases) {
    Modules.panelTextEffectBonus->SetActive(false);
    ShowMessageBonusRoad(c.showing);
    ShowMessageBonusRoad(c.next);
    EXPECT_EQ(TextAt(top), c.topAfter) << c.showing << " then " << c.next;
    EXPECT_EQ(Modules.oldTypeMessage, c.typeAfter) << c.showing << " then " << c.next;
  }
  auto* gradient = Find(top)->Get<tv::ui::Gradient>();
  ShowMessageBonusRoad(2);
  EXPECT_EQ(gradient->bottom, (tv::Color{1, 0.59f, 0, 1}));
  Frames(3);
  EXPECT_FALSE(Modules.panelTextEffectBonus->activeSelf());  // it hides itself when its run is over
}

TEST_F(RunDialogs, ItemButtonsStackUseTheirStockAndRespectTheLockAndTheGuide) {
  Modules.totalHeadStart = 1;
  Modules.totalScoreBooster = 2;
  Play();
  tv::SceneObject* contain = Modules.containButtonBuy.get();
  ASSERT_EQ(contain->children().size(), 2u);
  tv::SceneObject* head = contain->children()[0];
  tv::SceneObject* booster = contain->children()[1];
  EXPECT_EQ(head->Get<ButtonItemBuy>()->codeItem, "headStart");
  EXPECT_EQ(head->FindChild("Icon")->Get<tv::ui::Image>()->sprite, "head_start");
  EXPECT_EQ(booster->FindChild("Icon")->Get<tv::ui::Image>()->sprite, "score_booster") << "each shows its own item";
  EXPECT_EQ(head->transform().localPosition().y, 0.f);
  EXPECT_EQ(booster->transform().localPosition().y, 120.f);
  EXPECT_TRUE(head->FindChild("IconLock")->Get<tv::ui::Image>()->enabled());  // locked as play begins

  head->Get<tv::ui::Button>()->Click();
  EXPECT_EQ(Modules.totalHeadStart, 1);  // locked: nothing
  booster->Get<tv::ui::Button>()->Click();
  EXPECT_EQ(Modules.totalScoreBooster, 1);
  EXPECT_EQ(Modules.xPointPlayer, 2);  // the booster raises the multiplier
  EXPECT_EQ(TextAt("MainGame/containMainGame/HUD/containButtonBuy/" + booster->name + "/Number"), "1");
  EXPECT_EQ(store->GetString("SaveScoreBooster"), "1");

  SetAllowHoverbike(true);
  EXPECT_FALSE(head->FindChild("IconLock")->Get<tv::ui::Image>()->enabled());
  head->Get<tv::ui::Button>()->Click();
  head->Get<tv::ui::Button>()->Click();  // the last one is gone: the closing button ignores it
  EXPECT_EQ(Modules.totalHeadStart, 0);
  EXPECT_TRUE(Modules.useCable);  // the runner rides the hoverbike
  Frames(1);
  EXPECT_FALSE(head->activeSelf());
  EXPECT_EQ(booster->transform().localPosition().y, 0.f);  // dropped into the freed place
}

TEST_F(RunDialogs, TheGuideTakesTheHeadStartOnlyAtItsStepAndNeverTheBooster) {
  Modules.totalHeadStart = 2;
  Modules.totalScoreBooster = 1;
  page->ClickPlayGame(false);
  for (int i = 0; i < 600 && Modules.statusGame != StatusGame::play; ++i) Frame();
  ASSERT_EQ(Modules.gameGuide, "YES");
  tv::SceneObject* contain = Modules.containButtonBuy.get();
  ASSERT_EQ(contain->children().size(), 2u);
  auto click = [&](int i) { contain->children()[i]->Get<tv::ui::Button>()->Click(); };
  SetAllowHoverbike(true);
  click(1);
  EXPECT_EQ(Modules.totalScoreBooster, 1);  // no booster in the guide
  Modules.stepGuide = 4;
  click(0);
  EXPECT_EQ(Modules.totalHeadStart, 2);  // not before its step
  Modules.stepGuide = 5;
  click(0);
  EXPECT_EQ(Modules.totalHeadStart, 1);
  EXPECT_EQ(Modules.stepGuide, 6);
  EXPECT_EQ(Modules.gameGuide, "NO");
  EXPECT_EQ(store->GetString("SaveGameGuide"), "NO");
  EXPECT_EQ(TextAt("MainGame/containMainGame/HUD/panelGameGuide/TextGuide"),
            "Gorgeous moves!\n<color=lime>Let's GO!</color>");
  Frames(1.2);
  EXPECT_FALSE(Modules.panelGameGuide->activeSelf());  // gone a second later
}

// A keyboard or a pad cannot tap a button on the screen: their Enter (a pad's A) takes the guide's head
// start, at its step only, and nothing else in a run.
TEST_F(RunDialogs, EnterTakesTheGuidesHeadStartAtItsStep) {
  Modules.totalHeadStart = 2;
  page->ClickPlayGame(false);
  for (int i = 0; i < 600 && Modules.statusGame != StatusGame::play; ++i) Frame();
  ASSERT_EQ(Modules.gameGuide, "YES");
  SetAllowHoverbike(true);
  const struct {
    int step;
    int headStartsLeft;
  } rows[] = {{4, 2}, {5, 1}, {6, 1}};  // before its step, at it (the guide ends), after the guide
  for (const auto& r : rows) {
    if (Modules.stepGuide < r.step) Modules.stepGuide = r.step;
    tv::Input::Get().QueueKey(now, tv::kKeyEnter);
    Frame();
    EXPECT_EQ(Modules.totalHeadStart, r.headStartsLeft) << "Enter at step " << r.step;
  }
  EXPECT_EQ(Modules.gameGuide, "NO");
}

TEST_F(RunDialogs, MenuButtonsOpenTheirScreensAndOneTapBringsTheMenuBack) {
  const std::string menu = "MainGame/containMainGame/containUIMenu/MenuButtons/";
  struct Case {
    const char* button;
    const char* holder;
  } cases[] = {{"ButtonShop", "MainGame/containShopItem"},
               {"ButtonHero", "MainGame/containHeroConstruct"},
               {"ButtonTopRun", "MainGame/containAchievement"}};
  for (const Case& c : cases) {
    Click(menu + c.button);
    Frame();
    EXPECT_TRUE(Find(c.holder)->activeSelf()) << c.button;
    EXPECT_FALSE(Find("MainGame/containMainGame")->activeSelf()) << c.button;
    Back();
    EXPECT_FALSE(Find(c.holder)->activeSelf()) << c.button;
    EXPECT_TRUE(Find("MainGame/containMainGame")->activeSelf()) << c.button;
    EXPECT_EQ(Modules.statusGame, StatusGame::menu) << c.button;
  }
  Play();
  Click(menu + "ButtonShop");  // the menu's buttons do nothing once a run is on
  EXPECT_FALSE(Find("MainGame/containShopItem")->activeSelf());
}

}  // namespace
}  // namespace game
