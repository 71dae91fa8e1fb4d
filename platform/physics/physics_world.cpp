// The physics world: which colliders are in Bullet, keeping them where their objects are, and the fixed
// step. The bodies' half is physics_bodies.cpp.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/physics/bullet_memory.h"
#include "platform/physics/physics_impl.h"
#include "platform/scene/scene_object.h"

namespace tv {
// Mirrors a World's colliders into Bullet and drives the fixed step. Each collider has a slot in
// one table and enters Bullet either as a child of its body's compound or as a collision object of
// its own. Syncs compare change stamps and stored shape parameters to find what must be pushed in
// again. A fixed step syncs, steps Bullet, writes active bodies back to their transforms, gathers
// and dispatches contacts, then frees retired slots, in that order. Contact pairs name colliders
// by slot, so a removed collider's slot is not reused while a pair still refers to it.
uint32_t LayerMask(std::initializer_list<std::string_view> layerNames) {
  uint32_t m = 0;
  for (std::string_view n : layerNames) {
    int i = World::LayerIndex(n);
    // A name without a layer index adds no bit. Indices 3 and 5 give 0b101000, which is 40.
    if (i >= 0) m |= 1u << i;
  }
  return m;
}

// Decides from the user indices that PlaceCollider sets: index 2 is the kind with its trigger
// flag, index 3 the body's slot or -1.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
    return false;
  auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
  auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
  int ba = oa->getUserIndex3(), bb = ob->getUserIndex3();
  // The check for >= 0 matters: two colliders without a body both hold -1 and are not parts of one
  // body.
  if (ba >= 0 && ba == bb) return false;  // parts of one body
  int ka = oa->getUserIndex2(), kb = ob->getUserIndex2();
  bool anyBody = (ka & 3) != kKindStatic || (kb & 3) != kKindStatic;
  // A trigger pair needs a body on at least one side, and a kinematic one will do. A solid pair
  // needs a dynamic side, so kinematic against static is dropped below.
  if ((ka | kb) & kKindTrigger) return anyBody;
  return (ka & 3) == kKindDynamic || (kb & 3) == kKindDynamic;
}

// --- construction -------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(World& w) : world(w) {
  dynamics.setGravity(btVector3(0, -9.81, 0));
  dynamics.getPairCache()->setOverlapFilterCallback(&filter);
  // Bullet's step then updates the bounds of active objects only, which is why sleeping statics
  // get an explicit updateSingleAabb when placed or moved.
  dynamics.setForceUpdateAllAabbs(false);
  for (auto& m : matrix) m = kAllLayers;
  colliders.reserve(2048);
  bodies.reserve(128);
  pairs.reserve(1024);
  nextPairs.reserve(1024);
  points.reserve(4096);
  dispatcher.Reserve(1024);
  receivers.reserve(64);
  scratchColliders.reserve(64);
  scratchSlots.reserve(256);
}

PhysicsWorld::Impl::~Impl() {
  // Bullet's world must not outlive-reference our objects: take them all out first.
  for (size_t i = 0; i < colliders.size(); ++i)
    if (colliders[i].inBullet) UnplaceCollider(static_cast<int>(i));
  // Bodies go after the colliders, because taking out a compound child still edits its body's
  // compound.
  for (size_t i = 0; i < bodies.size(); ++i)
    if (bodies[i].inBullet) UnplaceBody(static_cast<int>(i));
}

// The comma runs the pool call before Impl is made, so it comes ahead of the construction of
// Impl's Bullet members.
PhysicsWorld::PhysicsWorld(World& world) : impl_((UseBulletMemoryPool(), std::make_unique<Impl>(world))) {}
PhysicsWorld::~PhysicsWorld() = default;

// The World owns the system it is handed here, so the reference is good for as long as the World
// keeps it.
PhysicsWorld& PhysicsWorld::Of(World& world) {
  if (auto* p = world.GetSystem<PhysicsWorld>()) return *p;
  return *static_cast<PhysicsWorld*>(world.AddSystem(std::make_unique<PhysicsWorld>(world)));
}

// --- settings -----------------------------------------------------------------------------------

void PhysicsWorld::SetLayersCollide(std::string_view layerA, std::string_view layerB, bool collide) {
  int a = World::LayerIndex(layerA), b = World::LayerIndex(layerB);
  if (a < 0 || b < 0) {
    std::fprintf(stderr, "physics: no room for layer %.*s / %.*s\n", static_cast<int>(layerA.size()), layerA.data(),
                 static_cast<int>(layerB.size()), layerB.data());
    return;
  }
  Impl& m = *impl_;
  // One row is enough to detect a change: bits a and b are set or cleared in both rows together,
  // which keeps the matrix symmetric.
  uint32_t before = m.matrix[a];
  if (collide) {
    m.matrix[a] |= 1u << b;
    m.matrix[b] |= 1u << a;
  } else {
    m.matrix[a] &= ~(1u << b);
    m.matrix[b] &= ~(1u << a);
  }
  if (before == m.matrix[a]) return;
  m.membershipChanged = true;
  // Existing pairs were filtered with the old matrix: put everything in again.
  for (size_t i = 0; i < m.colliders.size(); ++i)
    if (m.colliders[i].inBullet && m.colliders[i].child < 0) {
      // Compound children are passed over here. They have no broadphase entry of their own and are
      // filtered again with their body in the loop below.
      m.UnplaceCollider(static_cast<int>(i));
      m.PlaceCollider(static_cast<int>(i));
    }
  for (size_t i = 0; i < m.bodies.size(); ++i)
    if (m.bodies[i].inBullet) {
      m.UnplaceBody(static_cast<int>(i));
      m.PlaceBody(static_cast<int>(i));
    }
}

bool PhysicsWorld::LayersCollide(std::string_view layerA, std::string_view layerB) const {
  int a = World::LayerIndex(layerA), b = World::LayerIndex(layerB);
  return a >= 0 && b >= 0 && (impl_->matrix[a] >> b & 1u);
}

void PhysicsWorld::SetGravity(Vec3 g) {
  if (!IsFinite(g)) return;
  impl_->dynamics.setGravity(ToBt(g));
  // Each body carries its own gravity vector, so every one that uses gravity is given the new
  // value, asleep or not.
  for (auto& b : impl_->bodies)
    if (b.used && b.gravity) b.rb->setGravity(ToBt(g));
}

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->dynamics.getGravity()); }
int PhysicsWorld::colliderCount() const { return impl_->liveColliders; }
int PhysicsWorld::bodyCount() const { return impl_->liveBodies; }
uint64_t PhysicsWorld::pairsBegun() const { return impl_->pairsBegun; }

// --- colliders ----------------------------------------------------------------------------------

namespace {
constexpr const char* kNonFinitePlace = "is at a non-finite position";
}  // namespace

// The flag covers every kind of problem and is cleared when AddCollider fills the slot, so a
// collider that recovers and fails again stays silent.
void WarnOnce(ColliderEntry& e, const char* problem) {
  if (e.warned) return;
  std::fprintf(stderr, "physics: collider on %s %s; left out\n", e.collider->object().Path().c_str(), problem);
  e.warned = true;
}

// A result of -1 means there is no body up the chain, or the nearest one has no slot itself.
// PlaceCollider treats both as static.
int PhysicsWorld::Impl::FindBodyFor(const Collider& c) const {
  for (const SceneObject* o = &c.object(); o; o = o->parent())
    if (auto* rb = o->Get<Rigidbody>()) return rb->slot_;  // the nearest body decides, in the world or not
  return -1;
}

// Does nothing for a collider that already has a slot. The entry is filled in before the shape is
// built and placed, since placing reads the parameters, layer and body from it. A collider whose
// shape or place is unusable still keeps its slot and is counted.
void PhysicsWorld::AddCollider(Collider& c) {
  Impl& m = *impl_;
  if (c.slot_ >= 0) return;
  int s = Impl::NewSlot(m.colliders, m.freeColliders);
  // Taken only after NewSlot, which may grow the table and move its entries.
  ColliderEntry& e = m.colliders[static_cast<size_t>(s)];
  e.collider = &c;
  e.used = true;
  e.retired = false;
  e.warned = false;
  e.params = c.Shape();
  e.layer = c.object().layer();
  e.body = m.FindBodyFor(c);
  c.slot_ = s;
  ++m.liveColliders;
  m.membershipChanged = true;
  if (m.BuildShape(e)) m.PlaceCollider(s);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  Impl& m = *impl_;
  int s = c.slot_;
  if (s < 0) return;
  // Must come before e.body is cleared: a compound child is found through its body.
  m.UnplaceCollider(s);
  ColliderEntry& e = m.colliders[static_cast<size_t>(s)];
  // The slot is only marked here. Pairs from the last step may still name it, so FreeRetired gives
  // it back later.
  e.retired = true;
  e.body = -1;
  c.slot_ = -1;
  --m.liveColliders;
  m.membershipChanged = true;
}

void PhysicsWorld::Impl::PlaceCollider(int slot) {
  ColliderEntry& e = colliders[static_cast<size_t>(slot)];
  if (e.inBullet || !e.shape) return;
  btTransform frame;
  btVector3 scale;
  ColliderFrame(*e.collider, frame, scale);
  // Recorded before the checks below, so a collider that fails them is not tried again by
  // RefreshCollider until it moves or its parameters or layer change.
  e.stamp = e.collider->object().transform().changeStamp();
  if (!FiniteFrame(frame)) {
    WarnOnce(e, kNonFinitePlace);
    return;
  }
  if (!ApplyDims(e, scale)) return;
  BodyEntry* b = e.body >= 0 ? &bodies[static_cast<size_t>(e.body)] : nullptr;
  if (b && e.params.kind == ShapeKind::mesh) {
    WarnOnce(e, "is a mesh under a rigid body (meshes are static only)");
    return;
  }
  e.inBullet = true;
  if (b && !e.params.isTrigger) {
    // Part of the body's compound, placed relative to the body's frame.
    e.local = b->rb->getWorldTransform().inverse() * frame;
    // Read before the child is added, so it is the index the new child will get. The slot is
    // appended to children in the same order, keeping children[i] the collider of compound child
    // i, which queries rely on to name what they hit.
    e.child = b->compound->getNumChildShapes();
    b->compound->addChildShape(e.local, e.shape.get());
    b->children.push_back(slot);
    b->shapeDirty = true;
    RefreshBodyShape(*b);
    return;
  }
  // An object of its own: a static collider, or a trigger following its body.
  if (!e.object) e.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *e.object;
  o.setCollisionShape(e.shape.get());
  o.setWorldTransform(frame);
  o.setInterpolationWorldTransform(frame);
  int kind = kKindStatic;
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  // Only triggers get here with a body, as its solid colliders joined the compound above. Bullet
  // is told the object is kinematic because its place comes from the transform, while the kind
  // keeps the body's real nature for PairFilter.
  if (b) {
    kind = b->kinematic ? kKindKinematic : kKindDynamic;
    flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    o.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Forcing the state works even on a reused object left at DISABLE_DEACTIVATION, which
    // setActivationState would not change.
    o.forceActivationState(ISLAND_SLEEPING);
  }
  if (e.params.isTrigger) {
    kind |= kKindTrigger;
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  }
  o.setCollisionFlags(flags);
  // An index of zero or more marks an object that is a single collider, and ChildSlot then returns
  // it directly.
  o.setUserIndex(slot);
  o.setUserIndex2(kind);
  o.setUserIndex3(e.body);
  e.child = -1;
  dynamics.addCollisionObject(&o, GroupOf(e.layer), MaskOf(e.layer));
  dynamics.updateSingleAabb(&o);  // a sleeping static is left out of the step's bounds pass: place it now
}

void PhysicsWorld::Impl::UnplaceCollider(int slot) {
  ColliderEntry& e = colliders[static_cast<size_t>(slot)];
  if (!e.inBullet) return;
  e.inBullet = false;
  e.dims.setValue(0, 0, 0);
  if (e.child >= 0 && e.body >= 0) {
    BodyEntry& b = bodies[static_cast<size_t>(e.body)];
    int i = e.child;
    // Bullet moves the last child into the freed place; mirror that.
    b.compound->removeChildShapeByIndex(i);
    // With children holding slots 7, 9, 12 and child 0 removed, Bullet moves child 2 to place 0.
    // The list becomes 12, 9 and collider 12 gets child 0. Without this, hits would be credited to
    // the wrong collider.
    int last = static_cast<int>(b.children.size()) - 1;
    if (i != last) {
      b.children[static_cast<size_t>(i)] = b.children[static_cast<size_t>(last)];
      colliders[static_cast<size_t>(b.children[static_cast<size_t>(i)])].child = i;
    }
    b.children.pop_back();
    e.child = -1;
    b.shapeDirty = true;
    RefreshBodyShape(b);
    return;
  }
  // The object and its shape stay in the entry, so placing the collider again can reuse them.
  dynamics.removeCollisionObject(e.object.get());
}

// Changed parameters or layer take the collider out and place it again; an unchanged stamp ends
// the work; otherwise only the placement and size are updated. The slot must hold a collider that
// is not retired.
void PhysicsWorld::Impl::RefreshCollider(int slot) {
  ColliderEntry& e = colliders[static_cast<size_t>(slot)];
  Collider& c = *e.collider;
  const SceneObject& o = c.object();
  ShapeParams p = c.Shape();
  if (!(p == e.params) || o.layer() != e.layer) {
    // Only a new kind, vertex set or mesh needs a new shape. Other changes, such as size, are
    // applied to the existing one by ApplyDims during placement.
    bool shapeChanged = p.kind != e.params.kind || p.vertices != e.params.vertices || !(p.mesh == e.params.mesh);
    // Out of Bullet first, since BuildShape may replace the shape that the object or compound
    // points to.
    UnplaceCollider(slot);
    e.params = p;
    e.layer = o.layer();
    e.dims.setValue(0, 0, 0);
    if (shapeChanged || !e.shape) {
      if (!BuildShape(e)) return;
    }
    PlaceCollider(slot);
    return;
  }
  uint64_t stamp = o.transform().changeStamp();
  if (stamp == e.stamp) return;
  if (!e.inBullet) {  // left out for a bad size or place: try again now that it moved
    PlaceCollider(slot);
    return;
  }
  btTransform frame;
  btVector3 scale;
  ColliderFrame(c, frame, scale);
  e.stamp = stamp;
  btVector3 dimsBefore = e.dims;
  bool finite = FiniteFrame(frame);
  if (!finite) WarnOnce(e, kNonFinitePlace);
  if (!finite || !ApplyDims(e, scale)) {
    UnplaceCollider(slot);
    e.stamp = stamp;
    return;
  }
  if (e.child >= 0) {
    BodyEntry& b = bodies[static_cast<size_t>(e.body)];
    btTransform local = b.rb->getWorldTransform().inverse() * frame;
    // A collider carried along by its body keeps its local frame and costs nothing more. The size
    // is compared too, because scaling in place leaves the frame alone but changes the compound's
    // bounds.
    if (!Close(local, e.local) || !(dimsBefore == e.dims)) {
      e.local = local;
      b.compound->updateChildTransform(e.child, local, false);  // the body's bounds are redone once, after all
      b.shapeDirty = true;
    }
    return;
  }
  e.object->setWorldTransform(frame);
  dynamics.updateSingleAabb(e.object.get());
}

// --- the step -----------------------------------------------------------------------------------

void PhysicsWorld::Impl::SyncForQuery() {
  // Any one of these calls for a full sync. A field changed on a collider that did not move is not
  // among them, so it waits for the next sync.
  if (!rebuildPending && !membershipChanged && !anyWaiting && Transform::LatestStamp() == syncedStamp &&
      detail::g_meshEdits == syncedMeshEdits)
    return;
  Sync();
}

void PhysicsWorld::Impl::Sync() {
  // Bodies come first, because colliders are placed relative to their body's current frame.
  for (size_t i = 0; i < bodies.size(); ++i)
    if (bodies[i].used) RefreshBody(static_cast<int>(i));
  anyWaiting = false;
  for (size_t i = 0; i < colliders.size(); ++i) {
    const ColliderEntry& e = colliders[i];
    if (!e.used || e.retired) continue;
    RefreshCollider(static_cast<int>(i));
    // While a collider is left out, this keeps queries syncing even if nothing has moved.
    anyWaiting |= !e.inBullet;
  }
  // Children moved in place only marked their compound dirty, so its bounds are redone here once
  // for all of them.
  for (auto& b : bodies)
    if (b.used) RefreshBodyShape(b);
  // With everything that is to join placed; not while contacts are being told (they name slots).
  if (rebuildPending && !dispatching) Rebuild();
  syncedStamp = Transform::LatestStamp();
  syncedMeshEdits = detail::g_meshEdits;
  membershipChanged = false;
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

void PhysicsWorld::Impl::WriteBack() {
  for (auto& b : bodies) {
    if (!b.used || !b.inBullet || b.kinematic) continue;
    // A sleeping body has not moved, so its transform is left alone.
    if (!b.rb->isActive()) continue;
    const btTransform& t = b.rb->getWorldTransform();
    Transform& tr = b.body->object().transform();
    btQuaternion q = t.getRotation();
    tr.SetPosition(FromBt(t.getOrigin()));
    if (!b.freeze) tr.SetRotation(Quat{static_cast<float>(q.x()), static_cast<float>(q.y()),
                                       static_cast<float>(q.z()), static_cast<float>(q.w())});
    // Taken after the writes, so AfterFrame can tell them from a later move by code.
    b.stamp = tr.changeStamp();
    // Its colliders moved along with it; nothing to push for them.
    for (int s : b.children) colliders[static_cast<size_t>(s)].stamp = colliders[static_cast<size_t>(s)].collider->object().transform().changeStamp();
  }
}

void PhysicsWorld::FixedStep(float dt) {
  Impl& m = *impl_;
  // Written this way round so that NaN is refused along with zero and negative steps.
  if (!(dt > 0)) return;
  m.Sync();
  for (auto& b : m.bodies)
    if (b.used && b.inBullet) b.previous = b.rb->getWorldTransform();
  m.lastDt = dt;
  // With zero substeps allowed, Bullet advances once by exactly dt instead of cutting time into
  // steps of its own.
  m.dynamics.stepSimulation(dt, 0);
  // Comes before Dispatch so that contact callbacks see the transforms as they are after the step.
  m.WriteBack();
  m.GatherContacts();
  m.Dispatch();
  m.FreeRetired();
}

void PhysicsWorld::AfterFrame(float, float) {
  // Interpolated bodies are shown between their last two step placements.
  Impl& m = *impl_;
  const Clock& clock = m.world.clock();
  // With 0.005 s accumulated of a 0.02 s step, alpha is 0.25, and a body that went from x = 1 to x
  // = 2 is shown at 1.25.
  btScalar alpha = clock.fixedDelta > 0 ? btScalar(clock.fixedAccumulator / clock.fixedDelta) : 1;
  alpha = std::clamp<btScalar>(alpha, 0, 1);
  for (auto& b : m.bodies) {
    if (!b.used || !b.inBullet || b.kinematic || b.body->interpolation != Interpolation::interpolate) continue;
    if (!b.rb->isActive()) continue;
    Transform& tr = b.body->object().transform();
    if (tr.changeStamp() != b.stamp) continue;  // code moved it this frame: that wins
    const btTransform& now = b.rb->getWorldTransform();
    btVector3 p = b.previous.getOrigin().lerp(now.getOrigin(), alpha);
    tr.SetPosition(FromBt(p));
    if (!b.freeze) {
      btQuaternion q = b.previous.getRotation().slerp(now.getRotation(), alpha);
      tr.SetRotation(Quat{static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
                          static_cast<float>(q.w())});
    }
    // Without the new stamp, the next frame would take this write for a move by code and stop
    // interpolating.
    b.stamp = tr.changeStamp();
    // Otherwise RefreshCollider would see the children as moved and measure their shown place
    // against the body's stepped one, shifting them inside the compound.
    for (int s : b.children) m.colliders[static_cast<size_t>(s)].stamp = m.colliders[static_cast<size_t>(s)].collider->object().transform().changeStamp();
  }
}

void PhysicsWorld::BeforeFree() {
  // Objects are about to be freed: forget colliders of destroyed objects so no call can point at them.
  for (auto& e : impl_->colliders)
    if (e.used && e.retired && e.collider && e.collider->object().destroyed()) e.collider = nullptr;
}

void PhysicsWorld::Impl::FreeRetired() {
  for (auto& e : colliders) e.referenced = false;
  // A key packs two slots, the first in the high 32 bits: slots 3 and 8 make (3 << 32) | 8. Both
  // stay reserved while the pair is on record.
  for (const PairRecord& p : pairs) {
    colliders[static_cast<size_t>(p.key >> 32)].referenced = true;
    colliders[static_cast<size_t>(p.key & 0xffffffffu)].referenced = true;
  }
  for (size_t i = 0; i < colliders.size(); ++i) {
    ColliderEntry& e = colliders[i];
    if (!e.used || !e.retired || e.referenced) continue;
    const bool last = e.outOfTheWay;
    // Resetting the entry releases its shape and object. The generation goes up by one, so the
    // next user of the slot can be told from this one.
    e = ColliderEntry{.generation = e.generation + 1};
    // One kept out of the way at a reset is given out after every other free slot (they are all
    // below it), as if the reset had found it gone.
    if (last)
      freeColliders.insert(freeColliders.begin(), static_cast<int>(i));
    else
      freeColliders.push_back(static_cast<int>(i));
  }
}

Bounds PhysicsWorld::ColliderBounds(const Collider& c) const {
  const Impl& m = *impl_;
  if (c.slot_ < 0) return {c.object().transform().position(), {}};
  const ColliderEntry& e = m.colliders[static_cast<size_t>(c.slot_)];
  if (!e.inBullet) return {c.object().transform().position(), {}};
  // Brings the collider up to date with its transform. This can take it out of Bullet if its place
  // or size has become unusable, hence the second check.
  const_cast<Impl&>(m).RefreshCollider(c.slot_);
  if (!e.inBullet) return {c.object().transform().position(), {}};
  btTransform frame;
  btVector3 scale, lo, hi;
  ColliderFrame(c, frame, scale);
  e.shape->getAabb(frame, lo, hi);
  if (e.params.kind == ShapeKind::box) {  // without Bullet's margin slack
    btVector3 d = e.dims;
    // Each world extent is the sum of the half sizes weighted by the absolute rotation. Half sizes
    // (2, 1, 1) turned 90 degrees about y give (1, 1, 2).
    btMatrix3x3 abs = frame.getBasis().absolute();
    btVector3 ext(abs[0].dot(d), abs[1].dot(d), abs[2].dot(d));
    lo = frame.getOrigin() - ext;
    hi = frame.getOrigin() + ext;
  }
  return {FromBt((lo + hi) * 0.5), FromBt((hi - lo) * 0.5)};
}

}  // namespace tv
