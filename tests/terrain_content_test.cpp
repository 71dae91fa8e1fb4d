#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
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

// A pooled instance of a chunk, from whichever scene has one.
tv::SceneObject* PooledChunk(const CreatePoolTerrains& pool, const std::string& code) {
  for (int s = 0; s < static_cast<int>(pool.listUseTerrain.size()); ++s)
    for (int p = 0; p < pool.SceneLength(s); ++p)
      if (pool.Chunk(s, p)->Get<TerrainInformation>()->codeTerrain == code) return pool.Chunk(s, p);
  return nullptr;
}

// Which lanes of each row have anything at all under them, the chunk standing alone at the origin.
std::vector<std::array<bool, 3>> GroundCells(tv::World& world, tv::SceneObject* chunk) {
  const float length = chunk->Get<TerrainInformation>()->lengthTerrain;
  chunk->SetActive(true);
  chunk->transform().SetPosition({0, 0, 0});
  std::vector<std::array<bool, 3>> rows;
  for (float z = -length / 2 + kRowLength / 2; z < length / 2; z += kRowLength) {  // near end first
    std::array<bool, 3> row{};
    for (int lane = 0; lane < 3; ++lane) {
      tv::RaycastHit hit;
      row[static_cast<size_t>(lane)] = tv::PhysicsWorld::Of(world).Raycast(
          {static_cast<float>(lane - 1) * kLaneWidth, 20, z}, {0, -1, 0}, &hit, 1000, tv::kAllLayers);
    }
    rows.push_back(row);
  }
  chunk->SetActive(false);
  return rows;
}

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
  // D03: a ramp in the left lane (z -15 .. -10) onto a deck (to z 10), then a gap (to z 20) and road.
  tv::SceneObject* chunk = PooledChunk(*pool, "D03");
  ASSERT_TRUE(chunk);
  chunk->SetActive(true);
  chunk->transform().SetPosition({0, 0, 0});  // spans z -25 .. 25
  constexpr float kNone = NAN;  // nothing at all below, not even something of another layer
  const struct { float x, z, ground; const char* why; } probes[] = {
      {-5, -22.5f, 0, "road before the ramp"},
      {-5, -5, 3, "on the deck"},
      {-5, 9, 3, "the deck's far end"},
      {-5, 12.5f, kNone, "the gap past the deck"},
      {-5, 22.5f, 0, "road past the gap"},
      {0, 0, 0, "the middle lane"},
      {5, 12, 0, "the right lane"},
  };
  for (const auto& p : probes) {
    tv::RaycastHit hit;
    const bool found = physics.Raycast({p.x, 20, p.z}, {0, -1, 0}, &hit, 1000, tv::kAllLayers);
    ASSERT_EQ(found, !std::isnan(p.ground)) << p.why;
    if (found) {
      EXPECT_NEAR(hit.point.y, p.ground, 0.05f) << p.why;
    }
  }
  // Halfway up the ramp the runner stands halfway up.
  tv::RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({-5, 20, -12.5f}, {0, -1, 0}, &hit, 40, tv::LayerMask({"QRX-Terrain"})));
  EXPECT_NEAR(hit.point.y, 1.5f, 0.2f);
}

TEST_F(ShippedTerrain, TheGuidesChunksHaveNoGaps) {
  // The guide repeats the first scene's first maxShowTerrainFront chunks, or the variants rolled for them.
  std::ifstream file("content/scenes/MainGame.json");
  const nlohmann::json scene = nlohmann::json::parse(file, nullptr, false);
  int front = -1;
  std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& j) {
    if (j.is_object() && j.value("type", "") == "TerrainController") front = j.value("maxShowTerrainFront", 4);
    if (j.is_structured())
      for (const auto& child : j) find(child);
  };
  find(scene);
  ASSERT_GT(front, 0) << "the main scene's terrain controller";
  CreatePoolTerrains* pool = BuildPool();
  std::vector<std::string> guide;
  for (int p = 0; p < front; ++p) {
    const auto* info = pool->Chunk(0, p)->Get<TerrainInformation>();
    guide.push_back(info->codeTerrain);
    guide.insert(guide.end(), info->listTerrainRan.begin(), info->listTerrainRan.end());
  }
  for (const std::string& code : guide) {
    tv::SceneObject* chunk = PooledChunk(*pool, code);
    ASSERT_TRUE(chunk) << code;
    const auto rows = GroundCells(world, chunk);
    for (size_t r = 0; r < rows.size(); ++r)
      for (int lane = 0; lane < 3; ++lane)
        EXPECT_TRUE(rows[r][static_cast<size_t>(lane)]) << code << " row " << r << " lane " << lane;
  }
}

TEST_F(ShippedTerrain, EveryGapCanBeJumpedOrWalkedRound) {
  // A normal jump is about 0.7 s in the air; at the start speed (about 23 units a second) that is about
  // 16 units. A 10-unit gap leaves a quarter of a second to take off. It is also the shortest one a
  // runner who misses it falls clear of: after 10 units it is below the far side's road.
  constexpr float kGapLength = 10;
  CreatePoolTerrains* pool = BuildPool();
  int chunksWithGaps = 0;
  for (const tv::ObjectRef& t : pool->listTypeTerrain) {
    const std::string code = t->Get<TerrainInformation>()->codeTerrain;
    tv::SceneObject* chunk = PooledChunk(*pool, code);
    if (!chunk) continue;  // in no scene
    const auto rows = GroundCells(world, chunk);
    bool gaps = false;
    for (size_t r = 0; r < rows.size(); ++r) {
      EXPECT_TRUE(rows[r][0] || rows[r][1] || rows[r][2]) << code << " row " << r << ": no lane to go round by";
      for (int lane = 0; lane < 3; ++lane) {
        if (rows[r][static_cast<size_t>(lane)] || (r > 0 && !rows[r - 1][static_cast<size_t>(lane)])) continue;
        gaps = true;
        size_t end = r;  // first row past the gap
        while (end < rows.size() && !rows[end][static_cast<size_t>(lane)]) ++end;
        EXPECT_EQ(static_cast<float>(end - r) * kRowLength, kGapLength) << code << " lane " << lane << " row " << r;
        EXPECT_TRUE(r > 0 && end < rows.size())
            << code << " lane " << lane << ": a gap at the chunk's end meets a chunk it cannot know";
      }
    }
    if (!gaps) continue;
    ++chunksWithGaps;
    EXPECT_FALSE(chunk->Get<TerrainInformation>()->supportMenu)
        << code << ": the menu would stand the runner over the gap";
  }
  EXPECT_GE(chunksWithGaps, 3);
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
