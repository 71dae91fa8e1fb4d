#include "platform/render/render_settings.h"

#include <algorithm>
#include <cmath>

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

namespace {
float BendShift(float depth, float bend, float bias) {
  float e = std::max(depth - bias, 0.f);
  return bend * e * e * 0.001f;
}
}  // namespace

bool SphereMayShow(Vec3 c, float r, const ViewVolume& v) {
  const float depth = -c.z;
  if (depth + r < 0 || depth - r > v.farClip) return false;
  // Across the sphere's depths the bend's shift runs from its value at the nearest to that at the
  // farthest (it never shrinks with depth): test the middle shift, widened by half the run.
  const float d0 = std::max(depth - r, 0.f), d1 = std::max(depth + r, 0.f);
  const float x0 = BendShift(d0, v.bend[0], v.bend[2]), x1 = BendShift(d1, v.bend[0], v.bend[2]);
  const float y0 = BendShift(d0, v.bend[1], v.bend[3]), y1 = BendShift(d1, v.bend[1], v.bend[3]);
  const float x = std::fabs(c.x + 0.5f * (x0 + x1)), y = std::fabs(c.y + 0.5f * (y0 + y1));
  const float spanX = 0.5f * std::fabs(x1 - x0), spanY = 0.5f * std::fabs(y1 - y0);
  // Each side is a plane through the eye; the sphere is out when its centre lies farther outside
  // than its radius (the plane distance is the gap over sqrt(1 + slope^2)).
  const float ty = v.tanHalfFov, tx = v.tanHalfFov * v.aspect;
  if (y - depth * ty > r * std::sqrt(1 + ty * ty) + spanY) return false;
  if (x - depth * tx > r * std::sqrt(1 + tx * tx) + spanX) return false;
  return true;
}

}  // namespace tv
