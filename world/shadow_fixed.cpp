/*
 * Casts a ray down from the probe and places a shadow copy, made on first need, at the hit point.
 * OnCreate turns layer names into the ray's mask; OnFrame and the public calls share the copy
 * through shadowShow_.
 */
#include "world/shadow_fixed.h"

#include "core/modules.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace game {

namespace {
bool Shown(const SceneRef& holder) {
  tv::SceneObject* o = holder.get();
  return o && o->activeInHierarchy();
}
}  // namespace

void ShadowFixed::OnCreate() {
  mask_ = 0;
  for (const std::string& name : colliderAllow) {
    // An index outside 0 to 31 has no bit in the mask and is skipped. Layers 3 and 5 give 8 + 32 =
    // 40.
    const int layer = tv::World::LayerIndex(name);
    if (layer >= 0 && layer < 32) mask_ |= 1u << static_cast<unsigned>(layer);
  }
}

void ShadowFixed::OnFrame(float) {
  const bool onHighScore = Shown(Modules.containHighScore);
  if (!onHighScore && !Shown(Modules.containMainGame)) return;
  tv::SceneObject* shadow = shadowShow_.get();
  if (Modules.statusGame == StatusGame::bonusEffect) {
    if (shadow) shadow->SetActive(false);
    return;
  }
  tv::SceneObject* probe = pointRaycast.get();
  const tv::Vec3 from = (probe ? probe : &object())->transform().position();
  tv::RaycastHit ray;
  if (!tv::PhysicsWorld::Of(object().world()).Raycast(from, {0, -1, 0}, &ray, kMaxDistance, mask_)) {
    if (shadow) shadow->SetActive(false);
    return;
  }
  hit_ = ray.point;
  if (!shadow) {
    tv::SceneObject* parent = onHighScore ? Modules.containHighScore.get() : Modules.containMainGame.get();
    tv::SceneObject* original = fakeShadow.get();
    if (!original) return;
    shadow = object().world().Instantiate(original, parent);
    shadow->transform().SetRotation(tv::Quat{});
    shadowShow_ = shadow->ref();
  }
  // This also brings back a copy hidden through SetActiveShadow, on the next frame that finds
  // ground outside bonusEffect.
  if (!shadow->activeSelf()) shadow->SetActive(true);
  shadow->transform().SetPosition({hit_.x, hit_.y + 0.1f, hit_.z});
}

void ShadowFixed::SetActiveShadow(bool value) {
  if (tv::SceneObject* shadow = shadowShow_.get()) shadow->SetActive(value);
}

void ShadowFixed::RemoveShadow() {
  if (tv::SceneObject* shadow = shadowShow_.get()) object().world().Destroy(shadow);
  // With the reference cleared, the next frame that finds ground makes a new copy.
  shadowShow_ = {};
}

// The copy lives under a screen holder, not under this object: it must go with the runner.
void ShadowFixed::OnDestroy() { RemoveShadow(); }

}  // namespace game
