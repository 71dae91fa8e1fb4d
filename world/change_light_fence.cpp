#include "world/change_light_fence.h"

#include "platform/render/mesh_renderer.h"
#include "platform/scene/random.h"
#include "platform/scene/scene_object.h"

namespace game {

void ChangeLightFence::OnCreate() {
  if (!myMesh) myMesh = object().ref();
  lightRedNow = true;
  lightYellowNow = false;
  Show(lightRed);
  Invoke("UpdateNewLight", tv::Random::Range(timeChange.x, timeChange.y));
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
  Invoke("UpdateNewLight", tv::Random::Range(timeChange.x, timeChange.y));
}

}  // namespace game
