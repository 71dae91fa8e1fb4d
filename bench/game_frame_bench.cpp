// One whole frame of a run in play, as the headless program steps it: input routing, the interface's
// layout (the score text changes every frame), fixed steps with physics, every game hook, timers,
// tasks, animation and audio; no drawing. Boots Logo -> LoadData -> MainGame on a profile that has
// been through the first-run guide, taps to play, lets the run settle, then measures.
// Counters: allocs_per_frame (heap allocations per steady frame) and the run's state.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/frame_step.h"
#include "app/game_hooks.h"
#include "core/core_start.h"
#include "core/modules.h"
#include "platform/input/input.h"
#include "platform/scene/random.h"
#include "platform/scene/world.h"
#include "tests/support/alloc_counter.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1 / 60.f;

void Step(tv::World& world, tv::Input& input) {
  world.BeginFrame(kFrame);
  input.BeginFrame(world.clock().unscaledSinceStart);
  app::UpdateFrame(world, input, 480, 800, kFrame);
  app::LayOutInterface(480, 800);
  world.EndFrame();
}

void BM_GameFrameInPlay(benchmark::State& state) {
  const fs::path data = fs::temp_directory_path() / ("tollvane-game-bench-" + std::to_string(::getpid()));
  fs::remove_all(data);
  {  // A profile past the first-run guide, so the run scores.
    game::StartCore(data.string());
    game::Modules.LoadDataSave();
    game::Modules.gameGuide = "NO";
    game::Modules.SaveGameGuide();
    game::StopCore();
    game::Modules = game::ModulesState{};
  }
  tv::World world;
  world.SetContentDir("content");
  tv::Random::Seed(1);
  app::RegisterAllComponents();
  app::Options options;
  options.headless = true;
  options.dataDir = data.string();
  app::StartGame(options, world);
  tv::Input& input = tv::Input::Get();
  input.Reset();
  std::string error;
  if (!world.LoadSceneNow("Logo", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Logo and loading take about 7 s; tap, then let the start animation end and the run get going.
  while (world.clock().unscaledSinceStart < 8.0) Step(world, input);
  input.QueueTap(world.clock().unscaledSinceStart);
  while (world.clock().unscaledSinceStart < 20.0) Step(world, input);

  const long long before = tv::testing::HeapAllocations();
  long long frames = 0;
  for (auto _ : state) {
    Step(world, input);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(tv::testing::HeapAllocations() - before) / static_cast<double>(frames);
  state.counters["in_play"] = game::Modules.statusGame == game::StatusGame::play ? 1 : 0;
  state.counters["score"] = game::Modules.scorePlayer;
  app::StopGame();
  fs::remove_all(data);
}
BENCHMARK(BM_GameFrameInPlay)->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
