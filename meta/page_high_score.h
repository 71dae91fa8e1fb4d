#pragma once
// PageHighScore: the screen after a run that beat the best score. "NEW HIGH SCORE" over the score
// counting up, and the player's runner running in place while it glides from its entry point to its
// show point at `speedMove` units a second. A tap or the back key goes on: to the mystery boxes found in
// the run, else to the leaderboards.
//
//   holder->FindChild("MainCamera")->SendMessage("Preload");      // the main screen's creation does this
//   holder->FindChild("MainCamera")->SendMessage("PrepareHero");  // the tap to play does this
//   holder->SetActive(true);
//   holder->FindChild("MainCamera")->SendMessage("CallStart");    // the run end does this
//
// The run-end frame is a busy one, so the screen does its own work before it while hidden: Preload lays
// out its texts once at load (its stage's meshes are built with every hidden renderer's then);
// PrepareHero makes the runner's model and binds its clips before the run (and lays the texts out
// again should the language have changed).
// Opening the screen then only places the runner and starts its run cycle; an opening with no
// prepared model, or with another runner chosen since, makes it then.
//
// Does not: store the best score (the run end has, before opening it), or keep more than one runner:
// a new model replaces the one before.

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class PageHighScore : public tv::Component {
  TV_COMPONENT(PageHighScore)
 public:
  tv::ObjectRef textHighScore;
  tv::Vec3 pointBeginHero, pointShowHero;  // on the screen's stage, relative to its holder
  tv::Vec3 angleBeginHero;  // degrees
  float speedMove = 3;      // world units per second
  tv::ObjectRef myHero;
  tv::ObjectRef textTitleHighScore, textTapToContinue;
  FIELDS(textHighScore, pointBeginHero, pointShowHero, angleBeginHero, speedMove, myHero, textTitleHighScore,
         textTapToContinue)
  METHODS(CallStart, Preload, PrepareHero, TapToContinue, MovePageOver, ChangeAllLanguage)

  void CallStart();
  void Preload();
  void PrepareHero();
  void TapToContinue();
  void MovePageOver();
  void ChangeAllLanguage();
  void OnFrame(float dt) override;

 private:
  void LayOutTexts();
  int64_t openedFrame_ = -1;
  tv::ObjectRef heroTemplate_;  // what myHero was made from
};

}  // namespace game
