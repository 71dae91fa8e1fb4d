/*
 * Steps a lamp's tint through its colours on a timer that renews itself: OnCreate shows red and
 * schedules UpdateNewLight, which picks the next colour and schedules itself again.
 */
#include "world/change_light_fence.h"

#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_object.h"

namespace game {

void ChangeLightFence::OnCreate() {
  if (!myMesh) myMesh = object().ref();
  lightRedNow = true;
  lightYellowNow = false;
  Show(lightRed);
  random_ ^= object().ref().index() * 2654435761u;  // the lights of a street do not all change together
  Invoke("UpdateNewLight", NextHold());
}

float ChangeLightFence::NextHold() {
  // The unsigned arithmetic wraps by design. The top 24 bits divided by their largest value give u
  // from 0 to 1, so u = 0.5 with a range of 5 to 10 holds for 7.5.
  random_ = random_ * 1664525u + 1013904223u;
  const float u = static_cast<float>(random_ >> 8) / static_cast<float>((1u << 24) - 1);
  return timeChange.x + (timeChange.y - timeChange.x) * u;
}

void ChangeLightFence::Show(tv::Color c) {
  tv::SceneObject* o = myMesh.get();
  if (auto* r = o ? o->Get<tv::MeshRenderer>() : nullptr) r->tint = {c.r, c.g, c.b, 1};
}

void ChangeLightFence::UpdateNewLight() {
  if (lightRedNow) {
    Show(lightGreen);
    lightRedNow = false;
    lightYellowNow = false;
  } else if (lightYellow.a > 0 && !lightYellowNow) {
    Show(lightYellow);
    lightYellowNow = true;
  } else {
    Show(lightRed);
    lightRedNow = true;
    lightYellowNow = false;
  }
  Invoke("UpdateNewLight", NextHold());
}

}  // namespace game
