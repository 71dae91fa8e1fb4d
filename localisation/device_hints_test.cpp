// The guide's line, the menu's prompt and the prompts between runs name what the player's own device
// does: swipes and taps to a finger or a mouse, the bound keys to a keyboard, the bound buttons to a
// pad, in his language.
#include <gtest/gtest.h>

#include "core/modules.h"
#include "core/profile_env.h"
#include "localisation/all_languages.h"
#include "localisation/device_hints.h"
#include "localisation/key_names.h"
#include "localisation/main_game_language.h"
#include "localisation/tap_prompt.h"
#include "mainscreen/page_main_game.h"
#include "platform/scene/world.h"
#include "platform/ui/graphics.h"

namespace game {
namespace {

using Dev = tv::InputDevice;
constexpr int kEN = 0, kRU = 1, kDE = 3, kSA = 6, kJP = 7;

tv::KeyBindings Remapped() {
  tv::KeyBindings b;
  b.BindKey(tv::BoundAction::Left, 'j');
  b.BindKey(tv::BoundAction::Right, tv::kKeyArrowLeft);  // the left arrow now goes right
  b.BindButton(tv::BoundAction::Hoverboard, tv::kPadY);  // Y is bound, so no fixed extra beside it
  b.BindKey(tv::BoundAction::Hoverboard, 0x400000E5);    // right Shift
  return b;
}

TEST(DeviceHint, EachGuideStepNamesWhatTheDeviceDoes) {
  const tv::KeyBindings standard, remapped = Remapped();
  const struct {
    int step;
    Dev device;
    const tv::KeyBindings& bindings;
    int language;
    const char* hint;
  } cases[] = {
      {0, Dev::Touch, standard, kEN, "Swipe left"},
      {0, Dev::Keyboard, standard, kEN, "Press A / ←"},     // the binding, then the arrow beside it
      {1, Dev::Keyboard, standard, kDE, "D / → drücken"},
      {2, Dev::Gamepad, standard, kEN, "Press D-pad ↑"},
      {3, Dev::Gamepad, standard, kRU, "Нажми: Крестовина ↓"},
      {3, Dev::Keyboard, standard, kJP, "S / ↓を押そう"},
      {0, Dev::Keyboard, remapped, kEN, "Press J"},         // the left arrow is taken by the right move
      {1, Dev::Keyboard, remapped, kEN, "Press ← / →"},
      {4, Dev::Touch, standard, kEN, "Double tap to\nuse <color=lime>HOVERBOARD</color>"},
      {4, Dev::Keyboard, standard, kEN, "Press Space to\nuse <color=lime>HOVERBOARD</color>"},
      {4, Dev::Gamepad, standard, kEN, "Press X / Y to\nuse <color=lime>HOVERBOARD</color>"},
      {4, Dev::Gamepad, remapped, kEN, "Press Y to\nuse <color=lime>HOVERBOARD</color>"},
      {4, Dev::Keyboard, remapped, kDE, "Für das <color=lime>HOVERBOARD</color>\nShift rechts / Leertaste drücken"},
      {4, Dev::Keyboard, standard, kSA, "اضغط مسافة\nلركوب <color=lime>اللوح الطائر</color>"},
      {5, Dev::Touch, standard, kEN, "To use <color=lime>HOVERBIKE</color>\nTap the button with the icon"},
      {5, Dev::Gamepad, standard, kEN, "To use <color=lime>HOVERBIKE</color>\nPress LB"},  // its own button
      {5, Dev::Keyboard, standard, kRU, "Чтобы сесть на <color=lime>ХОВЕРБАЙК</color>,\nнажми Q"},
      {6, Dev::Keyboard, standard, kEN, ""},  // the guide is over: its own closing words stay
  };
  for (const auto& c : cases)
    EXPECT_EQ(GuideHint(c.step, c.device, c.bindings, c.language), c.hint)
        << "step " << c.step << ", device " << static_cast<int>(c.device) << ", language " << c.language;
}

TEST(DeviceHint, TheMenuPromptNamesTheTapOfTheDevice) {
  EXPECT_EQ(StartHint(Dev::Touch, kEN), "Tap to play");
  EXPECT_EQ(StartHint(Dev::Keyboard, kEN), "Press Enter to play");
  EXPECT_EQ(StartHint(Dev::Keyboard, kDE), "Zum Spielen Eingabe drücken");
  EXPECT_EQ(StartHint(Dev::Gamepad, kJP), "Aでスタート");
}

TEST(DeviceHint, ThePromptsBetweenRunsNameTheTapOfTheDevice) {
  const struct {
    const char* tapKey;
    Dev device;
    int language;
    const char* prompt;
  } cases[] = {
      {"otherTapContinue", Dev::Touch, kEN, "Tap to continue"},
      {"otherTapContinue", Dev::Keyboard, kEN, "Press Enter to continue"},
      {"otherTapContinue", Dev::Gamepad, kDE, "Weiter mit A"},
      {"otherTapContinue", Dev::Keyboard, kSA, "اضغط إدخال للمتابعة"},
      {"otherTapOpen", Dev::Touch, kJP, "タップして開けよう！"},
      {"otherTapOpen", Dev::Gamepad, kEN, "Press A to open!"},
      {"otherTapOpen", Dev::Keyboard, kDE, "Mit Eingabe öffnen!"},
      {"otherTapOpen", Dev::Keyboard, kJP, "Enterで開けよう！"},
      {"menuTapZones", Dev::Keyboard, kEN, "Tap zones"},  // no prompt: the text as it is
  };
  for (const auto& c : cases)
    EXPECT_EQ(TapPrompt(c.tapKey, c.device, c.language), c.prompt)
        << c.tapKey << ", device " << static_cast<int>(c.device) << ", language " << c.language;
}

TEST(DeviceHint, KeysAndButtonsHaveNamesInEveryLanguage) {
  const struct {
    bool pad;
    int code;
    int language;
    const char* name;
  } cases[] = {
      {false, 'j', kRU, "J"},
      {false, tv::kKeySpace, kRU, "Пробел"},
      {false, tv::kKeyArrowUp, kSA, "↑"},
      {false, 0x400000E0, kEN, "Left Ctrl"},
      {false, 0x400000E1, kDE, "Shift links"},
      {false, (1 << 30) | 58, kJP, "F1"},
      {true, tv::kPadLeft, kEN, "D-pad ←"},
      {true, tv::kPadLeft, kDE, "Steuerkreuz ←"},
      {true, tv::kPadBack, kRU, "Назад"},
      {true, tv::kPadGuide, kJP, "ホーム"},
      {true, tv::kPadRightShoulder, kSA, "RB"},  // as printed on the pad
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.pad ? LocalButtonName(c.code, c.language) : LocalKeyName(c.code, c.language), c.name) << c.code;
}

// On the main screen: the texts change in the frame the device, the step or the language does.
class DeviceHintsOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    Modules = ModulesState{};
    Env() = ProfileEnv{};
    InstallLanguages();
    tv::Input::Get().Reset();
    tv::Input::Get().QueueDevice(0, Dev::Touch);
    tv::CurrentBindings() = tv::KeyBindings{};
    tv::SceneObject* panel = world.CreateObject("panelGameGuide");
    line = world.CreateObject("TextGuide", panel)->Add<tv::ui::Text>();
    Modules.panelGameGuide = panel->ref();
    tv::SceneObject* cam = world.CreateObject("MainCamera");
    tv::SceneObject* tap = world.CreateObject("textTapToPlay");
    start = tap->Add<tv::ui::Text>();
    cam->Add<PageMainGame>()->textTapToPlay = tap->ref();
    cam->Add<MainGameLanguage>();
    hints = cam->Add<DeviceHints>();
  }
  void TearDown() override {
    tv::Input::Get().Reset();
    tv::Input::Get().QueueDevice(0, Dev::Touch);
    tv::Input::Get().BeginFrame(0);
    Modules = ModulesState{};
    Env() = ProfileEnv{};
  }
  // One frame in which the player used `device`: its input, then (standing for the frame's updates,
  // which would start a run here) the hints' after-frame pass.
  void Frame(Dev device) {
    tv::Input::Get().QueueDevice(now, device);
    tv::Input::Get().BeginFrame(now);
    hints->OnAfterFrame(1 / 60.f);
    now += 1 / 60.0;
  }
  tv::World world;
  tv::ui::Text* line = nullptr;
  tv::ui::Text* start = nullptr;
  DeviceHints* hints = nullptr;
  double now = 0;
};

TEST_F(DeviceHintsOnScreen, TheTextsFollowTheDeviceTheStepAndTheLanguage) {
  Modules.gameGuide = "YES";
  Frame(Dev::Touch);
  EXPECT_EQ(start->text, "Tap to play");
  EXPECT_EQ(line->text, "Swipe left");
  Frame(Dev::Keyboard);
  EXPECT_EQ(start->text, "Press Enter to play");
  EXPECT_EQ(line->text, "Press A / ←");
  Modules.stepGuide = 1;
  line->text = "Swipe right";  // the runner's own line for the step it just took
  Frame(Dev::Keyboard);
  EXPECT_EQ(line->text, "Press D / →");
  Frame(Dev::Gamepad);
  EXPECT_EQ(line->text, "Press D-pad →");
  EXPECT_EQ(start->text, "Press A to play");
  Modules.indexLanguage = kDE;
  NotifyLanguageChanged();  // the menu's language pass writes the touch prompt
  Frame(Dev::Gamepad);
  EXPECT_EQ(start->text, "Zum Spielen A drücken");
  EXPECT_EQ(line->text, "Steuerkreuz → drücken");
  tv::CurrentBindings().BindButton(tv::BoundAction::Right, tv::kPadRightShoulder);
  Frame(Dev::Gamepad);
  EXPECT_EQ(line->text, "RB drücken");
  Frame(Dev::Touch);
  EXPECT_EQ(line->text, "Nach rechts wischen");
  // The guide closing with no head start to take: its last words are left alone.
  Modules.stepGuide = 5;
  Modules.allowUseHoverbike = false;
  line->text = "Los!";
  Frame(Dev::Keyboard);
  EXPECT_EQ(line->text, "Los!");
  Modules.gameGuide = "NO";
  Modules.stepGuide = 0;
  Frame(Dev::Keyboard);
  EXPECT_EQ(line->text, "Los!") << "no guide, no guide line";
}

// A result screen's prompt follows the device used last while it shows, and lets go once the screen
// writes something else there (the box, opened, says what it held).
TEST_F(DeviceHintsOnScreen, APromptBetweenRunsFollowsTheDeviceUntilTheScreenMovesOn) {
  tv::SceneObject* status = world.CreateObject("textStatus");
  auto* prompt = status->Add<tv::ui::Text>();
  Frame(Dev::Keyboard);
  SetTapPrompt(status->ref(), "otherTapOpen", LangFont::A);
  EXPECT_EQ(prompt->text, "Press Enter to open!");
  Frame(Dev::Touch);
  EXPECT_EQ(prompt->text, "Tap to open!");
  Frame(Dev::Gamepad);
  EXPECT_EQ(prompt->text, "Press A to open!");
  Modules.indexLanguage = kDE;
  NotifyLanguageChanged();
  Frame(Dev::Gamepad);
  EXPECT_EQ(prompt->text, "Mit A öffnen!");
  SetLangString(status->ref(), "3x HOVERBOARD", LangFont::A);
  Frame(Dev::Keyboard);
  EXPECT_EQ(prompt->text, "3x HOVERBOARD");
  SetTapPrompt(status->ref(), "otherTapContinue", LangFont::A);
  EXPECT_EQ(prompt->text, "Weiter mit Eingabe");
  world.Destroy(status);
  Frame(Dev::Touch);  // a prompt whose widget is gone is let go
}

}  // namespace
}  // namespace game
