// A keyboard or pad player between runs, in the real main scene, through the events the window gets:
// the arrows move a focus among the buttons on screen, Enter and A press the focused one, Escape is
// back as before; a run in play keeps the arrows for steering, and a mouse puts the focus away.
#include <gtest/gtest.h>

#include "platform/render/sdl_input.h"
#include "runner/hero_controller.h"
#include "tests/support/main_scene.h"
#include "tests/support/window_events.h"

namespace game {
namespace {

using tv::testing::KeyDown;
using tv::testing::MouseDown;
using tv::testing::PadDown;

class PadNav : public MainSceneTest {
 public:
  void SetUp() override {
    ui = static_cast<tv::ui::UiSystem*>(world.AddSystem(std::make_unique<tv::ui::UiSystem>(world)));
    ASSERT_NO_FATAL_FAILURE(LoadMainScene("Pad00123456789abcdef"));
    Frames(0.5);  // the menu settles and the game says no run is in play
    Modules.gameGuide = "NO";
  }
  // A key or button as the window delivers it, then a few frames for what it opens.
  void Press(const SDL_Event& e, double settle = 0.1) {
    tv::MapSdlEvent(e, now, tv::Input::Get(), state);
    Frames(settle);
  }
  std::string Focus() const {
    tv::ui::Selectable* s = ui->navFocus();
    return s ? s->object().name : "";
  }
  bool FocusUnder(tv::SceneObject* root) const {
    tv::ui::Selectable* s = ui->navFocus();
    for (tv::SceneObject* o = s ? &s->object() : nullptr; o; o = o->parent())
      if (o == root) return true;
    return false;
  }
  // Arrows in one direction until the focus is on `name`; false when it never got there.
  bool FocusOn(const std::string& name, SDL_Event arrow) {
    for (int i = 0; i < 8 && Focus() != name; ++i) Press(arrow);
    return Focus() == name;
  }
  tv::SdlInputState state;
};

TEST_F(PadNav, MenuArrowsAndEnterOpenTheShopAndEscapeComesBack) {
  EXPECT_EQ(Focus(), "");
  Press(KeyDown(SDLK_DOWN));
  EXPECT_EQ(Focus(), "ButtonTapToPlay") << "the first arrow shows the focus on the play prompt";
  Press(KeyDown(SDLK_DOWN));
  ASSERT_TRUE(FocusOn("ButtonShop", KeyDown(SDLK_RIGHT))) << Focus();
  Press(KeyDown(SDLK_RETURN), 0.8);
  ASSERT_TRUE(Modules.containShopItem.get()->activeInHierarchy()) << "Enter pressed the shop's button";
  EXPECT_EQ(Modules.statusGame, StatusGame::menu) << "the key's tap started no run";
  EXPECT_EQ(Focus(), "") << "the menu's button is out of reach now";
  Press(KeyDown(SDLK_DOWN));
  EXPECT_TRUE(FocusUnder(Modules.containShopItem.get())) << Focus();
  Press(KeyDown(SDLK_ESCAPE), 0.8);
  EXPECT_FALSE(Modules.containShopItem.get()->activeInHierarchy());
  EXPECT_TRUE(Shown("MainGame/containMainGame/containUIMenu"));
}

TEST_F(PadNav, APadReachesAndPressesADialogsButtons) {
  Press(KeyDown(SDLK_ESCAPE), 0.8);  // the back key in the menu opens the settings
  tv::SceneObject* settings = Find("MainGame/containMainGame/Dialogs/mesSetting");
  ASSERT_TRUE(settings && settings->activeInHierarchy());
  Press(PadDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
  EXPECT_TRUE(FocusUnder(settings)) << "the first press lands in the dialog, not on the menu: " << Focus();
  for (SDL_GameControllerButton b : {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                     SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_DOWN}) {
    Press(PadDown(b));
    EXPECT_TRUE(FocusUnder(settings)) << "never to a button under the dialog: " << Focus();
  }
  ASSERT_TRUE(FocusOn("ButtonPlayOptions", PadDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) ||
              FocusOn("ButtonPlayOptions", PadDown(SDL_CONTROLLER_BUTTON_DPAD_UP)))
      << Focus();
  Press(PadDown(SDL_CONTROLLER_BUTTON_A), 0.8);
  EXPECT_TRUE(Shown("MainGame/containMainGame/Dialogs/mesSetting/playOptionsBox/Panel/ButtonPracticeSpeed"));
  EXPECT_EQ(Modules.statusGame, StatusGame::menu);
}

TEST_F(PadNav, InARunTheArrowsSteerAndNoFocusShows) {
  Press(KeyDown(SDLK_DOWN));
  ASSERT_EQ(Focus(), "ButtonTapToPlay");
  Press(KeyDown(SDLK_RETURN));  // the prompt, pressed: the run starts
  ASSERT_TRUE(Until([] { return Modules.statusGame == StatusGame::play; }, 10));
  Frames(1.5);
  EXPECT_EQ(Focus(), "");
  auto* hero = Modules.mainCharacter.get()->Get<HeroController>();
  ASSERT_NE(hero, nullptr);
  const int lane = hero->numberLaneNew;
  Press(KeyDown(SDLK_LEFT), 0.3);
  EXPECT_EQ(hero->numberLaneNew, lane - 1) << "the arrow changed lane";
  EXPECT_EQ(Focus(), "") << "and showed no focus";
}

TEST_F(PadNav, APadPaysTheContinueOfferAndTheRunGoesOnWithoutAFocus) {
  Modules.totalKey = 5;
  PageMainGame::Main()->ClickPlayGame(false);
  ASSERT_TRUE(Until([] { return Modules.statusGame == StatusGame::play; }, 10));
  Frames(1);
  Modules.statusGame = StatusGame::over;  // a crash, as the runner reports it
  Modules.mainCharacter->SendMessage("ShowBoxSaveMe");
  Frames(0.5);
  tv::SceneObject* offer = Find("MainGame/containMainGame/Dialogs/mesSaveMeBox");
  ASSERT_TRUE(offer && offer->activeInHierarchy());
  Press(PadDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
  EXPECT_TRUE(FocusUnder(offer)) << Focus();
  ASSERT_TRUE(FocusOn("ButtonSaveMe", PadDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) ||
              FocusOn("ButtonSaveMe", PadDown(SDL_CONTROLLER_BUTTON_DPAD_UP)))
      << Focus();
  Press(PadDown(SDL_CONTROLLER_BUTTON_A), 0.5);
  EXPECT_EQ(Modules.totalKey, 4) << "A paid one key";
  EXPECT_EQ(Modules.statusGame, StatusGame::play);
  Frames(0.5);
  EXPECT_EQ(Focus(), "") << "the run goes on, steered";
  EXPECT_FALSE(tv::Input::Get().navigation());
}

TEST_F(PadNav, TheGuidesStepsTakeTheArrowsAndTheDpad) {
  Modules.gameGuide = "YES";
  PageMainGame::Main()->ClickPlayGame(false);
  ASSERT_TRUE(Until([] { return Modules.statusGame == StatusGame::play; }, 10));
  ASSERT_TRUE(GuideRunning());
  Frames(1);
  Press(KeyDown(SDLK_LEFT), 0.5);
  EXPECT_EQ(Modules.stepGuide, 1) << "the arrow answered the guide's first step";
  Press(PadDown(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), 0.5);
  EXPECT_EQ(Modules.stepGuide, 2) << "and the d-pad its second";
  EXPECT_EQ(Focus(), "");
}

TEST_F(PadNav, AMouseClickHidesTheFocusAndEnterTapsWhereNothingIsFocused) {
  Press(KeyDown(SDLK_DOWN));
  Press(KeyDown(SDLK_UP));
  ASSERT_NE(Focus(), "");
  Press(MouseDown(240, 790));  // the bottom edge, clear of the buttons
  EXPECT_EQ(Focus(), "");
  SDL_Event up = MouseDown(240, 790);
  up.type = SDL_MOUSEBUTTONUP;
  Press(up);
  // Nothing focused: Enter is the full-screen tap, which plays.
  Press(KeyDown(SDLK_RETURN));
  EXPECT_TRUE(Until([] { return Modules.statusGame != StatusGame::menu; }, 3));
}

}  // namespace
}  // namespace game
