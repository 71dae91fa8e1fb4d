#pragma once
// MessageSetting: the settings dialog, over the menu or over a paused run.
//
// Each row shows one setting of the game state and a button that steps it, saves every setting at
// once (Modules.SaveSettingValue) and plays the button sound; the change reaches its owner at once:
//   language      -> opens the language list (MessageListLanguage)
//   music         -> on/off, the menu music restarts at the new volume
//   game sounds   -> on/off (the effects pool reads it at every sound)
//   effects level -> High -> Low -> Medium -> High (Modules.reducedEffect 0 -> 2 -> 1 -> 0)
//   sensitivity   -> the slider; the swipe thresholds change while it moves
//   competitor    -> country or friends, from the next run reset
//   curved world  -> on/off, the world's bend object switched to match
//   play your way -> opens the options page over it (MessagePlayOptions)
// plus the privacy page in the system browser (a failure to open it is shown in textLinkFailed) and
// quitting the game. The back key closes it.
//
//   mainCamera's PageMainGame.ButtonSettingClick -> activate, "TriOpen", CallStart (= StartShowMessage)
//   {"type": "Button", "target": "mesSetting", "method": "ButtonVolumeBGClick"}   // in the template
//
// Does not: keep any state of its own (everything lives in the game state), or change the rival
// list before the next run reset.

#include <string>

#include "localisation/dialog_box.h"
#include "localisation/mirrored_rows.h"

namespace game {

// The privacy page: the store link's host ("http://host:port/") and "services/privacy.html".
std::string PrivacyPolicyAddress(const std::string& linkChange);

class MessageSetting : public DialogBox {
  TV_COMPONENT_DERIVED(MessageSetting, DialogBox)
 public:
  tv::ObjectRef valueLanguage, valueVolumeBG, valueVolumeAT, valueReducedEffect, valueSkyEffect, valueCountryEnemy,
      valueCurvedWorld;
  tv::ObjectRef iconFlag;
  tv::ObjectRef sliderSensitivity;
  tv::ObjectRef listLanguages;
  tv::ObjectRef curvedWorld;
  tv::ObjectRef textTitle, textLanguage, textBGMusic, textAGMusic, textLevelEffect, textSkyEffect, textSensitivity,
      textCompetitor, textCurvedWorld, textButtonPrivacyPolicy, textButtonQuitGame;
  tv::ObjectRef textLinkFailed;  // shown when the browser could not show the privacy page
  tv::ObjectRef playOptions, textButtonPlayOptions;  // "Play your way" (MessagePlayOptions) and its row
  FIELDS(valueLanguage, valueVolumeBG, valueVolumeAT, valueReducedEffect, valueSkyEffect, valueCountryEnemy,
         valueCurvedWorld, iconFlag, sliderSensitivity, listLanguages, curvedWorld, textTitle, textLanguage,
         textBGMusic, textAGMusic, textLevelEffect, textSkyEffect, textSensitivity, textCompetitor, textCurvedWorld,
         textButtonPrivacyPolicy, textButtonQuitGame, textLinkFailed, playOptions, textButtonPlayOptions)
  METHODS(StartShowMessage, CallStart, ButtonLanguageClick, ButtonVolumeBGClick, ButtonVolumeATClick,
          ButtonReducedEffects, SliderSensitivity, ButtonCountryEnemy, ButtonCurvedWorld, ButtonCloseMessage,
          ButtonPrivacyPolicy, ButtonQuitGame, ButtonPlayOptions)

  void OnCreate() override;
  void OnDestroy() override;
  void OnDisable() override;
  void OnFrame(float dt) override;

  void StartShowMessage();
  void CallStart() { StartShowMessage(); }
  void ButtonLanguageClick();
  void ButtonVolumeBGClick();
  void ButtonVolumeATClick();
  void ButtonReducedEffects();
  void SliderSensitivity();
  void ButtonCountryEnemy();
  void ButtonCurvedWorld();
  void ButtonCloseMessage();
  void ButtonPrivacyPolicy();
  void ButtonQuitGame();
  void ButtonPlayOptions();

 private:
  // The rows read from the right in a right-to-left language: each element of the panel mirrored
  // about its centre line, labels aligned to the right.
  MirroredRows rows_;
  void ShowValues();
  void ShowLinkFailed(bool shown);
  int listener_ = 0;
  bool filling_ = false;  // the slider is being set from the game state, not by the player
};

// Switches the world's bend object to the curved-world setting.
void ApplyCurvedWorld(const tv::ObjectRef& curvedWorld);

// On the world's bend object: at load it takes the stored curved-world setting (the dialog switches
// it afterwards).
class CurvedWorldSetting : public tv::Component {
  TV_COMPONENT(CurvedWorldSetting)
 public:
  void OnCreate() override;
};

}  // namespace game
