/*
 * Holds the one shared slot set, built on first use.
 */
#include "world/pickup_hooks.h"

namespace game {

PickupHookSlots& PickupHooks() {
  static PickupHookSlots slots;
  return slots;
}

}  // namespace game
