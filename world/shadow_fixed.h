#pragma once
// ShadowFixed: the runner's round shadow on the ground. Each frame, while the main screen or the
// high-score screen is shown, it looks straight down from `pointRaycast` (at most 50 units, only the
// layers named in `colliderAllow`) and keeps one shadow copy 0.1 above the ground it finds.
//
//   {"type": "ShadowFixed", "fakeShadow": "@FakeShadow", "pointRaycast": "PointCheckRay",
//    "colliderAllow": ["QRX-Terrain", "QRX-Barrier"]}
//   shadow->SetActiveShadow(false);   // the bonus road's cover hides the runner and its shadow
//   shadow->RemoveShadow();           // before the runner model goes
//
// The copy is made from `fakeShadow` the first time there is ground below, under the high-score
// screen's holder when that is shown, else under the main screen's; it is hidden over a gap (nothing
// within 50 units) and during the bonus-road cover, and shown again at the next ground below.
// Does not: shrink or fade with height, or follow anything but this object's probe point.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class ShadowFixed : public tv::Component {
  TV_COMPONENT(ShadowFixed)
 public:
  tv::ObjectRef fakeShadow;                  // the shadow's template
  tv::ObjectRef pointRaycast;                // where the ground is sought from (this object when empty)
  std::vector<std::string> colliderAllow{"QRX-Terrain", "QRX-Barrier"};  // layers that count as ground
  FIELDS(fakeShadow, pointRaycast, colliderAllow)
  METHODS(RemoveShadow)

  static constexpr float kMaxDistance = 50;

  void OnCreate() override;
  void OnFrame(float dt) override;
  void OnDestroy() override;

  void SetActiveShadow(bool value);
  void RemoveShadow();

  tv::SceneObject* shadowShow() const { return shadowShow_.get(); }
  tv::Vec3 hit() const { return hit_; }

 private:
  tv::ObjectRef shadowShow_;
  tv::Vec3 hit_;
  uint32_t mask_ = 0;
};

}  // namespace game
