#include "meta/cooldown_reward.h"

#include "core/modules.h"
#include "localisation/all_languages.h"
#include "meta/shop_economy.h"
#include "meta/shop_widgets.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "services/ads_controller.h"

namespace game {

void CooldownReward::OnFrame(float) {
  if (open_ && IsShown(messageBox) && tv::Input::Get().KeyPressed(tv::kKeyBack)) ButtonCloseClick();
}

void CooldownReward::ShowMessageBox() {
  const Twin t = twin();
  SetLangText(textTitle, t.titleKey, LangFont::A);
  SetLangText(textInfo, t.infoKey, LangFont::B);
  SetLangText(textStatus, FillAmount(runProgress, 0) >= 1 ? "menuClickView" : "menuPleaseWait", LangFont::A);
  open_ = true;
  CancelInvoke("UpdateTime");
  InvokeRepeating("UpdateTime", 1.f, 1.f);
  UpdateTime();  // at once too (after the repeat is set, so a close from it cancels the repeat)
}

void CooldownReward::UpdateTime() {
  const Twin t = twin();
  ModulesState& m = Modules;
  const double elapsed =
      static_cast<double>(LocalNow().ToSeconds() - m.LoadOldDateTime(t.savedTime).ToSeconds());
  if (elapsed < 0) {
    // The device's clock reads earlier than the saved time (set back, or a daylight-saving change):
    // the cooldown starts again from now. The player's keys or boards are theirs and stay.
    m.SaveNewDateTime(t.savedTime);
    ButtonCloseClick();
    return;
  }
  const double f = elapsed / static_cast<double>(secondsCooldown > 0 ? secondsCooldown : 1);
  allowClick_ = f >= 1;
  SetLangText(textStatus, allowClick_ ? "menuClickView" : "menuPleaseWait", LangFont::A);
  SetFillAmount(runProgress, allowClick_ ? 1.f : static_cast<float>(f));
}

void CooldownReward::ButtonCloseClick() {
  PlayButtonSound();
  open_ = false;
  CancelInvoke("UpdateTime");
  Trigger(messageBox, "TriClose");
}

void CooldownReward::ButtonViewAdsClick() {
  PlayButtonSound();
  if (!allowClick_) return;
  const Twin t = twin();
  Modules.SaveNewDateTime(t.savedTime);  // the cooldown restarts at this tap, whatever the video does
  Modules.itemBonusViewAds = t.rewardName;
  allowClick_ = false;
  UpdateTime();  // the bar drops back at once
  if (ADSController* ads = ADSController::Instance) {
    tv::Ref<CooldownReward> self(this);
    ads->RequestRewardBasedVideo(true, [self](bool earned) {
      if (CooldownReward* box = self.get()) box->CallReward(earned);
    });
  }
}

void CooldownReward::CallReward(bool obj) {
  if (obj) RewardKeysSkis();
}

CooldownReward::Twin CooldownReward::twin() const {
  return {"GetKey", "Key", "menuGetKeys", "menuNoteKeys"};
}

CooldownReward::Twin CooldownKey::twin() const {
  return {"GetKey", "Key", "menuGetKeys", "menuNoteKeys"};
}

CooldownReward::Twin CooldownSkis::twin() const {
  return {"GetSkis", "Skis", "menuGetHoverboard", "menuNoteHoverboard"};
}

}  // namespace game
