#pragma once
// ChangeLightFence: a traffic light cycling red -> green -> yellow -> red (red -> green -> red with no
// yellow), each colour held for a random time within timeChange.
//
//   {"type": "ChangeLightFence", "myMesh": "Lamp", "lightRed": "#E0302A", "lightGreen": "#3CC85A"}
//
// The lamp is a mesh renderer whose tint takes the colour, so every light keeps one shared material
// and one draw call; a colour with alpha 0 (the default yellow) means the light has no yellow.
// Does not: decide anything for the runner (the light is a look), or draw from the game's random
// stream: its own small stream times the colours, so how long the lights have been cycling never
// changes what a run meets.

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class ChangeLightFence : public tv::Component {
  TV_COMPONENT(ChangeLightFence)
 public:
  tv::Color lightRed{0.88f, 0.19f, 0.16f, 1};
  tv::Color lightGreen{0.24f, 0.78f, 0.35f, 1};
  tv::Color lightYellow{1, 0.8f, 0.2f, 0};
  tv::Vec2 timeChange{5, 10};
  bool lightRedNow = true;
  bool lightYellowNow = false;
  tv::ObjectRef myMesh;  // the lamp's renderer; this object when empty
  FIELDS(lightRed, lightGreen, lightYellow, timeChange, lightRedNow, lightYellowNow, myMesh)
  METHODS(UpdateNewLight)

  void OnCreate() override;
  void UpdateNewLight();

 private:
  void Show(tv::Color c);
  float NextHold();
  uint32_t random_ = 0x9e3779b9u;
};

}  // namespace game
