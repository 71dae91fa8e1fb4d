// Starting the physics afresh from what is in it now: the same colliders in the same places then answer
// the same, however many steps, queries, comings and goings came before, and whatever order they were
// made in (a window spreads the loading over frames, a headless launch makes it all at once).
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/physics/physics_impl.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace tv {
namespace {

// Free slots kept below the ones retired at a reset, for the colliders that join before those come free.
constexpr size_t kRoomAfterReset = 256;

size_t SiblingIndex(const SceneObject& o) {
  const std::vector<SceneObject*>& list = o.parent() ? o.parent()->children() : o.world().roots();
  return static_cast<size_t>(std::find(list.begin(), list.end(), &o) - list.begin());
}

int Depth(const SceneObject* o) {
  int d = 0;
  for (; o->parent(); o = o->parent()) ++d;
  return d;
}

// Scene tree order: parents before children, siblings in their order under the parent.
bool TreeBefore(const SceneObject* a, const SceneObject* b) {
  if (a == b) return false;
  const int da = Depth(a), db = Depth(b);
  const SceneObject *pa = a, *pb = b;
  for (int d = da; d > db; --d) pa = pa->parent();
  for (int d = db; d > da; --d) pb = pb->parent();
  if (pa == pb) return da < db;  // one holds the other
  while (pa->parent() != pb->parent()) {
    pa = pa->parent();
    pb = pb->parent();
  }
  return SiblingIndex(*pa) < SiblingIndex(*pb);
}

size_t ComponentIndex(const SceneObject& o, const void* c) {
  const auto& list = o.components();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == c) return i;
  return list.size();
}

// -1, 0 or 1, with a not-a-number after every number (a collider left out for a bad place still gets
// a place in the order, and the sort a consistent answer).
int Compare(btScalar a, btScalar b) {
  const bool nanA = std::isnan(a), nanB = std::isnan(b);
  if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? 1 : -1);
  return a < b ? -1 : (b < a ? 1 : 0);
}

int Compare(const btVector3& a, const btVector3& b) {
  for (int i = 0; i < 3; ++i)
    if (int c = Compare(a[i], b[i])) return c;
  return 0;
}

// Orders by place, then by what is there, then by the place in the scene's tree: nothing that depends
// on when a collider came or which slot it was handed.
bool Before(const PlaceKey& p, const PlaceKey& q) {
  if (p.live != q.live) return p.live;
  if (int c = Compare(p.origin, q.origin)) return c < 0;
  if (p.layer != q.layer) return p.layer < q.layer;
  if (p.kind != q.kind) return p.kind < q.kind;
  if (int c = Compare(p.size, q.size)) return c < 0;
  for (int i = 0; i < 4; ++i)
    if (int c = Compare(p.rotation[i], q.rotation[i])) return c < 0;
  if (p.object && q.object && p.object != q.object) return TreeBefore(p.object, q.object);
  if (p.object && p.object == q.object && p.component != q.component)
    return ComponentIndex(*p.object, p.component) < ComponentIndex(*q.object, q.component);
  return p.oldSlot < q.oldSlot;  // only a collider already gone can get this far
}

// Moves slots[order[i]] to slots[i] for every i, by following each cycle (no second table).
template <class T>
void Permute(std::vector<T>& slots, std::vector<int>& order) {
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i] < 0 || static_cast<size_t>(order[i]) == i) continue;
    T held = std::move(slots[i]);
    size_t j = i;
    for (;;) {
      const size_t k = static_cast<size_t>(order[j]);
      order[j] = -1;
      if (k == i) {
        slots[j] = std::move(held);
        break;
      }
      slots[j] = std::move(slots[k]);
      j = k;
    }
  }
}

}  // namespace

void PhysicsWorld::ForgetHistory() { impl_->rebuildPending = true; }

// Renumbers the collider slots in order of place: live ones first, then the free slots, then the retired
// ones a pair still names; pairs, bodies' child lists and the colliders' own numbers follow. The retired
// ones stay out of the way of the numbers handed out after the reset (they come free after the next
// step and are given out last), so the colliders that join later get the same numbers whatever the
// reset found still ending: the runner of the run before, say.
void PhysicsWorld::Impl::RenumberColliders() {
  for (auto& e : colliders) e.referenced = false;
  for (const PairRecord& p : pairs) {
    colliders[static_cast<size_t>(p.key >> 32)].referenced = true;
    colliders[static_cast<size_t>(p.key & 0xffffffffu)].referenced = true;
  }
  size_t retiredCount = 0;
  for (const ColliderEntry& e : colliders) retiredCount += e.used && e.retired && e.referenced ? 1 : 0;
  // Room above the live ones for what joins before the retired come free, so none joins above them.
  if (retiredCount > 0) {
    size_t live = 0;
    for (const ColliderEntry& e : colliders) live += e.used && !e.retired ? 1 : 0;
    const size_t want = live + kRoomAfterReset + retiredCount;
    if (colliders.size() < want) colliders.resize(want);
    if (rebuildOrder.capacity() < want) {
      rebuildOrder.reserve(want);
      slotMap.reserve(want);
      placeKeys.reserve(want);
    }
    if (freeColliders.capacity() < colliders.capacity()) freeColliders.reserve(colliders.capacity());
  }
  const size_t n = colliders.size();
  placeKeys.resize(n);
  rebuildOrder.clear();
  for (size_t i = 0; i < n; ++i) {
    ColliderEntry& e = colliders[i];
    if (e.used && e.retired && !e.referenced) e = ColliderEntry{.generation = e.generation + 1};
    if (!e.used) continue;
    PlaceKey& k = placeKeys[i];
    k = PlaceKey{};
    k.oldSlot = static_cast<int>(i);
    k.layer = e.layer;
    k.kind = static_cast<int>(e.params.kind);
    k.size = e.dims;
    k.live = !e.retired;
    btTransform frame = e.object ? e.object->getWorldTransform() : e.local;
    if (k.live) {
      btVector3 scale;
      ColliderFrame(*e.collider, frame, scale);
      k.object = &e.collider->object();
      k.component = e.collider;
    }
    k.origin = frame.getOrigin();
    k.rotation = frame.getRotation();
    rebuildOrder.push_back(static_cast<int>(i));
  }
  std::sort(rebuildOrder.begin(), rebuildOrder.end(),
            [&](int x, int y) { return Before(placeKeys[static_cast<size_t>(x)], placeKeys[static_cast<size_t>(y)]); });
  // Live ones sort first: the rest of the used ones are the retired, which go to the top.
  const size_t usedCount = rebuildOrder.size();
  size_t liveCount = 0;
  while (liveCount < usedCount && !colliders[static_cast<size_t>(rebuildOrder[liveCount])].retired) ++liveCount;
  const size_t firstRetired = n - (usedCount - liveCount);
  rebuildOrder.resize(n);
  std::copy_backward(rebuildOrder.begin() + static_cast<long>(liveCount),
                     rebuildOrder.begin() + static_cast<long>(usedCount), rebuildOrder.end());
  size_t at = liveCount;
  for (size_t i = 0; i < n; ++i)
    if (!colliders[i].used) rebuildOrder[at++] = static_cast<int>(i);
  slotMap.resize(n);
  for (size_t i = 0; i < n; ++i) slotMap[static_cast<size_t>(rebuildOrder[i])] = static_cast<int>(i);
  Permute(colliders, rebuildOrder);

  for (size_t i = 0; i < n; ++i) {
    ColliderEntry& e = colliders[i];
    e.outOfTheWay = i >= firstRetired;
    if (e.used && !e.retired && e.collider) e.collider->slot_ = static_cast<int>(i);
  }
  for (BodyEntry& b : bodies)
    for (int& s : b.children) s = slotMap[static_cast<size_t>(s)];
  for (PairRecord& p : pairs) {
    int a = slotMap[static_cast<size_t>(p.key >> 32)], b = slotMap[static_cast<size_t>(p.key & 0xffffffffu)];
    if (a > b) {
      std::swap(a, b);
      std::swap(p.genA, p.genB);
      std::swap(p.begunA, p.begunB);
    }
    p.key = static_cast<uint64_t>(a) << 32 | static_cast<uint32_t>(b);
  }
  std::sort(pairs.begin(), pairs.end(), [](const PairRecord& a, const PairRecord& b) { return a.key < b.key; });
  freeColliders.clear();
  for (size_t i = firstRetired; i > liveCount; --i) freeColliders.push_back(static_cast<int>(i - 1));  // lowest at the back
}

// Renumbers the body slots in order of place, free slots last.
void PhysicsWorld::Impl::RenumberBodies() {
  const size_t n = bodies.size();
  placeKeys.resize(std::max(placeKeys.size(), n));
  rebuildOrder.clear();
  for (size_t i = 0; i < n; ++i) {
    const BodyEntry& b = bodies[i];
    if (!b.used) continue;
    PlaceKey& k = placeKeys[i];
    k = PlaceKey{};
    k.oldSlot = static_cast<int>(i);
    const btTransform& frame = b.rb->getWorldTransform();
    k.origin = frame.getOrigin();
    k.rotation = frame.getRotation();
    k.layer = b.layerGroup;
    k.kind = b.kinematic;
    k.size.setValue(b.mass, 0, 0);
    k.object = &b.body->object();
    k.component = b.body;
    rebuildOrder.push_back(static_cast<int>(i));
  }
  std::sort(rebuildOrder.begin(), rebuildOrder.end(),
            [&](int x, int y) { return Before(placeKeys[static_cast<size_t>(x)], placeKeys[static_cast<size_t>(y)]); });
  const size_t usedCount = rebuildOrder.size();
  for (size_t i = 0; i < n; ++i)
    if (!bodies[i].used) rebuildOrder.push_back(static_cast<int>(i));
  slotMap.resize(std::max(slotMap.size(), n));
  for (size_t i = 0; i < n; ++i) slotMap[static_cast<size_t>(rebuildOrder[i])] = static_cast<int>(i);
  Permute(bodies, rebuildOrder);
  for (size_t i = 0; i < usedCount; ++i) {
    bodies[i].body->slot_ = static_cast<int>(i);
    bodies[i].rb->setUserIndex3(static_cast<int>(i));
  }
  for (ColliderEntry& e : colliders)
    if (e.used && e.body >= 0) e.body = slotMap[static_cast<size_t>(e.body)];
  freeBodies.clear();
  for (size_t i = n; i > usedCount; --i) freeBodies.push_back(static_cast<int>(i - 1));
}

// What Bullet carries from step to step and that changes its answers in the last bits: the tree's shape
// and its counters, the ids that order each pair's two sides, the order of the pair list and of the world's
// object list, a compound's child order, and the contact points kept for warm starting. Our own slot
// numbers order the per-step work (which collider is pushed in first, which contact is told first), so
// they are renumbered by place too. All of it is dropped and made again in order of place (bodies
// first), not of arrival; free slots are handed out lowest first from here on.
void PhysicsWorld::Impl::Rebuild() {
  rebuildPending = false;
  const size_t room = std::max(colliders.capacity(), bodies.capacity());
  if (rebuildOrder.capacity() < room) {
    rebuildOrder.reserve(room);
    slotMap.reserve(room);
    placeKeys.reserve(room);
  }
  for (size_t i = 0; i < colliders.size(); ++i) {
    ColliderEntry& e = colliders[i];
    e.rejoin = e.inBullet && e.child < 0;
    if (e.rejoin) {
      dynamics.removeCollisionObject(e.object.get());
      e.inBullet = false;
    }
  }
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodyEntry& b = bodies[i];
    b.rejoin = b.used && b.inBullet;
    if (b.inBullet) UnplaceBody(static_cast<int>(i));
  }
  RenumberBodies();
  RenumberColliders();
  for (BodyEntry& b : bodies) {
    if (!b.used) continue;
    std::sort(b.children.begin(), b.children.end());  // slots are in order of place now
    for (int n = b.compound->getNumChildShapes(); n > 0; --n) b.compound->removeChildShapeByIndex(n - 1);
    for (size_t k = 0; k < b.children.size(); ++k) {
      ColliderEntry& e = colliders[static_cast<size_t>(b.children[k])];
      e.child = static_cast<int>(k);
      b.compound->addChildShape(e.local, e.shape.get());
    }
    b.shapeDirty = true;
  }
  // With no proxy left the tree, its stage counters and the id counter start over.
  broadphase.resetPool(&dispatcher);
  solver.reset();
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodyEntry& b = bodies[i];
    if (!b.used) continue;
    RefreshBodyShape(b);  // those left out keep their new child order too
    if (!b.rejoin) continue;
    PlaceBody(static_cast<int>(i));
    b.rb->setDeactivationTime(0);
  }
  for (size_t i = 0; i < colliders.size(); ++i) {
    ColliderEntry& e = colliders[i];
    if (!e.rejoin) continue;
    e.rejoin = false;
    e.dims.setValue(0, 0, 0);
    PlaceCollider(static_cast<int>(i));
  }
  membershipChanged = true;
}

}  // namespace tv
