// The game state's writers: each stores one key (or key group) of the saved
// profile from the current field values and flushes the store.
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "core/modules.h"
#include "core/profile_env.h"
#include "core/save_load_data.h"
#include "platform/store/kv_store.h"

namespace game {
namespace {

// Text values reach the profile here. The true must stay in step with the true that LoadDataSave
// passes to LoadData for the same keys.
void Save(const char* key, std::string_view value) { SaveLoadData::SaveData(key, value, true); }
// Picked for whole numbers. A float argument would also land here and silently lose its fraction,
// so float fields are rounded to an int first.
void Save(const char* key, int value) {
  char digits[16];  // a whole int and its sign
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // std::to_chars writes no terminating zero, so the length comes from the end pointer. The view
  // is valid only while digits is in scope.
  Save(key, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// Totals pass through a 32-bit float and are rounded to nearest, halves to even.
int RoundedThroughFloat(float v) { return static_cast<int>(std::lrint(v)); }
// The cast selects the float overload; without it the function would call itself. Above 16777216 a
// float can't hold every whole number: 16777217 is stored as 16777216, while the field in memory
// stays exact.
int RoundedThroughFloat(int v) { return RoundedThroughFloat(static_cast<float>(v)); }
// Positions are kept as thousandths.
int Thousandths(float v) { return static_cast<int>(std::lrint(v * 1000.f)); }

// The counterpart of Split in the load code: "001" and "002" become "001;002". An item must not
// contain ";", or it would load as two.
std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The separator goes before every item but the first. A trailing one would make Split return
    // an extra empty item.
    if (i) out += ';';
    out += items[i];
  }
  return out;
}

}  // namespace

// Only whole points are kept: 100.5 is stored as 100 and 101.5 as 102.
void ModulesState::SaveScore() { Save("SaveScore", RoundedThroughFloat(totalScore)); }
void ModulesState::SaveCoin() { Save("SaveCoin", RoundedThroughFloat(totalCoin)); }
void ModulesState::SaveKey() { Save("SaveKey", RoundedThroughFloat(totalKey)); }
void ModulesState::SaveSkis() { Save("SaveSkis", RoundedThroughFloat(totalSkis)); }
void ModulesState::SaveHeadStart() { Save("SaveHeadStart", RoundedThroughFloat(totalHeadStart)); }
void ModulesState::SaveScoreBooster() { Save("SaveScoreBooster", RoundedThroughFloat(totalScoreBooster)); }
void ModulesState::SaveBodyHero() { Save("SaveBodyHero", codeHeroUse); }
void ModulesState::SaveSkisHero() { Save("SaveSkisHero", codeSkisUse); }
void ModulesState::SaveLevelRocket() { Save("SaveLevelRocket", levelUpgradeRocket); }
void ModulesState::SaveLevelPower() { Save("SaveLevelPower", levelUpgradePower); }
void ModulesState::SaveLevelMagnet() { Save("SaveLevelMagnet", levelUpgradeMagnet); }
void ModulesState::SaveLevelXPoint() { Save("SaveLevelXPoint", levelUpgradeXPoint); }
void ModulesState::SaveLevelCable() { Save("SaveLevelCable", levelUpgradeCable); }
void ModulesState::SaveLevelSkis() { Save("SaveLevelSkis", levelUpgradeSkis); }
// The key text, not the method name, ties a writer to LoadDataSave; here the two differ.
void ModulesState::SaveListHeroUnlock() { Save("SaveHeroUnlock", Join(listHeroUnlock)); }
void ModulesState::SaveListSkisUnlock() { Save("SaveSkisUnlock", Join(listSkisUnlock)); }
void ModulesState::SaveBonusFacebook() { Save("SaveBonusFacebook", bonusFacebook); }
// A stored 1 makes the next boot try the device language again; 0 makes it use the saved one.
void ModulesState::SaveCheckLanguage() { Save("SaveCheckLanguage", autoCheckLang); }
void ModulesState::SaveCheckInviteFB() { Save("SaveCheckInviteFB", coinMaxInvite); }
void ModulesState::SaveRateGame() { Save("SaveRateGame", clickRate); }
void ModulesState::SaveGameGuide() { Save("SaveGameGuide", gameGuide); }
void ModulesState::SaveDataMissions() { Save("SaveDataMissions", dataMissionsUse); }
void ModulesState::SaveDataChallenge() { Save("SaveDataChallenge", dataChallengeUse); }
void ModulesState::SaveDataMissionsOld() { Save("SaveDataMissionsOld", dataMissionsOld); }
void ModulesState::SaveDataChallengeOld() { Save("SaveDataChallengeOld", dataChallengeOld); }
// LoadDataSave deletes this key and those of the next two writers and SaveCodeRunTerrain when
// versionCode changes; the hero point survives.
void ModulesState::SaveIndexTypeTerrain() { Save("SaveIndexTypeTerrain", indexTypeTerrain); }
void ModulesState::SaveIndexRunTerrain() { Save("SaveIndexRunTerrain", indexRunTerrain); }
// 12.3456 is stored as 12346 and loads as 12.346.
void ModulesState::SavePointRunTerrain() { Save("SavePointRunTerrain", Thousandths(pointRunTerrain)); }
void ModulesState::SavePointHeroTerrain() { Save("SavePointHeroTerrain", Thousandths(pointHeroTerrain)); }
void ModulesState::SaveCodeRunTerrain() { Save("SaveCodeRunTerrain", listCodeTerrain); }
// Spaces are stored as typed but dropped on load, so "Red Fox" comes back as "RedFox".
void ModulesState::SaveNetworkNamePlay() { Save("NetworkNamePlay", namePlayOnline); }
void ModulesState::SaveNetworkNameRoom() { Save("NetworkNameRoom", nameRoomOnline); }

// LoadDataSave reads the parts by position, so their order is fixed: 1, 2 and 7 give "1;2;7".
void ModulesState::SaveBonusWinFirst() {
  Save("SaveBonusWinFirst",
       std::to_string(bonusFirst) + ";" + std::to_string(bonusWin) + ";" + std::to_string(totalWin));
}

// Writes the whole group from the current fields, so changing one setting stores the others too.
void ModulesState::SaveSettingValue() {
  const std::vector<std::string>& codes = Env().listLangShort;
  const bool known = indexLanguage >= 0 && static_cast<std::size_t>(indexLanguage) < codes.size();
  // The language is stored as its code, so reordering the language list keeps the player's choice.
  // An index outside the list is stored as "EN".
  Save("SaveSetLanguage", known ? codes[static_cast<std::size_t>(indexLanguage)] : std::string("EN"));
  Save("SaveSetVolumeBG", volumeBackground);
  Save("SaveSetVolumeAT", volumeAction);
  Save("SaveReducedEffect", reducedEffect);
  Save("SaveSkyEffect", skyEffect);
  Save("SaveSensitivity", valueSensitivity);
  Save("SaveCountryEnemy", countryEnemy);
  Save("SaveCurvedWorld", curvedWorld);
  Save("SaveFrameRate", frameRate);
  Save("SaveBatteryMode", batteryMode);
  Save("SaveEffectBeforeBattery", effectBeforeBattery);
}

// Stores plain integers directly, without Save. The prefix "Gift" gives "GiftYear" to
// "GiftSecond", and one commit follows all six.
void ModulesState::SaveNewDateTime(const std::string& firstSave) {
  const LocalDateTime now = LocalNow();
  tv::KvStore& s = SaveLoadData::Store();
  s.SetInt(firstSave + "Year", now.year);
  s.SetInt(firstSave + "Month", now.month);
  s.SetInt(firstSave + "Day", now.day);
  s.SetInt(firstSave + "Hour", now.hour);
  s.SetInt(firstSave + "Minute", now.minute);
  s.SetInt(firstSave + "Second", now.second);
  SaveLoadData::Commit();
}

// A part that isn't stored falls back to the current time, so a prefix never saved reads as this
// moment, not as a date long ago.
LocalDateTime ModulesState::LoadOldDateTime(const std::string& firstSave) const {
  const LocalDateTime now = LocalNow();
  const tv::KvStore& s = SaveLoadData::Store();
  auto get = [&](const char* part, int fallback) {
    return static_cast<int>(s.GetInt(firstSave + part, fallback));
  };
  return {get("Year", now.year),   get("Month", now.month),   get("Day", now.day),
          get("Hour", now.hour),   get("Minute", now.minute), get("Second", now.second)};
}

}  // namespace game
