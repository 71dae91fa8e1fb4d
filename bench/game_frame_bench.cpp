// One whole frame of a run in play, as the headless program steps it: input routing, the interface's
// layout (the score text changes every frame), fixed steps with physics, every game hook, timers,
// tasks, animation and audio; no drawing. Boots Logo -> LoadData -> MainGame on a profile that has
// been through the first-run guide, taps to play, lets the run settle, then measures.
// Counters: allocs_per_frame (heap allocations per steady frame) and the run's state.
// BM_GameOverFrame plays a run without input until it ends and times every frame. The run-end frame
// is the one in which the main screen's run end runs (it saves coins, best score and resume point and
// opens the result screen): after a crash and the continue offer, or, should the run last 60 s, at
// once the way a fall into a gap ends it. That frame must cost no more than about the median of the
// run's frames (counters gameover_us, median_us, ratio, hook_us when the end was called here, and
// worst_after_us for the two seconds after it).
//   build/bench/bench/game_frame_bench   (run from the repository root)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/frame_step.h"
#include "app/game_hooks.h"
#include "core/core_start.h"
#include "core/modules.h"
#include "mainscreen/run_continue.h"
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

// A profile past the first-run guide and the first-run bonus, so the run scores and ends as most do.
fs::path FreshProfile(const char* what) {
  const fs::path data = fs::temp_directory_path() / ("tollvane-game-bench-" + std::to_string(::getpid()) + what);
  fs::remove_all(data);
  game::StartCore(data.string());
  game::Modules.LoadDataSave();
  game::Modules.gameGuide = "NO";
  game::Modules.SaveGameGuide();
  game::Modules.bonusFirst = 1;
  game::Modules.SaveBonusWinFirst();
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

  long long allocations = 0, frames = 0, inPlay = 0;
  const bool trace = std::getenv("TV_TRACE_ALLOCATIONS") != nullptr;  // to find what allocates
  for (auto _ : state) {
    const long long before = tv::testing::HeapAllocations();
    tv::testing::TraceAllocations(trace);
    Step(world, input);
    tv::testing::TraceAllocations(false);
    ++frames;
    if (game::Modules.statusGame == game::StatusGame::play) {
      allocations += tv::testing::HeapAllocations() - before;
      ++inPlay;
      continue;
    }
    // The runner keeps straight on and meets an obstacle now and then: a paid continue, outside the
    // timing, as a player would; the crash frame and the continue's own three seconds (the runner
    // and its pursuer made again, what they touch warmed) are not steady frames.
    state.PauseTiming();
    game::Modules.totalKey = 1000;
    game::Modules.timeSaveMe = 0;
    game::HandleReborn();
    for (int i = 0; i < 180; ++i) Step(world, input);
    state.ResumeTiming();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(inPlay ? inPlay : 1);
  state.counters["in_play"] = static_cast<double>(inPlay) / static_cast<double>(frames ? frames : 1);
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
      game::Modules.totalScore = 0;  // whatever the run scores is a new best, so it is saved too
      while (after < 120 && world.clock().unscaledSinceStart < 200.0) {
        const bool endHere = gameOver < 0 && world.clock().unscaledSinceStart >= 72.0 &&
                             game::Modules.statusGame == game::StatusGame::play;
        const bool endedBefore = game::Modules.showScorePlay;
        const Clock::time_point t0 = Clock::now();
        if (endHere) {
          game::Modules.statusGame = game::StatusGame::over;
          game::RunnerGameOver();
          hookUs = micros(Clock::now() - t0);
        }
        Step(world, input);
        const double us = micros(Clock::now() - t0);
        if (gameOver < 0 && !endedBefore && game::Modules.showScorePlay) {
          gameOver = us;
        } else if (gameOver >= 0) {
          worstAfter = std::max(worstAfter, us);
          ++after;
        } else {
          frames.push_back(us);
        }
      }
      app::StopGame();
      if (gameOver < 0 || frames.empty()) {
        state.SkipWithError("the run did not end");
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
