// The menu's buttons and the run's pause button: each opens a screen or a dialog through the call
// its owner answers, so a screen that is not built yet shows its empty holder and one tap or the
// back key brings the menu back (EmptyScreenHolder).
#include "core/modules.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/pause_dialog.h"
#include "mainscreen/run_record.h"
#include "mainscreen/screen_widgets.h"
#include "platform/scene/scene_object.h"

namespace game {

namespace {
void CallOn(tv::SceneObject* o, std::string_view typeName, std::string_view method) {
  if (tv::Component* c = FindComponentNamed(o, typeName)) c->CallMethod(method);
}

void PlayButton() { Modules.PlayAudioClipFree(Modules.audioButton, false); }
}  // namespace

bool PageMainGame::MenuAccepts() const {
  // One thing at a time: no menu button acts while a dialog is up or once the run is starting.
  return Modules.statusGame == StatusGame::menu && CheckNoMessageShow() && IsShown(containUIMenu);
}

void PageMainGame::OpenScreen(const tv::ObjectRef& holder) {
  tv::SceneObject* h = holder.get();
  if (!h) return;
  PlayButton();
  Show(Modules.containMainGame, false);
  h->SetActive(true);
  if (tv::SceneObject* cam = h->FindChild("MainCamera"); cam && HasMethod(cam, "CallStart"))
    cam->SendMessage("CallStart");
}

void PageMainGame::ButtonPauseGameClick() {
  if (Modules.startViewOnline) return;  // a duel is never paused
  // Only a run in motion pauses: not a crash waiting for its offer, nor over another dialog.
  const StatusGame s = Modules.statusGame;
  if ((s != StatusGame::play && s != StatusGame::flyScene && s != StatusGame::bonusEffect) || !CheckNoMessageShow())
    return;
  tv::SceneObject* box = mesPauseGame.get();
  if (!box) return;
  PlayButton();
  OpenBox(mesPauseGame);
  if (auto* pause = box->Get<MessagePauseGame>()) pause->ShowMessageBox();
}

void PageMainGame::ButtonSettingClick() {
  tv::SceneObject* box = mesSetting.get();
  if (!box) return;  // the settings dialog is not in this build yet
  PlayButton();
  box->SetActive(true);
  CallOn(box, "MessageSetting", "StartShowMessage");
  Trigger(mesSetting, "TriOpen");
}

void PageMainGame::ButtonMenuSettingClick() {
  if (MenuAccepts()) ButtonSettingClick();
}

void PageMainGame::ButtonRankingClick() {
  if (MenuAccepts()) OpenScreen(Modules.containAchievement);
}

void PageMainGame::ButtonHeroClick() {
  if (MenuAccepts()) OpenScreen(Modules.containHeroConstruct);
}

void PageMainGame::ButtonTapToPlayClick() {
  if (MenuAccepts()) ClickPlayGame(true);
}

void PageMainGame::ButtonShopClick() {
  if (MenuAccepts()) OpenScreen(Modules.containShopItem);
}

void PageMainGame::ButtonOnlineClick() {
  if (!MenuAccepts() || !findOpponentsBox.get()) return;
  PlayButton();
  OpenBox(findOpponentsBox);
}

void PageMainGame::ButtonSkisMenuClick() {
  if (!MenuAccepts() || !getSkisBox.get()) return;
  PlayButton();
  CallOn(getSkisBox.get(), "CooldownSkis", "ShowMessageBox");
  OpenBox(getSkisBox);
}

void PageMainGame::ButtonKeyMenuClick() {
  // Also from the not-enough-keys dialog during a run, so not limited to the menu.
  if (!getKeysBox.get() || IsShown(getKeysBox)) return;
  PlayButton();
  CallOn(getKeysBox.get(), "CooldownKey", "ShowMessageBox");
  OpenBox(getKeysBox);
}

void PageMainGame::ButtonMenuKeyClick() {
  if (MenuAccepts()) ButtonKeyMenuClick();
}

void PageMainGame::ButtonMissionsClick() {
  if (!MenuAccepts() || !missionsBox.get()) return;
  PlayButton();
  CallOn(&object(), "MissionsController", "UpdateLanguage");
  OpenBox(missionsBox);
}

void PageMainGame::ButtonChallengeClick() {
  if (!MenuAccepts() || !challengeBox.get()) return;
  PlayButton();
  CallOn(&object(), "ChallengeController", "UpdateLanguage");
  OpenBox(challengeBox);
}

void PageMainGame::ButtonRateClick() {}  // the rate prompt comes from the tap check instead

}  // namespace game
