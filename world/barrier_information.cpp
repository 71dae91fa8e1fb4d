/*
 * Ties an obstacle's collider to the piece it belongs to, and hides the pieces found inside a
 * sphere. OnCreate fills an empty parentBarrier with the object itself; ClearBarriersAround reads
 * that field directly and skips a reference that no longer resolves.
 */
#include "world/barrier_information.h"

#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/scene/scene_object.h"
#include "world/barrier_controller.h"

namespace game {

void BarrierInformation::OnCreate() {
  if (!parentBarrier) parentBarrier = object().ref();
}

tv::SceneObject* BarrierInformation::Parent() const {
  tv::SceneObject* p = parentBarrier.get();
  return p ? p : &object();
}

void ClearBarriersAround(tv::World& world, tv::Vec3 around, float radius, std::vector<tv::Collider*>& found) {
  tv::PhysicsWorld::Of(world).OverlapSphere(around, radius, found);
  for (tv::Collider* c : found) {
    auto* info = c->object().Get<BarrierInformation>();
    if (!info || info->neverDestroy) continue;
    tv::SceneObject* parent = info->parentBarrier.get();
    if (!parent) continue;
    // Disarmed as well as hidden, so a reactivated piece stays still until CallStart arms it
    // again.
    if (auto* ctrl = parent->Get<BarrierController>()) ctrl->ResetBarrier();
    parent->SetActive(false);
  }
}

}  // namespace game
