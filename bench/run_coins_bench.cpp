// One frame of a run in play with the coin load at its fullest: the shipped track's coin lines, the
// magnet running for good (it scans ten times a second and pulls every coin near the runner) and the
// coins' pop-in, sparkles, chimes and collection effects. No rendering. Heap allocations are counted
// per steady frame; the effects come from pools, so a steady frame should create nothing.
//   build/<preset>/bench/run_coins_bench   (run from the repository root)
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/game_hooks.h"
#include "app/options.h"
#include "core/modules.h"
#include "mainscreen/page_main_game.h"
#include "platform/scene/world.h"
#include "runner/hero_controller.h"
#include "tests/support/alloc_counter.h"

namespace {

namespace fs = std::filesystem;

void BM_RunFrameCoinsMagnet(benchmark::State& state) {
  const fs::path data = fs::temp_directory_path() / ("tollvane-bench-" + std::to_string(::getpid()) + "-coins");
  fs::remove_all(data);
  fs::create_directories(data);
  {
    tv::World world;
    world.SetContentDir("content");
    app::RegisterAllComponents();
    app::Options options;
    options.headless = true;
    options.dataDir = data.string();
    app::StartGame(options, world);
    std::string error;
    if (!world.LoadSceneNow("LoadData", &error)) {
      state.SkipWithError(error.c_str());
      app::StopGame();
      return;
    }
    for (int i = 0; i < 3000 && world.activeScene() != "MainGame"; ++i) world.Step(1 / 60.f);
    world.Step(1 / 60.f);
    game::Modules.gameGuide = "NO";
    game::PageMainGame* page = game::PageMainGame::Main();
    if (!page) {
      state.SkipWithError("the main screen did not come up");
      app::StopGame();
      return;
    }
    page->ClickPlayGame(false);
    for (int i = 0; i < 600 && game::Modules.statusGame != game::StatusGame::play; ++i) world.Step(1 / 60.f);
    tv::SceneObject* runner = game::Modules.mainCharacter.get();
    auto* hero = runner ? runner->Get<game::HeroController>() : nullptr;
    if (!hero) {
      state.SkipWithError("no runner in play");
      app::StopGame();
      return;
    }
    // A magnet that never runs out, taken like a pickup.
    game::Modules.timeUseMagnet = {1e6f, 1e6f};
    hero->RunFunctionItem(game::TypeItems::magnet, 0, false);
    // Warm up past a few recycles, with every coin pool and effect used at least once.
    for (int i = 0; i < 1800; ++i) world.Step(1 / 60.f);
    const int coinsBefore = game::Modules.coinPlayer;
    const long long before = tv::testing::HeapAllocations();
    long frames = 0;
    for (auto _ : state) {
      world.Step(1 / 60.f);
      ++frames;
    }
    const double perFrame = 1.0 / static_cast<double>(frames ? frames : 1);
    state.counters["allocs_per_frame"] =
        static_cast<double>(tv::testing::HeapAllocations() - before) * perFrame;
    state.counters["coins_per_s"] = static_cast<double>(game::Modules.coinPlayer - coinsBefore) * perFrame * 60;
    state.counters["magnet"] = game::Modules.useMagnet ? 1 : 0;
    state.counters["in_play"] = game::Modules.statusGame == game::StatusGame::play ? 1 : 0;
    app::StopGame();
  }
  fs::remove_all(data);
}
BENCHMARK(BM_RunFrameCoinsMagnet)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
