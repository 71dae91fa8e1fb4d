// The boot-time load of the saved profile into the game state.
#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "core/frame_rate.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "core/save_load_data.h"
#include "platform/scene/random.h"
#include "platform/store/kv_store.h"

namespace game {
namespace {

// The checked value of `key`, or `fallback` when it reads as missing.
std::string LoadOr(const char* key, const char* fallback) {
  std::string v = SaveLoadData::LoadData(key, true);
  return v.empty() ? std::string(fallback) : v;
}

int LoadInt(const char* key, const char* fallback) { return ModulesState::IntParseFast(LoadOr(key, fallback)); }

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(';', start);
    items.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return items;
    start = end + 1;
  }
}

// Item i of a ";" list parsed, 0 when the list is shorter (a hand-edited value).
int ItemAt(const std::vector<std::string>& items, std::size_t i) {
  return i < items.size() ? ModulesState::IntParseFast(items[i]) : 0;
}

// Thousandths with an optional leading "-" (every "-" is dropped before parsing).
float LoadThousandths(const char* key) {
  std::string text = LoadOr(key, "0");
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
  float v = static_cast<float>(ModulesState::IntParseFast(text)) / 1000.f;
  return negative ? -v : v;
}

std::string WithoutSpaces(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

// The shortest decimal text of a float ("100", "100.5").
std::string FloatText(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

int RandomRange(int lo, int hi) { return tv::Random::Range(lo, hi); }

bool Supported(std::size_t i) { return i < Env().listSupport.size() && Env().listSupport[i]; }

}  // namespace

void ModulesState::LoadDataSave() {
  ProfileEnv& env = Env();
  // 1. The scrambling key comes from the device, so a copied profile reads as missing.
  if (env.deviceUniqueIdentifier.size() >= 5) SaveLoadData::khoaBiMat = env.deviceUniqueIdentifier.substr(0, 5);

  // 2-7. Totals, chosen runner and board, upgrade levels, unlocks.
  totalScore = static_cast<float>(IntParseFast(LoadOr("SaveScore", FloatText(totalScore).c_str())));
  totalCoin = LoadInt("SaveCoin", "0");
  totalKey = LoadInt("SaveKey", "0");
  totalSkis = LoadInt("SaveSkis", "5");
  totalHeadStart = LoadInt("SaveHeadStart", "3");
  totalScoreBooster = LoadInt("SaveScoreBooster", "0");
  codeHeroUse = LoadOr("SaveBodyHero", "001");
  codeSkisUse = LoadOr("SaveSkisHero", "001");
  levelUpgradeRocket = LoadInt("SaveLevelRocket", "0");
  levelUpgradePower = LoadInt("SaveLevelPower", "0");
  levelUpgradeMagnet = LoadInt("SaveLevelMagnet", "0");
  levelUpgradeXPoint = LoadInt("SaveLevelXPoint", "0");
  levelUpgradeCable = LoadInt("SaveLevelCable", "0");
  levelUpgradeSkis = LoadInt("SaveLevelSkis", "0");
  listHeroUnlock = Split(LoadOr("SaveHeroUnlock", "001"));
  listSkisUnlock = Split(LoadOr("SaveSkisUnlock", "001"));
  bonusFacebook = LoadOr("SaveBonusFacebook", "No");

  // 8-9. Language: the device's language on the first start, the saved one after.
  autoCheckLang = LoadInt("SaveCheckLanguage", "1");
  bool detected = false;
  if (autoCheckLang == 1) {
    const std::string code = env.systemCountryCode ? env.systemCountryCode() : std::string("Null");
    auto it = std::find(env.listLangShort.begin(), env.listLangShort.end(), code);
    const std::size_t i = static_cast<std::size_t>(it - env.listLangShort.begin());
    if (it != env.listLangShort.end() && Supported(i)) {
      indexLanguage = static_cast<int>(i);
      autoCheckLang = 0;
      SaveCheckLanguage();
      SaveSettingValue();  // the settings still hold the record's values here
      detected = true;
    }
  }
  if (!detected) {
    const std::string code = LoadOr("SaveSetLanguage", "EN");
    auto it = std::find(env.listLangShort.begin(), env.listLangShort.end(), code);
    const std::size_t i = it == env.listLangShort.end() ? 0 : static_cast<std::size_t>(it - env.listLangShort.begin());
    if (Supported(i)) indexLanguage = static_cast<int>(i);
  }

  // A language asked for on the command line wins for this launch (not saved).
  if (!env.languageOverride.empty()) {
    auto it = std::find(env.listLangShort.begin(), env.listLangShort.end(), env.languageOverride);
    if (it != env.listLangShort.end()) indexLanguage = static_cast<int>(it - env.listLangShort.begin());
  }

  // 10. A player without a name gets the localised anonymous one.
  if (indexLanguage < 0) indexLanguage = 0;
  if (fbName == "Null" && static_cast<std::size_t>(indexLanguage) < env.topNoName.size())
    fbName = env.topNoName[static_cast<std::size_t>(indexLanguage)];

  // 11. Settings.
  volumeBackground = LoadInt("SaveSetVolumeBG", "1");
  volumeAction = LoadInt("SaveSetVolumeAT", "1");
  reducedEffect = LoadInt("SaveReducedEffect", "0");
  valueSensitivity = LoadInt("SaveSensitivity", "60");
  countryEnemy = LoadInt("SaveCountryEnemy", "1");
  curvedWorld = LoadInt("SaveCurvedWorld", "1");
  frameRate = LoadInt("SaveFrameRate", "60");
  batteryMode = LoadInt("SaveBatteryMode", "0");
  effectBeforeBattery = LoadInt("SaveEffectBeforeBattery", "0");
  // A stored setting outside its values (a damaged or hand-edited profile) reads as its default;
  // the stored text is left as it is until the player changes a setting.
  auto within = [](int& value, int lo, int hi, int fallback) {
    if (value < lo || value > hi) value = fallback;
  };
  within(volumeBackground, 0, 1, 1);
  within(volumeAction, 0, 1, 1);
  within(reducedEffect, 0, 2, 0);
  within(valueSensitivity, 0, 100, 60);
  within(countryEnemy, 0, 1, 1);
  within(curvedWorld, 0, 1, 1);
  if (frameRate != 30 && frameRate != 60 && frameRate != 120) frameRate = 60;
  within(batteryMode, 0, 1, 0);
  within(effectBeforeBattery, 0, 2, 0);
  ApplyFrameRate();
  LoadPlayOptions();
  clickRate = LoadInt("SaveRateGame", "0");
  coinMaxInvite = LoadInt("SaveCheckInviteFB", "5000");

  // 12. A new data version restarts the world's resume point (the runner's
  // ground height is kept).
  tv::KvStore& store = SaveLoadData::Store();
  if (store.GetInt("SaveVersionCode", 0) != versionCode) {
    store.SetInt("SaveVersionCode", versionCode);
    SaveLoadData::Commit();
    SaveLoadData::DeleteVar("SaveIndexTypeTerrain");
    SaveLoadData::DeleteVar("SaveIndexRunTerrain");
    SaveLoadData::DeleteVar("SavePointRunTerrain");
    SaveLoadData::DeleteVar("SaveCodeRunTerrain");
  }

  // 13. Resume point.
  indexTypeTerrain = LoadInt("SaveIndexTypeTerrain", "0");
  indexRunTerrain = LoadInt("SaveIndexRunTerrain", "0");
  pointRunTerrain = LoadThousandths("SavePointRunTerrain");
  pointHeroTerrain = LoadThousandths("SavePointHeroTerrain");
  listCodeTerrain = SaveLoadData::LoadData("SaveCodeRunTerrain", true);

  // 14. First-run guide.
  gameGuide = LoadOr("SaveGameGuide", "YES");

  // 15. The first launch of a day brings new missions and resets the invite coins.
  const std::vector<std::string> oldDay = Split(LoadOr("SaveOldDay", "1;1;2000"));
  const LocalDateTime today = LocalNow();
  if (ItemAt(oldDay, 0) == today.day && ItemAt(oldDay, 1) == today.month && ItemAt(oldDay, 2) == today.year) {
    newMissions = newChallenge = false;
  } else {
    newMissions = newChallenge = true;
    SaveLoadData::SaveData("SaveOldDay",
                           std::to_string(today.day) + ";" + std::to_string(today.month) + ";" +
                               std::to_string(today.year),
                           true);
    coinMaxInvite = 5000;
    SaveCheckInviteFB();
  }

  // 16. Missions and challenges in progress.
  dataMissionsUse = SaveLoadData::LoadData("SaveDataMissions", true);
  dataChallengeUse = SaveLoadData::LoadData("SaveDataChallenge", true);
  dataMissionsOld = SaveLoadData::LoadData("SaveDataMissionsOld", true);
  dataChallengeOld = SaveLoadData::LoadData("SaveDataChallengeOld", true);

  // 17. Duel names; a missing one gets a random number (not saved).
  namePlayOnline = WithoutSpaces(SaveLoadData::LoadData("NetworkNamePlay", true));
  if (namePlayOnline.empty()) namePlayOnline = "Play" + std::to_string(RandomRange(0, 1000));
  nameRoomOnline = WithoutSpaces(SaveLoadData::LoadData("NetworkNameRoom", true));
  if (nameRoomOnline.empty()) nameRoomOnline = "Room" + std::to_string(RandomRange(0, 1000));

  // 18. First-run bonus, duel bonus tier and duel wins.
  const std::vector<std::string> bonus = Split(LoadOr("SaveBonusWinFirst", "0;0;0"));
  bonusFirst = ItemAt(bonus, 0);
  bonusWin = ItemAt(bonus, 1);
  totalWin = ItemAt(bonus, 2);
}

}  // namespace game
