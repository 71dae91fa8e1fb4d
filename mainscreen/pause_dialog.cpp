/*
 * Freezes a paused run with time scale 0 and releases it through a countdown in real time or by
 * going to the menu. Closing the dialog hands its number template to MessageTimeCount, which
 * spawns a number under itself; UpdateCountTime on that number ticks down, restores the scale,
 * hides the countdown and destroys its own object. The time scale is the state they share, and the
 * game stays frozen until one of them sets it back to 1.
 */
#include "mainscreen/pause_dialog.h"

#include "core/modules.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/run_record.h"
#include "mainscreen/screen_widgets.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"

namespace game {

// --- pause ---

void MessagePauseGame::OnEnable() { closing_ = false; }

// closing_ stays true from the accepted press until the dialog is enabled or shown again, so a
// second press during the closing animation cannot start another countdown or go home twice.
bool MessagePauseGame::Accepts() const { return object().activeInHierarchy() && !closing_; }

void MessagePauseGame::ShowMessageBox() {
  closing_ = false;
  shownFrame_ = tv::Time::frameCount();
  UpdateLanguages();
  tv::Time::SetScale(0);
}

void MessagePauseGame::UpdateLanguages() {
  SetLocalText(textSetting, "playSetting", "SETTINGS");
  SetLocalText(textGoHome, "playGoHome", "HOME");
  SetLocalText(textButUpVideo, "menuUpVideo", "SHARE VIDEO");
}

void MessagePauseGame::ButtonCloseClick() {
  if (!Accepts()) return;
  closing_ = true;
  Trigger(object().ref(), "TriClose");
  if (tv::SceneObject* count = countTimeResume.get()) {
    // Activated before StartCount, which switches the object off again when it has no template; in
    // the other order an empty countdown would stay up.
    count->SetActive(true);
    if (auto* c = count->Get<MessageTimeCount>()) {
      c->effectTimeShow = effectCount;
      c->StartCount();
    } else {
      tv::Time::SetScale(1);  // no countdown in this scene: resume at once
      count->SetActive(false);
    }
  } else {
    tv::Time::SetScale(1);
  }
  Modules.PlayAudioClipFree(Modules.audioButton, false);
}

void MessagePauseGame::ButtonHomeClick() {
  if (!Accepts()) return;
  closing_ = true;
  Modules.PlayAudioClipFree(Modules.audioButton, false);
  // No countdown follows on this path, so the scale is restored here; the menu would otherwise
  // stand still.
  tv::Time::SetScale(1);
  GoHomeKeepingRun(object());
}

void MessagePauseGame::ButtonSettingClick() {
  if (!Accepts()) return;
  if (PageMainGame* page = PageMainGame::Main()) page->ButtonSettingClick();
}

void MessagePauseGame::OnFrame(float) {
  if (!Accepts() || tv::Time::frameCount() == shownFrame_) return;
  if (!tv::Input::Get().KeyPressed(tv::kKeyBack)) return;
  // The settings opened from here take the key themselves.
  if (PageMainGame* page = PageMainGame::Main(); page && IsShown(page->mesSetting)) return;
  ButtonCloseClick();
}

// --- resume countdown ---

void MessageTimeCount::StartCount() {
  SetLocalText(textStartIn, "playStartIn", "Resume in");
  // A countdown already running (a second resume in the same instant) is replaced, not doubled.
  for (tv::SceneObject* c : object().children())
    if (c->Get<UpdateCountTime>()) object().world().Destroy(c);
  tv::SceneObject* tpl = effectTimeShow.get();
  if (!tpl) {
    tv::Time::SetScale(1);
    object().SetActive(false);
    return;
  }
  tv::SceneObject* number = object().world().Instantiate(tpl, &object());
  number->SetActive(true);
  number->transform().SetLocalPosition(pointShow);
  number->transform().SetLocalRotation(tv::Quat::Identity());
  if (auto* u = number->Get<UpdateCountTime>()) {
    u->parentMe = object().ref();
    u->timeBegin = numberBegin;
    SetNumber(number->ref(), u->timeBegin);
  }
}

void UpdateCountTime::OnFirstFrame() { SetNumber(object().ref(), timeBegin); }

void UpdateCountTime::OnFrame(float) {
  // Real time: the game's own time stands still until the count is over.
  sinceTick_ += tv::Time::unscaledDelta();
  // The tolerance lets frames that sum to just under 1 s still tick on time. Subtracting 1 instead
  // of zeroing carries the rest over: 1.02 s leaves 0.02 towards the next number.
  if (sinceTick_ + 1e-4f < 1.f) return;
  sinceTick_ -= 1.f;
  UpdateValueCount();
}

void UpdateCountTime::UpdateValueCount() {
  timeBegin -= 1;
  SetNumber(object().ref(), timeBegin);
  if (timeBegin > 0) return;
  tv::Time::SetScale(1);
  Show(parentMe, false);
  object().world().Destroy(&object());
}

}  // namespace game
