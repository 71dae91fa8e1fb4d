/*
 * Carries a body's state between the component and its Bullet body, which is found through slot_.
 * With no Bullet body, velocities and the sleep flag are kept in the component's own fields; with
 * one, they are read from and written to Bullet directly. Enabling adds the body to the physics
 * world, and disabling or destroying the component removes it.
 */
#include "platform/physics/rigidbody.h"

#include "platform/physics/physics_impl.h"
#include "platform/scene/scene_object.h"

namespace tv {
namespace {

// Null when the body has no slot or the world has no physics; callers then fall back to the stored
// fields.
btRigidBody* BodyOf(const Rigidbody& r, int slot) {
  if (slot < 0) return nullptr;
  auto* physics = r.object().world().GetSystem<PhysicsWorld>();
  return physics ? physics->impl().bodies[static_cast<size_t>(slot)].rb.get() : nullptr;
}

}  // namespace

Rigidbody::~Rigidbody() {
  if (slot_ >= 0)
    if (auto* physics = object().world().GetSystem<PhysicsWorld>()) physics->RemoveBody(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(object().world()).AddBody(*this); }

void Rigidbody::OnDisable() {
  if (auto* physics = object().world().GetSystem<PhysicsWorld>()) physics->RemoveBody(*this);
}

void Rigidbody::SetKinematic(bool on) {
  isKinematic = on;
  // Applies the change at once; without a slot only the field is set.
  if (slot_ >= 0) PhysicsWorld::Of(object().world()).impl().ApplyBodySettingsOf(slot_);
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity = on;
  if (slot_ >= 0) PhysicsWorld::Of(object().world()).impl().ApplyBodySettingsOf(slot_);
}

Vec3 Rigidbody::velocity() const {
  btRigidBody* rb = BodyOf(*this, slot_);
  return rb ? FromBt(rb->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
  if (!IsFinite(v)) return;
  btRigidBody* rb = BodyOf(*this, slot_);
  if (!rb) {
    velocity_ = v;
    return;
  }
  if (isKinematic) return;  // a kinematic body's velocity comes from its moves
  rb->setLinearVelocity(ToBt(v));
  // Bullet does not move a sleeping body, so a new velocity must wake it; a zero one lets it sleep
  // on.
  if (v.LengthSquared() > 0) rb->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  btRigidBody* rb = BodyOf(*this, slot_);
  return rb ? FromBt(rb->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (!IsFinite(w)) return;
  btRigidBody* rb = BodyOf(*this, slot_);
  if (!rb) {
    angularVelocity_ = w;
    return;
  }
  if (isKinematic) return;
  rb->setAngularVelocity(ToBt(w));
  if (w.LengthSquared() > 0) rb->activate(true);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (!IsFinite(force) || isKinematic) return;
  // A mass of zero or less counts as 1, which keeps the divisions below finite.
  float m = mass > 0 ? mass : 1;
  float dt = object().world().clock().fixedDelta;
  Vec3 dv = force;
  switch (mode) {
    // With mass 2 and a 0.02 s step, a force of 10 adds 0.1 to the velocity; an impulse of 10 adds
    // 5.
    case ForceMode::force: dv = force * (dt / m); break;
    case ForceMode::impulse: dv = force / m; break;
    case ForceMode::velocityChange: break;
    case ForceMode::acceleration: dv = force * dt; break;
  }
  SetVelocity(velocity() + dv);
}

void Rigidbody::Sleep() {
  btRigidBody* rb = BodyOf(*this, slot_);
  if (!rb) {
    sleeping_ = true;
    return;
  }
  if (isKinematic) return;
  rb->setLinearVelocity(btVector3(0, 0, 0));
  rb->setAngularVelocity(btVector3(0, 0, 0));
  // Forced, because Bullet's plain setter ignores the call when deactivation is disabled on the
  // body.
  rb->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  btRigidBody* rb = BodyOf(*this, slot_);
  if (!rb) {
    sleeping_ = false;
    return;
  }
  if (!isKinematic) rb->forceActivationState(ACTIVE_TAG);
  // Also resets Bullet's deactivation timer, so the body does not doze off again straight away.
  rb->activate(true);
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* rb = BodyOf(*this, slot_);
  return rb ? rb->getActivationState() == ISLAND_SLEEPING : sleeping_;
}

}  // namespace tv
