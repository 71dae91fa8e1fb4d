#pragma once
// BarrierInformation: what an obstacle's collider tells the runner about a hit. It sits on the object
// that carries the collider (a child of the obstacle piece, or the piece itself).
//
//   {"type": "BarrierInformation", "typeBarrier": "alwaysFall", "typeFalling": "front"}
//
// typeBarrier: normal (crash from the front, stand on top), alwaysFall (every touch is a crash: the low
// barriers to jump), neverFall (never a crash from the front: ramps), slowSpeed (slows the run instead).
// typeFalling: how the runner goes down when this obstacle ends the run.
// isWallLeft / isWallRight: a side wall; any hit on it is a side bump on that side.
// neverDestroy: kept when the obstacles around the runner are cleared (a continue, a broken hoverboard).
// parentBarrier: the piece hidden when this collider is cleared; this object when left empty. It must
// carry a BarrierController unless the collider is never cleared.
// Content convention: an obstacle's collider is a unit box scaled by its transform, pivot at its centre,
// so position.y + localScale.y / 2 is its top.
// Does not: decide anything itself (the runner reads it), or move.

#include <cstdint>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/reflect.h"

namespace tv {
class World;
class Collider;
}  // namespace tv

namespace game {

// The shallowest an obstacle's collider may be along z. The world moves up to 1.5 a frame at the cap
// speed and 30 frames a second; a collider this deep is first touched while its centre is still ahead
// of the runner's (a hit from the front, never a step over something already passed). Thin looks get
// a collider this deep around them.
inline constexpr float kMinBarrierDepth = 2.2f;

enum class TypeBarrier : std::int32_t { normal, alwaysFall, neverFall, slowSpeed };
enum class TypeFalling : std::int32_t { front, back, backScene, policeCatch };

class BarrierInformation : public tv::Component {
  TV_COMPONENT(BarrierInformation)
 public:
  bool supportSkis = false;
  TypeBarrier typeBarrier = TypeBarrier::normal;
  TypeFalling typeFalling = TypeFalling::back;
  bool isWallLeft = false;
  bool isWallRight = false;
  bool neverDestroy = false;
  tv::ObjectRef parentBarrier;
  FIELDS(supportSkis, typeBarrier, typeFalling, isWallLeft, isWallRight, neverDestroy, parentBarrier)

  void OnCreate() override;
  // The piece this collider hides with: parentBarrier, or its own object while that is empty.
  tv::SceneObject* Parent() const;
};

// Clears the obstacles whose colliders lie within `radius` of `around`: every clearable one has its
// parent disarmed and hidden. `found` is the caller's scratch list (kept to avoid allocating).
void ClearBarriersAround(tv::World& world, tv::Vec3 around, float radius, std::vector<tv::Collider*>& found);

}  // namespace game

TV_ENUM(game::TypeBarrier, normal, alwaysFall, neverFall, slowSpeed)
TV_ENUM(game::TypeFalling, front, back, backScene, policeCatch)
