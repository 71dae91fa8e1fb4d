/*
 * Shows the settings held in Modules and writes each press straight back to them. StartShowMessage
 * fills in the whole dialog, while a setting's handler changes its value, repaints what depends on
 * it and saves. OnCreate must run first, since it hooks up the slider, records the unmirrored rows
 * and registers the language listener that refills an open dialog. The language list and the
 * options page are separate boxes opened over this one, and OnDisable closes them with it.
 */
#include "localisation/message_setting.h"

#include <cmath>

#include "core/modules.h"
#include "localisation/all_languages.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/run_record.h"
#include "platform/device/system_actions.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace game {

namespace {

void PlayButton() { Modules.PlayAudioClipFree(Modules.audioButton, false); }

// Tests for 1 or more, as the toggles do, so a stored value such as 3 reads as on and the next
// press turns it off.
const char* OnOff(int value) { return value >= 1 ? "menuOn" : "menuOff"; }

const char* EffectLevel(int value) {
  switch (value) {
    case 2: return "menuLow";
    case 1: return "menuMedium";
    default: return "menuHigh";  // 0, and a damaged value, which the next press treats as High
  }
}

tv::ui::Slider* SliderOf(const tv::ObjectRef& ref) {
  tv::SceneObject* o = ref.get();
  return o ? o->Get<tv::ui::Slider>() : nullptr;
}

}  // namespace

// Keeps the link up to and including the first slash after the host. With "://" found at 4, the
// search starts at 7, past both slashes; a slash found at 14 keeps characters 0 to 14. A link
// without a path gets the slash added, and one without a scheme gives an empty string.
std::string PrivacyPolicyAddress(const std::string& linkChange) {
  const size_t scheme = linkChange.find("://");
  if (scheme == std::string::npos) return {};
  const size_t path = linkChange.find('/', scheme + 3);
  return (path == std::string::npos ? linkChange + "/" : linkChange.substr(0, path + 1)) + "services/privacy.html";
}

void ApplyCurvedWorld(const tv::ObjectRef& curvedWorld) {
  if (tv::SceneObject* o = curvedWorld.get()) o->SetActive(Modules.curvedWorld >= 1);
}

void CurvedWorldSetting::OnCreate() { ApplyCurvedWorld(object().ref()); }

// The slider callback ignores changes made while filling_ is set, so showing the stored value is
// not taken for a player's move and saved again.
void MessageSetting::OnCreate() {
  if (tv::ui::Slider* s = SliderOf(sliderSensitivity))
    s->onValueChanged = [this](float) {
      if (!filling_) SliderSensitivity();
    };
  // Has to happen before the first Apply, or mirrored positions would be remembered as the
  // original ones.
  if (tv::SceneObject* panel = object().FindChild("Panel")) rows_.Remember(*panel);
  // Open over the menu or a paused run while the language changes elsewhere: follow it.
  listener_ = AddLanguageListener([this] {
    // A closed dialog can skip the change because its texts are filled in again when it opens.
    if (object().activeInHierarchy()) StartShowMessage();
  });
}

// The listener captures this, so it must not outlive the component.
void MessageSetting::OnDestroy() { RemoveLanguageListener(listener_); }

void MessageSetting::OnDisable() {
  // Closed with the list (the back key closes both) or the options page still open over it: neither
  // must come back open with the next opening.
  if (tv::SceneObject* l = listLanguages.get()) l->SetActive(false);
  if (tv::SceneObject* o = playOptions.get()) o->SetActive(false);
}

void MessageSetting::OnFrame(float) {
  // A failure can also turn up here, after ButtonPrivacyPolicy has already acted on the result of
  // OpenAddress.
  if (tv::TakeOpenFailure()) ShowLinkFailed(true);
  // The options page over the settings answers the back key itself, and the settings stay open under
  // it (the language list closes with them, as it always has).
  const tv::SceneObject* options = playOptions.get();
  if (BackPressedWhileOpen() && !(options && options->activeSelf())) ButtonCloseMessage();
}

void MessageSetting::StartShowMessage() {
  const std::string flag = "flag_" + AllLanguages::CurrentCode();
  if (tv::SceneObject* icon = iconFlag.get())
    if (auto* img = icon->Get<tv::ui::Image>()) img->sprite = flag;
  struct Label {
    const tv::ObjectRef& widget;
    const char* key;
  };
  const Label labels[] = {
      {textTitle, "menuSetting"},          {textLanguage, "menuLanguage"},
      {textBGMusic, "menuBGMusic"},        {textAGMusic, "menuActionSound"},
      {textLevelEffect, "menuLevelEffect"}, {textSkyEffect, "menuSkyEffect"},
      {textSensitivity, "menuSensitivity"}, {textCompetitor, "menuCompititor"},
      {textCurvedWorld, "menuCurvedWorld"}, {textButtonPrivacyPolicy, "menuPrivacyPolicy"},
      {textButtonQuitGame, "menuQuitGame"},     {textButtonPlayOptions, "menuPlayYourWay"},
  };
  for (const Label& l : labels) SetLangText(l.widget, l.key, LangFont::A);
  ShowValues();
  // Clears a notice left over from an earlier opening.
  ShowLinkFailed(false);
  rows_.Apply(AllLanguages::RightToLeft());
  if (tv::ui::Slider* s = SliderOf(sliderSensitivity)) {
    filling_ = true;
    // The stored value is limited to 0..100 and scaled to the slider's 0..1: 35 gives 0.35, and a
    // damaged 150 gives 1.
    s->SetValue(static_cast<float>(std::clamp(Modules.valueSensitivity, 0, 100)) / 100.f);
    filling_ = false;
  }
}

void MessageSetting::ShowValues() {
  SetLangString(valueLanguage, AllLanguages::CurrentCode(), LangFont::A);
  SetLangText(valueVolumeBG, OnOff(Modules.volumeBackground), LangFont::A);
  SetLangText(valueVolumeAT, OnOff(Modules.volumeAction), LangFont::A);
  SetLangText(valueReducedEffect, EffectLevel(Modules.reducedEffect), LangFont::A);
  SetLangText(valueSkyEffect, OnOff(Modules.skyEffect), LangFont::A);
  SetLangText(valueCountryEnemy, Modules.countryEnemy >= 1 ? "menuCountry" : "menuFriend", LangFont::A);
  SetLangText(valueCurvedWorld, OnOff(Modules.curvedWorld), LangFont::A);
}

// The text is set anew at each showing, so the notice appears in the current language.
void MessageSetting::ShowLinkFailed(bool shown) {
  tv::SceneObject* o = textLinkFailed.get();
  if (!o) return;
  if (shown) SetLangText(textLinkFailed, "menuOpenLinkFailed", LangFont::B);
  o->SetActive(shown);
}

void MessageSetting::ButtonLanguageClick() {
  PlayButton();
  OpenBox(listLanguages);
  if (tv::SceneObject* list = listLanguages.get()) list->SendMessage("StartShowMessage");
}

void MessageSetting::ButtonVolumeBGClick() {
  Modules.volumeBackground = Modules.volumeBackground >= 1 ? 0 : 1;
  SetLangText(valueVolumeBG, OnOff(Modules.volumeBackground), LangFont::A);
  // Must follow the flip, because restarting the loop is what brings the new volume into effect.
  // Without a main page the setting is still changed and saved.
  if (PageMainGame* page = PageMainGame::Main()) Modules.PlayAudioClipLoop(Modules.audioBackgrond, page->object().ref());
  Modules.SaveSettingValue();
  PlayButton();
}

void MessageSetting::ButtonVolumeATClick() {
  Modules.volumeAction = Modules.volumeAction >= 1 ? 0 : 1;
  SetLangText(valueVolumeAT, OnOff(Modules.volumeAction), LangFont::A);
  Modules.SaveSettingValue();
  PlayButton();  // heard only when the sounds were just switched on
}

void MessageSetting::ButtonReducedEffects() {
  Modules.reducedEffect = Modules.reducedEffect == 2 ? 1 : Modules.reducedEffect == 1 ? 0 : 2;
  SetLangText(valueReducedEffect, EffectLevel(Modules.reducedEffect), LangFont::A);
  Modules.SaveSettingValue();
  PlayButton();
}

// Runs for each change while the slider is dragged, so every step is applied and saved. Rounding
// picks the nearest whole percent: 0.356 is stored as 36, where a plain cast would give 35.
void MessageSetting::SliderSensitivity() {
  tv::ui::Slider* s = SliderOf(sliderSensitivity);
  if (!s) return;
  Modules.valueSensitivity = static_cast<int>(std::nearbyint(s->Normalized() * 100.f));
  UpdateValueSensitivity();
  Modules.SaveSettingValue();
}

void MessageSetting::ButtonCountryEnemy() {
  Modules.countryEnemy = Modules.countryEnemy >= 1 ? 0 : 1;
  SetLangText(valueCountryEnemy, Modules.countryEnemy >= 1 ? "menuCountry" : "menuFriend", LangFont::A);
  Modules.SaveSettingValue();
  PlayButton();
}

void MessageSetting::ButtonCurvedWorld() {
  Modules.curvedWorld = Modules.curvedWorld >= 1 ? 0 : 1;
  SetLangText(valueCurvedWorld, OnOff(Modules.curvedWorld), LangFont::A);
  // Reads Modules.curvedWorld itself, so it has to come after the flip.
  ApplyCurvedWorld(curvedWorld);
  Modules.SaveSettingValue();
  PlayButton();
}

void MessageSetting::ButtonCloseMessage() {
  PlayButton();
  CloseBox(object().ref());
  CheckShowAds();  // an interstitial that has arrived shows now
}

void MessageSetting::ButtonPrivacyPolicy() {
  PlayButton();
  const std::string address = PrivacyPolicyAddress(Modules.linkChange);
  // One call both raises and clears the notice: a successful try hides the line left by a failed
  // one.
  ShowLinkFailed(!tv::OpenAddress(address));
}

// While this page is active, OnFrame leaves the back key to it.
void MessageSetting::ButtonPlayOptions() {
  PlayButton();
  OpenBox(playOptions);
  if (tv::SceneObject* page = playOptions.get()) page->SendMessage("StartShowMessage");
}

// Nothing needs saving here, since the handlers store each change as it is made.
void MessageSetting::ButtonQuitGame() {
  PlayButton();
  tv::RequestQuit();
}

}  // namespace game
