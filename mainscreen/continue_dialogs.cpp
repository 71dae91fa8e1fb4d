#include "mainscreen/continue_dialogs.h"

#include <algorithm>
#include <cstdio>

#include "core/modules.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/run_continue.h"
#include "mainscreen/run_record.h"
#include "mainscreen/screen_widgets.h"
#include "mainscreen/watch_crash.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/ui/graphics.h"

namespace game {

namespace {
void SetFill(const tv::ObjectRef& ref, float fill) {
  tv::SceneObject* o = ref.get();
  if (auto* image = o ? o->Get<tv::ui::Image>() : nullptr) image->fillAmount = fill;
}

bool BackPressed() { return tv::Input::Get().KeyPressed(tv::kKeyBack); }

bool CrashWatchable() {
  WatchCrash* w = WatchCrash::Main();
  return w && w->reel().Watchable();
}
}  // namespace

void EndRunAfterOffer() {
  if (Modules.bonusFirst < 1 && !Modules.PracticeRun())  // the welcome bonus waits for a real run
    ShowBonusFirst();
  else
    HandleGameOver();
}

// --- continue offer ---

void MessageSaveMe::StartShowMessage() {
  SetLocalText(textSaveMe, "playSaveMe", "Save me!");
  SetLocalText(textButUpVideo, "menuUpVideo", "SHARE VIDEO");
  SetLocalText(textWatch, "playWatchCrash", "WATCH");
  Show(butWatch, CrashWatchable());
  SetLanguageFont(totalTextKey);
  SetNumber(totalTextKey, Modules.totalKey);
  SetNumber(textKey, RebornCost(Modules.timeSaveMe));
  SetFill(iconCooldown, 1);
  totalTime_ = ModulesState::SecondsToTimePerFrame(timeCooldown);
  tunTime_ = 0;
  mesShow_ = true;
}

void MessageSaveMe::OnFixedStep() {
  if (!mesShow_) return;
  if (tunTime_ >= totalTime_) {  // time is up
    mesShow_ = false;
    EndRunAfterOffer();
    object().SetActive(false);
    return;
  }
  tunTime_ += 1;
  SetFill(iconCooldown, std::clamp(1.f - static_cast<float>(tunTime_) / static_cast<float>(totalTime_), 0.f, 1.f));
  if (tunTime_ == totalTime_ && Modules.bonusFirst >= 1) {  // the run ends next step
    PrepareResultScreen();
    if (WatchCrash* w = WatchCrash::Main()) w->PrepareResultButton();
  }
}

void MessageSaveMe::ButtonSaveMeClick() {
  if (!mesShow_ || tunTime_ >= totalTime_) return;  // closing, or the time-out has ended the run
  Modules.PlayAudioClipFree(Modules.audioButton, false);
  mesShow_ = false;
  tunTime_ = 0;
  Trigger(object().ref(), "TriClose");
  if (!HandleReborn()) {
    if (tv::SceneObject* box = Modules.mesNotEnoughKey.get()) {
      box->SetActive(true);
      Trigger(Modules.mesNotEnoughKey, "TriOpen");
      if (auto* buy = box->Get<MessageBuyKeys>()) buy->StartShowMessage();
    } else {
      EndRunAfterOffer();  // no way to get keys in this scene: the offer is declined
    }
  }
}

void MessageSaveMe::PanelOutsideClick() {
  // Only while the offer runs: a tap outside after paying must not end the continued run.
  if (!mesShow_) return;
  mesShow_ = false;
  EndRunAfterOffer();
  object().SetActive(false);
}

void MessageSaveMe::ButtonWatchClick() {
  if (!mesShow_ || tunTime_ >= totalTime_) return;
  if (WatchCrash* w = WatchCrash::Main()) w->Watch();
}

void MessageSaveMe::OnFrame(float) {
  if (!mesShow_) return;
  if (tv::SceneObject* b = butWatch.get(); b && b->activeSelf() != CrashWatchable()) b->SetActive(!b->activeSelf());
  if (BackPressed()) PanelOutsideClick();
}

// --- not enough keys ---

void MessageBuyKeys::OnEnable() { openedFrame_ = tv::Time::frameCount(); }

void MessageBuyKeys::StartShowMessage() {
  answered_ = false;
  PageMainGame* page = PageMainGame::Main();
  if (page) {
    SetLanguageFont(page->textNeedKeys);
    page->UpdateNeedKeys(RebornCost(Modules.timeSaveMe));
    page->UpdateKeys();
    SetLocalText(page->textButApply, "menuApply", "Apply");
    SetLocalText(page->textButCancel, "menuCancel", "Cancel");
  }
  SetLocalText(textGetKeys, "menuGetKeys", "GET KEYS");
  Show(butGetKeys, page && page->getKeysBox.get());
}

void MessageBuyKeys::ButtonApply() {
  if (answered_ || !object().activeInHierarchy()) return;
  answered_ = true;
  // Paid: the run goes on. Still too few keys: this was the second try, and the run ends.
  if (!HandleReborn()) EndRunAfterOffer();
  Modules.PlayAudioClipFree(Modules.audioButton, false);
  object().SetActive(false);
}

void MessageBuyKeys::ButtonCancel() {
  if (answered_ || !object().activeInHierarchy()) return;
  answered_ = true;
  EndRunAfterOffer();
  object().SetActive(false);
  Modules.PlayAudioClipFree(Modules.audioButton, false);
}

void MessageBuyKeys::ButtonGetKeys() {
  if (answered_ || !object().activeInHierarchy()) return;
  if (PageMainGame* page = PageMainGame::Main()) page->ButtonKeyMenuClick();
}

void MessageBuyKeys::OnFrame(float) {
  if (answered_ || tv::Time::frameCount() == openedFrame_ || !BackPressed()) return;
  // The free-keys dialog opened from here takes the key itself.
  if (PageMainGame* page = PageMainGame::Main(); page && IsShown(page->getKeysBox)) return;
  ButtonCancel();
}

// --- first-run bonus ---

void MessageBonusFirst::ButtonCloseBox() {
  if (answered_ || !object().activeInHierarchy()) return;
  answered_ = true;
  object().SetActive(false);
  HandleGameOver();
  Modules.PlayAudioClipFree(Modules.audioButton, false);
}

void MessageBonusFirst::OnEnable() {
  answered_ = false;
  openedFrame_ = tv::Time::frameCount();
}

void MessageBonusFirst::OnFrame(float) {
  // Its one button also answers a keyboard's Enter and a pad's A (they tap the middle of the screen,
  // which the button does not reach), as the back key does.
  if (answered_ || tv::Time::frameCount() == openedFrame_) return;
  if (BackPressed() || tv::Input::Get().KeyPressed(tv::kKeyEnter)) ButtonCloseBox();
}

}  // namespace game
