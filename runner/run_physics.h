#pragma once
// RunPhysics: the run's physics settings, set by the scene (the runner falls harder than real gravity
// so a jump lands in well under a second).
//
//   {"type": "RunPhysics", "gravity": [0, -40, 0]}

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class RunPhysics : public tv::Component {
  TV_COMPONENT(RunPhysics)
 public:
  tv::Vec3 gravity{0, -40, 0};
  FIELDS(gravity)
  void OnCreate() override;
};

// Registers the runner's component types (runner, pursuer, run camera, physics settings).
void RegisterRunnerComponents();

}  // namespace game
