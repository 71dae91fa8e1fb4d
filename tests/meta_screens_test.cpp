// The runner and hoverboard screen and the high-score screen in the real main scene: buttons are
// clicked by their object paths, as a player's taps reach them, and the profile is read back from the
// store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "core/save_load_data.h"
#include "mainscreen/effect_up_score.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/run_record.h"
#include "meta/hero_list_button.h"
#include "meta/page_construct_hero.h"
#include "meta/page_high_score.h"
#include "meta/skis_controller.h"
#include "platform/anim/animation.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"
#include "platform/store/kv_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "runner/hero_controller.h"
#include "tests/support/main_scene.h"

namespace game {
namespace {

// Clicks and steps frames through the loaded main scene, then compares three places that must
// agree: the shared Modules state, the labels and active flags of scene objects, and the strings
// in the store. The fixture loads the scene and sets a profile state, and its helpers open the
// runner screen, find a list entry by its code and read a price from a template. Where a test runs
// a table of cases, scene, Modules and store carry over from one case to the next, so the loop
// puts the game back in the menu or sets the fields it needs before going on.
const std::string kHero = "MainGame/containHeroConstruct/";
const std::string kHeroPanel = kHero + "UI/panelBuyHero/";
const std::string kSkisPanel = kHero + "UI/panelBuySkis/";

// Stands in for a result screen that another screen owns: records that it was opened.
class ScreenProbe : public tv::Component {
  TV_COMPONENT(ScreenProbe)
 public:
  // No test calls CallStart on the probe directly. The test that adds it expects the count to rise
  // when the box screen opens, so the method must keep this name and stay listed here.
  METHODS(CallStart)
  void CallStart() { ++opened; }
  // Never reset, so a test takes the value before its click and compares the difference.
  int opened = 0;
};

class MetaScreens : public MainSceneTest {
 public:
  // The order matters: the probe type is registered before a test adds one, and the page is
  // fetched once the scene exists. A failed load leaves SetUp at once, before the page is asked
  // for. gameGuide is written last, so nothing done during the load can replace it.
  void SetUp() override {
    tv::RegisterComponent<ScreenProbe>();
    ASSERT_NO_FATAL_FAILURE(LoadMainScene("Meta0123456789abcdef"));
    page = PageMainGame::Main();
    Modules.gameGuide = "NO";
  }

  // A wrong path, or an object without a Text, gives a default colour instead of a null access.
  // The buying test therefore checks the label's text at the same path before it trusts the
  // colour.
  tv::Color ColorAt(const std::string& path) {
    tv::SceneObject* o = Find(path);
    auto* t = o ? o->Get<tv::ui::Text>() : nullptr;
    return t ? t->color : tv::Color{};
  }
  PageConstructHero* Screen() { return PageConstructHero::Of(Find("MainGame/containHeroConstruct")); }
  // The menu's runner button, then the lists built.
  void OpenHeroScreen() {
    // Needs the menu to be showing, since the click goes to a menu button; a test that opens the
    // screen twice must first go back. A failed assertion at the end leaves this helper but not
    // the test that called it.
    Click("MainGame/containMainGame/containUIMenu/MenuButtons/ButtonHero");
    Frames(0.5);
    ASSERT_TRUE(Find("MainGame/containHeroConstruct")->activeSelf());
  }
  // A list entry's button, found by the code it shows.
  std::string ListButton(const std::string& panel, const std::string& code) {
    // A panel other than kHeroPanel is taken as the board panel, so callers pass one of the two
    // constants unchanged.
    tv::SceneObject* content = Find(panel + (panel == kHeroPanel ? "ListHero/Content" : "ListSkis/Content"));
    if (!content) return "";
    for (size_t i = 0; i < content->children().size(); ++i) {
      tv::SceneObject* b = content->children()[i];
      if (auto* c = b->Get<ChangeImageClick>(); c && c->codeObject == code) {
        // For code "004" on the runner panel the path returned ends in
        // "ListHero/Content/Entry004". Asking again for the same code gives the same name, so a
        // repeat call does no harm. With no list or no matching entry the result is an empty
        // string, which the caller has to check before clicking.
        b->name = "Entry" + code;  // so the click goes through its own path
        return panel + (panel == kHeroPanel ? "ListHero/Content/" : "ListSkis/Content/") + b->name;
      }
    }
    return "";
  }
  // Takes the price from the template, so the tests follow the catalogue when prices change. The
  // cast drops any fraction. A missing template, or one with neither controller, gives -1, which
  // the buying test turns into a failure by requiring a price above 0.
  static int Price(const char* tplName, tv::World& w) {
    tv::SceneObject* t = w.Template(tplName);
    if (auto* h = t ? t->Get<HeroController>() : nullptr) return static_cast<int>(h->costHero);
    if (auto* s = t ? t->Get<SkisController>() : nullptr) return static_cast<int>(s->costSkis);
    return -1;
  }

  PageMainGame* page = nullptr;
};

TEST_F(MetaScreens, OpensOnTheHoverboardTabWithTheRunnerRidingTheChosenBoard) {
  OpenHeroScreen();
  EXPECT_FALSE(Find(kHeroPanel)->activeSelf());
  EXPECT_TRUE(Find(kSkisPanel)->activeSelf());
  tv::SceneObject* runner = Screen()->heroChooseShow.get();
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(runner->Get<HeroController>()->idHero, "001");
  tv::SceneObject* ridden = nullptr;
  // Walks the whole tree below the runner with a stack of its own, because the board may hang at
  // any depth. If several objects are named Skis, the last one visited is the one checked.
  std::vector<tv::SceneObject*> todo{runner};
  while (!todo.empty()) {
    tv::SceneObject* o = todo.back();
    todo.pop_back();
    if (o->name == "Skis") ridden = o;
    for (tv::SceneObject* c : o->children()) todo.push_back(c);
  }
  ASSERT_NE(ridden, nullptr) << "the runner stands on the chosen board";
  EXPECT_EQ(ridden->Get<SkisController>()->idSkis, "001");
  EXPECT_EQ(TextAt(kSkisPanel + "ButtonCoinSkis/textValueSkis"), "SELECTED");
  Frames(0.5);
  EXPECT_EQ(TextAt(kHero + "UI/PillBest/textHighScore"), "100") << "the best score has counted up";
}

TEST_F(MetaScreens, BuyingWithExactlyEnoughCoinsAndTheNotEnoughLock) {
  struct Case {
    const char* why;
    const std::string panel;
    const char* code;
    const char* tpl;
    // With a price of 500, 0 gives the player 500 coins and -1 gives 499, the two sides of the
    // limit.
    int coinsOverPrice;  // coins the player has, against the price
    bool bought;
  } cases[] = {
      {"a runner for exactly its price", kHeroPanel, "004", "Hero004", 0, true},
      {"a board for exactly its price", kSkisPanel, "003", "Skis003", 0, true},
      {"a runner one coin short", kHeroPanel, "005", "Hero005", -1, false},
      {"a board one coin short", kSkisPanel, "006", "Skis006", -1, false},
  };
  for (const Case& c : cases) {
    const bool hero = c.panel == kHeroPanel;
    const int price = Price(c.tpl, world);
    ASSERT_GT(price, 0) << c.why;
    Modules.totalCoin = price + c.coinsOverPrice;
    OpenHeroScreen();
    // The screen opens on the board tab, so a runner case has to change tabs before its list can
    // be clicked, while a board case is already in place.
    if (hero) Click(kHero + "UI/TabHero");
    Frames(0.3);
    const std::string entry = ListButton(c.panel, c.code);
    ASSERT_FALSE(entry.empty()) << c.why;
    Click(entry);
    const std::string label = c.panel + (hero ? "ButtonCoinHero/textValueHero" : "ButtonCoinSkis/textValueSkis");
    EXPECT_EQ(TextAt(label), std::to_string(price)) << c.why;
    const std::string buy = c.panel + (hero ? "ButtonCoinHero" : "ButtonCoinSkis");
    Click(buy);
    // A reference taken after the click, so the search below sees the list as the purchase left
    // it.
    const std::vector<std::string>& owned = hero ? Modules.listHeroUnlock : Modules.listSkisUnlock;
    const bool owns = std::find(owned.begin(), owned.end(), c.code) != owned.end();
    EXPECT_EQ(owns, c.bought) << c.why;
    if (c.bought) {
      EXPECT_EQ(Modules.totalCoin, 0) << c.why;
      EXPECT_EQ(store->GetString("SaveCoin"), "0") << c.why;
      EXPECT_EQ(TextAt(label), "SELECTED") << c.why;
      // Buying also puts the new entry in use; no second click is needed to select it.
      EXPECT_EQ(hero ? Modules.codeHeroUse : Modules.codeSkisUse, c.code) << c.why;
      EXPECT_NE(store->GetString(hero ? "SaveHeroUnlock" : "SaveSkisUnlock").find(c.code),
                std::string::npos)
          << c.why;
      // The status reads over while this screen is up. Neither a purchase nor a choice changes
      // that; leaving through the back key or the home button turns it to menu.
      EXPECT_EQ(Modules.statusGame, StatusGame::over) << c.why;
    } else {
      // These cases start with price - 1 coins, so this says the refused purchase took nothing.
      EXPECT_EQ(Modules.totalCoin, price - 1) << c.why;
      EXPECT_EQ(TextAt(label), "NOT ENOUGH") << c.why;
      EXPECT_EQ(ColorAt(label).r, 1.f) << c.why;
      // With exactly the price in hand a click that got through would leave 0 coins, so an
      // unchanged total proves the lock held. The waits add up to 0.5 + 0.6 = 1.1 s, which puts
      // the first check inside the one second and the second past it.
      Modules.totalCoin = price;  // enough now, but the lock holds for its second
      Frames(0.5);
      Click(buy);
      EXPECT_EQ(Modules.totalCoin, price) << c.why << ": a click during the lock does nothing";
      EXPECT_EQ(TextAt(label), "NOT ENOUGH") << c.why;
      Frames(0.6);
      EXPECT_EQ(TextAt(label), std::to_string(price)) << c.why << ": the price is back after 1 s";
      // Green is checked here because red alone could not tell the colours apart: plain white has
      // a red of 1 as well.
      EXPECT_NE(ColorAt(label).g, 0.f) << c.why;
    }
    // Goes back to the menu, where the next case expects to find the runner button.
    Click(kHero + "UI/ButtonBack");
    Frames(0.5);
  }
}

TEST_F(MetaScreens, ChoosingAnOwnedRunnerIsSavedAndTheMenuRebuildsIt) {
  // Set in memory and saved at once, so the store and Modules agree before the screen opens.
  Modules.listHeroUnlock = {"001", "003"};
  Modules.SaveListHeroUnlock();
  OpenHeroScreen();
  Click(kHero + "UI/TabHero");
  Frames(0.3);
  Click(ListButton(kHeroPanel, "003"));
  // An owned runner that is not in use shows this word, the one in use shows SELECTED, and one not
  // owned shows its price.
  EXPECT_EQ(TextAt(kHeroPanel + "ButtonCoinHero/textValueHero"), "UNLOCKED");
  const int coins = Modules.totalCoin;
  Click(kHeroPanel + "ButtonCoinHero");
  EXPECT_EQ(Modules.totalCoin, coins);
  EXPECT_EQ(Modules.codeHeroUse, "003");
  EXPECT_EQ(store->GetString("SaveBodyHero"), "003");
  EXPECT_EQ(Modules.statusGame, StatusGame::over);
  // Kept for comparing addresses only. The menu may have destroyed this object by the time of the
  // check, so it must not be read through.
  tv::SceneObject* before = Modules.mainCharacter.get();
  tv::Input::Get().QueueKey(now, tv::kKeyBack);  // the back key leaves like the home button
  Frame();
  Frames(0.2);
  EXPECT_FALSE(Find("MainGame/containHeroConstruct")->activeSelf());
  EXPECT_TRUE(Find("MainGame/containMainGame")->activeSelf());
  EXPECT_EQ(Modules.statusGame, StatusGame::menu);
  ASSERT_NE(Modules.mainCharacter.get(), nullptr);
  EXPECT_NE(Modules.mainCharacter.get(), before);
  EXPECT_EQ(Modules.mainCharacter->Get<HeroController>()->idHero, "003");
}

TEST_F(MetaScreens, EachWayOutLeadsWhereItSays) {
  struct Case {
    const char* why;
    const char* button;  // under the screen's UI; empty: the back key
    const char* shown;
    StatusGame status;
  } cases[] = {
      {"home", "ButtonBack", "MainGame/containMainGame", StatusGame::menu},
      {"the back key", "", "MainGame/containMainGame", StatusGame::menu},
      {"the leaderboards", "ButtonRank", "MainGame/containAchievement", StatusGame::menu},
      {"play: the run starts without another tap", "ButtonPlay", "MainGame/containMainGame", StatusGame::play},
  };
  for (const Case& c : cases) {
    OpenHeroScreen();
    if (*c.button) {
      Click(kHero + "UI/" + c.button);
    } else {
      tv::Input::Get().QueueKey(now, tv::kKeyBack);
    }
    Frames(0.1);
    // The run takes a while to start, so frames pass until the status arrives. The limit of 600
    // turns a status that never comes into a failed check instead of an endless loop.
    for (int i = 0; i < 600 && Modules.statusGame != c.status; ++i) Frame();
    EXPECT_FALSE(Find("MainGame/containHeroConstruct")->activeSelf()) << c.why;
    EXPECT_TRUE(Find(c.shown)->activeSelf()) << c.why;
    EXPECT_EQ(Modules.statusGame, c.status) << c.why;
    page->ResetGame();  // back in the menu for the next way out
    Frames(0.2);
  }
}

TEST_F(MetaScreens, TwelveEntriesTakeTwelveStepsThenTheListShowsTheOneLookedAt) {
  std::vector<SceneRef> twelve;
  for (int k = 0; k < 12; ++k) {
    const std::string code = std::to_string(101 + k);  // "101" .. "112"
    tv::SceneObject* t = world.CreateTemplate("TestHero" + code);
    // These templates carry nothing but a controller with its code, so the list has to build an
    // entry from that alone.
    t->Add<HeroController>()->idHero = code;
    twelve.push_back(t->ref());
  }
  Modules.listHeroUse = twelve;
  Modules.codeHeroUse = "110";  // index 9
  OpenHeroScreen();
  PageConstructHero* screen = Screen();
  // One scroll position for each of the twelve entries, in the same order. Only index 9 is not 0,
  // so a final position of 700 shows that the entry for "110" was the one looked up.
  screen->valueScrollHero = {0, 0, 0, 0, 0, 0, 0, 0, 0, 700, 0, 0};
  screen->ButtonBuyHeroClick(false);
  tv::SceneObject* content = Find(kHeroPanel + "ListHero/Content");
  const tv::Clock& clock = world.clock();
  // Read after the click handler and before any frame, so the count covers just the building of
  // the list. One entry goes in per fixed step, which makes 12 steps for 12 entries; the cap of 40
  // leaves room for a slower list to show its real count.
  const int64_t stepsAtStart = clock.fixedStepCount;
  while (screen->mesLoadListHero && clock.fixedStepCount - stepsAtStart < 40) Frame();
  EXPECT_EQ(clock.fixedStepCount - stepsAtStart, 12);
  EXPECT_EQ(content->children().size(), 12u);
  EXPECT_EQ(screen->indexChooseHero, 9);
  auto* scroll = Find(kHeroPanel + "ListHero")->Get<tv::ui::ScrollView>();
  EXPECT_EQ(scroll->x.position, 700.f);
  int lit = 0;
  // Counts the lit buttons over the whole list, so a highlight left on a second entry fails as
  // surely as none at all.
  for (tv::SceneObject* b : content->children()) lit += b->Get<ChangeImageClick>()->front() ? 1 : 0;
  EXPECT_EQ(lit, 1);
}

TEST_F(MetaScreens, AStoredRunnerTheGameNoLongerHasLeavesTheFirstOneInTheMenu) {
  Modules.codeHeroUse = "999";
  page->ResetGame();
  ASSERT_NE(Modules.mainCharacter.get(), nullptr);
  EXPECT_EQ(Modules.mainCharacter->Get<HeroController>()->idHero, "001");
  EXPECT_EQ(Modules.codeHeroUse, "999") << "the profile keeps its choice";

  Modules.codeSkisUse = "777";  // and a board that is gone: the first board rides
  page->ResetGame();
  tv::SceneObject* board = Modules.mainCharacter->Get<HeroController>()->mySkis.get();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->Get<SkisController>()->idSkis, "001");
}

TEST_F(MetaScreens, ACodeWithNoEntryKeepsTheScreenWorking) {
  Modules.codeHeroUse = "999";  // a runner the catalogue no longer has
  Modules.codeSkisUse = "abc";
  Modules.totalCoin = 50000;
  OpenHeroScreen();
  ASSERT_NE(Screen()->heroChooseShow.get(), nullptr) << "the first runner stands on the stage";
  EXPECT_EQ(Screen()->codeHeroChoose, "001");
  // Called directly because no list button shows this code. It leaves the runner side without a
  // valid choice, as "abc" does for the boards, and then both buy actions are tried.
  Screen()->ButtonHeroClick("777");  // a list entry whose code has no template
  Click(kSkisPanel + "ButtonCoinSkis");
  Screen()->ButtonCoinHeroClick();
  EXPECT_EQ(Modules.totalCoin, 50000) << "nothing is bought for a code with no entry";

  // A board whose price is no number shows none, and its button buys nothing.
  world.Template("Skis004")->Get<SkisController>()->costSkis = -5;
  Click(ListButton(kSkisPanel, "004"));
  EXPECT_EQ(TextAt(kSkisPanel + "ButtonCoinSkis/textValueSkis"), "---");
  Click(kSkisPanel + "ButtonCoinSkis");
  EXPECT_EQ(Modules.totalCoin, 50000);
  EXPECT_EQ(Modules.listSkisUnlock, std::vector<std::string>{"001"});
}

TEST_F(MetaScreens, ANewBestShowsTheHighScoreThenTheBoxesThenTheLeaderboards) {
  // Added once, before the loop, because the component stays on the object through both cases;
  // adding it inside would leave two probes there.
  ScreenProbe* boxes = Find("MainGame/containOpenBox/MainCamera")->Add<ScreenProbe>();
  struct Case {
    const char* why;
    int boxes;
    const char* next;
  } cases[] = {
      {"two boxes found: the boxes come next", 2, "MainGame/containOpenBox"},
      {"no box: the leaderboards", 0, "MainGame/containAchievement"},
  };
  for (const Case& c : cases) {
    page->ResetGame();
    Frames(0.2);
    // Sets up the end of a run by hand: 4321 points beat the stored best of 100, so both cases
    // must pass through the high-score screen and differ just in what follows it.
    Modules.statusGame = StatusGame::over;
    Modules.totalScore = 100;
    Modules.scorePlayer = 4321;
    Modules.totalMysteryBox = c.boxes;
    HandleGameOver();
    Frame();
    ASSERT_TRUE(Find("MainGame/containHighScore")->activeSelf()) << c.why;
    EXPECT_FALSE(Find("MainGame/containMainGame")->activeSelf()) << c.why;
    Frames(1.5);
    EXPECT_EQ(store->GetString("SaveScore"), "4321") << c.why;
    EXPECT_EQ(TextAt("MainGame/containHighScore/UI/Banner/textHighScore"), "4321") << c.why;
    EXPECT_EQ(TextAt("MainGame/containHighScore/UI/Banner/textTitleHighScore"), "NEW HIGH SCORE") << c.why;
    const int openedBefore = boxes->opened;
    Click("MainGame/containHighScore/UI/ButtonTap");
    EXPECT_FALSE(Find("MainGame/containHighScore")->activeSelf()) << c.why;
    EXPECT_TRUE(Find(c.next)->activeSelf()) << c.why;
    // Two boxes still give a difference of 1: the box screen is started once, not once for each
    // box.
    EXPECT_EQ(boxes->opened - openedBefore, c.boxes > 0 ? 1 : 0) << c.why;
    if (c.boxes > 0) {
      EXPECT_EQ(Modules.nextPageOpenBox, "ShowAchievement") << c.why;
      Find("MainGame/containOpenBox")->SetActive(false);
    }
  }
}

bool Under(const tv::SceneObject& o, const tv::SceneObject& holder) {
  // The walk starts at the object itself, so a holder counts as being under itself.
  for (const tv::SceneObject* p = &o; p; p = p->parent())
    if (p == &holder) return true;
  return false;
}

// A run end opens its result screen in one frame and lets the track go off over the frames after:
// from the first of them to the last, the result screen's camera is the one drawing and nothing of the
// track (chunks, runner, police car) is within its reach. The run's saves come in the frames after.
TEST_F(MetaScreens, ARunEndShowsItsScreenWithNothingOfTheTrackInSight) {
  struct Case {
    const char* why;
    // Measured against the best of 100 set below: 900 beats it and 10 does not.
    int score, boxes;
    const char* screen;
  } cases[] = {
      {"a new best", 900, 0, "MainGame/containHighScore"},
      {"boxes found", 10, 2, "MainGame/containOpenBox"},
      {"neither", 10, 0, "MainGame/containAchievement"},
  };
  for (const Case& c : cases) {
    page->ResetGame();
    Frames(0.2);
    Modules.statusGame = StatusGame::over;
    Modules.totalScore = 100;
    Modules.scorePlayer = c.score;
    Modules.totalMysteryBox = c.boxes;
    // An index no saved run can have, so a value of 0 or more afterwards shows that the run end
    // picked a new one. The "unsaved" strings do the same job for the store: whichever key still
    // holds one has not been written.
    Modules.indexRunTerrain = -1;
    store->SetString("SaveIndexRunTerrain", "unsaved");
    store->SetString("SaveCoin", "unsaved");
    store->SetString("SaveScore", "unsaved");
    tv::SceneObject* main = Find("MainGame/containMainGame");
    // Noted before the run ends, because parts of the main screen may be switched off to hide the
    // track and must be found on again at the end.
    std::vector<tv::SceneObject*> partsOn;
    for (tv::SceneObject* part : main->children())
      if (part->activeSelf()) partsOn.push_back(part);
    // No frame is stepped between this call and the checks below, so the screen has to open within
    // the call itself while the saves must still be waiting.
    HandleGameOver();
    tv::SceneObject* holder = Find(c.screen);
    ASSERT_TRUE(holder && holder->activeSelf()) << c.why;
    for (const char* key : {"SaveIndexRunTerrain", "SaveCoin", "SaveScore"})
      EXPECT_EQ(store->GetString(key), "unsaved") << c.why << ": " << key << " not in the run-end frame";
    tv::RenderScene* scene = tv::RenderScene::Find(world);
    ASSERT_NE(scene, nullptr);
    for (int frame = 0; frame < 20; ++frame) {
      tv::Camera* camera = tv::Camera::Main(world);
      ASSERT_TRUE(camera && Under(camera->object(), *holder)) << c.why << ", frame " << frame;
      const tv::Vec3 eye = camera->transform().position();
      // The distance is taken to a renderer's own position, not to its nearest edge, hence the
      // margin on top of the far plane. With a far plane at 100, a piece of track has to be more
      // than 160 units from the camera.
      for (tv::MeshRenderer* r : scene->renderers) {
        if (Under(r->object(), *holder)) continue;
        // 60 units is more than any chunk reaches from its middle.
        EXPECT_GT(tv::Distance(eye, r->transform().position()), camera->farClip + 60)
            << c.why << ", frame " << frame << ": " << r->object().Path();
      }
      Frame();
    }
    EXPECT_FALSE(main->activeSelf()) << c.why;
    // Asks for each part's own flag. Their parent is off at this point, so a check through the
    // hierarchy would fail for parts that are set correctly.
    for (tv::SceneObject* part : partsOn)
      EXPECT_TRUE(part->activeSelf()) << c.why << ": " << part->Path() << " comes back with the main screen";
    EXPECT_GE(Modules.indexRunTerrain, 0) << c.why;
    EXPECT_NE(store->GetString("SaveIndexRunTerrain"), "unsaved") << c.why;
    EXPECT_NE(store->GetString("SaveCoin"), "unsaved") << c.why;
    // Both sides are yes or no: the 900 case must have written the score, and the two cases with
    // 10 must have left the marker alone.
    EXPECT_EQ(store->GetString("SaveScore") != "unsaved", c.score > 100) << c.why << ": the best only when beaten";
    holder->SetActive(false);
  }
}

// The run's last frame only opens the new-best screen: its stage was built at load, while hidden.
TEST_F(MetaScreens, TheNewBestScreenBuildsItsStageHiddenAtLoad) {
  tv::SceneObject* holder = Find("MainGame/containHighScore");
  EXPECT_FALSE(holder->activeInHierarchy());
  std::vector<tv::MeshRenderer*> renderers;
  holder->GetAllInChildren(renderers, true);
  // The holder is switched off, so the search has to take in inactive objects. Without this check
  // an empty result would let the loop below pass with nothing looked at.
  ASSERT_FALSE(renderers.empty());
  for (tv::MeshRenderer* r : renderers) {
    EXPECT_TRUE(r->built()) << r->object().Path();
    EXPECT_TRUE(r->mesh()) << r->object().Path();
  }
}

TEST_F(MetaScreens, TheHighScoreRunnerArrivesAtItsMarkAndOnlyOneIsShown) {
  tv::SceneObject* holder = Find("MainGame/containHighScore");
  auto* screen = holder->FindChild("MainCamera")->Get<PageHighScore>();
  // The way is 6 units at 3 units a second, so it takes 2 s. At 1.9 s about 6 - 5.7 = 0.3 is left,
  // and at 2.1 s unchecked movement would have reached -0.3, so the exact 0 below also proves that
  // the runner stops at the mark.
  screen->pointBeginHero = {0, 0, 6};
  screen->pointShowHero = {0, 0, 0};
  screen->speedMove = 3;
  Modules.codeHeroUse = "002";
  holder->SetActive(true);
  screen->CallStart();
  Frames(1.9);
  tv::SceneObject* runner = screen->myHero.get();
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(runner->Get<HeroController>()->idHero, "002");
  EXPECT_GT(runner->transform().localPosition().z, 0.05f) << "still on its way at 1.9 s";
  Frames(0.2);
  EXPECT_EQ(runner->transform().localPosition().z, 0.f) << "at its mark after 2 s";
  Frames(1);
  EXPECT_EQ(runner->transform().localPosition().z, 0.f) << "and stays there";
  screen->CallStart();  // opened again
  Frame();
  int runners = 0;
  // Searches the whole holder, not just the myHero reference, so a second runner left behind by
  // reopening would be counted.
  std::vector<tv::SceneObject*> todo{holder};
  while (!todo.empty()) {
    tv::SceneObject* o = todo.back();
    todo.pop_back();
    if (o->Get<HeroController>()) ++runners;
    for (tv::SceneObject* ch : o->children()) todo.push_back(ch);
  }
  EXPECT_EQ(runners, 1);
  EXPECT_EQ(screen->myHero.get(), runner) << "the same runner is shown again, not made again";
  // One frame has passed since the restart. At 3 units a second this allows a step of less than
  // 0.1, or about a thirtieth of a second.
  EXPECT_GT(runner->transform().localPosition().z, 5.9f) << "from its entry point again";
  Modules.codeHeroUse = "003";  // another runner chosen since
  // Must notice that the runner it holds no longer matches codeHeroUse and replace it, the
  // opposite of the reuse checked just above.
  screen->PrepareHero();
  ASSERT_NE(screen->myHero.get(), nullptr);
  EXPECT_EQ(screen->myHero.get()->Get<HeroController>()->idHero, "003");
}

// From a profile with coins, the player's taps buy a runner and a board, and the next run is run with
// both.
TEST_F(MetaScreens, BoughtRunnerAndBoardAreUsedInTheNextRun) {
  const int heroPrice = Price("Hero002", world), skisPrice = Price("Skis002", world);
  // The odd 123 is what must be left over. It comes out right only if both prices are taken, and
  // taken once.
  Modules.totalCoin = heroPrice + skisPrice + 123;
  OpenHeroScreen();
  Click(ListButton(kSkisPanel, "002"));
  Click(kSkisPanel + "ButtonCoinSkis");
  Click(kHero + "UI/TabHero");
  Frames(0.3);
  Click(ListButton(kHeroPanel, "002"));
  Click(kHeroPanel + "ButtonCoinHero");
  EXPECT_EQ(Modules.totalCoin, 123);
  EXPECT_EQ(store->GetString("SaveBodyHero"), "002");
  EXPECT_EQ(store->GetString("SaveSkisHero"), "002");
  Click(kHero + "UI/ButtonPlay");
  for (int i = 0; i < 600 && Modules.statusGame != StatusGame::play; ++i) Frame();
  ASSERT_EQ(Modules.statusGame, StatusGame::play);
  // Read after play begins, so this is the runner of the run itself and not the figure on the
  // buying screen.
  auto* runner = Modules.mainCharacter.get() ? Modules.mainCharacter->Get<HeroController>() : nullptr;
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(runner->idHero, "002");
  ASSERT_NE(runner->mySkis.get(), nullptr);
  EXPECT_EQ(runner->mySkis->Get<SkisController>()->idSkis, "002");
}

}  // namespace
}  // namespace game
