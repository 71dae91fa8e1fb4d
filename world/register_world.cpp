/*
 * Joins the world's components to the rest of the game. It fills the shared pickup hook table with
 * functions that read, reset and show effects for a pickup, and registers the component types that
 * scene files name. Callers of the hooks need to know neither ItemInformation nor
 * HighItemsController. RegisterWorldComponents has to run before the hooks are used or a scene
 * with these types is loaded.
 */
#include "world/register_world.h"

#include "world/barrier_controller.h"
#include "world/barrier_information.h"
#include "world/bonus_road_down.h"
#include "world/change_height_fog.h"
#include "world/change_light_fence.h"
#include "world/create_pool_terrains.h"
#include "world/curved_controller.h"
#include "world/high_items_controller.h"
#include "world/interface_gradient.h"
#include "world/item_information.h"
#include "world/magnet_controller.h"
#include "world/pickup_hooks.h"
#include "world/play_particle.h"
#include "world/shadow_fixed.h"
#include "platform/scene/scene_object.h"
#include "world/terrain_controller.h"
#include "world/terrain_information.h"
#include "world/track_tuning.h"
#include "world/world_motion.h"

namespace game {

namespace {
// What the runner's trigger reads from a pickup it touched.
bool ReadPickup(tv::SceneObject& object, PickupTouch& out) {
  auto* item = object.Get<ItemInformation>();
  // False means the object is no pickup. Nothing has been written to out by then, so the caller
  // must test the result before reading it.
  if (!item) return false;
  out.typeItem = item->typeItem;
  out.item = &object;
  out.pointFllow = item->pointFllow.get();
  out.valueText = item->valueText;
  out.indexText = item->indexText;
  out.pulledByMagnet = item->BeingPulled();
  // A coin whose first child is hidden has already been collected. For other item types this stays
  // false, whatever their children show.
  out.taken = item->typeItem == TypeItems::coin && !item->FirstChildShown();
  return true;
}

void ResetPickup(tv::SceneObject& object) {
  if (auto* item = object.Get<ItemInformation>()) item->ResetItem();
}

// With no HighItemsController around, the call does nothing and the pickup simply has no effect.
void PlayEatCoins(tv::Vec3 at) {
  if (HighItemsController* high = HighItemsController::Of()) high->PlayEffectEatCoins(at);
}

void PlayEatItems(tv::Vec3 at) {
  if (HighItemsController* high = HighItemsController::Of()) high->PlayEffectEatItems(at);
}
}  // namespace

void RegisterWorldComponents() {
  PickupHooks().read = &ReadPickup;
  PickupHooks().resetItem = &ResetPickup;
  PickupHooks().playEatCoins = &PlayEatCoins;
  PickupHooks().playEatItems = &PlayEatItems;
  tv::RegisterComponent<TerrainInformation>();
  tv::RegisterComponent<CreatePoolTerrains>();
  tv::RegisterComponent<TerrainController>();
  tv::RegisterComponent<BarrierController>();
  tv::RegisterComponent<BarrierInformation>();
  tv::RegisterComponent<BonusRoadDown>();
  tv::RegisterComponent<ChangeLightFence>();
  tv::RegisterComponent<ItemInformation>();
  tv::RegisterComponent<HighItemsController>();
  tv::RegisterComponent<MagnetController>();
  tv::RegisterComponent<MoveToMagnet>();
  tv::RegisterComponent<PlayParticle>();
  tv::RegisterComponent<DestroyParticle>();
  tv::RegisterComponent<TrackTuning>();
  tv::RegisterComponent<ShadowFixed>();
  tv::RegisterComponent<ChangeHeightFog>();
  tv::RegisterComponent<CurvedController>();
  tv::RegisterComponent<RotateSkyBox>();
  tv::RegisterComponent<RotateQuads>();
  tv::RegisterComponent<RotateParticleSpeed>();
  tv::RegisterComponent<CallAniRandom>();
  tv::RegisterComponent<InterfaceGradient>();
}

}  // namespace game
