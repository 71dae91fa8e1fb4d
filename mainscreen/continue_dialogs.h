#pragma once
// The dialogs after a crash: the continue offer, the not-enough-keys dialog and the one-time
// first-run bonus.
//
//   crash (state over) -> the runner opens mesSaveMeBox: activate, "TriOpen", StartShowMessage()
//   continue offer     -> price 1, 2, 4 ... keys in this run, a ring that empties in timeCooldown s
//     paid             -> play again
//     too few keys     -> MessageBuyKeys: apply (try again) or cancel
//     time out / tap outside / cancel -> the first ended run ever: MessageBonusFirst (5000 coins and the
//                         reward hoverboard, given once), whose button ends the run; later: the run ends
//     watch              -> the crash is played again (WatchCrash) while the offer waits with its ring
//                         as it was, and comes back open
//
// Each dialog acts once per opening: a second tap, a tap while it closes or a tap after its time is
// up does nothing, so two answers never both end or continue the run.
// Does not: open the offer itself (the runner does, after its crash), or price the continue
// (HandleReborn does).

#include "platform/scene/component.h"

namespace game {

class MessageSaveMe : public tv::Component {
  TV_COMPONENT(MessageSaveMe)
 public:
  tv::ObjectRef iconCooldown;  // ring whose fill is the time left
  tv::ObjectRef textKey;       // this continue's price
  tv::ObjectRef totalTextKey;  // keys owned
  int timeCooldown = 3;        // seconds the offer stays open
  tv::ObjectRef butShareVideo;
  tv::ObjectRef textSaveMe, textButUpVideo;
  tv::ObjectRef butWatch, textWatch;  // the last crash watched again, shown when it was recorded
  FIELDS(iconCooldown, textKey, totalTextKey, timeCooldown, butShareVideo, textSaveMe, textButUpVideo, butWatch,
         textWatch)
  METHODS(StartShowMessage, ButtonSaveMeClick, PanelOutsideClick, ButtonWatchClick)

  void StartShowMessage();
  void ButtonSaveMeClick();
  void PanelOutsideClick();  // also the back key while the offer runs
  void ButtonWatchClick();   // only while the offer runs
  void OnFixedStep() override;
  void OnFrame(float dt) override;

  bool mesShow() const { return mesShow_; }
  int totalTime() const { return totalTime_; }
  int tunTime() const { return tunTime_; }

 private:
  bool mesShow_ = false;
  int totalTime_ = 0;  // offer length in fixed steps
  int tunTime_ = 0;    // steps elapsed
};

class MessageBuyKeys : public tv::Component {
  TV_COMPONENT(MessageBuyKeys)
 public:
  tv::ObjectRef butGetKeys;  // the way to the free-keys dialog, shown when the game has one
  tv::ObjectRef textGetKeys;
  FIELDS(butGetKeys, textGetKeys)
  METHODS(StartShowMessage, ButtonApply, ButtonCancel, ButtonGetKeys)
  void StartShowMessage();
  void ButtonApply();
  void ButtonCancel();
  void ButtonGetKeys();  // the free-keys dialog, over this one
  void OnEnable() override;
  void OnFrame(float dt) override;

 private:
  bool answered_ = true;  // until opened
  int64_t openedFrame_ = -1;  // the key that led here does not also answer
};

class MessageBonusFirst : public tv::Component {
  TV_COMPONENT(MessageBonusFirst)
 public:
  METHODS(ButtonCloseBox)
  void ButtonCloseBox();
  void OnEnable() override;
  void OnFrame(float dt) override;

 private:
  bool answered_ = false;
  int64_t openedFrame_ = -1;
};

// The end of a run that the continue dialogs decline: the first-run bonus once, else the run end.
void EndRunAfterOffer();

}  // namespace game
