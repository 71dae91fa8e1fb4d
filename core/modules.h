#pragma once
// The game state: one process-wide record, `game::Modules`, that every screen and
// every object of a run shares. It holds the player's totals, the run counters,
// the power-ups, the settings, the tuning values, the scene bindings, the audio
// clips, the web-service settings and the mission state.
//
// Usage:
//   game::Modules.totalCoin += 10;
//   game::Modules.SaveCoin();                 // persists "SaveCoin" at once
//   if (game::Modules.statusGame == game::StatusGame::play) ...
//   game::Modules = game::ModulesState{};     // tests: back to the defaults
//
// Boot order: defaults (first touch) -> LoadDataSave (saved profile) -> scene
// bindings (main screen creation) -> run reset.
//
// Does not: lock (main thread only), own the scene objects it points at (handles
// read as null once their object is gone), or save anything by itself: each
// screen calls the writer of the value it changed. The run reset and the other
// screen operations live with their screens, not here.

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine_refs.h"
#include "core/game_enums.h"
#include "core/local_clock.h"
#include "platform/scene/math.h"

namespace tv {
class FieldVisitor;
}

namespace game {

// Length of one fixed physics step in seconds.
inline constexpr float kFixedStepSeconds = 0.02f;

struct ModulesState {
  // Group 1: profile totals.
  int versionCode = 2;
  int totalKey = 10;
  int totalCoin = 0;
  float totalScore = 100;
  float totalScoreNow = 0;
  int totalSkis = 5;
  int totalScoreBooster = 0;
  int totalHeadStart = 0;
  int totalMysteryBox = 0;

  // Group 2: runners and hoverboards.
  std::vector<SceneRef> listHeroUse;
  std::vector<SceneRef> listSkisUse;
  std::vector<std::string> listHeroUnlock{"001"};
  std::vector<std::string> listSkisUnlock{"001"};
  std::string codeHeroUse = "001";
  std::string codeSkisUse = "001";
  std::string codeHeroReward = "002";
  std::string codeSkisReward = "002";

  // Group 3: speeds, distances and ranges of the run.
  float speedGame = 0.78f;
  float maxSpeedGame = 1.5f;
  float moreSpeedAni = 0;
  float maxSpeedAni = 1.75f;
  float speedSlowCollider = 0;
  float speedAddUseRocket = 2;
  float speedAddMoreUse = 1;
  int distanceEnemy = 1;
  int timeFarEnemy = 5;
  float rangeReborn = 100;
  float rangeRunObj = 100;
  float rangeShowCoin = 50;
  float rangeTakeOff = 30;
  float rangeHireBack = 10;
  float timeShowChest = 1.5f;

  // Group 4: run counters and run flags.
  StatusGame statusGame = StatusGame::menu;
  int timePlayer = 0;
  int coinPlayer = 0;
  float scorePlayer = 0;
  int xPointPlayer = 1;
  int numberXpoint = 1;
  int timeSaveMe = 0;
  bool showScorePlay = false;
  bool autoTapPlay = false;
  std::string nextPageOpenBox = "ShowAchievement";
  bool startBonusRoad = false;
  bool runAffterDownBonus = false;
  bool runGameOverEffect = false;
  bool getPointFirst = false;
  bool startViewOnline = false;

  // Group 5: power-ups.
  bool useSkis = false, usePower = false, useMagnet = false, useRocket = false;
  bool useJumper = false, useXPoint = false, useCable = false, useBonus = false;
  tv::Vec2 timeUseSkis{10, 12};
  tv::Vec2 timeUsePower{5, 10};
  tv::Vec2 timeUseMagnet{5, 10};
  tv::Vec2 timeUseRocket{5, 10};
  tv::Vec2 timeUseXPoint{5, 10};
  tv::Vec2 timeUseCable{5, 10};
  int levelUpgradePower = 0, levelUpgradeMagnet = 0, levelUpgradeRocket = 0;
  int levelUpgradeXPoint = 0, levelUpgradeCable = 0, levelUpgradeSkis = 0;
  int maxLevelItem = 10;
  float timeAddPerLevel = 3;
  bool allowUseHoverbike = true;
  int maxHoverboard = 9999;
  int maxHeadstart = 10;
  int maxScorebooster = 7;

  // Group 6: scene bindings (set by the main screen at its creation).
  SceneRef mainCharacter, itemSkis, itemShoeLeft, itemShoeRight, itemMagnet, itemRocket, itemCable;
  TextRef textCoinPlay, textScorePlay, textXPointPlay, textHighScore;
  SceneRef panelShowEatItemsLeft, panelShowEatItemsRight, panelEffectAddPoint, panelHighScoreNow;
  SceneRef panelViewEnemy, panelGameGuide, panelMissions, panelChallenge, panelBonus, panelCrackGlass;
  SceneRef containMesItems, containButtonBuy, containEffectAddPoint, mesSaveMeBox, mesNotEnoughKey;
  SceneRef bonusFirstBox, resultOnlineBox, panelBGEffectBonus, panelTextEffectBonus, panelTextEffectWinLose;
  SceneRef parentResultOnline, panelFakeCity;
  SceneRef containMainGame, containHeroConstruct, containAchievement, containShopItem, containHighScore,
      containOpenBox;
  SceneRef parReborn, parSkisCollider, parSpeedFly;
  SceneRef listResources, poolTerrains, poolOthers;
  TextRef textDebug;
  SceneRef facebookController, networkManager;

  // Group 7: settings.
  int indexLanguage = 0;
  int autoCheckLang = 1;
  int volumeBackground = 1;
  int volumeAction = 1;
  int reducedEffect = 0;
  int skyEffect = 0;
  int valueSensitivity = 60;
  int countryEnemy = 1;
  int curvedWorld = 1;
  int frameRate = 60;           // 30, 60 or 120 frames a second (core/frame_rate.h)
  int batteryMode = 0;          // 1: 30 frames a second, low effects, no particles off screen
  int effectBeforeBattery = 0;  // the effects level the battery mode gives back when it ends
  int clickRate = 0;
  int totalUseGame = 0;

  // Group 7b: play your way (the settings' options page; saved together by SavePlayOptions, the key
  // and button choices with them, which live in tv::CurrentBindings).
  int practiceSpeed = 100;   // percent of the run speed: 70, 85 or 100; below 100 a run is practice
  int reducedMotion = 0;     // 1: no world sway, no camera shake, no fast flashes, no speed lines
  int tapZones = 0;          // 1: a tap on a third of the screen steers as a swipe would
  int largeText = 0;         // 1: every text a size larger
  bool practiceRun = false;  // this run went at a practice speed at some moment

  // Group 8: resume point of the world.
  int indexTypeTerrain = 0;
  int indexRunTerrain = 0;
  float pointRunTerrain = 0;
  float pointHeroTerrain = 0;
  std::string listCodeTerrain;

  // Group 9: player identity, rivals and duel.
  std::string fbID = "Null";
  std::string fbName = "Null";
  std::string fbLinkAvatar = "Null";
  SpriteRef fbMyAvatar, fbEnemyAvatar;
  std::vector<std::string> fbAvatarEnemy;
  std::vector<std::string> fbNameEnemy;
  std::vector<float> fbHighScore;
  std::string bonusFacebook = "No";
  tv::Color colorListLine{235 / 255.f, 235 / 255.f, 235 / 255.f, 1};
  int coinBonusInvite = 300;
  int coinMaxInvite = 5000;
  std::string namePlayOnline;
  std::string nameRoomOnline;
  std::vector<std::string> listNamePlayer;
  int winNow = 0, loseNow = 0, failNow = 0;
  int bonusFirst = 0;
  int bonusWin = 0;
  int totalWin = 0;

  // Group 10: web service and store links (the addresses are build settings).
  std::string linkPost, linkGet, linkGetCountry, linkGetDataMultiplayer, linkGetMissions, linkGetChallenge;
  float requestTime = 0.1f;
  float maxTime = 10;
  std::string linkChange;
  std::string linkStoreGame = "?index=0";
  std::string linkIconGame;
  std::string linkShortFB;

  // Group 11: products and free rewards.
  std::vector<std::string> listProductID{"ProductCoinA", "ProductKeyA"};
  std::string itemBonusViewAds = "Skis";
  tv::Vec2 numberSkisBonus{1, 3};
  tv::Vec2 numberKeyBonus{1, 2};
  int timeShowInterstitial = 2;
  int runTimeShowInterstitial = 0;

  // Group 12: missions and challenges.
  std::vector<SpriteRef> listIconItem, listIconBonus;
  std::vector<ListMissionsClass> listMissions;
  std::vector<ListChallengeClass> listChallenge;
  SpriteRef iconHeadStart, iconScoreBooster, iconAvatarNull;
  bool newMissions = false, newChallenge = false;
  std::string dataMissionsUse, dataChallengeUse, dataMissionsNew, dataChallengeNew, dataMissionsOld,
      dataChallengeOld;
  int indexItemMissions = 0, totalItemMissions = 0, runItemMissions = 0, indexBonusMissions = 0;
  int totalBonusMissions = 0, indexBonusChallenge = 0, totalBonusChallenge = 0;
  std::vector<std::string> listTextRequire, listTextColect;
  bool autoGetMissions = true, autoGetChallenge = true;

  // Group 13: first-run guide.
  std::string gameGuide = "YES";
  int stepGuide = 0;

  // Group 14: audio.
  std::vector<AudioSourceRef> audioSource;
  AudioClipRef audioBackgrond, audioRoadBonus, audioButton, audioTapPlay, audioOpenBox, audioSwipeMove;
  AudioClipRef audioSwipeUp, audioSwipeDown, audioUpSkis, audioCollider, audioColliderDie, audioSurprise;
  AudioClipRef audioShowMessage, audioRocket, audioCable, audioTrapoline, audioBrokenGlass, audioParReborn;
  AudioClipRef audioParColSkis, audioBonusText, audioEatBonusBox, audioPoStart, audioPoNear, audioPoFar;
  float maxPitchCoin = 0.95f;
  float minPitchCoin = 0.75f;
  float pitchCoin = 0.95f;
  float numChangePith = 0.04f;
  float oldTime = 0;
  float oldTimePlayCoin = 0;

  // Group 15: screen reference and message state.
  tv::Vec2 KTCScenes{480, 800};
  int oldTypeMessage = 2;

  // ---- helpers ----
  // Fixed physics steps that last `seconds`, rounded up.
  static int SecondsToTimePerFrame(int seconds);
  // Duration range (min, max) in seconds of a timed power-up at its upgrade level.
  tv::Vec2 GetTimeItemUse(TypeItems codeItem) const;
  // Digit string to integer with no validation (32-bit wrap-around, never a crash).
  static int IntParseFast(const std::string& value);

  // A practice run posts no score and pays no rewards: one that went below full speed at any moment,
  // or one about to start below it.
  bool PracticeRun() const { return practiceRun || practiceSpeed < 100; }

  // ---- saved profile (each writer stores its value and flushes) ----
  void LoadDataSave();
  void SavePlayOptions();
  void LoadPlayOptions();  // and applies them (ApplyPlayOptions)
  // The options that act outside the game state: the text size of every text.
  void ApplyPlayOptions() const;
  void SaveScore();
  void SaveCoin();
  void SaveKey();
  void SaveSkis();
  void SaveHeadStart();
  void SaveScoreBooster();
  void SaveBodyHero();
  void SaveSkisHero();
  void SaveLevelRocket();
  void SaveLevelPower();
  void SaveLevelMagnet();
  void SaveLevelXPoint();
  void SaveLevelCable();
  void SaveLevelSkis();
  void SaveListHeroUnlock();
  void SaveListSkisUnlock();
  void SaveBonusFacebook();
  void SaveCheckLanguage();
  void SaveCheckInviteFB();
  void SaveRateGame();
  void SaveGameGuide();
  void SaveDataMissions();
  void SaveDataChallenge();
  void SaveDataMissionsOld();
  void SaveDataChallengeOld();
  void SaveIndexTypeTerrain();
  void SaveIndexRunTerrain();
  void SavePointRunTerrain();
  void SavePointHeroTerrain();
  void SaveCodeRunTerrain();
  void SaveNetworkNamePlay();
  void SaveNetworkNameRoom();
  void SaveBonusWinFirst();
  void SaveSettingValue();
  void SaveNewDateTime(const std::string& firstSave);
  LocalDateTime LoadOldDateTime(const std::string& firstSave) const;

  // ---- audio (effects pool and music) ----
  void PlayAudioClipFree(const AudioClipRef& audio, bool typeCoin);
  void PlayAudioClipLoop(const AudioClipRef& audio, SceneRef tran);

  // Visits every field with a plain value (numbers, texts, enums, vectors,
  // colours and lists of those) by its name; handles and clips are skipped.
  void VisitPlainFields(tv::FieldVisitor& visitor);
};

// The one instance.
extern ModulesState Modules;

}  // namespace game
