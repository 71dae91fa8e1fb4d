#pragma once
// The 3D physics world of one tv::World: steps bodies, reports contacts, answers queries.
//
//   tv::PhysicsWorld& physics = tv::PhysicsWorld::Of(world);   // made on first use
//   physics.SetLayersCollide("QRX-Barrier", "QRX-Terrain", false);
//   tv::RaycastHit hit;
//   if (physics.Raycast(feet, {0, -1, 0}, &hit, 5.5f, tv::LayerMask({"QRX-Terrain", "QRX-Barrier"})))
//     ground = hit.point.y;
//   std::vector<tv::Collider*> near;                             // keep it around: no allocation
//   physics.OverlapSphere(hero, 15, near, tv::LayerMask({"QRX-Barrier"}));
//
// Each fixed step (0.02 s of scaled time; none at time scale 0): moved static and kinematic colliders
// are pushed in, the world is stepped once, non-kinematic bodies write their transforms, then contact
// pairs are compared with the previous step and OnCollisionBegin / OnCollisionEnd / OnTriggerEnter
// reach every active component of the collider's object and of its rigid body's object, in a fixed
// order (pairs sorted by collider id, begins of a step after its ends). Callbacks may activate,
// deactivate or destroy anything. A pair whose begin was delivered gets its end when the two part, when
// either is deactivated or disabled, or never if the other collider's object was destroyed. An object
// switched off hears nothing, so it gets no OnCollisionEnd for contacts it had begun (the other side
// does); when it comes back its contacts begin afresh.
// Pairs that interact: anything with a non-kinematic body; a trigger with anything that has a body.
// Static-static, static-kinematic and kinematic-kinematic pairs report nothing.
// Queries see transforms as they are now (moved objects are pushed in first; when nothing moved since
// the last query or step, nothing is looked at) and skip inactive objects; a changed size or shape
// field counts from the next step, or the next query after anything moved. They walk a tree of the
// colliders' boxes, so a ray costs about the log of the collider count. Ray casts skip triggers unless
// asked, sphere overlaps include them.
// Does not: run on its own (the World calls FixedStep), keep results of a query beyond the call,
// or report contacts between colliders of one body.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/scene/math.h"
#include "platform/scene/world.h"

namespace tv {

class Collider;
class Rigidbody;

constexpr uint32_t kAllLayers = 0xffffffffu;
// Mask of the named layers (unknown names are registered, as World::LayerIndex does).
uint32_t LayerMask(std::initializer_list<std::string_view> layerNames);

enum class QueryTriggers { ignore, collide };

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point;
  Vec3 normal;  // of the surface hit, pointing back toward the ray's origin side
  float distance = 0;
  SceneObject* object() const;
  Rigidbody* rigidbody() const;
};

class PhysicsWorld : public WorldSystem {
 public:
  // The physics world of `world`, created (and added as a system) on first use.
  static PhysicsWorld& Of(World& world);
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  // --- queries ---
  // First hit along the ray within maxDistance (infinite: the whole world). False when nothing is hit;
  // a zero or non-finite direction hits nothing.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance = INFINITY,
               uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::ignore);
  // Fills `out` (cleared first) with the colliders touching the sphere; returns how many.
  int OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask = kAllLayers,
                    QueryTriggers triggers = QueryTriggers::collide);

  // --- settings ---
  // Collision matrix by layer name; every pair of layers collides until told otherwise.
  void SetLayersCollide(std::string_view layerA, std::string_view layerB, bool collide);
  bool LayersCollide(std::string_view layerA, std::string_view layerB) const;
  void SetGravity(Vec3 g);
  Vec3 gravity() const;

  // Pushes every moved static and kinematic collider into the world now (queries and steps do it too).
  void SyncTransforms();
  // A run starts here: from the next step or query on, what the physics answers depends only on the
  // colliders and bodies present and where they are, not on the steps and changes before (a run
  // recorded after a long menu repeats after a short one, one loaded over many frames repeats one loaded
  // in a single frame). Collider and body ids, which order the contact calls and the per-step work, are
  // numbered afresh in order of place. Contacts under way carry on; asked for from a contact call, it
  // takes hold once that step's calls are all made.
  void ForgetHistory();
  // Colliders and bodies now in the world (for tests and the debug overlay).
  int colliderCount() const;
  int bodyCount() const;
  // Pairs that began touching (contacts and trigger entries) since this world was made.
  uint64_t pairsBegun() const;

  // WorldSystem
  void FixedStep(float dt) override;
  void AfterFrame(float dt, float unscaledDt) override;
  void BeforeFree() override;

  // Called by the components.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);
  Bounds ColliderBounds(const Collider& c) const;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// Registers the physics component types (3D and 2D) for scene and template files.
void RegisterPhysicsComponents();

}  // namespace tv
