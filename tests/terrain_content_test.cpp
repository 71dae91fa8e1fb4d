#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/modules.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/scene_json.h"
#include "platform/scene/world.h"
#include "world/chunk_map.h"
#include "world/create_pool_terrains.h"
#include "world/register_world.h"
#include "world/terrain_controller.h"
#include "world/terrain_information.h"

namespace game {
namespace {

class ShippedTerrain : public ::testing::Test {
 protected:
  void SetUp() override {
    Modules = ModulesState{};
    tv::RegisterPhysicsComponents();
    tv::RegisterRenderComponents();
    RegisterWorldComponents();
    world.SetContentDir("content");
  }
  // The loading scene's pool object, built at once.
  CreatePoolTerrains* BuildPool() {
    std::string error;
    EXPECT_TRUE(world.LoadSceneFromText("LoadData", R"({"objects": [{"name": "PoolTerrains", "template": "TerrainPool"}]})",
                                        &error))
        << error;
    EXPECT_FALSE(world.failed()) << world.lastError();
    auto* pool = world.Find("PoolTerrains")->Get<CreatePoolTerrains>();
    pool->CreateAll();
    return pool;
  }
  tv::World world;
};

TEST_F(ShippedTerrain, EveryChunkAndSceneLoads) {
  CreatePoolTerrains* pool = BuildPool();
  EXPECT_GE(pool->listTypeTerrain.size(), 12u);
  ASSERT_EQ(pool->listUseTerrain.size(), 4u) << "downtown, rail yard, suburb, bonus road";
  EXPECT_TRUE(pool->complete());
  for (int s = 0; s < 3; ++s)
    for (int p = 0; p < pool->SceneLength(s); ++p) {
      auto* info = pool->Chunk(s, p)->Get<TerrainInformation>();
      // Four chunks ahead must reach past the distance at which vehicles start to move.
      EXPECT_GE(3 * info->lengthTerrain - 15, Modules.rangeRunObj) << info->codeTerrain;
    }
  // Every variant is somewhere in its own scene, or it could never be swapped in.
  for (int s = 0; s < 4; ++s)
    for (int p = 0; p < pool->SceneLength(s); ++p)
      for (const std::string& v : pool->Chunk(s, p)->Get<TerrainInformation>()->listTerrainRan) {
        bool found = false;
        for (int q = 0; q < pool->SceneLength(s); ++q)
          found |= pool->Chunk(s, q)->Get<TerrainInformation>()->codeTerrain == v;
        EXPECT_TRUE(found) << v;
      }
}

TEST_F(ShippedTerrain, GroundUnderTheLanesWhereTheMapSaysSo) {
  CreatePoolTerrains* pool = BuildPool();
  tv::PhysicsWorld& physics = tv::PhysicsWorld::Of(world);
  const uint32_t terrain = tv::LayerMask({"QRX-Terrain"});
  // D03: a ramp in the left lane (z -15 .. -10) onto a deck (to z 10), then a drop to the road.
  tv::SceneObject* chunk = nullptr;
  for (int p = 0; p < pool->SceneLength(0) && !chunk; ++p)
    if (pool->Chunk(0, p)->Get<TerrainInformation>()->codeTerrain == "D03") chunk = pool->Chunk(0, p);
  ASSERT_TRUE(chunk);
  chunk->SetActive(true);
  chunk->transform().SetPosition({0, 0, 0});  // spans z -25 .. 25
  const struct { float x, z, ground; const char* why; } probes[] = {
      {-5, -22.5f, 0, "road before the ramp"},
      {-5, -5, 3, "on the deck"},
      {-5, 9, 3, "the deck's far end"},
      {-5, 12.5f, 0, "road after the drop"},
      {0, 0, 0, "the middle lane"},
      {5, 20, 0, "the right lane"},
  };
  for (const auto& p : probes) {
    tv::RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({p.x, 20, p.z}, {0, -1, 0}, &hit, 40, terrain)) << p.why;
    EXPECT_NEAR(hit.point.y, p.ground, 0.05f) << p.why;
  }
  // Halfway up the ramp the runner stands halfway up.
  tv::RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({-5, 20, -12.5f}, {0, -1, 0}, &hit, 40, terrain));
  EXPECT_NEAR(hit.point.y, 1.5f, 0.2f);
}

TEST_F(ShippedTerrain, BadContentStopsTheGameWithItsLine) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tollvane-terrain-test-" + std::to_string(::getpid()));
  const std::string road = "code A\nmap\n. . .\n";
  const struct {
    const char* why;
    std::string chunk, town, component, error;
  } cases[] = {
      {"a sequence naming no chunk", road, "A A\nA Z\n", R"("listSceneTerrain": ["Town"])",
       (dir / "terrain" / "Town.txt").string() + ":2: unknown chunk code 'Z'"},
      {"a variant naming no chunk: the file and line that named it", "# the avenue\ncode A\nvariants A\nvariants Q\nmap\n. . .\n",
       "A\n", R"("listSceneTerrain": ["Town"])", (dir / "chunks" / "Avenue.txt").string() + ":4: unknown variant code 'Q'"},
      {"a sequence written in the scene naming no chunk", road, "A\n", R"("sceneCodes": [["A"], ["A", "Z"]])",
       "LoadData/P: sceneCodes/1: unknown chunk code 'Z'"},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir / "chunks");
    fs::create_directories(dir / "terrain");
    fs::copy(fs::path("content") / "templates", dir / "templates");
    std::ofstream(dir / "chunks" / "Avenue.txt") << c.chunk;
    std::ofstream(dir / "terrain" / "Town.txt") << c.town;
    tv::World w;
    w.SetContentDir(dir.string());
    std::string error;
    ASSERT_TRUE(w.LoadSceneFromText(
        "LoadData", R"({"objects": [{"name": "P", "components": [{"type": "CreatePoolTerrains", )" + c.component + "}]}]}",
        &error))
        << c.why << ": " << error;
    EXPECT_TRUE(w.failed()) << c.why;
    EXPECT_EQ(w.lastError(), c.error) << c.why;
    EXPECT_FALSE(w.EndFrame()) << c.why << ": the frame loop ends";
  }
  fs::remove_all(dir);
}

TEST_F(ShippedTerrain, TheSceneCanWriteASequenceAndTheDumpShowsThePool) {
  std::string error;
  ASSERT_TRUE(world.LoadSceneFromText("LoadData", R"({"objects": [{"name": "P", "components": [{"type": "CreatePoolTerrains",
      "sceneCodes": [["D01", "D03"]], "listSceneTerrain": ["Suburb"]}]}]})",
                                      &error))
      << error;
  ASSERT_FALSE(world.failed()) << world.lastError();
  auto* pool = world.Find("P")->Get<CreatePoolTerrains>();
  ASSERT_EQ(pool->sceneCodes.size(), 2u) << "the written sequence first, then the file";
  pool->CallStart();
  pool->CreateNext();  // half of the first scene
  nlohmann::json dump = tv::ComponentToJson(*pool);
  EXPECT_EQ(dump["sceneCodes"][0], nlohmann::json::array({"D01", "D03"}));
  ASSERT_EQ(dump["listTerrainNow"].size(), 1u);
  EXPECT_EQ(dump["listTerrainNow"][0], "LoadData/P/TerrainD01_0_0");
  pool->CreateAll();
  dump = tv::ComponentToJson(*pool);
  ASSERT_EQ(dump["listUseTerrain"].size(), 2u);
  EXPECT_EQ(dump["listUseTerrain"][0][1], "LoadData/P/TerrainD03_0_1");
  EXPECT_EQ(dump["listUseTerrain"][1].size(), pool->sceneCodes[1].listTerrain.size());
  EXPECT_TRUE(dump["listTerrainNow"].empty());
}

}  // namespace
}  // namespace game
