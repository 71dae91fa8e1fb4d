/*
 * Walks an obstacle piece and its children depth first and stops at the first fault, so one reason
 * comes back. Each object goes through two tests, one for its collider information and one for its
 * controller's alternative. The caller may pass null for the reason when the verdict alone
 * matters.
 */
#include "world/obstacle_check.h"

#include <cmath>

#include "platform/scene/scene_object.h"
#include "world/barrier_controller.h"
#include "world/barrier_information.h"
#include "world/chunk_map.h"
#include "world/terrain_information.h"

namespace game {

namespace {

bool Fail(std::string* reason, std::string text) {
  if (reason) *reason = std::move(text);
  return false;
}

bool CheckTree(const tv::SceneObject& o, float laneX, std::string* reason) {
  if (const auto* info = o.Get<BarrierInformation>()) {
    const tv::SceneObject* parent = info->parentBarrier.get();
    // With no parentBarrier the object itself must carry the controller.
    if (!parent) parent = &o;
    if (!info->neverDestroy && !parent->Get<BarrierController>())
      return Fail(reason, "obstacle '" + o.name + "': its parentBarrier '" + parent->name + "' has no BarrierController");
    const bool wall = info->isWallLeft || info->isWallRight;
    const float x = laneX + o.transform().position().x;
    // fabs keeps a mirrored, negative scale from shrinking the reach: x = 5 with scale -3 still
    // reaches 6.5.
    const float half = std::fabs(o.transform().localScale().x) * 0.5f;
    if (!wall && std::fabs(x) + half > kTrackEdge + 0.01f)
      return Fail(reason, "obstacle '" + o.name + "' reaches x = " + std::to_string(x > 0 ? x + half : x - half) +
                              ", outside the lanes (the kerbs are at +-" + std::to_string(kTrackEdge) + ")");
  }
  if (const auto* ctrl = o.Get<BarrierController>()) {
    if (const tv::SceneObject* other = ctrl->objectOther.get()) {
      bool armed = IsPiece(*other);
      if (!armed) {
        // An objectOther without children fails here; the loop alone would pass it, having nothing
        // to reject.
        armed = !other->children().empty();
        for (const tv::SceneObject* c : other->children()) armed = armed && IsPiece(*c);
      }
      if (!armed)
        return Fail(reason, "obstacle '" + o.name + "': its objectOther '" + other->name +
                                "' carries no obstacle and no pickups");
    }
  }
  for (const tv::SceneObject* c : o.children())
    if (!CheckTree(*c, laneX, reason)) return false;
  return true;
}

}  // namespace

bool CheckObstaclePiece(const tv::SceneObject& piece, float laneX, std::string* reason) {
  return CheckTree(piece, laneX, reason);
}

}  // namespace game
