// The play-your-way options in the shipped main scene: tap zones move the runner as the swipes do,
// the practice speed slows the whole run and says so on the HUD, the options page steps and remaps
// as a player's taps and key presses would, and the run's item buttons answer a keyboard and a pad.
#include <gtest/gtest.h>

#include "localisation/play_options_dialog.h"
#include "mainscreen/item_buy.h"
#include "mainscreen/practice_pace.h"
#include "mainscreen/run_record.h"
#include "platform/input/key_bindings.h"
#include "platform/render/sdl_input.h"
#include "runner/hero_controller.h"
#include "tests/support/main_scene.h"
#include "tests/support/window_events.h"

namespace game {
namespace {

class PlayOptions : public MainSceneTest {
 public:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(LoadMainScene("Opt00123456789abcdef")); }
  void TearDown() override {
    tv::CurrentBindings() = tv::KeyBindings{};
    tv::Time::SetPace(1);
    tv::ui::SetTextScale(1);
    MainSceneTest::TearDown();
  }
  void StartRun() {
    Modules.gameGuide = "NO";
    PageMainGame::Main()->ClickPlayGame(false);
    ASSERT_TRUE(Until([] { return Modules.statusGame == StatusGame::play; }, 10));
    hero = Modules.mainCharacter.get() ? Modules.mainCharacter.get()->Get<HeroController>() : nullptr;
    ASSERT_NE(hero, nullptr);
  }
  // Frames until the runner is back on its feet in its lane.
  void Settle() {
    Frames(0.2);
    Until([&] { return hero->statusHero == StatusHero::run && hero->doneMoveLeftRight && hero->doneJumpHero && !hero->isDown; }, 3);
  }
  HeroController* hero = nullptr;
};

TEST_F(PlayOptions, TapZonesMoveTheRunnerAsSwipesDo) {
  ASSERT_NO_FATAL_FAILURE(StartRun());
  tv::Input& in = tv::Input::Get();
  const tv::Vec2 screen = in.screenSize();
  using D = tv::SwipeDirection;
  struct Row {
    const char* why;
    tv::Vec2 tap;  // fractions of the screen, from the top-left
    D swipe;
  } rows[] = {
      {"the left third changes lane to the left", {0.1f, 0.5f}, D::Left},
      {"the right third changes lane to the right", {0.9f, 0.2f}, D::Right},
      {"the top of the middle jumps", {0.5f, 0.2f}, D::Up},
      {"the bottom of the middle rolls", {0.5f, 0.8f}, D::Down},
  };
  Modules.tapZones = 1;
  for (const Row& r : rows) {
    Settle();
    const int lane = hero->numberLaneNew;
    in.QueueSwipe(now, r.swipe);
    Frames(0.1);
    const int swipedLane = hero->numberLaneNew;
    const StatusHero swiped = hero->statusHero;
    const bool swipedDown = hero->isDown;
    ASSERT_TRUE(swipedLane != lane || swiped != StatusHero::run || swipedDown) << r.why << ": the swipe did something";
    // Back where it was, then the tap.
    Settle();
    if (swipedLane != lane) in.QueueSwipe(now, swipedLane < lane ? D::Right : D::Left);
    Settle();
    ASSERT_EQ(hero->numberLaneNew, lane) << r.why;
    in.QueueTap(now + 0.3, {r.tap.x * screen.x, r.tap.y * screen.y});  // clear of the double tap's window
    Frames(0.4);
    EXPECT_EQ(hero->numberLaneNew, swipedLane) << r.why;
    EXPECT_EQ(hero->statusHero, swiped) << r.why;
    EXPECT_EQ(hero->isDown, swipedDown) << r.why;
    Settle();
    if (hero->numberLaneNew != lane) in.QueueSwipe(now, hero->numberLaneNew < lane ? D::Right : D::Left);
  }
  // A key's tap (Enter, or Space's double tap) has no place: it does not jump as the centre would.
  Settle();
  const int before = hero->numberLaneNew;
  in.QueueTap(now + 0.3);
  Frames(0.5);
  EXPECT_EQ(hero->numberLaneNew, before);
  EXPECT_EQ(hero->statusHero, StatusHero::run);
  // With the zones off, a tap is only a tap.
  Settle();
  Modules.tapZones = 0;
  const int lane = hero->numberLaneNew;
  in.QueueTap(now + 0.3, {0.1f * screen.x, 0.5f * screen.y});
  Frames(0.5);
  EXPECT_EQ(hero->numberLaneNew, lane);
  EXPECT_EQ(hero->statusHero, StatusHero::run);
  EXPECT_FALSE(hero->isDown);
}

using tv::testing::KeyDown;
using tv::testing::PadDown;
SDL_Event MouseDown() { return tv::testing::MouseDown(10, 10); }

// The head start and the score booster are buttons on the screen: a keyboard's key and a pad's
// shoulder press them as a finger does, through the same events the window gets, and each button names
// its key to a keyboard or pad player while a press would use one (nothing to a finger).
TEST_F(PlayOptions, TheItemButtonsAnswerTheirKeysAndNameThem) {
  Modules.totalHeadStart = 5;
  Modules.totalScoreBooster = 5;
  ASSERT_NO_FATAL_FAILURE(StartRun());
  tv::SceneObject* contain = Modules.containButtonBuy.get();
  ASSERT_EQ(contain->children().size(), 2u);
  // What a button's foot shows: its key's name, "" while hidden.
  auto keyHint = [&](int button) -> std::string {
    tv::SceneObject* hint = contain->children()[static_cast<size_t>(button)]->FindChild("KeyHint");
    return hint->activeInHierarchy() ? hint->FindChild("Text")->Get<tv::ui::Text>()->text : "";
  };
  tv::Input& in = tv::Input::Get();
  tv::SdlInputState state;
  auto press = [&](const SDL_Event& e) {
    tv::MapSdlEvent(e, now, in, state);
    Frame();
  };
  const struct {
    const char* why;
    SDL_Event event;
    int headStarts, boosters;
    const char* headHint;  // "" hidden
    const char* boosterHint;
  } rows[] = {
      {"Q takes a head start", KeyDown(SDLK_q), 4, 5, "Q", "E"},
      {"E takes a booster", KeyDown(SDLK_e), 4, 4, "Q", "E"},
      {"the pad's LB takes a head start", PadDown(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), 3, 4, "LB", "RB"},
      {"the pad's RB takes a booster", PadDown(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), 3, 3, "LB", "RB"},
      {"a mouse uses neither and sees no keys", MouseDown(), 3, 3, "", ""},
  };
  for (const auto& r : rows) {
    SetAllowHoverbike(true);  // the last head start's ride locks it again
    press(r.event);
    EXPECT_EQ(Modules.totalHeadStart, r.headStarts) << r.why;
    EXPECT_EQ(Modules.totalScoreBooster, r.boosters) << r.why;
    EXPECT_EQ(keyHint(0), r.headHint) << r.why;
    EXPECT_EQ(keyHint(1), r.boosterHint) << r.why;
  }
  // Locked, the head start names no key and its key does nothing; the booster's still shows.
  press(KeyDown(SDLK_a));
  SetAllowHoverbike(false);
  press(KeyDown(SDLK_q));
  EXPECT_EQ(Modules.totalHeadStart, 3);
  EXPECT_EQ(keyHint(0), "");
  EXPECT_EQ(keyHint(1), "E");
  // Remapped, the new key presses it, the old one is free, and the button says so in that frame.
  ASSERT_TRUE(tv::CurrentBindings().BindKey(tv::BoundAction::ScoreBooster, 'g'));
  press(KeyDown(SDLK_e));
  EXPECT_EQ(Modules.totalScoreBooster, 3);
  EXPECT_EQ(keyHint(1), "G");
  press(KeyDown(SDLK_g));
  EXPECT_EQ(Modules.totalScoreBooster, 2);
}

TEST_F(PlayOptions, APracticeRunGoesSlowerAndSaysSoOnTheHud) {
  const std::string label = "MainGame/containMainGame/HUD/panelPractice";
  Modules.practiceSpeed = 70;
  ASSERT_NO_FATAL_FAILURE(StartRun());
  Frames(0.5);
  EXPECT_FLOAT_EQ(tv::Time::pace(), 0.7f);
  EXPECT_TRUE(Modules.PracticeRun());
  EXPECT_TRUE(Shown(label));
  EXPECT_EQ(TextAt(label + "/Text"), "PRACTICE 70 %: no score, no rewards");
  // Back to full speed mid-run: the run goes at full pace but stays a practice run.
  Modules.practiceSpeed = 100;
  Frames(0.2);
  EXPECT_FLOAT_EQ(tv::Time::pace(), 1.f);
  EXPECT_TRUE(Modules.PracticeRun());
  EXPECT_TRUE(Shown(label));
  EXPECT_EQ(TextAt(label + "/Text"), "PRACTICE 70 %: no score, no rewards") << "the run is told by its slowest speed";
}

TEST_F(PlayOptions, TheOptionsPageStepsEachOptionAndRemapsAKey) {
  const std::string page = "MainGame/containMainGame/Dialogs/mesSetting/playOptionsBox/Panel/";
  Back();  // the back key in the menu opens the settings
  Frames(0.5);
  Click("MainGame/containMainGame/Dialogs/mesSetting/Panel/ButtonPlayOptions");
  Frames(0.5);
  ASSERT_TRUE(Shown(page + "ButtonPracticeSpeed"));
  for (int want : {85, 70, 100}) {
    Click(page + "ButtonPracticeSpeed");
    EXPECT_EQ(Modules.practiceSpeed, want);
    EXPECT_EQ(TextAt(page + "ButtonPracticeSpeed/Text"), std::to_string(want) + " %");
  }
  Click(page + "ButtonTextSize");
  EXPECT_EQ(Modules.largeText, 1);
  EXPECT_FLOAT_EQ(tv::ui::TextScale(), 1.2f);

  // Press the row, then the new key: J moves left, and A, no longer anyone's, is not needed by left.
  Click(page + "ButtonKey0");
  EXPECT_TRUE(tv::Input::Get().keyCapture());
  EXPECT_EQ(TextAt(page + "ButtonKey0/Text"), "Press...");
  tv::Input::Get().QueueKey(now, tv::kKeyEnter);  // may not be bound: still waiting
  Frame();
  EXPECT_TRUE(tv::Input::Get().keyCapture());
  tv::Input::Get().QueueKey(now, 'j');
  Frame();
  EXPECT_FALSE(tv::Input::Get().keyCapture());
  EXPECT_EQ(tv::CurrentBindings().ActionOfKey('j'), static_cast<int>(tv::BoundAction::Left));
  EXPECT_EQ(TextAt(page + "ButtonKey0/Text"), "J");
  EXPECT_TRUE(Shown(page + "ButtonKey0")) << "a bound key does not close the page";
  const std::string saved = SaveLoadData::LoadData("SaveKeyBindings", true);
  EXPECT_EQ(saved.rfind("k106,", 0), 0u) << saved;

  // A pad row takes a pad button, not a key.
  Click(page + "ButtonPad4");
  tv::Input::Get().QueueKey(now, 'k');
  Frame();
  EXPECT_TRUE(tv::Input::Get().keyCapture());
  tv::Input::Get().QueueKey(now, tv::kPadKeyBase + tv::kPadRightShoulder);
  Frame();
  EXPECT_EQ(tv::CurrentBindings().ActionOfButton(tv::kPadRightShoulder), static_cast<int>(tv::BoundAction::Hoverboard));
  EXPECT_EQ(TextAt(page + "ButtonPad4/Text"), "RB");

  Click(page + "ButtonResetKeys");
  EXPECT_EQ(tv::CurrentBindings(), tv::KeyBindings{});
}

}  // namespace
}  // namespace game
