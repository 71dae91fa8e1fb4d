#pragma once
// The components of the three boot scenes: the logo fade, the loading scene
// (launch count and profile, resource binding, runner templates, loading bar,
// transition panel, "Loading" dots) and the pieces of the main scene that bind
// into the game state.
//
// Boot order they keep: game-state defaults -> logo (about 4 s) -> LoadData:
// LoadDataGame (profile) on creation, ListResourcesGame and ListCharacterUse at
// their first frame, LoadController builds the pool and changes scene ->
// MainGame: MainGameBindings on creation, then the main screen's first frame.
//
// Does not: build the terrain pool (the pool object's PoolProgress does), run the
// main screen (its controller does), or draw anything itself: widgets are set
// through their components.

#include <string>
#include <vector>

#include "core/engine_refs.h"
#include "platform/scene/component.h"

namespace tv::ui {
class CanvasGroup;
}

namespace game {

// Logo scene: fades the cover out, shows the logo for minimumLogoTime, fades the
// cover back in and loads "LoadData".
class PreLoader : public tv::Component {
  TV_COMPONENT(PreLoader)
 public:
  void OnCreate() override;
  void OnFrame(float dt) override;
  float fadeAlpha() const { return fadeAlpha_; }

 private:
  void SetAlpha(float a);
  tv::Ref<tv::ui::CanvasGroup> fadeGroup_;  // the scene's first group transparency
  float fadeAlpha_ = 1;
  float loadTime_ = 0;
  float minimumLogoTime_ = 3;
  bool changing_ = false;
};

// Splash holder of the logo scene; no behaviour.
class SplashManager : public tv::Component {
  TV_COMPONENT(SplashManager)
};

// Loading scene: starts the pool, follows its progress on the bar, draws the
// current language's glyphs of the loaded texts and the score digits once the bar
// is full, then loads the main scene.
class LoadController : public tv::Component {
  TV_COMPONENT(LoadController)
 public:
  std::string nameSceneLoad = "MainGame";
  tv::ObjectRef poolTerrains;
  tv::ObjectRef poolOthers;
  tv::ObjectRef imgProgress;
  tv::Color colorStart{1, 0.55f, 0.1f, 1};
  tv::Color colorEnd{0.3f, 0.85f, 0.25f, 1};
  tv::ObjectRef effectPanel;
  bool startOnCreate = true;  // the loading scene calls CallStart once, here on creation
  float progress = 0;         // the bar's fill, as last set

  void OnCreate() override;
  void CallStart();
  void CallRun();
  void CheckProgress();
  void NextScene();
  FIELDS(nameSceneLoad, poolTerrains, poolOthers, imgProgress, colorStart, colorEnd, effectPanel,
         startOnCreate, progress)
  METHODS(CallStart, CallRun, CheckProgress, NextScene)
};

// Loading scene: counts the launch and loads the profile before anything reads it.
class LoadDataGame : public tv::Component {
  TV_COMPONENT(LoadDataGame)
 public:
  tv::ObjectRef listResources;
  void OnCreate() override;
  FIELDS(listResources)
};

// Loading scene: copies the resources set in the scene into the game state.
class ListResourcesGame : public tv::Component {
  TV_COMPONENT(ListResourcesGame)
 public:
  std::vector<std::string> listIconLang, listFontLangA, listFontLangB;
  std::vector<std::string> listIconItem, listIconBonus;
  // Missions and challenges as parallel lists (one entry per mission item / letter).
  std::vector<tv::ObjectRef> listMissions;
  std::vector<std::string> listMissionsIcon;
  std::vector<tv::ObjectRef> listChallenge;
  std::vector<std::string> listChallengeValue;
  std::string iconHeadStart, iconScoreBooster, iconAvatarNull;
  tv::ObjectRef textWaitAMoment;
  std::vector<tv::ObjectRef> audioSource;
  std::string audioBackgrond, audioRoadBonus, audioButton, audioTapPlay, audioOpenBox, audioSwipeMove;
  std::string audioSwipeUp, audioSwipeDown, audioUpSkis, audioCollider, audioColliderDie, audioSurprise;
  std::string audioShowMessage, audioRocket, audioCable, audioTrapoline, audioBrokenGlass, audioParReborn;
  std::string audioParColSkis, audioBonusText, audioEatBonusBox, audioPoStart, audioPoNear, audioPoFar;

  void OnFirstFrame() override;
  FIELDS(listIconLang, listFontLangA, listFontLangB, listIconItem, listIconBonus, listMissions,
         listMissionsIcon, listChallenge, listChallengeValue, iconHeadStart, iconScoreBooster, iconAvatarNull,
         textWaitAMoment, audioSource, audioBackgrond, audioRoadBonus, audioButton, audioTapPlay, audioOpenBox,
         audioSwipeMove, audioSwipeUp, audioSwipeDown, audioUpSkis, audioCollider, audioColliderDie,
         audioSurprise, audioShowMessage, audioRocket, audioCable, audioTrapoline, audioBrokenGlass,
         audioParReborn, audioParColSkis, audioBonusText, audioEatBonusBox, audioPoStart, audioPoNear,
         audioPoFar)
};

// Loading scene, surviving into the main scene: the runner and hoverboard templates.
class ListCharacterUse : public tv::Component {
  TV_COMPONENT(ListCharacterUse)
 public:
  std::vector<tv::ObjectRef> listHeroUse, listSkisUse;
  void OnCreate() override;
  void OnFirstFrame() override;
  FIELDS(listHeroUse, listSkisUse)
};

// "Loading" followed by 1, 2, 3 and 0 dots, one step a second.
class TextLoading : public tv::Component {
  TV_COMPONENT(TextLoading)
 public:
  tv::ObjectRef textLoading;
  std::string originText = "Loading";
  void OnEnable() override;
  void OnDisable() override;
  void CallStart();
  void UpdateText();
  int numDots() const { return numDots_; }
  FIELDS(textLoading, originText)
  METHODS(CallStart, UpdateText)

 private:
  int numDots_ = 0;
  std::string shown_;
};

// The panel that covers a scene change; opens at its first frame, closes on call.
class RunEffectPanel : public tv::Component {
  TV_COMPONENT(RunEffectPanel)
 public:
  bool startOpen = true;
  float timeRun = 1.1f;
  void OnFirstFrame() override;
  void CallClose();
  FIELDS(startOpen, timeRun)
  METHODS(CallClose)
};

// Shows the terrain pool while the main scene's world is shown.
class CheckActiveMain : public tv::Component {
  TV_COMPONENT(CheckActiveMain)
 public:
  void OnEnable() override;
  void OnDisable() override;
};

// The frame-rate overlay.
class DebugController : public tv::Component {
  TV_COMPONENT(DebugController)
 public:
  tv::ObjectRef textDebug;
  bool checkFPS = true;
  void OnCreate() override;
  void OnFirstFrame() override;
  void ShowFPS();
  void ClearText();
  FIELDS(textDebug, checkFPS)
  METHODS(ShowFPS, ClearText)
};

// Plays the banner sound each time its object is shown.
class PlayAudioOnEnable : public tv::Component {
  TV_COMPONENT(PlayAudioOnEnable)
 public:
  void OnEnable() override;
};

// The main screen's scene references, bound into the game state when the main
// screen is created (before its first frame). Sits on the main screen's camera
// before the main-screen controller.
class MainGameBindings : public tv::Component {
  TV_COMPONENT(MainGameBindings)
 public:
  tv::ObjectRef containMainGame, containHeroConstruct, containAchievement, containShopItem, containHighScore,
      containOpenBox;
  tv::ObjectRef textCoinPlay, textScorePlay, textXPointPlay, textHighScore;
  tv::ObjectRef containMesItems, containButtonBuy, containEffectAddPoint;
  tv::ObjectRef panelShowEatItemsLeft, panelShowEatItemsRight, panelEffectAddPoint, panelHighScoreNow;
  tv::ObjectRef panelViewEnemy, panelGameGuide, panelMissions, panelChallenge, panelBonus, panelCrackGlass;
  tv::ObjectRef panelBGEffectBonus, panelTextEffectBonus, panelTextEffectWinLose;
  tv::ObjectRef parSpeedFly, parReborn, parSkisCollider;
  tv::ObjectRef mesSaveMeBox, mesNotEnoughKey;
  tv::ObjectRef itemShoeLeft, itemShoeRight, itemMagnet, itemRocket, itemCable;
  tv::ObjectRef bonusFirstBox, resultOnlineBox, parentResultOnline, panelFakeCity;

  void OnCreate() override;
  FIELDS(containMainGame, containHeroConstruct, containAchievement, containShopItem, containHighScore,
         containOpenBox, textCoinPlay, textScorePlay, textXPointPlay, textHighScore, containMesItems,
         containButtonBuy, containEffectAddPoint, panelShowEatItemsLeft, panelShowEatItemsRight,
         panelEffectAddPoint, panelHighScoreNow, panelViewEnemy, panelGameGuide, panelMissions, panelChallenge,
         panelBonus, panelCrackGlass, panelBGEffectBonus, panelTextEffectBonus, panelTextEffectWinLose,
         parSpeedFly, parReborn, parSkisCollider, mesSaveMeBox, mesNotEnoughKey, itemShoeLeft, itemShoeRight,
         itemMagnet, itemRocket, itemCable, bonusFirstBox, resultOnlineBox, parentResultOnline, panelFakeCity)
};

// Registers every component type of the game core, so scene files can name them.
void RegisterCoreComponents();

}  // namespace game
