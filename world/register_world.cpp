#include "world/register_world.h"

#include "world/create_pool_terrains.h"
#include "world/terrain_controller.h"
#include "world/terrain_information.h"

namespace game {

void RegisterWorldComponents() {
  tv::RegisterComponent<TerrainInformation>();
  tv::RegisterComponent<CreatePoolTerrains>();
  tv::RegisterComponent<TerrainController>();
}

}  // namespace game
