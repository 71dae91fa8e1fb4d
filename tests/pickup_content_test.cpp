// The shipped pickups on the shipped track: each holder of the chunk maps, placed again and again in
// play, shows at most one pickup; coins always; power-ups about four times in ten, every kind among
// them; keys now and then. Catches a broken hand-over chain in a holder template.
#include <gtest/gtest.h>

#include <map>

#include "core/modules.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/random.h"
#include "platform/scene/world.h"
#include "world/create_pool_terrains.h"
#include "world/item_information.h"
#include "world/register_world.h"
#include "world/terrain_information.h"

namespace game {
namespace {

TEST(ShippedPickups, HoldersShowWhatTheirTemplatesPromise) {
  Modules = ModulesState{};
  Modules.gameGuide = "NO";
  Modules.statusGame = StatusGame::play;
  tv::Random::Seed(21);
  tv::RegisterPhysicsComponents();
  tv::RegisterRenderComponents();
  RegisterWorldComponents();
  tv::World world;
  world.SetContentDir("content");
  std::string error;
  ASSERT_TRUE(world.LoadSceneFromText("LoadData", R"({"objects": [{"name": "PoolTerrains", "template": "TerrainPool"}]})",
                                      &error))
      << error;
  auto* pool = world.Find("PoolTerrains")->Get<CreatePoolTerrains>();
  pool->CreateAll();

  // Each chunk code once, standing ahead of the runner so nothing of it counts as behind.
  std::map<std::string, TerrainInformation*> chunks;
  for (int s = 0; s < static_cast<int>(pool->listUseTerrain.size()); ++s)
    for (int p = 0; p < pool->SceneLength(s); ++p)
      if (tv::SceneObject* c = pool->Chunk(s, p)) chunks.emplace(c->Get<TerrainInformation>()->codeTerrain, c->Get<TerrainInformation>());
  std::map<TypeItems, int> shown;
  int powerUpHolders = 0, powerUps = 0, keyHolders = 0, keys = 0;
  const int placements = 200;
  for (auto& [code, info] : chunks) {
    info->object().SetActive(true);
    info->object().transform().SetPosition({0, 0, 200});
    for (int n = 0; n < placements; ++n) {
      info->Restart(false);
      // Each holder and its waiting alternatives: by the piece's name, one shown at most.
      std::map<std::string, int> perHolder;
      for (const auto* list : {&info->listDisplays, &info->listInsteads})
        for (const tv::ObjectRef& ref : *list) {
          tv::SceneObject* piece = ref.get();
          auto* item = piece ? piece->Get<ItemInformation>() : nullptr;
          if (!item) continue;
          if (item->typeItem == TypeItems::coin) {
            shown[TypeItems::coin] += piece->activeSelf();
            continue;
          }
          // "ChunkHolderPowerUp_3_1" and its alternatives "Alt1_3_1", ...: one holder, one cell.
          const std::string holder = piece->name.substr(piece->name.find('_'));
          if (!piece->activeSelf()) {
            perHolder[holder];
            continue;
          }
          ++perHolder[holder];
          ++shown[item->typeItem];
        }
      for (const auto& [holder, count] : perHolder) EXPECT_LE(count, 1) << code << " " << holder;
    }
    info->object().SetActive(false);
  }
  for (auto& [code, info] : chunks)
    for (const tv::ObjectRef& ref : info->listDisplays) {
      const std::string& name = ref->name;
      powerUpHolders += name.rfind("ChunkHolderPowerUp", 0) == 0;
      keyHolders += name.rfind("ChunkHolderKey", 0) == 0;
    }
  for (TypeItems t : {TypeItems::sneaker, TypeItems::magnet, TypeItems::jetpack, TypeItems::trampoline,
                      TypeItems::xpoint, TypeItems::hoverboard, TypeItems::hoverbike}) {
    EXPECT_GT(shown[t], 0) << "every power-up kind comes up: " << static_cast<int>(t);
    powerUps += shown[t];
  }
  keys = shown[TypeItems::key];
  ASSERT_GT(powerUpHolders, 0);
  ASSERT_GT(keyHolders, 0);
  const double powerUpShare = static_cast<double>(powerUps) / (powerUpHolders * placements);
  EXPECT_NEAR(powerUpShare, 0.4, 0.06) << "a power-up holder shows one about four times in ten";
  const double keyShare = static_cast<double>(keys) / (keyHolders * placements);
  EXPECT_NEAR(keyShare, 0.3, 0.08) << "keys are rare";
  EXPECT_GT(shown[TypeItems::coin], 0);
  Modules = ModulesState{};
}

}  // namespace
}  // namespace game
