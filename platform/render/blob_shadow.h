#pragma once
// BlobShadow: keeps a soft dark disc on the ground under the thing that casts it, smaller and fainter
// the higher that thing is, and gone when there is no ground close enough below.
//
//   {"name": "Shadow", "components": [                       // a child of the runner, the car, ...
//     {"type": "MeshRenderer", "material": "Shadow", "parts": ["blob size=1.1,1,1.1 at=0,0.03,0"]},
//     {"type": "BlobShadow", "maxHeight": 12, "minScale": 0.4, "minAlpha": 0.25}]}
//
//   tv::BlobShadow::SetGroundProbe(                          // once, by the program that has physics
//       [](tv::World& w, tv::Vec3 from, float maxDistance, float& groundY) { ...cast down...; return hit; });
//
// Each frame after the updates (OnAfterFrame) it asks the probe for the ground below its parent, then
// sits on it: across, where the scene put it relative to the parent; up, its scene height above the
// ground. At a height h above the ground its scale is lerp(1, minScale, h / maxHeight) of the scene's and
// its renderer's tint alpha lerp(1, minAlpha, h / maxHeight) of the scene's. With no ground within
// maxHeight it switches its renderer off, and on again when the ground comes back.
// Without a probe (tests and tools without physics) it leaves the shadow where the scene put it.
// Does not: tilt with the slope, cast a real shadow, or switch on a renderer someone else switched off.

#include <functional>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace tv {

class MeshRenderer;
class World;

class BlobShadow : public Component {
  TV_COMPONENT(BlobShadow)
 public:
  float maxHeight = 10;  // above this the shadow is hidden; below it, it shrinks and fades toward it
  float minScale = 0.4f;
  float minAlpha = 0.25f;
  FIELDS(maxHeight, minScale, minAlpha)

  // True with the height of the first ground below `from` within maxDistance. Called each frame by
  // every shadow, so it must not allocate. An empty function removes the probe.
  using GroundProbe = std::function<bool(World& world, Vec3 from, float maxDistance, float& groundY)>;
  static void SetGroundProbe(GroundProbe probe);

  bool hidden() const { return hidden_; }

  void OnAfterFrame(float dt) override;

 private:
  void TakeScenePlacement();
  void SetHidden(bool hide);
  MeshRenderer* renderer_ = nullptr;
  Vec3 sceneLocal_;  // placement and look as the scene gave them
  Vec3 sceneScale_ = Vec3::One();
  float sceneAlpha_ = 1;
  bool taken_ = false;
  bool hidden_ = false;  // by this component
};

}  // namespace tv
