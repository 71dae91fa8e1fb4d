#include "platform/render/render_settings.h"

#include <algorithm>

#include "platform/render/render_scene.h"
#include "platform/scene/scene_object.h"

namespace tv {

RenderSettings& RenderSettings::Current() {
  static RenderSettings settings;
  return settings;
}

void RenderEnvironment::Apply() {
  RenderSettings& s = RenderSettings::Current();
  s.fog = fog;
  s.fogColor = fogColor;
  s.fogStart = fogStart;
  s.fogEnd = fogEnd;
  s.ambient = ambient;
}

void CurvedWorld::OnEnable() { RenderScene::AddTo(RenderScene::Of(object().world()).bends, this); }
void CurvedWorld::OnDisable() { RenderScene::RemoveFrom(RenderScene::Of(object().world()).bends, this); }

Vec3 BendEyePoint(Vec3 p, float bendX, float bendY, float biasX, float biasY) {
  // Eye space looks down -z; the same formula runs in the vertex shader.
  float d = std::max(-p.z, 0.f);
  float dx = std::max(d - biasX, 0.f), dy = std::max(d - biasY, 0.f);
  return {p.x + bendX * dx * dx * 0.001f, p.y + bendY * dy * dy * 0.001f, p.z};
}

}  // namespace tv
