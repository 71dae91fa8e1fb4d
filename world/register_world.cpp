#include "world/register_world.h"

#include "world/barrier_controller.h"
#include "world/barrier_information.h"
#include "world/bonus_road_down.h"
#include "world/change_light_fence.h"
#include "world/create_pool_terrains.h"
#include "world/high_items_controller.h"
#include "world/item_information.h"
#include "world/magnet_controller.h"
#include "world/play_particle.h"
#include "world/terrain_controller.h"
#include "world/terrain_information.h"

namespace game {

void RegisterWorldComponents() {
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
}

}  // namespace game
