#pragma once
// ChangeHeightFog (on the main camera): while the runner rises in a balloon the fog closes in and the
// painted city backdrop fades out, both reaching their limits at `maxHeight`; the landing puts them back.
//
//   fog->SetEnabled(true);    // take-off
//   fog->ResetValue();        // landing and run reset: the scene's fog, the backdrop opaque
//   fog->SetEnabled(false);
//
// At height h (t = h / maxHeight, not clamped) the fog starts at fogOrigin.x * (1 - t) and ends at
// fogOrigin.y * (1 - t), never nearer than fogMinValue; the backdrop's alpha is max(1 - t, 0).
// Works only while enabled, the run is in a balloon trip (flyScene) and there is a runner.
// Does not: move anything, or touch the fog outside a balloon trip except through ResetValue.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class ChangeHeightFog : public tv::Component {
  TV_COMPONENT(ChangeHeightFog)
 public:
  float maxHeight = 50;
  tv::Vec2 fogOrigin{70, 130};
  tv::Vec2 fogMinValue{0, 30};
  std::string matBGFakeCity = "BackdropCity";  // the backdrop's material
  tv::Color colorOrigin{1, 1, 1, 1};
  FIELDS(maxHeight, fogOrigin, fogMinValue, matBGFakeCity, colorOrigin)
  METHODS(ResetValue)

  void OnFixedStep() override;
  void ResetValue();
};

}  // namespace game
