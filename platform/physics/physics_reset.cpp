// Starting the physics afresh from what is in it now: the same colliders in the same places then answer
// the same, however many steps, queries, comings and goings came before.
#include <algorithm>
#include <functional>

#include "platform/physics/physics_impl.h"

namespace tv {
namespace {

// Orders by place, then by what is there: nothing that depends on when a collider came.
bool Before(const btVector3& a, int layerA, int kindA, const btVector3& sizeA, const btVector3& b, int layerB,
            int kindB, const btVector3& sizeB) {
  for (int i = 0; i < 3; ++i)
    if (a[i] != b[i]) return a[i] < b[i];
  if (layerA != layerB) return layerA < layerB;
  if (kindA != kindB) return kindA < kindB;
  for (int i = 0; i < 3; ++i)
    if (sizeA[i] != sizeB[i]) return sizeA[i] < sizeB[i];
  return false;
}

}  // namespace

void PhysicsWorld::ForgetHistory() { impl_->rebuildPending = true; }

// What Bullet carries from step to step and that changes its answers in the last bits: the tree's shape
// and its counters, the ids that order each pair's two sides, the order of the pair list and of the world's
// object list, a compound's child order, and the contact points kept for warm starting. All of it is
// dropped and made again in order of place (bodies first), not of arrival; free slots are handed out
// lowest first from here on.
void PhysicsWorld::Impl::Rebuild() {
  rebuildPending = false;
  rebuildOrder.clear();
  if (rebuildOrder.capacity() < colliders.size() + bodies.size())
    rebuildOrder.reserve(colliders.capacity() + bodies.capacity());
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodyEntry& b = bodies[i];
    if (!b.used) continue;
    std::sort(b.children.begin(), b.children.end(), [&](int x, int y) {
      const ColliderEntry& p = colliders[static_cast<size_t>(x)];
      const ColliderEntry& q = colliders[static_cast<size_t>(y)];
      return Before(p.local.getOrigin(), p.layer, static_cast<int>(p.params.kind), p.dims, q.local.getOrigin(), q.layer,
                    static_cast<int>(q.params.kind), q.dims);
    });
    for (int n = b.compound->getNumChildShapes(); n > 0; --n) b.compound->removeChildShapeByIndex(n - 1);
    for (size_t k = 0; k < b.children.size(); ++k) {
      ColliderEntry& e = colliders[static_cast<size_t>(b.children[k])];
      e.child = static_cast<int>(k);
      b.compound->addChildShape(e.local, e.shape.get());
    }
    b.shapeDirty = true;
  }
  for (size_t i = 0; i < colliders.size(); ++i) {
    ColliderEntry& e = colliders[i];
    if (e.inBullet && e.child < 0) {
      dynamics.removeCollisionObject(e.object.get());
      e.inBullet = false;
      rebuildOrder.push_back(static_cast<int>(i));
    }
  }
  std::sort(rebuildOrder.begin(), rebuildOrder.end(), [&](int x, int y) {
    const ColliderEntry& p = colliders[static_cast<size_t>(x)];
    const ColliderEntry& q = colliders[static_cast<size_t>(y)];
    return Before(p.object->getWorldTransform().getOrigin(), p.layer, static_cast<int>(p.params.kind), p.dims,
                  q.object->getWorldTransform().getOrigin(), q.layer, static_cast<int>(q.params.kind), q.dims);
  });
  const size_t colliderCount = rebuildOrder.size();
  for (size_t i = 0; i < bodies.size(); ++i)
    if (bodies[i].inBullet) {
      UnplaceBody(static_cast<int>(i));
      rebuildOrder.push_back(static_cast<int>(i));
    }
  std::sort(rebuildOrder.begin() + static_cast<long>(colliderCount), rebuildOrder.end(), [&](int x, int y) {
    const BodyEntry& p = bodies[static_cast<size_t>(x)];
    const BodyEntry& q = bodies[static_cast<size_t>(y)];
    const btVector3 massP(p.mass, 0, 0), massQ(q.mass, 0, 0);
    return Before(p.rb->getWorldTransform().getOrigin(), p.layerGroup, p.kinematic, massP,
                  q.rb->getWorldTransform().getOrigin(), q.layerGroup, q.kinematic, massQ);
  });
  // With no proxy left the tree, its stage counters and the id counter start over.
  broadphase.resetPool(&dispatcher);
  solver.reset();
  for (size_t i = colliderCount; i < rebuildOrder.size(); ++i) {
    BodyEntry& b = bodies[static_cast<size_t>(rebuildOrder[i])];
    b.shapeDirty = true;
    RefreshBodyShape(b);
    PlaceBody(rebuildOrder[i]);
    b.rb->setDeactivationTime(0);
  }
  for (size_t i = 0; i < bodies.size(); ++i)
    if (bodies[i].used) RefreshBodyShape(bodies[i]);  // those left out keep their new child rebuildOrder too
  for (size_t i = 0; i < colliderCount; ++i) {
    const int s = rebuildOrder[i];
    ColliderEntry& e = colliders[static_cast<size_t>(s)];
    e.dims.setValue(0, 0, 0);
    PlaceCollider(s);
  }
  rebuildOrder.clear();
  std::sort(freeColliders.begin(), freeColliders.end(), std::greater<int>());
  std::sort(freeBodies.begin(), freeBodies.end(), std::greater<int>());
  membershipChanged = true;
}

}  // namespace tv
