#include "platform/render/blob_shadow.h"

#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_object.h"

namespace tv {
namespace {

// The probe starts a little above the caster's feet, so feet resting on the ground still find it.
constexpr float kProbeLift = 0.5f;

BlobShadow::GroundProbe& Probe() {
  static BlobShadow::GroundProbe probe;
  return probe;
}

}  // namespace

void BlobShadow::SetGroundProbe(GroundProbe probe) { Probe() = std::move(probe); }

// Taken at the first after-frame, before the shadow is first moved: a shadow made in the middle of a
// frame gets that hook before its first-frame one, and must not take a moved placement for the scene's.
void BlobShadow::TakeScenePlacement() {
  taken_ = true;
  renderer_ = object().Get<MeshRenderer>();
  sceneLocal_ = transform().localPosition();
  sceneScale_ = transform().localScale();
  if (renderer_) sceneAlpha_ = renderer_->tint.a;
}

void BlobShadow::OnAfterFrame(float) {
  SceneObject* caster = object().parent();
  const GroundProbe& probe = Probe();
  if (!probe || !caster) return;
  if (!taken_) TakeScenePlacement();
  const Transform& at = caster->transform();
  const Vec3 feet = at.position();
  float groundY = 0;
  const bool found = probe(object().world(), {feet.x, feet.y + kProbeLift, feet.z}, maxHeight + kProbeLift, groundY);
  const float height = feet.y - groundY;
  if (!found || height > maxHeight) return SetHidden(true);
  SetHidden(false);

  const float t = maxHeight > 0 ? Clamp01(height / maxHeight) : 0.f;
  Vec3 p = at.TransformPoint({sceneLocal_.x, 0, sceneLocal_.z});
  p.y = groundY + sceneLocal_.y;
  transform().SetPosition(p);
  transform().SetLocalScale(sceneScale_ * Lerp(1.f, minScale, t));
  if (renderer_) renderer_->tint.a = sceneAlpha_ * Lerp(1.f, minAlpha, t);
}

// Only a renderer this component switched off is switched on again: one the game hid stays hidden.
void BlobShadow::SetHidden(bool hide) {
  if (!renderer_) return;
  if (hide && renderer_->enabled()) {
    renderer_->SetEnabled(false);
    hidden_ = true;
  } else if (!hide && hidden_) {
    renderer_->SetEnabled(true);
    hidden_ = false;
  }
}

}  // namespace tv
