// The main screen's frame: the back key by run state and open dialogs, and touches while paused.
#include <gtest/gtest.h>

#include "core/modules.h"
#include "mainscreen/page_main_game.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"
#include "platform/ui/graphics.h"
#include "runner/hero_controller.h"

namespace game {
namespace {

// Drives PageMainGame with bare objects as its dialogs, since these tests look only at which of
// them are active. The page is wired while its camera is inactive, and the first frame is spent in
// the setup because it resets the run to the menu; a status set before that frame would be lost.
class MainScreenFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    Modules = ModulesState{};
    Modules.codeHeroUse = "test";
    world.CreateTemplate("Herotest")->Add<HeroController>()->idHero = "test";
    tv::SceneObject* cam = world.CreateObject("MainCamera");
    settings = world.CreateObject("mesSetting");
    pause = world.CreateObject("mesPauseGame");
    rate = world.CreateObject("rateBox");
    for (tv::SceneObject* d : {settings, pause, rate}) d->SetActive(false);
    cam->SetActive(false);
    page = cam->Add<PageMainGame>();
    page->mesSetting = settings;
    page->mesPauseGame = pause;
    page->rateBox = rate;
    cam->SetActive(true);
    tv::Input::Get().Reset();
    Frame();  // the screen's first frame: the run reset, back to the menu
  }
  // The time scale belongs to the whole process, so it goes back to 1 even when a test stops while
  // paused.
  void TearDown() override {
    tv::Time::SetScale(1);
    tv::Input::Get().Reset();
    Modules = ModulesState{};
  }
  void Frame() {
    now += 1 / 60.0;
    tv::Input::Get().BeginFrame(now);
    world.Step(1 / 60.f);
  }

  tv::World world;
  PageMainGame* page = nullptr;
  tv::SceneObject *settings = nullptr, *pause = nullptr, *rate = nullptr;
  double now = 0;
};

// The status is written straight into Modules, so one frame per case is enough. In the last case a
// run is on, yet the open rate box keeps the key from pausing it.
TEST_F(MainScreenFrame, TheBackKeyPausesARunAndOpensTheSettingsInTheMenu) {
  struct Case {
    const char* why;
    StatusGame status;
    bool rateOpen;
    bool settingsOpen, pauseOpen;
  } cases[] = {
      {"menu: the settings", StatusGame::menu, false, true, false},
      {"a run: the pause dialog", StatusGame::play, false, false, true},
      {"the start animation: nothing", StatusGame::start, false, false, false},
      {"after a crash: nothing", StatusGame::over, false, false, false},
      {"an open dialog takes the key itself", StatusGame::play, true, false, false},
  };
  for (const Case& c : cases) {
    for (tv::SceneObject* d : {settings, pause}) d->SetActive(false);
    rate->SetActive(c.rateOpen);
    Modules.statusGame = c.status;
    tv::Input::Get().QueueKey(now, tv::kKeyBack);
    Frame();
    EXPECT_EQ(settings->activeSelf(), c.settingsOpen) << c.why;
    EXPECT_EQ(pause->activeSelf(), c.pauseOpen) << c.why;
  }
}

TEST_F(MainScreenFrame, TouchesWhilePausedMakeNoSwipe) {
  tv::Input& in = tv::Input::Get();
  tv::Time::SetScale(0);
  in.QueuePress(now, {240, 400});
  in.QueueMove(now + 0.02, {100, 400});
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(page->oldSwipe(), "");
  EXPECT_FALSE(page->firstSwipe());
  tv::Time::SetScale(1);
  // The release ends the press made while paused, so the same move of 140 to the left now begins
  // as a new touch. Its "left" shows that the pause, not the length of the move, kept the first
  // one silent.
  in.QueueRelease(now, {100, 400});
  in.QueuePress(now + 0.02, {240, 400});
  in.QueueMove(now + 0.04, {100, 400});
  // Five frames cover 0.083 s, past the last event at 0.04 s.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(page->oldSwipe(), "left");
}

TEST_F(MainScreenFrame, ATapInTheMenuStartsTheRunOnce) {
  tv::Input::Get().QueueTap(now);
  for (int i = 0; i < 10; ++i) Frame();
  // No camera animation here: the start follows at once, then play once the runner has turned.
  EXPECT_NE(Modules.statusGame, StatusGame::menu);
  // The wait ends at play or after 120 frames, 2 s, so a start that hangs fails the next check
  // instead of looping for ever.
  for (int i = 0; i < 120 && Modules.statusGame != StatusGame::play; ++i) Frame();
  EXPECT_EQ(Modules.statusGame, StatusGame::play);
  tv::Input::Get().QueueTap(now);  // a tap in play is only a tap
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(Modules.statusGame, StatusGame::play);
}

TEST_F(MainScreenFrame, TheMenuCountersCountInEveryTwoSecondsOnlyInTheMenu) {
  tv::SceneObject* keys = world.CreateObject("textKey");
  auto* text = keys->Add<tv::ui::Text>();
  page->textKey = keys;
  tv::SceneObject* counter = world.CreateObject("parentKey");
  page->parentKey = counter;
  tv::SceneObject* effect = world.CreateTemplate("EffectAddPoint");
  world.CreateObject("TextXPoint", effect)->Add<tv::ui::Text>();
  Modules.panelEffectAddPoint = effect;
  Modules.totalKey = 12;
  for (int i = 0; i < 121; ++i) Frame();  // the first check at 2 s: "+12" floats over the counter
  ASSERT_EQ(counter->children().size(), 1u);
  EXPECT_EQ(counter->children()[0]->FindChild("TextXPoint")->Get<tv::ui::Text>()->text, "+12");
  // 121 + 29 frames make 2.5 s, past the 2.3 s at which the text is written. The "+12" is still
  // read as a child below, so it is switched off and not removed from the counter.
  for (int i = 0; i < 29; ++i) Frame();  // the text 0.3 s later, and the "+12" gone with it
  EXPECT_EQ(text->text, "12");
  EXPECT_FALSE(counter->children()[0]->activeSelf()) << "the \"+12\" is still shown";
  Modules.statusGame = StatusGame::play;
  Modules.totalKey = 3;
  // 150 frames are 2.5 s, longer than the two seconds between checks, so a check made in play
  // would have shown the 3.
  for (int i = 0; i < 150; ++i) Frame();
  EXPECT_EQ(text->text, "12");  // a run does not touch the menu's counters
  Modules.statusGame = StatusGame::menu;
  for (int i = 0; i < 150; ++i) Frame();
  EXPECT_EQ(text->text, "3");   // keys spent: counted down as well
}

}  // namespace
}  // namespace game
