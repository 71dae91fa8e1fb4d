// Contacts: gathered from Bullet after the step, compared with the previous step's pairs, then
// delivered to the game outside the solver.
#include <algorithm>

#include "platform/physics/contact.h"
#include "platform/physics/physics_impl.h"
#include "platform/scene/scene_object.h"

namespace tv {
namespace {

// Within this distance two shapes count as touching (Bullet keeps points a little apart as well).
constexpr btScalar kTouching = 0.01;

// A collision object's number for ordering: its collider's slot, or its body's slot after every collider.
uint64_t ObjectKey(const btCollisionObject* o) {
  if (o->getUserIndex() >= 0) return static_cast<uint32_t>(o->getUserIndex());
  return (uint64_t{1} << 31) + static_cast<uint32_t>(std::max(o->getUserIndex3(), 0));
}
}  // namespace

void Dispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                           btDispatcher* dispatcher) {
  btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
  const int n = getNumManifolds();
  if (n < 2) return;
  btPersistentManifold** manifolds = getInternalManifoldPointer();
  order_.clear();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* mf = manifolds[i];
    uint64_t a = ObjectKey(mf->getBody0()), b = ObjectKey(mf->getBody1());
    int pa = -1, pb = -1;
    if (mf->getNumContacts() > 0) pa = mf->getContactPoint(0).m_index0, pb = mf->getContactPoint(0).m_index1;
    if (a > b) std::swap(a, b), std::swap(pa, pb);
    const uint32_t part = static_cast<uint32_t>(pa + 1) << 16 | (static_cast<uint32_t>(pb + 1) & 0xffffu);
    order_.push_back({a << 32 | b, part, i, mf});
  }
  std::sort(order_.begin(), order_.end(), [](const Keyed& x, const Keyed& y) {
    if (x.key != y.key) return x.key < y.key;
    return x.part != y.part ? x.part < y.part : x.index < y.index;
  });
  for (int i = 0; i < n; ++i) {
    manifolds[i] = order_[static_cast<size_t>(i)].manifold;
    manifolds[i]->m_index1a = i;  // where releaseManifold finds it
  }
}

SceneObject* Contact::object() const { return collider ? &collider->object() : nullptr; }

// The collider a manifold point belongs to: the object's own, or the compound child it names.
static int SlotOf(const PhysicsWorld::Impl& m, const btCollisionObject* o, int childIndex) {
  if (o->getUserIndex() >= 0) return o->getUserIndex();
  int b = o->getUserIndex3();
  if (b < 0) return -1;
  const BodyEntry& body = m.bodies[static_cast<size_t>(b)];
  if (childIndex >= 0 && static_cast<size_t>(childIndex) < body.children.size())
    return body.children[static_cast<size_t>(childIndex)];
  return body.children.size() == 1 ? body.children[0] : -1;
}

void PhysicsWorld::Impl::GatherContacts() {
  points.clear();
  nextPairs.clear();
  int order = 0;
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = mf->getBody0();
    const btCollisionObject* o1 = mf->getBody1();
    for (int k = 0; k < mf->getNumContacts(); ++k) {
      const btManifoldPoint& pt = mf->getContactPoint(k);
      if (pt.getDistance() > kTouching) continue;
      int s0 = SlotOf(*this, o0, pt.m_index0), s1 = SlotOf(*this, o1, pt.m_index1);
      if (s0 < 0 || s1 < 0 || s0 == s1) continue;
      const ColliderEntry& e0 = colliders[static_cast<size_t>(s0)];
      const ColliderEntry& e1 = colliders[static_cast<size_t>(s1)];
      if (!(matrix[e0.layer] >> e1.layer & 1u)) continue;  // a body's parts may sit on other layers
      // Bullet's normal is on body 1 pointing toward body 0; we store it toward the lower slot.
      btVector3 nrm = pt.m_normalWorldOnB;
      if (s0 > s1) nrm = -nrm;
      PointRecord r;
      r.key = static_cast<uint64_t>(std::min(s0, s1)) << 32 | static_cast<uint32_t>(std::max(s0, s1));
      r.order = order++;
      r.point = {FromBt((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5), FromBt(nrm),
                 static_cast<float>(pt.getDistance())};
      points.push_back(r);
    }
  }
  std::sort(points.begin(), points.end(), [](const PointRecord& a, const PointRecord& b) {
    return a.key != b.key ? a.key < b.key : a.order < b.order;
  });
  for (size_t i = 0; i < points.size(); ++i) {
    if (i > 0 && points[i].key == points[i - 1].key) continue;
    PairRecord p;
    p.key = points[i].key;
    const ColliderEntry& a = colliders[static_cast<size_t>(p.key >> 32)];
    const ColliderEntry& b = colliders[static_cast<size_t>(p.key & 0xffffffffu)];
    p.genA = a.generation;
    p.genB = b.generation;
    p.trigger = a.params.isTrigger || b.params.isTrigger;
    nextPairs.push_back(p);
  }
}

Collider* PhysicsWorld::Impl::LiveCollider(int slot, uint32_t generation) const {
  const ColliderEntry& e = colliders[static_cast<size_t>(slot)];
  if (!e.used || e.generation != generation || !e.collider) return nullptr;
  if (e.collider->object().destroyed()) return nullptr;
  return e.collider;
}

namespace {

bool SamePair(const PairRecord& a, const PairRecord& b) {
  return a.key == b.key && a.genA == b.genA && a.genB == b.genB;
}

enum class Call { begin, end, trigger };

// Gathers the components that hear about `self`'s contacts: on its object, and on its body's object.
void CollectReceivers(Collider& self, uint32_t hook, std::vector<Component*>& out) {
  out.clear();
  SceneObject* objects[2] = {&self.object(), nullptr};
  if (Rigidbody* rb = self.attachedRigidbody())
    if (&rb->object() != objects[0]) objects[1] = &rb->object();
  for (SceneObject* o : objects) {
    if (!o) continue;
    for (auto& c : o->components())
      if (c->type().hooks & hook) out.push_back(c.get());
  }
}

}  // namespace

void PhysicsWorld::Impl::Dispatch() {
  dispatching = true;
  Contact contact;
  auto deliver = [&](Call call, int selfSlot, uint32_t selfGen, int otherSlot, uint32_t otherGen, uint64_t key) {
    Collider* self = LiveCollider(selfSlot, selfGen);
    Collider* other = LiveCollider(otherSlot, otherGen);
    if (!self || !other) return false;
    if (call != Call::end) {  // a begin needs both still in the world
      if (colliders[static_cast<size_t>(selfSlot)].retired || colliders[static_cast<size_t>(otherSlot)].retired)
        return false;
    }
    CollectReceivers(*self, call == Call::trigger ? kHookTrigger : kHookCollision, receivers);
    if (call != Call::trigger) {
      contact.collider = other;
      contact.thisCollider = self;
      contact.rigidbody = other->attachedRigidbody();
      contact.pointCount = 0;
      if (call == Call::begin) {
        auto first = std::lower_bound(points.begin(), points.end(), key,
                                      [](const PointRecord& p, uint64_t k) { return p.key < k; });
        bool selfIsLow = static_cast<uint64_t>(selfSlot) == key >> 32;
        for (auto it = first; it != points.end() && it->key == key && contact.pointCount < kMaxContactPoints; ++it) {
          ContactPoint cp = it->point;
          if (!selfIsLow) cp.normal = -cp.normal;
          contact.pointArray[contact.pointCount++] = cp;
        }
      }
    }
    // Hooks may enable, disable or destroy anything: each receiver is checked just before its call.
    for (size_t i = 0; i < receivers.size(); ++i) {
      Component* c = receivers[i];
      if (!c->IsActiveAndEnabled()) continue;
      if (call == Call::begin) c->OnCollisionBegin(contact);
      else if (call == Call::end) c->OnCollisionEnd(contact);
      else c->OnTriggerEnter(*other);
      if (!LiveCollider(otherSlot, otherGen)) break;  // the other side was destroyed meanwhile
    }
    return true;
  };

  // Ends first: pairs of the last step that are gone now.
  size_t j = 0;
  for (const PairRecord& p : pairs) {
    while (j < nextPairs.size() && nextPairs[j].key < p.key) ++j;
    bool stays = j < nextPairs.size() && SamePair(nextPairs[j], p);
    if (stays) {
      nextPairs[j].begunA = p.begunA;
      nextPairs[j].begunB = p.begunB;
      continue;
    }
    if (p.trigger) continue;  // triggers report entering only
    int a = static_cast<int>(p.key >> 32), b = static_cast<int>(p.key & 0xffffffffu);
    if (p.begunA) deliver(Call::end, a, p.genA, b, p.genB, p.key);
    if (p.begunB) deliver(Call::end, b, p.genB, a, p.genA, p.key);
  }
  // Then begins: pairs that are new this step.
  size_t k = 0;
  for (PairRecord& p : nextPairs) {
    while (k < pairs.size() && pairs[k].key < p.key) ++k;
    if (k < pairs.size() && SamePair(pairs[k], p)) continue;
    int a = static_cast<int>(p.key >> 32), b = static_cast<int>(p.key & 0xffffffffu);
    Call call = p.trigger ? Call::trigger : Call::begin;
    ++pairsBegun;
    p.begunA = deliver(call, a, p.genA, b, p.genB, p.key);
    p.begunB = deliver(call, b, p.genB, a, p.genA, p.key);
  }
  pairs.swap(nextPairs);
  dispatching = false;
}

}  // namespace tv
