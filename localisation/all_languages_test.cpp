// The eleven-language table as screens use it: texts and faces, the fixed entries, the first start's
// language, the label sizing and the main screen's language pass.
#include <gtest/gtest.h>

#include "core/country_code.h"
#include "core/launch_counter.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "core/save_load_data.h"
#include "localisation/all_languages.h"
#include "localisation/auto_scale_ui_label.h"
#include "localisation/lang_label.h"
#include "platform/ads/house_views.h"
#include "localisation/main_game_language.h"
#include "mainscreen/page_main_game.h"
#include "platform/scene/world.h"
#include "platform/store/kv_store.h"
#include "platform/text/language_fonts.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"

namespace game {
namespace {

class Languages : public ::testing::Test {
 protected:
  void SetUp() override {
    Modules = ModulesState{};
    Env() = ProfileEnv{};
    InstallLanguages();
  }
  void TearDown() override {
    Modules = ModulesState{};
    Env() = ProfileEnv{};
  }
  tv::World world;
};

TEST_F(Languages, ArabicShowsItsTextsInItsOwnFaces) {
  tv::SceneObject* title = world.CreateObject("textTitle");
  auto* text = title->Add<tv::ui::Text>();
  Modules.indexLanguage = 6;
  SetLangText(title->ref(), "menuSetting", LangFont::A);
  EXPECT_EQ(text->text, "الإعدادات");
  EXPECT_EQ(text->language, "SA");
  EXPECT_TRUE(text->bold);  // heading face
  EXPECT_EQ(tv::text::FontFamilyForLanguage(text->language), "Noto Sans Arabic");
  SetLangFont(title->ref(), LangFont::B);
  EXPECT_FALSE(text->bold);  // body face, text kept
  EXPECT_EQ(text->text, "الإعدادات");
  // Back to English: the Latin face again.
  Modules.indexLanguage = 0;
  SetLangText(title->ref(), "menuSetting", LangFont::A);
  EXPECT_EQ(text->text, "SETTINGS");
  EXPECT_EQ(tv::text::FontFamilyForLanguage(text->language), "Noto Sans");
}

TEST_F(Languages, TheInviteNoteShowsTheBonusInEveryLanguage) {
  const auto& notes = AllLanguages::List("menuNoteInvite");
  ASSERT_EQ(notes.size(), 11u);
  for (int i = 0; i < kLanguageCount; ++i) {
    const std::string want = i == 6 ? "٣٠٠" : "300";  // Arabic writes it in its own digits
    EXPECT_NE(notes[static_cast<size_t>(i)].find(want), std::string::npos) << AllLanguages::listLangShort()[i];
    EXPECT_EQ(notes[static_cast<size_t>(i)].find("{coins}"), std::string::npos);
  }
}

TEST_F(Languages, FixedEntriesAndFilledNames) {
  const struct {
    const char* key;
    int language;
    const char* want;
  } cases[] = {
      {"heroHoverboard", 7, "HOVERBOARD"},  // Japanese keeps the English word
      {"heroHoverboard", 10, "VÁN BAY"},
      {"shopHoverboard", 10, "VÁN BAY"},
      {"menuInforStart", 10, "Toi dat duoc"},  // share texts go into an address: no diacritics
      {"menuInforDetail", 10, "Tollvane rat vui. hap dan, mot the loai tro choi chay vo han."},
      {"menuInforDetail", 0, "Tollvane is a fun, addicting, endless running game."},
      {"notifiTitle", 9, "Tollvane"},
      {"topLoginFacebook", 0, "Facebook LOG IN"},
      {"playWinXTimes", 0, "WIN ? TIMES"},  // the number is the caller's
  };
  for (const auto& c : cases) EXPECT_EQ(AllLanguages::Text(c.key, c.language), c.want) << c.key;
  EXPECT_EQ(AllLanguages::listLanguage()[6], "عربى");
  EXPECT_EQ(AllLanguages::IndexOfCode("VN"), 10);
  EXPECT_EQ(AllLanguages::IndexOfCode("US"), -1);
}

TEST_F(Languages, ListsAreIndexedByItemThenLanguage) {
  EXPECT_EQ(AllLanguages::ItemCount("heroInfoHero"), 8);
  EXPECT_EQ(AllLanguages::ItemCount("heroInfoHoverboard"), 10);
  EXPECT_EQ(AllLanguages::ItemText("shopPackage", 2, 0), "LAVISH PACKAGE");
  Modules.indexLanguage = 3;
  EXPECT_EQ(AllLanguages::ItemText("shopPackage", 0), "KLEINES PAKET");
  EXPECT_EQ(AllLanguages::ItemText("shopPackage", 3), "");  // past the end
}

TEST_F(Languages, BadLanguageIndexOrKeyNeverCrashes) {
  Modules.indexLanguage = 42;  // a damaged profile: English
  EXPECT_EQ(AllLanguages::Text("menuOn"), "On");
  Modules.indexLanguage = -3;
  EXPECT_EQ(AllLanguages::CurrentCode(), "EN");
  // A key the table does not have shows as its name, and core falls back to its English words.
  EXPECT_EQ(AllLanguages::Text("menuNoSuchKey"), "menuNoSuchKey");
  EXPECT_TRUE(AllLanguages::List("menuNoSuchKey").empty());
  EXPECT_EQ(LocalText("menuNoSuchKey", "fallback"), "fallback");
  Modules.indexLanguage = 1;
  EXPECT_EQ(LocalText("menuOn", "On"), "Вкл.");
}

std::string g_systemLanguage;
std::string SystemCountry() { return std::string(ToCountryCode(g_systemLanguage)); }

TEST_F(Languages, TheFirstStartSpeaksTheMachinesLanguage) {
  const struct {
    const char* systemLanguage;
    int index;
  } cases[] = {
      {"English", 0},  // "US": a country, not a language code; the saved (default) English stays
      {"Russian", 1}, {"French", 2}, {"German", 3}, {"Spanish", 4}, {"Portuguese", 5}, {"Arabic", 6},
      {"Japanese", 7}, {"Korean", 8}, {"Chinese", 9}, {"Vietnamese", 10},
      {"Polish", 0},   // no table: English
      {"Unknown", 0},
  };
  auto store = tv::KvStore::InMemory();
  SaveLoadData::BindStore(store.get());
  for (const auto& c : cases) {
    store->DeleteAll();
    Modules = ModulesState{};
    Env().deviceUniqueIdentifier = "Lang0123456789";
    Env().systemCountryCode = &SystemCountry;
    g_systemLanguage = c.systemLanguage;
    CountLaunchAndLoadProfile();
    EXPECT_EQ(Modules.indexLanguage, c.index) << c.systemLanguage;
    EXPECT_EQ(Modules.fbName, AllLanguages::Text("topNoName", c.index)) << c.systemLanguage;
  }
  // A stored code that is none of the eleven: English, and detection (off by now) stays off.
  store->DeleteAll();
  Modules = ModulesState{};
  SaveLoadData::SaveData("SaveCheckLanguage", "0", true);
  SaveLoadData::SaveData("SaveSetLanguage", "XX", true);
  CountLaunchAndLoadProfile();
  EXPECT_EQ(Modules.indexLanguage, 0);
  EXPECT_EQ(Modules.autoCheckLang, 0);
  SaveLoadData::BindStore(nullptr);
}

TEST_F(Languages, LabelBackgroundFollowsTheTextLength) {
  tv::SceneObject* back = world.CreateObject("Back");
  back->Add<tv::ui::UiRect>()->size = {120, 40};
  tv::SceneObject* label = world.CreateObject("Label");
  label->Add<tv::ui::UiRect>()->size = {100, 30};
  auto* text = label->Add<tv::ui::Text>();
  auto* scale = label->Add<AutoScaleUILabel>();
  scale->background = back->ref();
  const struct {
    const char* text;
    float width;
  } cases[] = {
      {"ABCDEFGHIJ", 170},         // 10 characters
      {"ÁÂÃÄÅÆÇÈÉÊ", 170},         // two bytes each, still 10 characters
      {"設定設定設定設定設定", 170},  // three bytes each
      {"", 100},
  };
  for (const auto& c : cases) {
    text->text = c.text;
    world.Step(1 / 60.f);
    EXPECT_FLOAT_EQ(back->Get<tv::ui::UiRect>()->size.x, c.width) << c.text;
    EXPECT_FLOAT_EQ(label->Get<tv::ui::UiRect>()->size.x, c.width - 20) << c.text;  // the margin it had
    EXPECT_FLOAT_EQ(label->Get<tv::ui::UiRect>()->size.y, 40) << c.text;
  }
  EXPECT_EQ(Utf16Length("😀"), 2u);  // outside the basic plane: a surrogate pair
}

TEST_F(Languages, TheMainScreenTakesANewLanguageAtOnce) {
  tv::SceneObject* cam = world.CreateObject("MainCamera");
  tv::SceneObject* tap = world.CreateObject("textTapToPlay");
  tap->Add<tv::ui::Text>();
  tv::SceneObject* keys = world.CreateObject("textNeedKeys");
  keys->Add<tv::ui::Text>()->text = "3";
  auto* page = cam->Add<PageMainGame>();
  page->textTapToPlay = tap->ref();
  page->textNeedKeys = keys->ref();
  cam->Add<MainGameLanguage>();
  EXPECT_EQ(tap->Get<tv::ui::Text>()->text, "Tap to play");  // at its creation
  Modules.indexLanguage = 7;
  NotifyLanguageChanged();
  EXPECT_EQ(tap->Get<tv::ui::Text>()->text, "タップしてスタート");
  EXPECT_EQ(tap->Get<tv::ui::Text>()->language, "JP");
  EXPECT_EQ(keys->Get<tv::ui::Text>()->text, "3");  // font only
  EXPECT_EQ(keys->Get<tv::ui::Text>()->language, "JP");
  world.Destroy(cam);
  world.Step(1 / 60.f);
  Modules.indexLanguage = 0;
  NotifyLanguageChanged();  // the screen is gone: nothing is called
  EXPECT_EQ(tap->Get<tv::ui::Text>()->text, "タップしてスタート");
}

TEST_F(Languages, LabelsNamedInFilesFollowTheLanguage) {
  tv::SceneObject* o = world.CreateObject("Package");
  auto* text = o->Add<tv::ui::Text>();
  text->text = "LAVISH PACKAGE";
  auto* label = o->Add<LangLabel>();
  label->key = "shopPackage";
  label->item = 2;
  Modules.indexLanguage = 1;
  label->Refresh();
  EXPECT_EQ(text->text, "ЩЕДРЫЙ НАБОР");
  Modules.indexLanguage = 9;
  NotifyLanguageChanged();
  EXPECT_EQ(text->text, "豪华礼包");
  EXPECT_EQ(text->language, "CN");
  label->key = "noSuchKey";  // a wrong key keeps what the file says
  label->Refresh();
  EXPECT_EQ(text->text, "豪华礼包");

  tv::SceneObject* reel = world.CreateObject("Countdown");
  reel->Add<tv::ui::Text>();
  auto* countdown = reel->Add<tv::ads::AdCountdown>();
  auto* reward = reel->Add<LangLabel>();
  reward->key = "adsRewardIn";
  Modules.indexLanguage = 3;
  reward->Refresh();
  countdown->Show(8);
  EXPECT_EQ(reel->Get<tv::ui::Text>()->text, "Belohnung in 8 s");
}

}  // namespace
}  // namespace game
