/*
 * Per-frame effects for show scenes, each worked out in OnFrame from the component's fields and
 * the clock or input.
 */
#include "platform/render/demo_motion.h"

#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"

namespace tv {

void Drift::OnFrame(float dt) {
  Vec3 p = transform().localPosition() + velocity * dt;
  float span = wrapTo - wrapFrom;
  // An empty or reversed range turns wrapping off, as the loops could not end. With -20 to 140, z
  // = -21 becomes 139.
  if (span > 0) {
    while (p.z < wrapFrom) p.z += span;
    while (p.z > wrapTo) p.z -= span;
  }
  transform().SetLocalPosition(p);
}

void Spin::OnFrame(float dt) { transform().Rotate(degreesPerSecond * dt); }

void SkyTurn::OnFrame(float) {
  // Set from total time, so no error builds up over frames.
  Materials().Get(material)->SetFloat(property, static_cast<float>(Time::sinceStart()) * speed);
}

void PressTrigger::OnFrame(float) {
  Input& in = Input::Get();
  bool fire = false;
  // With a key set, taps are ignored.
  if (key != 0) {
    fire = in.KeyPressed(key);
  } else {
    fire = !in.keys().empty();
    for (const PointerEvent& e : in.pointerEvents())
      if (e.phase == PointerPhase::Press && !e.consumedByUi) fire = true;
  }
  if (!fire) return;
  if (SceneObject* t = target.get())
    for (const std::string& m : messages) t->SendMessage(m);
}

}  // namespace tv
