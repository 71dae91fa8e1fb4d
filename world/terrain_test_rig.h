#pragma once
// A small terrain for tests: code-built chunk templates, a pool built at once and a controller.

#include <string>
#include <vector>

#include "core/modules.h"
#include "platform/scene/world.h"
#include "world/create_pool_terrains.h"
#include "world/register_world.h"
#include "world/terrain_controller.h"
#include "world/terrain_information.h"

namespace game::testing {

struct ChunkSpec {
  std::string code;
  float length = 5;
  std::vector<std::string> variants = {};
  int percent = 0;
  bool menu = true;
  int pieces = 0;  // display pieces under the chunk's holder
};

class TerrainRig {
 public:
  // One scene per entry of `scenes`; `normal` and `bonus` list scene indices.
  TerrainRig(const std::vector<ChunkSpec>& chunks, const std::vector<std::vector<std::string>>& scenes,
             std::vector<int> normal = {0}, std::vector<int> bonus = {}) {
    Modules = ModulesState{};
    Modules.gameGuide = "NO";
    RegisterWorldComponents();
    tv::SceneObject* poolObject = world.CreateObject("PoolTerrains");
    poolObject->SetActive(false);  // fields first: the pool reads its content when it is created
    pool = poolObject->Add<CreatePoolTerrains>();
    pool->folderChunks.clear();  // code-built chunks only
    for (const ChunkSpec& c : chunks) pool->listTypeTerrain.push_back(MakeChunk(c)->ref());
    for (const auto& s : scenes) pool->sceneCodes.emplace_back(s);
    poolObject->SetActive(true);
    pool->CreateAll();
    Modules.poolTerrains = poolObject->ref();
    tv::SceneObject* cam = world.CreateObject("MainCamera");
    terrain = cam->Add<TerrainController>();
    terrain->listIndexScenesNormal = std::move(normal);
    terrain->listIndexScenesBonus = std::move(bonus);
  }

  tv::SceneObject* MakeChunk(const ChunkSpec& c) {
    tv::SceneObject* t = world.CreateTemplate("Terrain" + c.code);
    auto* info = t->Add<TerrainInformation>();
    info->codeTerrain = c.code;
    info->lengthTerrain = c.length;
    info->listTerrainRan = c.variants;
    info->percentRan = c.percent;
    info->supportMenu = c.menu;
    if (c.pieces > 0) {
      tv::SceneObject* holder = world.CreateObject("Displays", t);
      for (int i = 0; i < c.pieces; ++i)
        world.CreateObject("Piece" + std::to_string(i), holder)->transform().SetLocalPosition({0, 0, float(i)});
      info->containDisplays = holder;
    }
    return t;
  }

  std::vector<float> ShownZ() const {
    std::vector<float> z;
    for (const auto& c : terrain->listShowTerrain) z.push_back(c->transform().position().z);
    return z;
  }
  std::vector<std::string> ShownCodes() const {
    std::vector<std::string> codes;
    for (const auto& c : terrain->listShowTerrain) codes.push_back(c->Get<TerrainInformation>()->codeTerrain);
    return codes;
  }
  // One frame of play of `dt` seconds (the world step only).
  void Frame(float dt = 1 / 60.f) { world.Step(dt); }

  tv::World world;
  CreatePoolTerrains* pool = nullptr;
  TerrainController* terrain = nullptr;
};

}  // namespace game::testing
