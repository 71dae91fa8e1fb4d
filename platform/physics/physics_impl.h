#pragma once
// Inside of PhysicsWorld: the Bullet world, the collider and body tables, the contact pair lists.
// Only the physics .cpp files include this (Bullet stays out of everyone else's headers).

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace tv {

// What a pair of objects is to the pair filter: kept in btCollisionObject::m_userIndex2.
enum BodyKindBits : int { kKindStatic = 0, kKindKinematic = 1, kKindDynamic = 2, kKindTrigger = 4 };

struct ColliderEntry {
  Collider* collider = nullptr;
  uint32_t generation = 1;
  bool used = false;      // the slot holds a collider (live or retired)
  bool retired = false;   // removed; kept until its pairs are ended
  bool inBullet = false;  // shape valid and placed in the Bullet world
  bool warned = false;    // the left-out line was written
  bool referenced = false;  // scratch: a pair still names it
  bool rejoin = false;      // scratch: Rebuild took it out of Bullet and puts it back
  bool outOfTheWay = false;  // retired at a reset: numbered above the free slots, and given out last
  int body = -1;          // body slot when part of a Rigidbody
  int child = -1;         // index in the body's compound, or -1 for an object of its own
  std::unique_ptr<btCollisionObject> object;  // own object (static colliders, triggers)
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionShape> meshInner;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  ShapeParams params;
  uint64_t stamp = 0;
  int layer = 0;
  btVector3 dims{0, 0, 0};  // scaled dimensions last applied
  btTransform local = btTransform::getIdentity();  // placement in the body, when in a compound
};

struct BodyEntry {
  Rigidbody* body = nullptr;
  uint32_t generation = 1;
  bool used = false;
  bool inBullet = false;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::vector<int> children;  // collider slot of each compound child, in compound order
  uint64_t stamp = 0;
  int layerGroup = 0, layerMask = 0;
  bool kinematic = false, gravity = true, freeze = false;
  float mass = 1, drag = 0, angularDrag = 0;
  bool shapeDirty = true;
  bool rejoin = false;  // scratch: Rebuild took it out of Bullet and puts it back
  btTransform previous = btTransform::getIdentity();  // placement before the last step (interpolation)
};

struct PairRecord {
  uint64_t key = 0;   // lower collider slot << 32 | higher slot
  uint32_t genA = 0, genB = 0;
  bool trigger = false;
  bool begunA = false, begunB = false;  // the begin call reached side A / side B
};

struct PointRecord {
  uint64_t key;
  int order;  // arrival order, for a stable sort
  ContactPoint point;  // normal toward the lower slot's collider
};

// Static colliders rest in Bullet's sleeping state so its per-step bounds pass skips them (we update the
// ones that moved); contacts must still be found when a body sleeps, so activity is not asked here.
//
// After each narrow phase the contact manifolds are put in order of the colliders they join (our slot
// numbers), so the solver meets them in that order, not in the order the tree happened to find the
// pairs: two pieces touched in one step (a barrier's face and body) are solved alike whatever the
// tree's shape, which depends on what came and went before.
class Dispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    return a->checkCollideWith(b) && b->checkCollideWith(a);
  }
  void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                 btDispatcher* dispatcher) override;
  // Room for this many manifolds' keys, so ordering them does not allocate mid-run.
  void Reserve(size_t n) { order_.reserve(n); }

 private:
  struct Keyed {
    uint64_t key;
    uint32_t part;  // the compound child parts of the first point, for manifolds of one pair of objects
    int index;      // where Bullet had it: the last word, so the sort needs no scratch buffer
    btPersistentManifold* manifold;
  };
  std::vector<Keyed> order_;
};

// One bounding-volume tree finds the pairs and answers rays and overlaps, each in about the log of
// the collider count; a collider joins or leaves it at the same cost, so a chunk switched off and on
// again, or the whole track hidden when a run ends, costs little (a sweep-and-prune list, tried
// before, pays for every other collider on each removal). Boxes are stretched ahead of a moving
// piece, so a steadily moving track re-files a piece every few steps, not at each one.
class Broadphase : public btDbvtBroadphase {
 public:
  Broadphase() { setVelocityPrediction(kLookahead); }
  // Steps of movement a box is stretched ahead by (half a step's move times this).
  static constexpr btScalar kLookahead = 8;
};

class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Where a collider or body is and what it is, for ordering them by place at a reset (physics_reset.cpp).
struct PlaceKey {
  btVector3 origin{0, 0, 0};
  btQuaternion rotation = btQuaternion::getIdentity();
  int layer = 0, kind = 0;
  btVector3 size{0, 0, 0};
  const SceneObject* object = nullptr;  // the last word on a tie: its place in the scene's tree
  const void* component = nullptr;
  bool live = true;  // retired colliders still named by a pair go after the live ones
  int oldSlot = 0;
};

struct PhysicsWorld::Impl {
  explicit Impl(World& w);
  ~Impl();

  World& world;
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  Broadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::vector<ColliderEntry> colliders;
  std::vector<int> freeColliders;
  std::vector<BodyEntry> bodies;
  std::vector<int> freeBodies;
  int liveColliders = 0, liveBodies = 0;

  uint32_t matrix[kMaxLayers];  // bit j of matrix[i]: layers i and j collide

  std::vector<PairRecord> pairs, nextPairs;
  std::vector<PointRecord> points;
  std::vector<Component*> receivers;
  std::vector<Collider*> scratchColliders;
  std::vector<int> scratchSlots;
  std::vector<int> rebuildOrder;  // Rebuild's: slots in their new order
  std::vector<int> slotMap;       // Rebuild's: old slot -> new slot
  std::vector<PlaceKey> placeKeys;  // Rebuild's: what each old slot holds and where
  btSphereShape probeSphere{1};
  btCollisionObject probe;
  bool dispatching = false;
  float lastDt = 0.02f;
  uint64_t pairsBegun = 0;
  // What the last Sync saw: with no transform moved and no collider or body come or gone since, a
  // query has nothing to push in.
  // A collider waiting to join (a bad size, an empty mesh) is looked at by every query, so a fixed
  // field lets it in at once.
  uint64_t syncedStamp = 0, syncedMeshEdits = 0;
  bool membershipChanged = true;
  bool anyWaiting = false;
  bool rebuildPending = false;  // ForgetHistory was asked: Rebuild before the next Sync

  // physics_world.cpp
  // A free slot of `slots`, reusing one from `freeList` first.
  template <class T>
  static int NewSlot(std::vector<T>& slots, std::vector<int>& freeList) {
    if (!freeList.empty()) {
      int s = freeList.back();
      freeList.pop_back();
      return s;
    }
    slots.emplace_back();
    // Every slot may come free at once: room for that now, not when they are freed mid-run.
    if (freeList.capacity() < slots.capacity()) freeList.reserve(slots.capacity());
    return static_cast<int>(slots.size() - 1);
  }
  int FindBodyFor(const Collider& c) const;
  void PlaceCollider(int slot);            // into Bullet, if its shape is valid
  void UnplaceCollider(int slot);          // out of Bullet
  void RefreshCollider(int slot);          // per step: layer, shape, placement
  void PlaceBody(int slot);
  void UnplaceBody(int slot);
  void RefreshBody(int slot);
  void ApplyBodySettings(BodyEntry& b);
  void ApplyBodySettingsOf(int slot) { ApplyBodySettings(bodies[static_cast<size_t>(slot)]); }
  void RefreshBodyShape(BodyEntry& b);
  void Sync();
  void SyncForQuery();  // Sync, unless nothing can have moved since the last one
  // physics_reset.cpp
  void Rebuild();
  void RenumberColliders();
  void RenumberBodies();
  void WriteBack();
  void FreeRetired();
  int GroupOf(int layer) const { return static_cast<int>(1u << layer); }
  int MaskOf(int layer) const { return static_cast<int>(matrix[layer]); }
  // bullet_shapes.cpp
  bool BuildShape(ColliderEntry& e);       // makes e.shape for e.params; false (with a log) when bad
  bool ApplyDims(ColliderEntry& e, const btVector3& scale);  // sizes the shape for the world scale
  // contact_events.cpp
  void GatherContacts();
  void Dispatch();
  Collider* LiveCollider(int slot, uint32_t generation) const;
};

// The one log line a left-out collider gets: "collider on <object> <problem>; left out".
void WarnOnce(ColliderEntry& e, const char* problem);
// World frame of a collider's shape (rotation and position including its centre) and the world scale.
void ColliderFrame(const Collider& c, btTransform& frame, btVector3& scale);
// World frame of an object, without scale.
btTransform ObjectFrame(const SceneObject& o);
// Two frames this close are the same place: a body or collider is not moved for less.
inline bool Close(const btTransform& a, const btTransform& b) {
  constexpr btScalar kSame = 1e-5;
  return (a.getOrigin() - b.getOrigin()).length2() < kSame * kSame &&
         std::fabs(a.getRotation().dot(b.getRotation())) > 1 - 1e-9;
}

inline bool FiniteFrame(const btTransform& t) {
  const btVector3& o = t.getOrigin();
  btQuaternion q = t.getRotation();
  return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.w()) &&
         std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z());
}

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}

}  // namespace tv
