#pragma once
// What the loading scene needs from the terrain pool: start building it, and
// how far it has got. The terrain pool component implements this alongside
// tv::Component; the loading bar follows whatever component on the pool object
// implements it, and treats a pool object without one as already built.

namespace game {

class PoolProgress {
 public:
  virtual ~PoolProgress() = default;
  virtual void CallStart() = 0;
  // Fraction built so far, 0..1.
  virtual float GetPercent() = 0;
};

}  // namespace game
