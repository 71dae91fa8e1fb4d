#include "platform/render/camera.h"

#include "platform/render/render_scene.h"
#include "platform/scene/scene_object.h"

namespace tv {

void Camera::OnEnable() { RenderScene::AddTo(RenderScene::Of(object().world()).cameras, this); }
void Camera::OnDisable() { RenderScene::RemoveFrom(RenderScene::Of(object().world()).cameras, this); }

Camera* Camera::Main(World& world) {
  RenderScene* scene = RenderScene::Find(world);
  if (!scene) return nullptr;
  Camera* best = nullptr;
  for (Camera* c : scene->cameras)
    if (!best || c->depth < best->depth) best = c;
  return best;
}

Mat4 Camera::View() const {
  // The world is left-handed (x right, y up, z ahead); GL's eye space looks down -z, so the camera's
  // local z is mirrored. The mirror flips triangle winding, which the renderer accounts for.
  const Transform& t = transform();
  Mat4 r = Mat4::Trs(t.position(), t.rotation(), Vec3::One()).InverseAffine();
  for (int c = 0; c < 4; ++c) r.m[c][2] = -r.m[c][2];
  return r;
}

Mat4 Camera::Projection(float aspect) const {
  return Mat4::Perspective(fieldOfView, aspect > 0 ? aspect : 1.f, nearClip, farClip);
}

}  // namespace tv
