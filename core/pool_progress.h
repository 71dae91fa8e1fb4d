#pragma once
// What the loading scene needs from the terrain pool: start building it, and
// how far it has got; and what the main screen needs: the pool shown with the
// track and hidden with it. The terrain pool component implements this alongside
// tv::Component; the loading bar follows whatever component on the pool object
// implements it, and treats a pool object without one as already built.

namespace game {

class PoolProgress {
 public:
  virtual ~PoolProgress() = default;
  virtual void CallStart() = 0;
  // Fraction built so far, 0..1.
  virtual float GetPercent() = 0;
  // Shows or hides the whole pool (a hide may finish over the next frames, out of sight).
  virtual void SetShown(bool shown) = 0;
};

}  // namespace game
