// The settings dialog, the language list and the menu offers, built from their shipped templates and
// driven as a player would: presses, the slider, the back key, frames for the dialog animations.
#include <gtest/gtest.h>

#include "core/modules.h"
#include "core/profile_env.h"
#include "core/save_load_data.h"
#include "localisation/all_languages.h"
#include "localisation/menu_offers.h"
#include "localisation/message_list_language.h"
#include "localisation/message_setting.h"
#include "localisation/mirrored_rows.h"
#include "localisation/register.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/pause_dialog.h"
#include "mainscreen/register.h"
#include "platform/anim/anim_clip.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio_source.h"
#include "platform/device/system_actions.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/store/kv_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/register.h"
#include "runner/hero_controller.h"

namespace game {
namespace {

// Builds the main screen with its dialogs around it and lets each test drive them by direct button
// clicks, queued back keys and counted frames. Modules, Env(), the input, the bound store and the
// address opener are shared by the whole process, so they are set before a test and put back after
// it. Addresses are not opened: they land in opened, and openWorks decides whether the game is
// told that it succeeded.
class Settings : public ::testing::Test {
 protected:
  // The order counts: component types are registered before any template is instantiated, and the
  // in-memory store is bound before the game can save. The runner template is named "Hero" plus
  // codeHeroUse, here "Herotest".
  void SetUp() override {
    tv::ui::RegisterUiComponents();
    tv::RegisterAnimationComponents();
    tv::RegisterAudioComponents();
    RegisterMainScreenComponents();
    RegisterLocalisationComponents();
    tv::AnimClips().SetFolder("content/anim");
    world.SetContentDir("content");
    world.AddSystem(tv::MakeAnimationSystem());
    store = tv::KvStore::InMemory();
    SaveLoadData::BindStore(store.get());
    Modules = ModulesState{};
    Env() = ProfileEnv{};
    InstallLanguages();
    Modules.linkChange = "http://127.0.0.1:8080/change.php";
    Modules.codeHeroUse = "test";
    world.CreateTemplate("Herotest")->Add<HeroController>()->idHero = "test";
    tv::Input::Get().Reset();
    tv::SetAddressOpener([this](const std::string& a) {
      opened.push_back(a);
      return openWorks;
    });

    main = world.CreateObject("containMainGame");
    Modules.containMainGame = main->ref();
    menu = world.CreateObject("containUIMenu", main);
    bend = world.CreateObject("CurvedWorld");
    cam = world.CreateObject("MainCamera", main);
    // The camera carries PageMainGame and stays inactive until Start(), so that the page's first
    // frame finds the references below already set.
    cam->SetActive(false);
    page = cam->Add<PageMainGame>();
    cam->Add<MainMenuOffers>();
    page->containUIMenu = menu->ref();
    setting = world.Instantiate("MessageSetting", main);
    list = setting->Find("listLanguageBox");
    rate = world.Instantiate("MessageRate", main);
    share = world.Instantiate("MessageShareFB", main);
    invite = world.Instantiate("MessageInviteFB", main);
    for (tv::SceneObject* d : {setting, rate, share, invite}) d->SetActive(false);
    setting->Get<MessageSetting>()->curvedWorld = bend->ref();
    page->mesSetting = setting->ref();
    page->listLanguageBox = list->ref();
    page->rateBox = rate->ref();
    page->shareFBBox = share->ref();
    page->inviteFBBox = invite->ref();
  }
  // The opener holds this and the store belongs to the fixture, so both are let go here, before
  // the fixture's members are destroyed.
  void TearDown() override {
    tv::SetAddressOpener({});
    tv::Input::Get().Reset();
    SaveLoadData::BindStore(nullptr);
    Modules = ModulesState{};
    Env() = ProfileEnv{};
  }
  void Start() {  // the main screen comes alive: its first frame is the run reset
    cam->SetActive(true);
    Frames(1);
  }
  // Time moves on before the input is read, so an event queued at the old now is due by the next
  // frame. The input takes its clock from now, the world a step of 1/60 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      now += 1 / 60.0;
      tv::Input::Get().BeginFrame(now);
      world.Step(1 / 60.f);
    }
  }
  // Half a frame is added before the cut to a whole number, so that a product a hair below it does
  // not lose a frame: 0.9 s gives 54 frames, 1.2 s gives 72.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  void Back() {
    tv::Input::Get().QueueKey(now, tv::kKeyBack);
    Frames(1);
  }
  // Calls the button itself instead of queuing a touch at its place. The ASSERT leaves only this
  // helper when the path is missing: the test is marked failed but runs on.
  void Click(tv::SceneObject* root, const char* path) {
    tv::SceneObject* o = root->Find(path);
    ASSERT_NE(o, nullptr) << path;
    o->Get<tv::ui::Button>()->Click();
  }
  std::string Shown(tv::SceneObject* root, const char* path) {
    tv::SceneObject* o = root->Find(path);
    return o && o->Get<tv::ui::Text>() ? o->Get<tv::ui::Text>()->text : "<none>";
  }
  std::string Stored(const char* key) { return SaveLoadData::LoadData(key, true); }
  void OpenSettings() {
    page->ButtonSettingClick();
    Seconds(0.5);
  }

  tv::World world;
  std::unique_ptr<tv::KvStore> store;
  tv::SceneObject *main = nullptr, *menu = nullptr, *bend = nullptr, *cam = nullptr;
  tv::SceneObject *setting = nullptr, *list = nullptr, *rate = nullptr, *share = nullptr, *invite = nullptr;
  PageMainGame* page = nullptr;
  std::vector<std::string> opened;
  bool openWorks = true;
  double now = 0;
};

// The numbers are not in the order of the steps: 0 is High, 1 Medium and 2 Low, so the presses go
// 0 -> 2 -> 1 -> 0. Each press is checked in the label, in Modules and in the store.
TEST_F(Settings, EffectsButtonStepsHighLowMediumAndSavesEachTime) {
  Start();
  OpenSettings();
  EXPECT_EQ(Shown(setting, "Panel/ButtonReducedEffect/Text"), "High");
  const char* expected[] = {"Low", "Medium", "High"};
  const int stored[] = {2, 1, 0};
  for (int i = 0; i < 3; ++i) {
    Click(setting, "Panel/ButtonReducedEffect");
    EXPECT_EQ(Shown(setting, "Panel/ButtonReducedEffect/Text"), expected[i]);
    EXPECT_EQ(Modules.reducedEffect, stored[i]);
    EXPECT_EQ(Stored("SaveReducedEffect"), std::to_string(stored[i]));
  }
}

// The expected thresholds fit 50 plus (50 - stored) / 5 without its fraction: 25 gives 50 + 5 =
// 55, 100 gives 50 - 10 = 40, and 33 gives 17 / 5 = 3, so 53. A higher sensitivity thus needs a
// shorter swipe.
TEST_F(Settings, SliderStoresTheSensitivityAndMovesTheSwipeThresholds) {
  Start();
  OpenSettings();
  const struct {
    float slider;
    int stored;
    float threshold;  // the scene's 50 plus k
  } cases[] = {
      {0.25f, 25, 55}, {1.0f, 100, 40}, {0.0f, 0, 60}, {0.6f, 60, 48}, {0.333f, 33, 53},
  };
  auto* slider = setting->Find("Panel/Slider")->Get<tv::ui::Slider>();
  for (const auto& c : cases) {
    slider->SetValue(c.slider);
    EXPECT_EQ(Modules.valueSensitivity, c.stored) << c.slider;
    EXPECT_EQ(Stored("SaveSensitivity"), std::to_string(c.stored)) << c.slider;
    EXPECT_FLOAT_EQ(page->minSwipeDistX, c.threshold) << c.slider;
    EXPECT_FLOAT_EQ(page->minSwipeDistY, c.threshold) << c.slider;
  }
  // Opening the dialog puts the slider where the setting is, without saving anything new.
  Modules.valueSensitivity = 80;
  // 80 is put into Modules alone, so the store still holds 33 from the last case. Finding 80 there
  // would mean that moving the slider to its place had counted as a change by the player.
  setting->SendMessage("StartShowMessage");
  EXPECT_FLOAT_EQ(slider->value, 0.8f);
  EXPECT_EQ(Stored("SaveSensitivity"), "33");
}

TEST_F(Settings, MusicAndCurvedWorldReachTheirOwnersAtOnce) {
  Start();
  OpenSettings();
  Modules.audioBackgrond = "music";
  Click(setting, "Panel/ButtonVolumeBG");
  EXPECT_EQ(Shown(setting, "Panel/ButtonVolumeBG/Text"), "Off");
  EXPECT_EQ(Stored("SaveSetVolumeBG"), "0");
  // The fixture puts no AudioSource on the camera, so one found here was added by the game; the
  // ASSERT guards the lines that read its volume.
  ASSERT_NE(cam->Get<tv::AudioSource>(), nullptr);
  EXPECT_FLOAT_EQ(cam->Get<tv::AudioSource>()->volume, 0);  // the music goes quiet now
  Click(setting, "Panel/ButtonVolumeBG");
  EXPECT_FLOAT_EQ(cam->Get<tv::AudioSource>()->volume, 1);

  Click(setting, "Panel/ButtonCurvedWorld");
  EXPECT_FALSE(bend->activeSelf());
  EXPECT_EQ(Stored("SaveCurvedWorld"), "0");
  Click(setting, "Panel/ButtonCurvedWorld");
  EXPECT_TRUE(bend->activeSelf());

  Click(setting, "Panel/ButtonCountryEnemy");
  EXPECT_EQ(Shown(setting, "Panel/ButtonCountryEnemy/Text"), "Friend");
  EXPECT_EQ(Stored("SaveCountryEnemy"), "0");
}

// Follows one choice through the places it must reach: Modules, the store, the settings dialog and
// a pause dialog that is not part of it. The pause dialog is made by hand with just the label
// under test and handed to the page before Start().
TEST_F(Settings, ChoosingALanguageSwitchesTheGameAndClosesTheList) {
  tv::SceneObject* pause = world.CreateObject("mesPauseGame", main);
  tv::SceneObject* pauseLabel = world.CreateObject("textSetting", pause);
  pauseLabel->Add<tv::ui::Text>();
  pause->Add<MessagePauseGame>()->textSetting = pauseLabel->ref();
  page->mesPauseGame = pause->ref();
  Start();
  OpenSettings();
  Click(setting, "Panel/ButtonLanguage");
  Seconds(0.5);
  ASSERT_TRUE(list->activeSelf());
  tv::SceneObject* rows = list->Find("Panel/List");
  EXPECT_EQ(rows->children().size(), 11u);
  EXPECT_EQ(Shown(rows, "Item7/Name"), "日本語");
  EXPECT_EQ(rows->Find("Item7/Name")->Get<tv::ui::Text>()->language, "JP");  // each name in its own face

  Click(rows, "Item7");
  EXPECT_EQ(Modules.indexLanguage, 7);
  EXPECT_EQ(Stored("SaveSetLanguage"), "JP");
  EXPECT_EQ(Shown(setting, "Panel/textTitle"), "設定");
  EXPECT_EQ(pauseLabel->Get<tv::ui::Text>()->text, AllLanguages::Text("playSetting", 7));  // the pause dialog too
  EXPECT_EQ(Shown(setting, "Panel/ButtonLanguage/valueLanguage"), "JP");
  EXPECT_EQ(setting->Find("Panel/ButtonLanguage/Flag")->Get<tv::ui::Image>()->sprite, "flag_JP");
  Seconds(0.5);
  EXPECT_FALSE(list->activeSelf());
  EXPECT_TRUE(setting->activeSelf());

  // The current language again: saved, refreshed and closed all the same; reopening keeps 11 rows.
  store->DeleteAll();
  // With the store emptied, the JP read below can come only from this second choice, and the count
  // of 11 shows that opening the list again does not add a second set of rows.
  Click(setting, "Panel/ButtonLanguage");
  Seconds(0.5);
  EXPECT_EQ(rows->children().size(), 11u);
  Click(rows, "Item7");
  EXPECT_EQ(Stored("SaveSetLanguage"), "JP");
  Seconds(0.5);
  EXPECT_FALSE(list->activeSelf());
}

// One press with the list open must close both dialogs, so the list and the settings may not each
// wait for a key of their own.
TEST_F(Settings, TheBackKeyClosesTheListAndTheSettingsTogether) {
  Start();
  Back();  // in the menu the back key opens the settings...
  Seconds(0.5);
  ASSERT_TRUE(setting->activeSelf());
  Back();  // ...and closes them again
  Seconds(0.5);
  EXPECT_FALSE(setting->activeSelf());

  OpenSettings();
  Click(setting, "Panel/ButtonLanguage");
  Seconds(0.5);
  Back();
  Seconds(0.5);
  EXPECT_FALSE(list->activeSelf());
  EXPECT_FALSE(setting->activeSelf());
  // A key passed on to the main screen would open the settings as the first press did; the extra
  // half second gives that time to show.
  Seconds(0.5);
  EXPECT_FALSE(setting->activeSelf());  // and the main screen did not take the key to reopen them
}

TEST_F(Settings, PrivacyPageOpensInTheBrowserOrSaysItCouldNot) {
  Start();
  OpenSettings();
  tv::SceneObject* failed = setting->Find("Panel/textLinkFailed");
  Click(setting, "Panel/ButtonPrivacyPolicy");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "http://127.0.0.1:8080/services/privacy.html");
  EXPECT_FALSE(failed->activeSelf());
  // The opener still records the address but now reports failure, which has to bring up
  // textLinkFailed.
  openWorks = false;
  Click(setting, "Panel/ButtonPrivacyPolicy");
  EXPECT_TRUE(failed->activeSelf());
  EXPECT_EQ(Shown(setting, "Panel/textLinkFailed"), AllLanguages::Text("menuOpenLinkFailed", 0));
  setting->SendMessage("StartShowMessage");  // opened again: the old failure is gone
  EXPECT_FALSE(failed->activeSelf());
}

// The prompt needs three starts or more and no rating yet, and it comes about one second after
// ResetGame(). Start() is not called, so the resets are the ones made here.
TEST_F(Settings, RatePromptFromTheThirdStartUntilThePlayerRates) {
  const struct {
    int starts;
    int rated;
    bool prompt;
  } cases[] = {{2, 0, false}, {3, 0, true}, {40, 0, true}, {3, 1, false}};
  for (const auto& c : cases) {
    Modules.totalUseGame = c.starts;
    Modules.clickRate = c.rated;
    rate->SetActive(false);
    page->ResetGame();
    Seconds(0.9);
    EXPECT_FALSE(rate->activeSelf()) << c.starts;  // not before a second has passed
    // 0.9 s and 0.3 s make 1.2 s, so the two checks stand on either side of the one second delay.
    Seconds(0.3);
    EXPECT_EQ(rate->activeSelf(), c.prompt) << c.starts << " starts, rated " << c.rated;
  }
  // Rating opens the store page through the link service, and the prompt never comes back.
  EXPECT_EQ(Shown(rate, "Panel/textTitle"), "REVIEW");
  Modules.totalUseGame = 5;
  Modules.clickRate = 0;
  page->ResetGame();
  Seconds(1.2);
  Click(rate, "Panel/ButtonAction");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "http://127.0.0.1:8080/change.php?index=0");
  EXPECT_EQ(Modules.clickRate, 1);
  EXPECT_EQ(Stored("SaveRateGame"), "1");
  Seconds(0.5);
  EXPECT_FALSE(rate->activeSelf());
  page->ResetGame();
  Seconds(1.5);
  EXPECT_FALSE(rate->activeSelf());
}

// The reward depends on the browser having opened: a failed try leaves CheckReceivedFB() false and
// the dialog usable, and the next press grants the runner.
TEST_F(Settings, ShareGrantsTheRewardRunnerOnceAndThenOnlyClicks) {
  Start();
  page->object().SendMessage("ButtonShareFacebook");
  Seconds(0.5);
  ASSERT_TRUE(share->activeSelf());
  EXPECT_NE(Shown(share, "Panel/textNote").find("Stela"), std::string::npos);
  openWorks = false;  // no browser: said in the note, nothing granted
  Click(share, "Panel/ButtonAction");
  EXPECT_EQ(Shown(share, "Panel/textNote"), AllLanguages::Text("menuOpenLinkFailed", 0));
  EXPECT_FALSE(CheckReceivedFB());
  openWorks = true;
  Click(share, "Panel/ButtonAction");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].rfind(Share().feedDialog + "?app_id=", 0), 0u);
  EXPECT_NE(opened[1].find("&name=I%20scored%20100%20points%2C%20in%20Tollvane%2C%20what%20about%20you%3F"),
            std::string::npos);
  EXPECT_NE(opened[1].find("&description=Tollvane%20is%20a%20fun%2C%20addicting%2C%20endless%20running%20game.%20I%20scored"),
            std::string::npos);  // one full stop between the sentences
  EXPECT_TRUE(CheckReceivedFB());
  EXPECT_EQ(Stored("SaveHeroUnlock"), "001;002");
  Seconds(0.5);
  EXPECT_FALSE(share->activeSelf());
  // Owned now: the menu's share button only plays its sound.
  page->object().SendMessage("ButtonShareFacebook");
  Seconds(0.5);
  EXPECT_FALSE(share->activeSelf());
}

// Three invites pay 900, so 300 each; 100 more would be 30000 but are cut to 5000 - 900 = 4100,
// and the next gets nothing. The coins end at 10 + 900 + 4100 = 5010.
TEST_F(Settings, InviteBonusStaysWithinTheDaysCeiling) {
  Modules.totalCoin = 10;
  EXPECT_EQ(GrantInviteBonus(3), 900);
  EXPECT_EQ(GrantInviteBonus(100), 4100);  // the rest of the day's 5000
  EXPECT_EQ(GrantInviteBonus(1), 0);
  EXPECT_EQ(Modules.totalCoin, 5010);
  EXPECT_EQ(Stored("SaveCheckInviteFB"), "0");
}

TEST_F(Settings, OutOfRangeStoredSettingsReadAsTheirDefaults) {
  SaveLoadData::SaveData("SaveReducedEffect", "7", true);
  SaveLoadData::SaveData("SaveSensitivity", "250", true);
  SaveLoadData::SaveData("SaveSetVolumeBG", "9", true);
  // 0 is not what a fresh state has, since the first press of the curved world button switches it
  // off; reading 0 back therefore shows a stored value, not a default.
  SaveLoadData::SaveData("SaveCurvedWorld", "0", true);
  Modules.LoadDataSave();
  EXPECT_EQ(Modules.reducedEffect, 0);
  EXPECT_EQ(Modules.valueSensitivity, 60);
  EXPECT_EQ(Modules.volumeBackground, 1);
  EXPECT_EQ(Modules.curvedWorld, 0);  // in range: kept
  EXPECT_EQ(Stored("SaveSensitivity"), "250");  // nothing rewritten until the player changes a setting
}

// Right to left, each row of a panel swaps sides about the centre line and its text aligns the other
// way; back to a left-to-right language, everything stands where it was made.
TEST(MirroredRowsTest, MirrorsOffsetsAndAlignmentAndPutsThemBack) {
  tv::ui::RegisterUiComponents();
  tv::World world;
  tv::SceneObject* panel = world.CreateObject("Panel");
  struct Row {
    const char* name;
    float x;
    bool text;
    tv::text::HAlign alignment, mirrored;
  };
  // Centred text at 0 must look the same both ways, and the icon has no Text, so it has to be
  // mirrored by its offset alone.
  const Row rows[] = {
      {"label", -120, true, tv::text::HAlign::Left, tv::text::HAlign::Right},
      {"value", 90, true, tv::text::HAlign::Right, tv::text::HAlign::Left},
      {"title", 0, true, tv::text::HAlign::Center, tv::text::HAlign::Center},
      {"icon", 40, false, {}, {}},
  };
  for (const Row& r : rows) {
    tv::SceneObject* o = world.CreateObject(r.name, panel);
    o->Add<tv::ui::UiRect>()->offset.x = r.x;
    if (r.text) o->Add<tv::ui::Text>()->alignment = r.alignment;
  }
  MirroredRows mirrored;
  mirrored.Remember(*panel);
  // The label goes from -120 to 120, back to -120 and to 120 again; the last pass shows that a
  // restored panel can be mirrored once more.
  for (const bool rtl : {true, false, true}) {
    mirrored.Apply(rtl);
    for (const Row& r : rows) {
      tv::SceneObject* o = panel->FindChild(r.name);
      ASSERT_NE(o, nullptr);
      EXPECT_FLOAT_EQ(o->Get<tv::ui::UiRect>()->offset.x, rtl ? -r.x : r.x) << r.name << " rtl " << rtl;
      if (r.text) {
        EXPECT_EQ(o->Get<tv::ui::Text>()->alignment, rtl ? r.mirrored : r.alignment) << r.name;
      }
    }
  }
}

}  // namespace
}  // namespace game
