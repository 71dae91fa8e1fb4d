/*
 * Defines the one global game state, Modules, and the environment behind Env() through which
 * start-up and tests pass in outside facts such as the device id. LocalText draws on both: the
 * lookup comes from the environment and the language from the state. The remaining methods turn
 * stored settings into working values, such as an upgrade level into a time range, and list the
 * fields by name for a visitor, which is how DumpModules gets them.
 */
#include "core/modules.h"

#include <cmath>
#include <cstdint>

#include "core/profile_env.h"
#include "platform/scene/reflect.h"

namespace game {

ModulesState Modules;

// The object is built on the first call, so it exists even for a caller that runs during static
// initialisation. The reference is mutable and shared: assigning a fresh ProfileEnv resets it for
// everyone.
ProfileEnv& Env() {
  static ProfileEnv env;
  return env;
}

// The English text is used both when no lookup is installed and when the lookup returns an empty
// string, so a missing translation still shows something.
std::string LocalText(const char* key, const char* english) {
  std::string text = Env().localText ? Env().localText(key, Modules.indexLanguage) : std::string();
  return text.empty() ? std::string(english) : text;
}

// Rounds up, so a part of a step counts as a whole one: were the step 0.4 seconds, 1 second would
// be 2.5 steps and give 3. Zero seconds gives 0.
int ModulesState::SecondsToTimePerFrame(int seconds) {
  return static_cast<int>(std::ceil(static_cast<float>(seconds) / kFixedStepSeconds));
}

// Both ends of the item's base range move up by the same amount, so its width stays the same at
// every level. With a base of (5, 8), 2 added per level and level 3, the result is (11, 14); level
// 0 returns the base unchanged. The level is used as stored, with no upper limit applied here.
tv::Vec2 ModulesState::GetTimeItemUse(TypeItems codeItem) const {
  tv::Vec2 base = timeUseSkis;
  int level = levelUpgradeSkis;
  switch (codeItem) {
    case TypeItems::sneaker: base = timeUsePower; level = levelUpgradePower; break;
    case TypeItems::magnet: base = timeUseMagnet; level = levelUpgradeMagnet; break;
    case TypeItems::jetpack: base = timeUseRocket; level = levelUpgradeRocket; break;
    case TypeItems::xpoint: base = timeUseXPoint; level = levelUpgradeXPoint; break;
    case TypeItems::hoverbike: base = timeUseCable; level = levelUpgradeCable; break;
    default: break;  // every other kind uses the hoverboard's range
  }
  const float add = timeAddPerLevel * static_cast<float>(level);
  return {base.x + add, base.y + add};
}

// Expects digits only, as nothing is checked: "42" goes 4, then 4 * 10 + 2 = 42, while "1a" gives
// 59 because 'a' lies 49 above '0'. An empty string gives 0, and "4294967297" wraps round to 1.
int ModulesState::IntParseFast(const std::string& value) {
  // Unsigned arithmetic wraps like the 32-bit original without overflow traps.
  std::uint32_t result = 0;
  for (char c : value) result = result * 10u + static_cast<std::uint32_t>(static_cast<int>(c) - '0');
  return static_cast<int>(result);
}

// The member's own identifier becomes the field name, so renaming a member also renames it in the
// dump. The macro relies on a parameter called visitor in the function that uses it.
#define TV_MODULES_VISIT(x) visitor.Field(#x, ::tv::MakeFieldRef(x));

// Fields arrive in the order written here, not in the order of their declaration. A new member of
// ModulesState stays out of the dump until it is added to one of these lists.
void ModulesState::VisitPlainFields(tv::FieldVisitor& visitor) {
  TV_FOR_EACH(TV_MODULES_VISIT,
              versionCode, totalKey, totalCoin, totalScore, totalScoreNow, totalSkis, totalScoreBooster,
              totalHeadStart, totalMysteryBox,
              listHeroUnlock, listSkisUnlock, codeHeroUse, codeSkisUse, codeHeroReward, codeSkisReward,
              speedGame, maxSpeedGame, moreSpeedAni, maxSpeedAni, speedSlowCollider, speedAddUseRocket,
              speedAddMoreUse, distanceEnemy, timeFarEnemy, rangeReborn, rangeRunObj, rangeShowCoin,
              rangeTakeOff, rangeHireBack, timeShowChest,
              statusGame, timePlayer, coinPlayer, scorePlayer, xPointPlayer, numberXpoint, timeSaveMe,
              showScorePlay, autoTapPlay, nextPageOpenBox, startBonusRoad, runAffterDownBonus,
              runGameOverEffect, getPointFirst, startViewOnline)
  TV_FOR_EACH(TV_MODULES_VISIT,
              useSkis, usePower, useMagnet, useRocket, useJumper, useXPoint, useCable, useBonus,
              timeUseSkis, timeUsePower, timeUseMagnet, timeUseRocket, timeUseXPoint, timeUseCable,
              levelUpgradePower, levelUpgradeMagnet, levelUpgradeRocket, levelUpgradeXPoint,
              levelUpgradeCable, levelUpgradeSkis, maxLevelItem, timeAddPerLevel, allowUseHoverbike,
              maxHoverboard, maxHeadstart, maxScorebooster,
              indexLanguage, autoCheckLang, volumeBackground, volumeAction, reducedEffect, skyEffect,
              valueSensitivity, countryEnemy, curvedWorld, frameRate, batteryMode, effectBeforeBattery, clickRate,
              totalUseGame, practiceSpeed, reducedMotion, tapZones, largeText, practiceRun,
              indexTypeTerrain, indexRunTerrain, pointRunTerrain, pointHeroTerrain, listCodeTerrain)
  TV_FOR_EACH(TV_MODULES_VISIT,
              fbID, fbName, fbLinkAvatar, fbAvatarEnemy, fbNameEnemy, fbHighScore, bonusFacebook,
              colorListLine, coinBonusInvite, coinMaxInvite, namePlayOnline, nameRoomOnline, listNamePlayer,
              winNow, loseNow, failNow, bonusFirst, bonusWin, totalWin,
              linkPost, linkGet, linkGetCountry, linkGetDataMultiplayer, linkGetMissions, linkGetChallenge,
              requestTime, maxTime, linkChange, linkStoreGame, linkIconGame, linkShortFB,
              listProductID, itemBonusViewAds, numberSkisBonus, numberKeyBonus, timeShowInterstitial,
              runTimeShowInterstitial)
  TV_FOR_EACH(TV_MODULES_VISIT,
              newMissions, newChallenge, dataMissionsUse, dataChallengeUse, dataMissionsNew,
              dataChallengeNew, dataMissionsOld, dataChallengeOld, indexItemMissions, totalItemMissions,
              runItemMissions, indexBonusMissions, totalBonusMissions, indexBonusChallenge,
              totalBonusChallenge, listTextRequire, listTextColect, autoGetMissions, autoGetChallenge,
              gameGuide, stepGuide,
              maxPitchCoin, minPitchCoin, pitchCoin, numChangePith, oldTime, oldTimePlayCoin,
              KTCScenes, oldTypeMessage)
}

#undef TV_MODULES_VISIT

}  // namespace game
