#pragma once
// Small look components of the city, none of which touches the game's rules:
//
//   {"type": "RotateSkyBox", "myMatSky": "Sky", "speed": 2}       // the sky turns (not at the low effects level)
//   {"type": "RotateQuads", "speedRotate": 100}                  // a decoration spins about its own Z
//   {"type": "RotateParticleSpeed"}                              // speed lines aimed by the screen's shape
//   {"type": "CallAniRandom", "myAnimator": ".", "nameTrigger": "TriPlay", "timeRandom": [1, 5]}
//
// RotateSkyBox writes seconds since start x speed into the sky material's "_Rotation" each frame while
// Modules.reducedEffect < 2. RotateQuads turns speedRotate degrees a second, in fixed steps.
// RotateParticleSpeed sets its world rotation to (0, angle, 0): with q = width / height in whole
// numbers, angle = (-120 - numChange) + numChange * q * 1.6666666, limited to [-135, -110].
// CallAniRandom fires its trigger after a random delay and again after each fresh delay, for as long
// as it lives, but only while it, its parent and the main screen are shown; its delays come from its
// own random stream, so the menu's idles never change the run's draws. One marked `flashes` stays
// still while the player asks for reduced motion.
// Does not: read input, allocate per frame, or change anything a run's outcome depends on.

#include <cstdint>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class RotateSkyBox : public tv::Component {
  TV_COMPONENT(RotateSkyBox)
 public:
  std::string myMatSky = "Sky";
  float speed = 1;
  FIELDS(myMatSky, speed)
  void OnFrame(float dt) override;
};

class RotateQuads : public tv::Component {
  TV_COMPONENT(RotateQuads)
 public:
  float speedRotate = 100;
  FIELDS(speedRotate)
  void OnFixedStep() override;
};

class RotateParticleSpeed : public tv::Component {
  TV_COMPONENT(RotateParticleSpeed)
 public:
  void OnFrame(float dt) override;
  // The aim for a screen of that many pixels.
  static float AngleFor(int width, int height);
  static constexpr float numChange = 15;
};

class CallAniRandom : public tv::Component {
  TV_COMPONENT(CallAniRandom)
 public:
  tv::ObjectRef myAnimator;  // the object with the Animator; this one when empty
  std::string nameTrigger = "TriPlay";
  tv::Vec2 timeRandom{1, 5};
  bool flashes = false;  // the clip flashes faster than three a second: skipped under reduced motion
  FIELDS(myAnimator, nameTrigger, timeRandom, flashes)
  METHODS(PlayAnimation)
  void OnCreate() override;
  void PlayAnimation();

 private:
  float NextDelay();
  uint32_t random_ = 0x2545f491u;
};

}  // namespace game
