// The physics world's rigid bodies: adding and removing them, their settings and compound shapes, and
// keeping them where their objects are.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/physics/physics_impl.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene_object.h"

namespace tv {

// --- bodies -------------------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& r) {
  Impl& m = *impl_;
  // A body with a slot is already in the world, so a second add changes nothing.
  if (r.slot_ >= 0) return;
  int s = Impl::NewSlot(m.bodies, m.freeBodies);
  BodyEntry& b = m.bodies[static_cast<size_t>(s)];
  b.body = &r;
  b.used = true;
  b.children.clear();
  // A reused slot still holds the compound and Bullet body of its last user, so both are made only
  // the first time the slot is filled.
  if (!b.compound) b.compound = std::make_unique<btCompoundShape>(true, 4);
  if (!b.rb) {
    // The mass of 1 only stands in until ApplyBodySettings below. With no motion state, the frame
    // is set on the body directly.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get());
    b.rb = std::make_unique<btRigidBody>(info);
  }
  btTransform frame = ObjectFrame(r.object());
  if (!FiniteFrame(frame)) {
    std::fprintf(stderr, "physics: rigid body on %s is at a non-finite position; placed at the origin\n",
                 r.object().Path().c_str());
    frame.setIdentity();
  }
  b.rb->setWorldTransform(frame);
  b.rb->setInterpolationWorldTransform(frame);
  b.previous = frame;
  b.stamp = r.object().transform().changeStamp();
  b.shapeDirty = true;
  r.slot_ = s;
  ++m.liveBodies;
  m.membershipChanged = true;
  m.ApplyBodySettings(b);  // copies the body's settings in
  // These come after ApplyBodySettings, which zeroes a kinematic body's velocities. They bring
  // back what RemoveBody saved on the component.
  b.rb->setLinearVelocity(ToBt(r.velocity_));
  b.rb->setAngularVelocity(ToBt(r.angularVelocity_));
  m.PlaceBody(s);
  if (r.sleeping_) r.Sleep();
  // Colliders already in the world that now belong to this body (it was enabled after them).
  m.scratchColliders.clear();
  r.object().GetAllInChildren<Collider>(m.scratchColliders);
  for (Collider* c : m.scratchColliders) {
    if (c->slot_ < 0) continue;
    ColliderEntry& e = m.colliders[static_cast<size_t>(c->slot_)];
    int owner = m.FindBodyFor(*c);
    // Only colliders whose owner changes are moved. The removal comes first, while e.body still
    // names the old owner.
    if (owner != e.body) {
      m.UnplaceCollider(c->slot_);
      e.body = owner;
      m.PlaceCollider(c->slot_);
    }
  }
}

void PhysicsWorld::RemoveBody(Rigidbody& r) {
  Impl& m = *impl_;
  int s = r.slot_;
  if (s < 0) return;
  BodyEntry& b = m.bodies[static_cast<size_t>(s)];
  r.velocity_ = FromBt(b.rb->getLinearVelocity());
  r.angularVelocity_ = FromBt(b.rb->getAngularVelocity());
  r.sleeping_ = b.rb->getActivationState() == ISLAND_SLEEPING;
  // Cleared before the loop below asks FindBodyFor for new owners, when this body must no longer
  // count as in the world.
  r.slot_ = -1;
  // Its colliders go on as static ones (or join a body further up).
  for (size_t i = 0; i < m.colliders.size(); ++i) {
    ColliderEntry& e = m.colliders[i];
    // The whole table is walked, not b.children, because triggers and colliders waiting for a
    // valid shape also name this body without being in its compound.
    if (!e.used || e.retired || e.body != s) continue;
    m.UnplaceCollider(static_cast<int>(i));
    e.body = m.FindBodyFor(*e.collider);
    m.PlaceCollider(static_cast<int>(i));
  }
  m.UnplaceBody(s);
  b.used = false;
  b.body = nullptr;
  ++b.generation;
  m.freeBodies.push_back(s);
  --m.liveBodies;
  m.membershipChanged = true;
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyEntry& b) {
  Rigidbody& r = *b.body;
  btRigidBody& rb = *b.rb;
  bool kindChanged = b.kinematic != r.isKinematic;
  b.kinematic = r.isKinematic;
  b.gravity = r.useGravity;
  b.freeze = r.freezeRotation;
  b.mass = r.mass;
  b.drag = r.drag;
  b.angularDrag = r.angularDrag;
  float mass = r.mass;
  // Written as a negation so that NaN fails too. The 1 also goes back into r.mass; otherwise
  // RefreshBody would see a difference at each call and log again.
  if (!(mass > 0) || !std::isfinite(mass)) {
    std::fprintf(stderr, "physics: rigid body on %s has mass %g; using 1\n", r.object().Path().c_str(),
                 static_cast<double>(mass));
    r.mass = b.mass = mass = 1;
  }
  int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.kinematic) {
    rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.setCollisionFlags(flags);
    btVector3 inertia(0, 0, 0);
    // Zero inertia becomes zero inverse inertia in Bullet, so a frozen body cannot be turned by
    // contacts. An empty compound has no real bounds to compute inertia from.
    if (!b.freeze && b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
    rb.setMassProps(mass, inertia);
    rb.setAngularFactor(b.freeze ? 0 : 1);
    // Bullet's setActivationState refuses to leave DISABLE_DEACTIVATION, so a body that was
    // kinematic needs the forced call before it can sleep again.
    if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
  }
  rb.updateInertiaTensor();
  if (b.gravity) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(dynamics.getGravity());
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  // Bullet scales velocity by (1 - damping)^dt, so this gives a decay of exp(-d * dt). A drag of
  // 0.5 becomes damping 0.393, leaving about 61% of the speed after one second. Negative or
  // non-finite drag counts as none.
  auto damping = [](float d) { return d > 0 && std::isfinite(d) ? btScalar(1 - std::exp(-d)) : btScalar(0); };
  rb.setDamping(damping(b.drag), damping(b.angularDrag));
  rb.setUserIndex(-1);
  // Pointer subtraction gives the slot, so b must be an element of bodies, not a copy.
  int slot = static_cast<int>(&b - bodies.data());
  rb.setUserIndex2(b.kinematic ? kKindKinematic : kKindDynamic);
  rb.setUserIndex3(slot);
  if (kindChanged && b.inBullet) {
    // The pair filter decided with the old kind: put the body and its triggers in again.
    UnplaceBody(slot);
    PlaceBody(slot);
    for (size_t i = 0; i < colliders.size(); ++i) {
      ColliderEntry& e = colliders[i];
      if (e.used && !e.retired && e.body == slot && e.child < 0 && e.inBullet) {
        UnplaceCollider(static_cast<int>(i));
        PlaceCollider(static_cast<int>(i));
      }
    }
  }
}

void PhysicsWorld::Impl::RefreshBodyShape(BodyEntry& b) {
  if (!b.shapeDirty) return;
  b.shapeDirty = false;
  b.compound->recalculateLocalAabb();
  // The body carries the union of its colliders' layers: children on layers 3 and 5 give group 8 |
  // 32 = 40. With no children both stay 0 and it meets nothing.
  int group = 0, mask = 0;
  for (int s : b.children) {
    group |= GroupOf(colliders[static_cast<size_t>(s)].layer);
    mask |= MaskOf(colliders[static_cast<size_t>(s)].layer);
  }
  if (!b.kinematic) {
    btVector3 inertia(0, 0, 0);
    if (!b.freeze && b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(b.mass, inertia);
    b.rb->setMassProps(b.mass, inertia);
    b.rb->updateInertiaTensor();
  }
  int slot = static_cast<int>(&b - bodies.data());
  // Bullet takes group and mask when a body is added, so a change needs a removal and a new add,
  // with the new values stored in between for PlaceBody to read.
  if (b.inBullet && (group != b.layerGroup || mask != b.layerMask)) {
    UnplaceBody(slot);
    b.layerGroup = group;
    b.layerMask = mask;
    PlaceBody(slot);
  } else {
    b.layerGroup = group;
    b.layerMask = mask;
    if (b.inBullet) dynamics.updateSingleAabb(b.rb.get());
  }
}

void PhysicsWorld::Impl::PlaceBody(int slot) {
  BodyEntry& b = bodies[static_cast<size_t>(slot)];
  if (b.inBullet) return;
  b.inBullet = true;
  dynamics.addRigidBody(b.rb.get(), b.layerGroup, b.layerMask);
  dynamics.updateSingleAabb(b.rb.get());
  if (!b.gravity) b.rb->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::UnplaceBody(int slot) {
  BodyEntry& b = bodies[static_cast<size_t>(slot)];
  if (!b.inBullet) return;
  b.inBullet = false;
  dynamics.removeRigidBody(b.rb.get());
}

void PhysicsWorld::Impl::RefreshBody(int slot) {
  BodyEntry& b = bodies[static_cast<size_t>(slot)];
  Rigidbody& r = *b.body;
  // The component's fields are plain data, so edits are found by comparing them with the copies
  // ApplyBodySettings made.
  if (r.isKinematic != b.kinematic || r.useGravity != b.gravity || r.freezeRotation != b.freeze ||
      r.mass != b.mass || r.drag != b.drag || r.angularDrag != b.angularDrag)
    ApplyBodySettings(b);
  const Transform& t = r.object().transform();
  uint64_t stamp = t.changeStamp();
  if (stamp == b.stamp) return;
  // Stored before the checks below, so a bad or unchanged frame is not examined again until the
  // transform next changes.
  b.stamp = stamp;
  btTransform frame = ObjectFrame(r.object());
  if (!FiniteFrame(frame)) return;  // keep the last good place
  if (Close(frame, b.rb->getWorldTransform())) return;
  b.rb->setWorldTransform(frame);
  if (!b.kinematic) {
    // Moved by code: a teleport. Bullet derives a kinematic body's velocity from the move instead.
    b.rb->setInterpolationWorldTransform(frame);
    b.previous = frame;
    // A sleeping body would otherwise hang at its new place, even with nothing beneath it.
    b.rb->activate(true);
  }
  if (b.inBullet) dynamics.updateSingleAabb(b.rb.get());
}

}  // namespace tv
