// The boot load of the saved profile and the launch counter, on a store kept in memory.
#include <gtest/gtest.h>

#include "core/launch_counter.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "core/save_load_data.h"
#include "platform/store/kv_store.h"

namespace game {
namespace {

// The clock is a plain function pointer and can carry no state, so the date sits in a global that
// tests move between launches.
LocalDateTime g_now{2026, 3, 14, 9, 30, 5};
LocalDateTime FixedNow() { return g_now; }
std::string g_country = "Null";
std::string Country() { return g_country; }

// Every test gets its own store. The store outlives Relaunch while the Modules record does not,
// which is how a test tells saved values from those merely left in memory.
class ProfileLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    store = tv::KvStore::InMemory();
    // Only a raw pointer is handed over; the fixture keeps ownership.
    SaveLoadData::BindStore(store.get());
    SetLocalClock(&FixedNow);
    g_now = {2026, 3, 14, 9, 30, 5};
    g_country = "Null";
    Env() = ProfileEnv{};
    // The first five characters, "Dev01", become the scrambling key at load.
    Env().deviceUniqueIdentifier = "Dev01abcdefghijklmnop";
    Env().systemCountryCode = &Country;
    // Index 1 is "RU" in the language list. A name unlike the others shows that the player name
    // follows the detected language.
    Env().topNoName[1] = "Bezymyanny";
    Modules = ModulesState{};
  }
  void TearDown() override {
    // Unbinding comes before the fixture destroys the store, so the global pointer is never left
    // dangling.
    SaveLoadData::BindStore(nullptr);
    SetLocalClock(nullptr);
    Env() = ProfileEnv{};
    Modules = ModulesState{};
  }
  // The next launch: the process starts again with the record's defaults.
  void Relaunch() {
    // Without this reset, values a test had set by hand would still be there after the load and
    // hide a save that failed.
    Modules = ModulesState{};
    CountLaunchAndLoadProfile();
  }
  std::unique_ptr<tv::KvStore> store;
};

TEST_F(ProfileLoad, FreshInstallGetsTheNewPlayerProfile) {
  Relaunch();
  const ModulesState& m = Modules;
  EXPECT_EQ(SaveLoadData::khoaBiMat, "Dev01");
  // The load gives 0 keys, not the 10 of a bare record.
  EXPECT_EQ(m.totalKey, 0);
  EXPECT_EQ(m.totalCoin, 0);
  EXPECT_EQ(m.totalSkis, 5);
  EXPECT_EQ(m.totalHeadStart, 3);
  EXPECT_EQ(m.totalScoreBooster, 0);
  EXPECT_FLOAT_EQ(m.totalScore, 100);
  EXPECT_EQ(m.codeHeroUse, "001");
  EXPECT_EQ(m.listHeroUnlock, std::vector<std::string>{"001"});
  EXPECT_EQ(m.listSkisUnlock, std::vector<std::string>{"001"});
  EXPECT_EQ(m.volumeBackground, 1);
  EXPECT_EQ(m.volumeAction, 1);
  EXPECT_EQ(m.valueSensitivity, 60);
  EXPECT_EQ(m.gameGuide, "YES");
  EXPECT_EQ(m.fbName, "No name");
  EXPECT_TRUE(m.newMissions);
  EXPECT_TRUE(m.newChallenge);
  EXPECT_EQ(m.coinMaxInvite, 5000);
  EXPECT_EQ(m.totalUseGame, 1);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test; the
  // rest of the generated name is left open.
  EXPECT_EQ(m.namePlayOnline.rfind("Play", 0), 0u);
  EXPECT_EQ(m.nameRoomOnline.rfind("Room", 0), 0u);
  // What the first launch leaves behind.
  EXPECT_EQ(store->GetInt("SaveTotalUseGame"), 1);
  EXPECT_EQ(store->GetInt("SaveVersionCode"), 2);
  // Day, month and year joined by semicolons. With true, LoadData returns the text only if the
  // scrambled copy, unscrambled, equals the plain one, so this checks both copies.
  EXPECT_EQ(SaveLoadData::LoadData("SaveOldDay", true), "14;3;2026");
  EXPECT_EQ(store->GetInt("GetSkisYear"), 2026);
  EXPECT_EQ(store->GetInt("GetKeySecond"), 5);
  EXPECT_EQ(Modules.LoadOldDateTime("GetKey"), g_now);
}

TEST_F(ProfileLoad, SavedValuesComeBack) {
  Relaunch();
  Modules.totalCoin = 1234;
  Modules.totalScore = 4321.5f;  // halves go to even
  Modules.listHeroUnlock = {"001", "002"};
  Modules.listSkisUnlock = {};
  Modules.pointRunTerrain = -0.25f;
  Modules.pointHeroTerrain = 0.25f;
  Modules.codeSkisUse = "004";
  Modules.levelUpgradeMagnet = 6;
  Modules.gameGuide = "NO";
  // These three share one saved entry, written by SaveBonusWinFirst.
  Modules.bonusFirst = 1, Modules.bonusWin = 2, Modules.totalWin = 37;
  Modules.namePlayOnline = "Max7";
  Modules.SaveCoin();
  Modules.SaveScore();
  Modules.SaveListHeroUnlock();
  Modules.SaveListSkisUnlock();
  Modules.SavePointRunTerrain();
  Modules.SavePointHeroTerrain();
  Modules.SaveSkisHero();
  Modules.SaveLevelMagnet();
  Modules.SaveGameGuide();
  Modules.SaveBonusWinFirst();
  Modules.SaveNetworkNamePlay();
  // Read straight from the store to pin the plain format: terrain points are whole thousandths, so
  // -0.25 is kept as "-250".
  EXPECT_EQ(store->GetString("SavePointRunTerrain"), "-250");
  EXPECT_EQ(store->GetString("SaveScore"), "4322");

  Relaunch();
  const ModulesState& m = Modules;
  EXPECT_EQ(m.totalCoin, 1234);
  EXPECT_FLOAT_EQ(m.totalScore, 4322);
  EXPECT_EQ(m.listHeroUnlock, (std::vector<std::string>{"001", "002"}));
  EXPECT_EQ(m.listSkisUnlock, std::vector<std::string>{"001"});  // an empty list reads as missing
  EXPECT_FLOAT_EQ(m.pointRunTerrain, -0.25f);
  EXPECT_FLOAT_EQ(m.pointHeroTerrain, 0.25f);
  EXPECT_EQ(m.codeSkisUse, "004");
  EXPECT_EQ(m.levelUpgradeMagnet, 6);
  EXPECT_EQ(m.gameGuide, "NO");
  EXPECT_EQ(m.bonusFirst, 1);
  EXPECT_EQ(m.bonusWin, 2);
  EXPECT_EQ(m.totalWin, 37);
  EXPECT_EQ(m.namePlayOnline, "Max7");
  EXPECT_EQ(m.totalUseGame, 2);
}

// The store is kept between rows, so each row depends on the one before and their order matters.
// The last row shows that the year counts too, not just day and month.
TEST_F(ProfileLoad, NewDayOnlyOnTheFirstLaunchOfADay) {
  const struct {
    LocalDateTime now;
    bool newDay;
    const char* why;
  } launches[] = {
      {{2026, 3, 14, 9, 0, 0}, true, "first launch ever"},
      {{2026, 3, 14, 23, 59, 59}, false, "later the same day"},
      {{2026, 3, 15, 0, 0, 1}, true, "just after midnight"},
      {{2026, 3, 15, 8, 0, 0}, false, "the same new day again"},
      {{2027, 3, 15, 8, 0, 0}, true, "same day and month a year on"},
  };
  for (const auto& l : launches) {
    g_now = l.now;
    Relaunch();
    EXPECT_EQ(Modules.newMissions, l.newDay) << l.why;
    EXPECT_EQ(Modules.newChallenge, l.newDay) << l.why;
    // On a repeat launch the 1200 comes from the save at the end of the previous row; a new day
    // puts it back to 5000.
    EXPECT_EQ(Modules.coinMaxInvite, l.newDay ? 5000 : 1200) << l.why;
    // Spend some invite coins; only a new day gives them back.
    Modules.coinMaxInvite = 1200;
    Modules.SaveCheckInviteFB();
  }
}

// The resume point is the terrain type, index, run point and code list. Coins, heroes and the
// hero's own point must survive an update.
TEST_F(ProfileLoad, VersionChangeRestartsTheResumePointOnly) {
  Relaunch();
  Modules.totalCoin = 800;
  Modules.listHeroUnlock = {"001", "003"};
  Modules.indexTypeTerrain = 2, Modules.indexRunTerrain = 5, Modules.pointRunTerrain = 12.5f;
  Modules.pointHeroTerrain = 1.5f, Modules.listCodeTerrain = "A1;B2";
  Modules.SaveCoin();
  Modules.SaveListHeroUnlock();
  Modules.SaveIndexTypeTerrain();
  Modules.SaveIndexRunTerrain();
  Modules.SavePointRunTerrain();
  Modules.SavePointHeroTerrain();
  Modules.SaveCodeRunTerrain();

  Relaunch();  // same version: the resume point stays
  EXPECT_EQ(Modules.indexRunTerrain, 5);
  EXPECT_EQ(Modules.listCodeTerrain, "A1;B2");

  // Relaunch is no use here: it would reset the version to the default 2. The new number has to be
  // set between the reset and the load.
  Modules = ModulesState{};
  Modules.versionCode = 3;  // an update
  CountLaunchAndLoadProfile();
  EXPECT_EQ(store->GetInt("SaveVersionCode"), 3);
  EXPECT_EQ(Modules.indexTypeTerrain, 0);
  EXPECT_EQ(Modules.indexRunTerrain, 0);
  EXPECT_FLOAT_EQ(Modules.pointRunTerrain, 0);
  EXPECT_EQ(Modules.listCodeTerrain, "");
  // "mh" marks the scrambled copy of a pair; it has to go along with the plain one.
  EXPECT_FALSE(store->HasKey("SaveIndexRunTerrainmh"));
  EXPECT_FLOAT_EQ(Modules.pointHeroTerrain, 1.5f);  // kept
  EXPECT_EQ(Modules.totalCoin, 800);
  EXPECT_EQ(Modules.listHeroUnlock, (std::vector<std::string>{"001", "003"}));
}

// 999 goes to 1000 and the next launch leaves it there. The clock is moved to 2030 first, so a
// second stamping would show up as a changed year.
TEST_F(ProfileLoad, LaunchCounterStopsAtAThousandAndStampsOnlyOnce) {
  Relaunch();
  g_now = {2030, 1, 1, 0, 0, 0};
  store->SetInt("SaveTotalUseGame", 999);
  Relaunch();
  EXPECT_EQ(Modules.totalUseGame, 1000);
  Relaunch();
  EXPECT_EQ(Modules.totalUseGame, 1000);
  EXPECT_EQ(store->GetInt("SaveTotalUseGame"), 1000);
  EXPECT_EQ(store->GetInt("GetSkisYear"), 2026);  // still the first launch's stamp
}

// With the key now "Other", the scrambled coins no longer unscramble to the plain "5000", so
// LoadData returns an empty text and the load falls back to 0.
TEST_F(ProfileLoad, ProfileFromAnotherDeviceReadsAsMissing) {
  Relaunch();
  Modules.totalCoin = 5000;
  Modules.SaveCoin();
  Env().deviceUniqueIdentifier = "Other0000000000000000";
  Relaunch();
  EXPECT_EQ(Modules.totalCoin, 0);
  Modules.totalCoin = 7;  // the first write replaces the stale pair
  Modules.SaveCoin();
  // The save at 7 wrote both copies under the new key, so the pair matches again.
  Relaunch();
  EXPECT_EQ(Modules.totalCoin, 7);
}

TEST_F(ProfileLoad, MalformedValuesNeverCrash) {
  // The values are saved before any launch has set the key. It must already be the one the launch
  // will derive, or the pairs would not match and the parsers would never see the bad text.
  SaveLoadData::khoaBiMat = "Dev01";
  const struct { const char* key; const char* value; } saved[] = {
      {"SaveBonusWinFirst", "5"}, {"SaveOldDay", ";;"}, {"SaveCoin", "12a"},
      {"SavePointRunTerrain", "--5"}, {"SaveHeroUnlock", ";;"},
  };
  // Saving with true writes a matching pair, which carries each value past the check in LoadData.
  for (const auto& s : saved) SaveLoadData::SaveData(s.key, s.value, true);
  store->SetInt("SaveVersionCode", 2);  // same build, so the resume point is read
  Relaunch();
  EXPECT_EQ(Modules.bonusFirst, 5);
  EXPECT_EQ(Modules.bonusWin, 0);
  EXPECT_EQ(Modules.totalWin, 0);
  EXPECT_TRUE(Modules.newMissions);
  // "--5" ends up as -5 thousandths.
  EXPECT_FLOAT_EQ(Modules.pointRunTerrain, -0.005f);
  // Two separators cut the text into three empty pieces, and the list is taken as it is.
  EXPECT_EQ(Modules.listHeroUnlock, (std::vector<std::string>{"", "", ""}));
}

// A country code counts as a language only if it is in the language list: "RU" is at index 1, "US"
// is not there. A match switches detection off by setting autoCheckLang to 0; otherwise it stays
// 1.
TEST_F(ProfileLoad, LanguageFromTheDeviceOnTheFirstStart) {
  const struct {
    const char* country;
    int index;
    int autoCheck;
    const char* why;
  } cases[] = {
      {"RU", 1, 0, "a language the game has"},
      {"US", 0, 1, "English devices map to a country, not a language: saved language applies"},
      {"Null", 0, 1, "unknown language"},
  };
  for (const auto& c : cases) {
    // Emptying the store makes each row a first start; otherwise the "RU" row would switch
    // detection off for the rows after it.
    store->DeleteAll();
    g_country = c.country;
    Relaunch();
    EXPECT_EQ(Modules.indexLanguage, c.index) << c.why;
    EXPECT_EQ(Modules.autoCheckLang, c.autoCheck) << c.why;
    if (c.autoCheck == 0) {
      EXPECT_EQ(SaveLoadData::LoadData("SaveSetLanguage", true), c.country) << c.why;
      EXPECT_EQ(Modules.fbName, "Bezymyanny") << c.why;
    }
  }
  // Detection is off now: a changed device language no longer matters, the saved one does.
  store->DeleteAll();
  g_country = "RU";
  // This launch detects "RU" and turns detection off, so the later "JP" is ignored and the saved
  // index 2 wins.
  Relaunch();
  Modules.indexLanguage = 2;
  Modules.SaveSettingValue();
  g_country = "JP";
  Relaunch();
  EXPECT_EQ(Modules.indexLanguage, 2);
  // A language for this launch only.
  Env().languageOverride = "VN";
  Relaunch();
  // "VN" is index 10. The saved code is still "FR", so the override was not written back.
  EXPECT_EQ(Modules.indexLanguage, 10);
  EXPECT_EQ(SaveLoadData::LoadData("SaveSetLanguage", true), "FR");
}

}  // namespace
}  // namespace game
