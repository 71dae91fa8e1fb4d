#pragma once
// The free-reward boxes of the main screen: CooldownKey (free keys) and CooldownSkis (free
// hoverboards). Each dialog's bar fills over secondsCooldown measured on the device's clock since the
// box was last used; when full, the watch button asks the advert controller for a rewarded video,
// and a video watched to the end pays RewardKeysSkis (1 key, or 1-2 hoverboards up to 9999).
//
//   menu button -> ShowMessageBox (texts, refresh every second) -> dialog "TriOpen"
//   bar full    -> "Click view"; the watch tap restarts the cooldown at once, whatever the video does
//   clock set back before the saved time -> the cooldown starts again from now, the dialog closes
//
// The saved times are the profile's "GetKey" and "GetSkis", first written at the very first launch.
//
// Does not: refresh the menu's totals after a reward (the menu does when it shows them), or show the
// video itself (services/ads_controller.h does).

#include <string>

#include "platform/scene/component.h"

namespace game {

class CooldownReward : public tv::Component {
  TV_COMPONENT(CooldownReward)
 public:
  int secondsCooldown = 15;
  // textNumMenu: the menu's label of the box's total; the box never writes it (the menu's counters
  // show a gain themselves), it is kept so layouts naming it still load.
  tv::ObjectRef runProgress, textNumMenu, messageBox;
  tv::ObjectRef textTitle, textInfo, textStatus;
  FIELDS(secondsCooldown, runProgress, textNumMenu, messageBox, textTitle, textInfo, textStatus)
  METHODS(ShowMessageBox, UpdateTime, ButtonCloseClick, ButtonViewAdsClick)

  void OnFrame(float dt) override;
  void ShowMessageBox();
  void UpdateTime();
  void ButtonCloseClick();
  void ButtonViewAdsClick();
  void CallReward(bool obj);
  bool allowClick() const { return allowClick_; }

 protected:
  struct Twin {
    const char* savedTime;   // the profile's date-time name
    const char* rewardName;  // Modules.itemBonusViewAds for the video
    const char* titleKey;
    const char* infoKey;
  };
  // The twin's values; the plain base acts as the key box.
  virtual Twin twin() const;

 private:
  bool allowClick_ = false;
  bool open_ = false;  // between ShowMessageBox and the close
};

class CooldownKey : public CooldownReward {
  TV_COMPONENT_DERIVED(CooldownKey, CooldownReward)
 protected:
  Twin twin() const override;
};

class CooldownSkis : public CooldownReward {
  TV_COMPONENT_DERIVED(CooldownSkis, CooldownReward)
 protected:
  Twin twin() const override;
};

}  // namespace game
