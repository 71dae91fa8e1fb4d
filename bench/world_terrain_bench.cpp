// Pool build at boot, and one frame of a run in play as the terrain sees it: the world move, recycling
// and spread-out chunk resets (with and without the physics step that follows the moved ground),
// with heap allocations counted per steady frame.
//   build/bench/bench/world_terrain_bench   (run from the repository root)
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/modules.h"
#include "tests/support/alloc_counter.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/world.h"
#include "world/create_pool_terrains.h"
#include "world/register_world.h"
#include "world/terrain_controller.h"


namespace {

void Register() {
  static bool done = false;
  if (done) return;
  done = true;
  tv::RegisterPhysicsComponents();
  tv::RegisterRenderComponents();
  game::RegisterWorldComponents();
}

game::CreatePoolTerrains* LoadPool(tv::World& world) {
  world.SetContentDir("content");
  std::string error;
  if (!world.LoadSceneFromText("LoadData", R"({"objects": [{"name": "PoolTerrains", "template": "TerrainPool"}]})",
                               &error) ||
      world.failed())
    return nullptr;
  return world.Find("PoolTerrains")->Get<game::CreatePoolTerrains>();
}

// Chunk maps compiled and every instance of every scene built, as the loading scene does over its steps.
void BM_PoolBuild(benchmark::State& state) {
  Register();
  for (auto _ : state) {
    tv::World world;
    game::CreatePoolTerrains* pool = LoadPool(world);
    if (!pool) {
      state.SkipWithError("content did not load");
      return;
    }
    pool->CreateAll();
    benchmark::DoNotOptimize(pool->runTime);
  }
}
BENCHMARK(BM_PoolBuild)->Unit(benchmark::kMillisecond);

void BM_TerrainFrame(benchmark::State& state) {
  Register();
  const bool withPhysics = state.range(0) != 0;
  tv::World world;
  game::Modules = game::ModulesState{};
  game::Modules.gameGuide = "NO";
  game::CreatePoolTerrains* pool = LoadPool(world);
  if (!pool) {
    state.SkipWithError("content did not load");
    return;
  }
  pool->CreateAll();
  game::Modules.poolTerrains = pool->object().ref();
  if (withPhysics) tv::PhysicsWorld::Of(world);
  std::string error;
  world.LoadSceneFromText("MainGame",
                          R"({"objects": [{"name": "MainCamera", "components": [{"type": "TerrainController",
                              "listIndexScenesNormal": [0, 1, 2], "listIndexScenesBonus": [3], "numEditSpeed": 30}]}]})",
                          &error);
  auto* terrain = game::TerrainController::Current();
  terrain->ResetTerrain();
  game::Modules.statusGame = game::StatusGame::play;
  game::Modules.speedGame = 1.2f;
  // Warm up past a few recycles so every reused buffer has its size.
  for (int i = 0; i < 600; ++i) world.Step(1 / 60.f);
  const long before = ::tv::testing::HeapAllocations();
  long frames = 0;
  for (auto _ : state) {
    world.Step(1 / 60.f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(::tv::testing::HeapAllocations() - before) / static_cast<double>(frames ? frames : 1));
  state.counters["shown"] = static_cast<double>(terrain->listShowTerrain.size());
}
BENCHMARK(BM_TerrainFrame)->Arg(0)->Arg(1)->ArgName("physics")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
