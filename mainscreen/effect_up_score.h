#pragma once
// A number that counts up from 0 to its value with a pulse: it grows and turns yellow for half the count,
// shrinks back for the other half, then shows the exact value in its own colour and size.
//
//   text->object().Get<game::EffectUpScore>()->StartEffect(50);   // 5, 10, ... 55, then 50
//
// Does not: count down, or run while the game's time is frozen (it steps with the fixed steps).

#include "platform/scene/component.h"

namespace game {

class EffectUpScore : public tv::Component {
  TV_COMPONENT(EffectUpScore)
 public:
  int timeEffect = 10;  // fixed steps over which the number counts
  tv::Color colorEffect{1, 235 / 255.f, 4 / 255.f, 1};
  int addSizeFont = 5;
  FIELDS(timeEffect, colorEffect, addSizeFont)

  void StartEffect(float score);
  void OnFirstFrame() override;
  void OnFixedStep() override;
  bool running() const { return mesEffect_; }

 private:
  int runTime_ = 0;
  int timeHalfEffect_ = 5;
  bool mesEffect_ = false;
  tv::Color oldColor_{1, 1, 1, 1};
  float oldSize_ = 20;
  float stepScore_ = 0, stepSize_ = 0;
  tv::Color stepColor_{1, 1, 1, 1};
  bool runUp_ = true;
  float scoreNew_ = 0, scoreRun_ = 0;
  bool started_ = false;
};

}  // namespace game
