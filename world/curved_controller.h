#pragma once
// CurvedController: the slow sway of the track's bend. Beside the world-bend controller (tv::CurvedWorld)
// it walks each of the four bend values (bend X, bend Y, bias X, bias Y) in a straight line at a drawn
// rate until the value leaves its band, puts it back on the bound and draws a fresh rate.
//
//   {"type": "CurvedWorld", "bendX": 0, "bendY": -1.6, "biasX": 20, "biasY": 12},
//   {"type": "CurvedController", "minXBend": -1.2, "maxXBend": 1.2, "minYBend": -2, "maxYBend": -1.2, ...}
//
// Each fixed step while the run is in play, per channel: with no rate, one is drawn from its speed
// range times the game speed (and nothing moves that step); with one, the value moves by it and a value
// past a bound is set on the bound and the rate dropped. Out of play the walk pauses where it is.
// With the curved-world setting off at creation the whole object (and so the bend) is switched off.
// The rates come from the component's own random stream, so the sway never changes the run's draws.
// Does not: bend anything itself (the shader does), or touch the bend while the setting is off.

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace tv {
class CurvedWorld;
}

namespace game {

class CurvedController : public tv::Component {
  TV_COMPONENT(CurvedController)
 public:
  float maxXBend = 0, minXBend = 0, maxXBias = 0, minXBias = 0;
  float maxYBend = 0, minYBend = 0, maxYBias = 0, minYBias = 0;
  tv::Vec2 speedXBend{-0.01f, 0.01f}, speedYBend{-0.01f, 0.01f};
  tv::Vec2 speedXBias{-0.01f, 0.01f}, speedYBias{-0.01f, 0.01f};
  FIELDS(maxXBend, minXBend, maxXBias, minXBias, maxYBend, minYBend, maxYBias, minYBias, speedXBend,
         speedYBend, speedXBias, speedYBias)

  void OnCreate() override;
  void OnFixedStep() override;

  // One channel's state, for tests: moving with `step` per fixed step, or about to draw a rate.
  struct Channel {
    bool mesRun = false;
    float value = 0;
  };
  Channel channel(int index) const { return channels_[index]; }

 private:
  void Walk(float& value, float upper, float lower, tv::Vec2 range, Channel& channel);
  float Draw(tv::Vec2 range);
  tv::CurvedWorld* myCurved_ = nullptr;
  Channel channels_[4];  // X bend, Y bend, X bias, Y bias
  uint32_t random_ = 0x9e3779b9u;
};

}  // namespace game
