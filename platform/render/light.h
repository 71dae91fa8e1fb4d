#pragma once
// Light: the sun. A directional light shining along its object's +z; the first enabled one lights the world.
// Ambient light (the shadow side's colour) lives in RenderSettings.
//
//   auto* sun = obj->Add<tv::Light>();
//   obj->transform().SetEulerAngles({50, -30, 0});
//   sun->color = tv::Color::Bytes(255, 244, 214); sun->intensity = 0.9f;
//
// Does not: cast shadow maps (the game uses blob shadows), or light with more than one source.

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace tv {

class Light : public Component {
  TV_COMPONENT(Light)
 public:
  Color color = Color::Bytes(255, 246, 226);
  float intensity = 1;

  FIELDS(color, intensity)

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tv
