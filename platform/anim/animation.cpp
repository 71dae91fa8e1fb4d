/*
 * Steps the enabled animation components from one list shared by the whole process, not one per
 * World. Components join with a step function and StepAnimation calls each in the order they
 * joined. While a step runs, removal only blanks an entry, so the indexes of the loop stay right;
 * the blanks are cleared once the outermost step ends.
 */
#include "platform/anim/animation.h"

#include "platform/anim/anim_registry.h"
#include "platform/scene/world.h"

#include <vector>

namespace tv {
namespace {

struct Registry {
  std::vector<AnimStepEntry> entries;
  // A depth, not a flag: a StepAnimation called from within a step must not compact the list under
  // the outer loop.
  int stepping = 0;
  bool holes = false;
};
Registry& Animated() {
  static Registry r;
  return r;
}

class AnimationSystem final : public WorldSystem {
 public:
  void AfterFrame(float dt, float unscaledDt) override { StepAnimation(dt, unscaledDt); }
};

}  // namespace

void AddAnimated(Component* owner, void (*step)(Component*, float, float)) {
  Registry& r = Animated();
  for (const AnimStepEntry& e : r.entries) {
    // Adding an owner twice keeps the first entry, so it is not stepped twice a frame.
    if (e.owner == owner) return;
  }
  r.entries.push_back({owner, step});
}

void RemoveAnimated(Component* owner) {
  Registry& r = Animated();
  for (AnimStepEntry& e : r.entries) {
    if (e.owner == owner) {
      e.owner = nullptr;  // compacted after the step, so a step may disable others safely
      r.holes = true;
    }
  }
  if (r.stepping == 0 && r.holes) {
    std::erase_if(r.entries, [](const AnimStepEntry& e) { return e.owner == nullptr; });
    r.holes = false;
  }
}

void StepAnimation(float dt, float unscaledDt) {
  Registry& r = Animated();
  ++r.stepping;
  // Components enabled during the step (by an event) start next frame.
  const std::size_t count = r.entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Copied, because the step may add components and make the vector move its entries.
    const AnimStepEntry e = r.entries[i];
    if (e.owner) e.step(e.owner, dt, unscaledDt);
  }
  --r.stepping;
  if (r.stepping == 0 && r.holes) {
    std::erase_if(r.entries, [](const AnimStepEntry& e) { return e.owner == nullptr; });
    r.holes = false;
  }
}

std::unique_ptr<WorldSystem> MakeAnimationSystem() { return std::make_unique<AnimationSystem>(); }

void RegisterAnimationComponents() {
  RegisterComponent<ClipPlayer>();
  RegisterComponent<Animator>();
}

}  // namespace tv
