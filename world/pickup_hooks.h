#pragma once
// What the runner needs from a pickup it touched, as function slots the pickups fill in when they
// start. Keeps the runner free of the pickups' headers and lets tests put stand-ins in.
//
//   game::PickupHooks().read = [](tv::SceneObject& o, game::PickupTouch& out) { ... return true; };
//
// Null slots: no pickup is ever found (`read`), nothing is reset or played (the others).
// Does not: decide what a pickup does to the run (the runner's dispatch and the power-ups do).

#include <string_view>

#include "core/game_enums.h"
#include "platform/scene/math.h"

namespace tv {
class SceneObject;
}

namespace game {

// A pickup as the runner's trigger sees it.
struct PickupTouch {
  TypeItems typeItem = TypeItems::coin;
  tv::SceneObject* item = nullptr;        // the pickup's object
  tv::SceneObject* pointFllow = nullptr;  // a route marker's camera point, or null
  std::string_view valueText;             // a challenge letter
  int indexText = 0;
  bool pulledByMagnet = false;            // a coin on its way to the magnet
  bool taken = false;                     // a coin whose look is already gone
};

struct PickupHookSlots {
  // Reads the pickup carried by `object`; false when it carries none.
  bool (*read)(tv::SceneObject& object, PickupTouch& out) = nullptr;
  // The pickup's own reset (it is hidden by the caller).
  void (*resetItem)(tv::SceneObject& item) = nullptr;
  // The pickup effects at a place: a coin, any other item.
  void (*playEatCoins)(tv::Vec3 at) = nullptr;
  void (*playEatItems)(tv::Vec3 at) = nullptr;
};

PickupHookSlots& PickupHooks();

}  // namespace game
