// One whole frame of a run in play, as the headless program steps it: input routing, the interface's
// layout (the score text changes every frame), fixed steps with physics, every game hook, timers,
// tasks, animation and audio; no drawing. Boots Logo -> LoadData -> MainGame on a profile that has
// been through the first-run guide, taps to play, lets the run settle, then measures.
// Counters: allocs_per_frame (heap allocations per steady frame) and the run's state.
// BM_GameOverFrame plays a run for 10 s, then ends it in one frame the way a fall into a gap does (the
// run's state goes to over and the runner calls the run-end hook, which saves coins, best score and
// resume point and opens the result screen), timing every frame: the frame the run ends in must cost
// no more than about the median of the run's frames (counters gameover_us, median_us, ratio, hook_us
// for the run-end hook alone, and worst_after_us for the two seconds of result screen after it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/frame_step.h"
#include "app/game_hooks.h"
#include "core/core_start.h"
#include "core/modules.h"
#include "runner/runner_hooks.h"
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

// A profile past the first-run guide, so the run scores.
fs::path FreshProfile(const char* what) {
  const fs::path data = fs::temp_directory_path() / ("tollvane-game-bench-" + std::to_string(::getpid()) + what);
  fs::remove_all(data);
  game::StartCore(data.string());
  game::Modules.LoadDataSave();
  game::Modules.gameGuide = "NO";
  game::Modules.SaveGameGuide();
  game::StopCore();
  game::Modules = game::ModulesState{};
  return data;
}

void BM_GameFrameInPlay(benchmark::State& state) {
  const fs::path data = FreshProfile("play");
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
void BM_GameOverFrame(benchmark::State& state) {
  for (auto _ : state) {
    const fs::path data = FreshProfile("over");
    {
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
      while (world.clock().unscaledSinceStart < 8.0) Step(world, input);
      input.QueueTap(world.clock().unscaledSinceStart);
      while (world.clock().unscaledSinceStart < 12.0) Step(world, input);
      using Clock = std::chrono::steady_clock;
      auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
      std::vector<double> frames;
      frames.reserve(200 * 60);
      double gameOver = -1, worstAfter = 0, hookUs = 0;
      int after = 0;
      game::Modules.scorePlayer += 1e6f;  // a new best, so the best score is saved too
      while (after < 120) {
        const bool end = gameOver < 0 && world.clock().unscaledSinceStart >= 22.0;
        const Clock::time_point t0 = Clock::now();
        if (end) {
          game::Modules.statusGame = game::StatusGame::over;
          game::RunnerGameOver();
          hookUs = micros(Clock::now() - t0);
        }
        Step(world, input);
        const double us = micros(Clock::now() - t0);
        if (end) {
          gameOver = us;
        } else if (gameOver >= 0) {
          worstAfter = std::max(worstAfter, us);
          ++after;
        } else {
          frames.push_back(us);
        }
      }
      const bool played = game::Modules.totalScore >= 1e6f;
      app::StopGame();
      if (!played || frames.empty()) {
        state.SkipWithError("the run end saved no best score");
      } else {
        std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
        const double median = frames[frames.size() / 2];
        state.counters["gameover_us"] = gameOver;
        state.counters["median_us"] = median;
        state.counters["ratio"] = gameOver / median;
        state.counters["worst_after_us"] = worstAfter;
        state.counters["hook_us"] = hookUs;
      }
    }
    fs::remove_all(data);
  }
}
BENCHMARK(BM_GameOverFrame)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

BENCHMARK(BM_GameFrameInPlay)->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
