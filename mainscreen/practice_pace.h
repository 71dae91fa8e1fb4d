#pragma once
// PracticePace: on the main screen, plays a run at the player's practice speed and says so on the HUD.
//
//   {"type": "PracticePace", "label": "containMainGame/HUD/panelPractice"}   // on MainCamera
//
// While a run is under way at a practice speed (Modules.practiceSpeed 70 or 85) the whole run goes at
// that share of its pace (tv::Time::SetPace: the world, the runner, the pursuer and every timer alike,
// so each stretch of track stays as passable as at full speed), the run is marked a practice run
// (Modules.practiceRun: no score posted, no rewards, even if the speed goes back to 100 before the
// end), and the label reads "PRACTICE 70 %: no score, no rewards" (the slowest speed the run went
// at, so a run set back to 100 % still says what it was). A change in the settings over a
// paused run takes effect as the run moves again. In the menu the pace is always 1.
// Does not: stop the rewards itself (the pickups, the run end and the result screens ask
// Modules.PracticeRun()), or allocate in a frame (the label's text is set only when it changes).

#include "platform/scene/component.h"

namespace game {

class PracticePace : public tv::Component {
  TV_COMPONENT(PracticePace)
 public:
  tv::ObjectRef label;  // a panel with a Text child "Text"
  FIELDS(label)

  void OnFrame(float dt) override;
  void OnDestroy() override;

 private:
  int shownSpeed_ = -1;
  int shownLanguage_ = -1;
  int slowest_ = 100;  // the slowest practice speed of the run under way
};

// The label's words for a speed in percent, in the current language.
std::string PracticeLabelText(int percent);

}  // namespace game
