/*
 * Drives the decorations from frame, fixed-step and timer callbacks. Sky and speed-line angles are
 * recomputed whole each frame, so after a pause the sky jumps to the current time's angle, while a
 * quad's spin builds on its last angle. Idle triggers form a timer chain: OnCreate books the first
 * PlayAnimation and each one books the next.
 */
#include "world/world_motion.h"

#include <algorithm>

#include "core/modules.h"
#include "platform/anim/animator.h"
#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"

namespace game {

void RotateSkyBox::OnFrame(float) {
  if (Modules.reducedEffect >= 2) return;  // the low effects level keeps the sky still
  if (tv::Material* sky = tv::Materials().Get(myMatSky))
    if (float* rotation = sky->FindFloat("_Rotation")) *rotation = static_cast<float>(tv::Time::sinceStart()) * speed;
}

void RotateQuads::OnFixedStep() {
  tv::Transform& t = transform();
  tv::Vec3 e = t.localEulerAngles();
  e.z += speedRotate * tv::Time::fixedDelta();
  // One subtraction is enough while a step turns less than 360 degrees.
  if (e.z >= 360) e.z -= 360;
  t.SetLocalEulerAngles(e);
}

float RotateParticleSpeed::AngleFor(int width, int height) {
  // Whole-number division on purpose of the formula: 799 x 800 still gives 0 and so -135. A zero
  // height is treated as 0 too, avoiding the division.
  const int q = height > 0 ? width / height : 0;
  const float angle = (-120 - numChange) + numChange * static_cast<float>(q) * 1.6666666f;
  return std::clamp(angle, -135.f, -110.f);
}

void RotateParticleSpeed::OnFrame(float) {
  const tv::Vec2 screen = tv::Input::Get().screenSize();
  transform().SetEulerAngles({0, AngleFor(static_cast<int>(screen.x), static_cast<int>(screen.y)), 0});
}

float CallAniRandom::NextDelay() {
  random_ = random_ * 1664525u + 1013904223u;
  // The top 24 bits fit a float exactly, so u covers 0 to 1 with both ends included; 0.5 with {1,
  // 5} gives 3 s.
  const float u = static_cast<float>(random_ >> 8) / static_cast<float>((1u << 24) - 1);
  return timeRandom.x + (timeRandom.y - timeRandom.x) * u;
}

void CallAniRandom::OnCreate() {
  random_ ^= object().ref().index() * 2654435761u;  // menu models do not all move together
  Invoke("PlayAnimation", NextDelay());
}

void CallAniRandom::PlayAnimation() {
  tv::SceneObject* parent = object().parent();
  tv::SceneObject* screen = Modules.containMainGame.get();
  const bool still = flashes && Modules.reducedMotion >= 1;
  if (!still && object().activeSelf() && (!parent || parent->activeSelf()) && screen && screen->activeSelf()) {
    tv::SceneObject* holder = myAnimator.get();
    if (auto* animator = (holder ? holder : &object())->Get<tv::Animator>()) animator->SetTrigger(nameTrigger);
  }
  // Booked even when nothing was triggered; otherwise one hidden moment would end the chain for
  // good.
  Invoke("PlayAnimation", NextDelay());
}

}  // namespace game
