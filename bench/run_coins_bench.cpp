// One frame of a run in play with the coin load at its fullest: the shipped track's coin lines, the
// magnet running for good (it scans ten times a second and pulls every coin near the runner) and the
// coins' pop-in, sparkles, chimes and collection effects. No rendering. Heap allocations are counted
// per steady frame in play; the effects come from pools, so a steady frame should create nothing. A crash
// is answered with a paid continue and the magnet again, outside the timing.
//   build/<preset>/bench/run_coins_bench   (run from the repository root)
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_hooks.h"
#include "app/options.h"
#include "core/modules.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/run_continue.h"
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
    long long allocations = 0;
    long inPlay = 0, frames = 0, continues = 0;
    int coins = 0;
    const bool trace = std::getenv("TV_TRACE_ALLOCATIONS") != nullptr;  // to find what allocates
    for (auto _ : state) {
      const long long before = tv::testing::HeapAllocations();
      const int coinsBefore = game::Modules.coinPlayer;
      tv::testing::TraceAllocations(trace);
      world.Step(1 / 60.f);
      tv::testing::TraceAllocations(false);
      ++frames;
      if (game::Modules.statusGame == game::StatusGame::play) {
        allocations += tv::testing::HeapAllocations() - before;
        coins += game::Modules.coinPlayer - coinsBefore;
        ++inPlay;
        continue;
      }
      // A crash is no steady frame: a paid continue, the magnet again, and a few frames to settle,
      // all outside the timing.
      state.PauseTiming();
      game::Modules.totalKey = 1000;
      game::Modules.timeSaveMe = 0;
      if (game::HandleReborn()) ++continues;
      hero->RunFunctionItem(game::TypeItems::magnet, 0, false);
      for (int i = 0; i < 30; ++i) world.Step(1 / 60.f);
      state.ResumeTiming();
    }
    const double perPlayFrame = 1.0 / static_cast<double>(inPlay ? inPlay : 1);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) * perPlayFrame;
    state.counters["coins_per_s"] = static_cast<double>(coins) * perPlayFrame * 60;
    state.counters["in_play"] = static_cast<double>(inPlay) / static_cast<double>(frames ? frames : 1);
    state.counters["continues"] = static_cast<double>(continues);
    state.counters["magnet"] = game::Modules.useMagnet ? 1 : 0;
    app::StopGame();
  }
  fs::remove_all(data);
}
BENCHMARK(BM_RunFrameCoinsMagnet)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
