#pragma once
// TrackTuning: the scene's say on the ranges obstacles and pickups live by, written into the game
// state when the scene starts (the game state keeps its own defaults where no scene has one). It must
// come before the main screen in the scene, which lays the run's first window as it starts.
//
//   {"type": "TrackTuning", "obstacleStartArea": 200}    // the first ~8 s of a run hold no danger
//
// Does not: change anything during a run, or reset the values when the scene goes.

#include "platform/scene/component.h"

namespace game {

class TrackTuning : public tv::Component {
  TV_COMPONENT(TrackTuning)
 public:
  float rangeTakeOff = 30;        // nothing appears this near while the run has not begun
  float obstacleStartArea = 0;    // no obstacle this near either (coins and power-ups may be)
  float rangeRunObj = 100;        // vehicles start driving this near
  float rangeHireBack = 10;       // pieces hide this far behind the runner
  FIELDS(rangeTakeOff, obstacleStartArea, rangeRunObj, rangeHireBack)
  void OnCreate() override;
};

}  // namespace game
