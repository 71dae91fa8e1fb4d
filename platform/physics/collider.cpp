/*
 * Ties a collider to its physics world: enabling adds it, disabling removes it, and slot_ tells
 * bounds() whether there is a placed shape to ask about.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_object.h"

namespace tv {

Collider::~Collider() {
  // Normally gone from the world at OnDisable; this covers a world torn down around it.
  if (slot_ >= 0)
    if (auto* physics = object().world().GetSystem<PhysicsWorld>()) physics->RemoveCollider(*this);
}

void Collider::OnEnable() { PhysicsWorld::Of(object().world()).AddCollider(*this); }

void Collider::OnDisable() {
  // The system is looked up and may be null, in which case there is nothing to remove.
  if (auto* physics = object().world().GetSystem<PhysicsWorld>()) physics->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // Starting at the object itself lets its own body win over an ancestor's.
  for (SceneObject* o = &object(); o; o = o->parent())
    if (auto* rb = o->Get<Rigidbody>()) return rb;
  return nullptr;
}

Bounds Collider::bounds() const {
  if (slot_ < 0) return {object().transform().position(), {}};
  return PhysicsWorld::Of(object().world()).ColliderBounds(*this);
}

}  // namespace tv
