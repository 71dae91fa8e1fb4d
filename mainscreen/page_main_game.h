#pragma once
// PageMainGame: the main screen's controller, on the main camera (containMainGame/CamContent/MainCamera,
// after MainGameBindings). It hosts the menu and every run:
//
//   run reset (ResetGame)  -> menu: runner and pursuer placed at the resume point, camera at its menu view
//   tap (ClickPlayGame)    -> the camera's start animation (animator trigger "TriPlay")
//   its end (StartMainGame)-> start: the runner's surprised turn, runner and pursuer walk into place
//   then                   -> play: the run's controls, the guide or the missions
//
// Each frame it also turns the touch area's press, hold and release into one runner call per swipe,
// scaled to the screen and to the sensitivity setting, and a quick second tap into a hoverboard.
// The back key pauses a run and opens the settings in the menu (when those dialogs are in the scene).
// The menu's buttons open the other screens and the menu dialogs (menu_buttons.cpp); the run's item
// buttons are built when play begins (item_buy.h).
//
// Does not: open the result screens, dialogs or adverts that are not in the scene (their calls open
// nothing), or move the world (the terrain controller on the same object does).

#include <string>
#include <string_view>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class HeroController;
class EnemyController;

class PageMainGame : public tv::Component {
  TV_COMPONENT(PageMainGame)
 public:
  // --- run lifecycle ---
  tv::ObjectRef containUIMenu, containUIPlay, rateBox, parentCam;
  tv::ObjectRef enemyLeft, createEnemyLeft;
  tv::Vec3 pointStartEnemyLeft;
  tv::ObjectRef policeCar;
  tv::Vec3 pointPoliceCar;
  tv::ObjectRef carPolice;
  bool mesAniStart = false;
  float timeAniStart = 1;
  float runTimeAniStart = 0;
  tv::Vec3 pointHeroTarget, pointEnemyLeftTarget;
  tv::ObjectRef buttonPause;
  tv::ObjectRef textTotalSkis, textTotalKeys;
  tv::ObjectRef parentSkis, parentKey, textSkis, textKey;
  tv::ObjectRef textNeedKeys, textTotalKeySave;
  // --- touch input ---
  float minSwipeDistY = 50, minSwipeDistX = 50;
  float originSwipeDistY = 50, originSwipeDistX = 50;
  // --- dialogs that take the back key themselves (the screen's own; the rest are in the game state) ---
  tv::ObjectRef mesSetting, mesPauseGame, getSkisBox, getKeysBox, missionsBox, challengeBox, listLanguageBox;
  tv::ObjectRef mesCountTime, shareFBBox, inviteFBBox, networkBox, roomBox, findOpponentsBox;
  // --- the menu's captions, filled by the language pass ---
  tv::ObjectRef textTapToPlay, textButMission, textButChallenge, textButTopRun, textButHero, textButShop;
  tv::ObjectRef textButOnline, textButApply, textButCancel, textButUpVideo, textFindOpponents;
  tv::ObjectRef textTitleBonusFirst, textContentBonusFirst, textButtonBonusFirst, textNoteGetFree;
  // --- the video-record button and the item-buy button template of the run's panel ---
  tv::ObjectRef imgRecordIcon;
  tv::Color colorRecordStop, colorRecordStart;
  bool statusRecord = false;
  tv::ObjectRef butShareVideo, panelShowBuyItems;
  // --- the rival panel: tries so far, and how many 1 s waits for the rival list before giving up ---
  int Runtime = 0;
  int maxTime = 5;

  FIELDS(containUIMenu, containUIPlay, rateBox, parentCam, enemyLeft, createEnemyLeft, pointStartEnemyLeft,
         policeCar, pointPoliceCar, carPolice, mesAniStart, timeAniStart, runTimeAniStart, pointHeroTarget,
         pointEnemyLeftTarget, buttonPause, textTotalSkis, textTotalKeys, parentSkis, parentKey, textSkis, textKey,
         textNeedKeys, textTotalKeySave, minSwipeDistY, minSwipeDistX, originSwipeDistY, originSwipeDistX,
         mesSetting, mesPauseGame, getSkisBox, getKeysBox, missionsBox, challengeBox, listLanguageBox,
         mesCountTime, shareFBBox, inviteFBBox, networkBox, roomBox, findOpponentsBox, textTapToPlay,
         textButMission, textButChallenge, textButTopRun, textButHero, textButShop, textButOnline, textButApply,
         textButCancel, textButUpVideo, textFindOpponents, textTitleBonusFirst, textContentBonusFirst,
         textButtonBonusFirst, textNoteGetFree, imgRecordIcon, colorRecordStop, colorRecordStart, statusRecord,
         butShareVideo, panelShowBuyItems, Runtime, maxTime)
  METHODS(ResetGame, CheckTapNow, ClickPlayGame, StartMainGame, HideCarPolice, CreateCharacters,
          SetupCharacterStart, SetupCharacterPlay, EffectAddSkisKeys, UpdateNewTotalSkis, UpdateNewTotalKey,
          UpdateKeys, ResetDoubleTap, InputButtonDown, InputButtonUp, InputButtonStay, ButtonPauseGameClick,
          ButtonSettingClick, ButtonMenuSettingClick, ButtonRankingClick, ButtonHeroClick, ButtonShopClick,
          ButtonOnlineClick, ButtonSkisMenuClick, ButtonKeyMenuClick, ButtonMenuKeyClick, ButtonMissionsClick,
          ButtonChallengeClick, ButtonRateClick, ButtonTapToPlayClick, CreateButtonItemBuys, ReCreateButtonItemBuys, ShowRateBox)

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame(float dt) override;
  void OnDestroy() override;

  // --- run lifecycle (run_reset.cpp, run_start.cpp) ---
  void ResetGame();
  // Told first thing at each run reset (the run recorder starts a new recording there). Null: nothing.
  static inline void (*onRunReset)() = nullptr;
  void CheckTapNow();
  // The rate prompt, a second after the menu opens: only in the menu, with the menu showing and no
  // dialog open; then the rate dialog opens by the message "OpenRateBox".
  void ShowRateBox();
  void ClickPlayGame() { ClickPlayGame(true); }
  void ClickPlayGame(bool playAudio);
  void StartMainGame();
  void HideCarPolice();
  void CreateCharacters();
  void SetupCharacterStart();
  void SetupCharacterPlay();
  void StepStartAnimation(float dt);
  void EffectAddSkisKeys();
  void UpdateNewTotalSkis();
  void UpdateNewTotalKey();
  void UpdateKeys();
  void UpdateNeedKeys(int total);

  // --- touch input (touch_input.cpp); positions in pixels, origin bottom-left, y up ---
  void InputButtonDown();
  void InputButtonUp();
  void InputButtonStay();
  void ResetDoubleTap();
  bool CheckNoMessageShow() const;

  // --- menu and run buttons (menu_buttons.cpp); each plays the button sound first ---
  void ButtonPauseGameClick();  // nothing in a duel, nor when the run is not moving or a dialog is up
  void ButtonSettingClick();    // the back key's and the pause dialog's way in
  void ButtonMenuSettingClick();  // the menu's settings button: only while the menu is idle
  void ButtonRankingClick();
  void ButtonHeroClick();
  void ButtonShopClick();
  void ButtonOnlineClick();
  void ButtonSkisMenuClick();
  void ButtonKeyMenuClick();   // also from the not-enough-keys dialog
  void ButtonMenuKeyClick();   // the menu's key tile
  void ButtonMissionsClick();
  void ButtonChallengeClick();
  // The play prompt as a button, so the keys' focus can rest on it: the same as a tap on the menu.
  void ButtonTapToPlayClick();
  void ButtonRateClick();

  // --- item buttons of the run (item_buy.cpp) ---
  void CreateButtonItemBuys();
  void ReCreateButtonItemBuys();
  void CallButtonItemBuy(float pointX, float pointY, const std::string& iconButton, int totalTime,
                         const std::string& codeItem);
  // The pointer position the touch handlers read.
  void SetPointerPosition(tv::Vec2 p) { pointer_ = p; }
  // Screen size the thresholds scale with (the input's, unless a test sets one).
  void SetScreenSize(tv::Vec2 pixels) { screen_ = pixels; }
  std::string_view oldSwipe() const { return oldSwipe_; }
  bool firstSwipe() const { return firstSwipe_; }
  // Where a tap falls with tap zones on ("left", "right", "up" or "down"), pointer y up from the bottom.
  std::string_view TapZoneAt(tv::Vec2 pointer) const;
  // The zone of the last tap that steered, "" before any.
  std::string_view lastTapZone() const { return lastTapZone_; }
  tv::Vec2 oldTap() const { return oldTap_; }

  HeroController* hero() const;
  EnemyController* enemy() const;

  // The main screen, or null while none is live.
  static PageMainGame* Main();

 private:
  bool MenuAccepts() const;
  void OpenScreen(const tv::ObjectRef& holder);
  void ReadTouchArea();
  tv::Vec2 screen() const;

  tv::Vec2 startPos_;
  tv::Vec2 oldTap_{-1000, -1000};
  bool firstSwipe_ = false;
  std::string_view oldSwipe_;  // "", "left", "right", "up" or "down"
  std::string_view lastTapZone_;
  bool rodeSkis_ = false;  // this press was a double tap's second
  bool pressPlaced_ = true;  // this press was a touch at a spot, not a key's tap
  void TapZone();
  tv::Vec2 pointer_;
  tv::Vec2 screen_;  // zero: the input's screen size
  int oldValueSkis_ = 0, oldValueKeys_ = 0;
  bool tapPlayArmed_ = false;  // a menu press that may become the tap to play
};

// Applies the sensitivity setting to the main screen's swipe thresholds.
void UpdateValueSensitivity();

}  // namespace game
