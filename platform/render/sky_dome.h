#pragma once
// SkyDome: a gradient sky around the main camera, drawn behind everything.
//
//   auto* sky = obj->Add<tv::SkyDome>();                    // material "Sky" by default
//   tv::Materials().Get("Sky")->SetFloat("_Rotation", t);   // degrees about the vertical
//
// The material's colours "_Top", "_Horizon" and "_Bottom" give the gradient (the horizon defaults to the
// fog colour so the far world melts into the sky); "_Sun" and the float "_SunSize" place a soft sun, and
// "_Clouds" (0..1) draws low-poly cloud banks that turn with "_Rotation".
// Clips animate "color" and any float or colour parameter of the material ("_Rotation", "_Top"); the
// material is shared, so the change is the material's, not this sky's alone.
// Does not: light the world, or follow anything but the main camera.

#include <string>

#include "platform/anim/animatable.h"
#include "platform/render/material_anim.h"
#include "platform/scene/component.h"

namespace tv {

class SkyDome : public Component, public Animatable {
  TV_COMPONENT(SkyDome)
 public:
  std::string material = "Sky";
  FIELDS(material)

  void OnEnable() override;
  void OnDisable() override;

  int FindAnimProperty(std::string_view name, int& width) override;
  void GetAnimProperty(int slot, float* values) override;
  void SetAnimProperty(int slot, const float* values) override;

 private:
  MaterialAnimSlots materialSlots_{0};
};

}  // namespace tv
