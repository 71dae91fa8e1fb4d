#pragma once
// The pause dialog and the 3-2-1 countdown that resumes the run.
//
//   pause button / back key in play -> MessagePauseGame.ShowMessageBox(): time scale 0, the run frozen
//   "resume" or the back key        -> the dialog closes, MessageTimeCount counts 3, 2, 1, 0 in real
//                                      time, and on 0 the time scale is 1 again
//   "home"                          -> the run's coins and a better score are kept, back to the menu
//                                      (no result screen; the run's mystery boxes stay unopened)
//
// The dialogs' animators run on unscaled time (scene data), since the game is frozen under them.
// Does not: pause a duel (the main screen's pause button refuses), or count while the game runs.

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class MessagePauseGame : public tv::Component {
  TV_COMPONENT(MessagePauseGame)
 public:
  tv::ObjectRef countTimeResume;  // the countdown dialog (MessageTimeCount)
  tv::ObjectRef effectCount;      // the countdown's number template (UpdateCountTime)
  tv::ObjectRef butShareVideo;
  tv::ObjectRef textSetting, textGoHome, textButUpVideo;
  FIELDS(countTimeResume, effectCount, butShareVideo, textSetting, textGoHome, textButUpVideo)
  METHODS(ShowMessageBox, ButtonCloseClick, ButtonHomeClick, ButtonSettingClick, UpdateLanguages)

  void ShowMessageBox();
  void ButtonCloseClick();
  void ButtonHomeClick();
  void ButtonSettingClick();  // the settings dialog over the paused run
  void UpdateLanguages();
  void OnEnable() override;
  void OnFrame(float dt) override;

  bool closing() const { return closing_; }

 private:
  bool Accepts() const;
  bool closing_ = false;
  int64_t shownFrame_ = -1;  // the back key that opened the dialog does not also close it
};

class MessageTimeCount : public tv::Component {
  TV_COMPONENT(MessageTimeCount)
 public:
  tv::ObjectRef effectTimeShow;  // the number template, set by the pause dialog before each start
  tv::Vec3 pointShow{0, -35, 0};
  int numberBegin = 3;
  tv::ObjectRef textStartIn;
  FIELDS(effectTimeShow, pointShow, numberBegin, textStartIn)
  METHODS(StartCount)

  void StartCount();
};

// On the countdown's number: counts down once a second of real time, then resumes the run.
class UpdateCountTime : public tv::Component {
  TV_COMPONENT(UpdateCountTime)
 public:
  tv::ObjectRef parentMe;  // the countdown dialog, hidden on 0
  int timeBegin = 3;
  FIELDS(parentMe, timeBegin)
  METHODS(UpdateValueCount)

  void UpdateValueCount();
  void OnFirstFrame() override;
  void OnFrame(float dt) override;

 private:
  float sinceTick_ = 0;  // unscaled seconds since the last number
};

}  // namespace game
