// Ray casts and sphere overlaps against the colliders in the world as they are placed now.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_impl.h"
#include "platform/scene/scene_object.h"

namespace tv {
namespace {

// Longest ray we cast when asked for an unbounded one: far beyond any track the game builds.
constexpr float kFarthest = 1e5f;

// Turns a hit Bullet object into a collider slot: its own index if it has one, otherwise the
// body's child with the given number. Without a usable child number, only a body with a single
// collider gives an answer; the rest return -1, which Wanted rejects.
int ChildSlot(const PhysicsWorld::Impl& m, const btCollisionObject* o, int child) {
  if (o->getUserIndex() >= 0) return o->getUserIndex();
  int b = o->getUserIndex3();
  if (b < 0) return -1;
  const BodyEntry& body = m.bodies[static_cast<size_t>(b)];
  if (child >= 0 && static_cast<size_t>(child) < body.children.size()) return body.children[static_cast<size_t>(child)];
  return body.children.size() == 1 ? body.children[0] : -1;
}

bool Wanted(const PhysicsWorld::Impl& m, int slot, uint32_t layerMask, QueryTriggers triggers) {
  if (slot < 0) return false;
  const ColliderEntry& e = m.colliders[static_cast<size_t>(slot)];
  // A retired slot can still be in the table, waiting for its pairs to go, and must not be
  // reported.
  if (!e.used || e.retired || !e.inBullet) return false;
  if (!(layerMask >> e.layer & 1u)) return false;
  return triggers == QueryTriggers::collide || !e.params.isTrigger;
}

// Keeps the nearest accepted hit. The ray's ends are stored because Bullet reports only the
// fraction travelled.
struct RayCallback : btCollisionWorld::RayResultCallback {
  const PhysicsWorld::Impl& m;
  uint32_t layerMask;
  QueryTriggers triggers;
  btVector3 from, to;
  int slot = -1;
  btVector3 normal, point;
  RayCallback(const PhysicsWorld::Impl& world, uint32_t mask, QueryTriggers t, btVector3 a, btVector3 b)
      : m(world), layerMask(mask), triggers(t), from(a), to(b) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!(proxy->m_collisionFilterGroup & static_cast<int>(layerMask))) return false;
    // A collider of its own that the ray would skip anyway costs no shape test.
    const int own = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
    // A compound has a negative index and is let through, since its colliders can only be judged
    // one by one in addSingleResult.
    return own < 0 || Wanted(m, own, layerMask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound, Bullet puts the child number in the triangle index. For a mesh it is a real
    // triangle, so the next line drops it for any object that is a single collider.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    if (r.m_collisionObject->getUserIndex() >= 0) child = -1;
    int s = ChildSlot(m, r.m_collisionObject, child);
    // Returning the fraction unchanged leaves the ray at its current length, so an unwanted
    // collider does not hide a wanted one behind it.
    if (!Wanted(m, s, layerMask, triggers)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    slot = s;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    point = from.lerp(to, r.m_hitFraction);
    return r.m_hitFraction;
  }
};

// Bullet calls this for each contact point, so one collider can be added several times;
// OverlapSphere removes the repeats.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld::Impl& m;
  uint32_t layerMask;
  QueryTriggers triggers;
  std::vector<int>& found;
  OverlapCallback(const PhysicsWorld::Impl& world, uint32_t mask, QueryTriggers t, std::vector<int>& out)
      : m(world), layerMask(mask), triggers(t), found(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return (proxy->m_collisionFilterGroup & static_cast<int>(layerMask)) != 0;
  }
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // The probe is object 0 or 1; take the other.
    const btCollisionObjectWrapper* w = w0->getCollisionObject() == &m.probe ? w1 : w0;
    int index = w == w0 ? index0 : index1;
    int s = ChildSlot(m, w->getCollisionObject(), index);
    if (Wanted(m, s, layerMask, triggers)) found.push_back(s);
    return 0;
  }
};

}  // namespace

SceneObject* RaycastHit::object() const { return collider ? &collider->object() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, uint32_t layerMask,
                           QueryTriggers triggers) {
  Impl& m = *impl_;
  float len = direction.Length();
  // The negated comparisons also refuse NaN. On any failure or miss, *hit is left as it was.
  if (!IsFinite(origin) || !(len > 1e-12f) || !std::isfinite(len) || !(maxDistance > 0)) return false;
  if (!std::isfinite(maxDistance) || maxDistance > kFarthest) maxDistance = kFarthest;
  // Must precede the cast, so that colliders moved since the last sync are met where they are now.
  m.SyncForQuery();
  Vec3 dir = direction / len;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  RayCallback cb(m, layerMask, triggers, from, to);
  m.dynamics.rayTest(from, to, cb);
  if (cb.slot < 0) return false;
  if (hit) {
    hit->collider = m.colliders[static_cast<size_t>(cb.slot)].collider;
    hit->point = FromBt(cb.point);
    hit->normal = FromBt(cb.normal.safeNormalize());
    // The fraction is of the clamped length: 0.25 of a 100 unit ray is 25.
    hit->distance = static_cast<float>(cb.m_closestHitFraction) * maxDistance;
  }
  return true;
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                                QueryTriggers triggers) {
  Impl& m = *impl_;
  // Cleared before the checks, so bad input leaves an empty list and not the previous result.
  out.clear();
  if (!IsFinite(center) || !(radius > 0) || !std::isfinite(radius)) return 0;
  m.SyncForQuery();
  // The probe and the scratch list are shared by all overlap queries of this world and set up
  // afresh by each. The probe is tested against the world without being added to it.
  m.probeSphere.setUnscaledRadius(radius);
  m.probe.setCollisionShape(&m.probeSphere);
  m.probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  m.scratchSlots.clear();
  OverlapCallback cb(m, layerMask, triggers, m.scratchSlots);
  m.dynamics.contactTest(&m.probe, cb);
  // Sorting puts repeats side by side for unique and gives the results in slot order, whatever
  // order Bullet found them in: 9, 4, 9 becomes 4, 9.
  std::sort(m.scratchSlots.begin(), m.scratchSlots.end());
  m.scratchSlots.erase(std::unique(m.scratchSlots.begin(), m.scratchSlots.end()), m.scratchSlots.end());
  for (int s : m.scratchSlots) out.push_back(m.colliders[static_cast<size_t>(s)].collider);
  return static_cast<int>(out.size());
}

}  // namespace tv
