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
// worst_after_us for the two seconds after it, after_ratio that frame over the median: the work the
// run end hands on must not make a hitch of its own). The same figures in the frame thread's own processor
// time (cpu_gameover_us, cpu_median_us, cpu_ratio, cpu_worst_after_us) leave out the time a busy
// machine gives that thread's processor to others. faults_gameover and faults_median count the frame
// thread's minor page faults (first touches of memory not yet mapped) in those frames. cold_play_us
// (and cpu_cold_play_us) is one frame of play at 15 s run with the processor caches flushed just before.
//   build/bench/bench/game_frame_bench   (run from the repository root)
// Under callgrind, BM_GameOverFrame writes the run-end frame alone as its own profile part (every
// other frame's counts are zeroed as it starts), callgrind.out.PID.3 for callgrind_annotate, with one
// frame of play at 15 s beside it for comparison, callgrind.out.PID.1, and a frame of the continue
// offer two seconds into it, callgrind.out.PID.2 (pass --separate-threads=yes to leave the store's
// writer thread out):
//   valgrind --tool=callgrind build/bench/bench/game_frame_bench --benchmark_filter=GameOver
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(what)
#endif

#include "app/frame_step.h"
#include "app/game_hooks.h"
#include "bench/bench_game.h"
#include "core/modules.h"
#include "runner/runner_hooks.h"
#include "platform/input/input.h"
#include "platform/scene/world.h"

namespace {

// The game as the headless program runs it: from the logo, on a profile past the first-run guide and
// the first-run bonus (so the run scores and ends as most do), each frame the program's whole frame.
struct ProgramGame {
  bench::BenchGame game;
  tv::Input& input = tv::Input::Get();
  std::string error;

  explicit ProgramGame(const char* name) : game(name, {.seededProfile = true, .seed = 1}) {
    game.frame = [this] {
      tv::World& world = game.world();
      world.BeginFrame(bench::kFrame);
      input.BeginFrame(world.clock().unscaledSinceStart);
      app::UpdateFrame(world, input, 480, 800, bench::kFrame);
      app::LayOutInterface(480, 800);
      world.EndFrame();
    };
    input.Reset();
  }
  // Logo and loading take about 7 s; a tap at 8 s, then frames until `seconds` on the game clock.
  bool TapToPlay(double seconds) {
    if (!game.world().LoadSceneNow("Logo", &error)) return false;
    game.StepUntil(8.0);
    input.QueueTap(game.world().clock().unscaledSinceStart);
    game.StepUntil(seconds);
    return true;
  }
};

void BM_GameFrameInPlay(benchmark::State& state) {
  ProgramGame run("play");
  bench::BenchGame& game = run.game;
  // Let the start animation end and the run get going.
  if (!run.TapToPlay(20.0)) return state.SkipWithError(run.error.c_str());

  bench::SteadyFrames steady;
  for (auto _ : state) {
    if (steady.Step(game)) continue;
    // The runner keeps straight on and meets an obstacle now and then: a paid continue, outside the
    // timing, as a player would; the crash frame and the continue's own three seconds (the runner
    // and its pursuer made again, what they touch warmed) are not steady frames.
    state.PauseTiming();
    game.Continue(180);
    state.ResumeTiming();
  }
  state.counters["allocs_per_frame"] = steady.AllocationsPerFrame();
  state.counters["in_play"] = steady.InPlayShare();
  state.counters["score"] = game::Modules.scorePlayer;
}
void BM_GameOverFrame(benchmark::State& state) {
  for (auto _ : state) {
    ProgramGame run("over");
    bench::BenchGame& game = run.game;
    tv::World& world = game.world();
    if (!run.TapToPlay(12.0)) return state.SkipWithError(run.error.c_str());
    using Clock = std::chrono::steady_clock;
    auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    auto threadMicros = [] {
      timespec t{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
      return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    };
    // Minor page faults of the frame thread: first touches of memory the kernel has not yet mapped.
    auto minorFaults = [] {
      rusage u{};
      getrusage(RUSAGE_THREAD, &u);
      return static_cast<double>(u.ru_minflt);
    };
    std::vector<double> frames, cpuFrames, faultFrames;
    frames.reserve(200 * 60);
    cpuFrames.reserve(200 * 60);
    faultFrames.reserve(200 * 60);
    double faultsGameOver = -1;
    double gameOver = -1, worstAfter = 0, hookUs = 0, cpuGameOver = -1, cpuWorstAfter = 0;
    int after = 0;
    bool dumpedPlay = false, dumpedOffer = false;
    int framesOutOfPlay = 0;  // in a row, from the crash on
    // One frame of play at 15 s runs after the processor caches are flushed by a sweep over a buffer
    // larger than them: what a frame of play costs cold, the yardstick for the run-end frame, whose
    // objects (track, colliders, result screens) have not been touched for many frames.
    std::vector<unsigned char> sweep(size_t{64} << 20, 1);
    double coldPlay = -1, coldPlayCpu = -1;
    game::Modules.totalScore = 0;  // whatever the run scores is a new best, so it is saved too
    while (after < 120 && world.clock().unscaledSinceStart < 200.0) {
      const bool endHere = gameOver < 0 && world.clock().unscaledSinceStart >= 72.0 &&
                           game::Modules.statusGame == game::StatusGame::play;
      const bool endedBefore = game::Modules.showScorePlay;
      const bool coldFrame = coldPlay < 0 && world.clock().unscaledSinceStart >= 15.0 &&
                             game::Modules.statusGame == game::StatusGame::play && !RUNNING_ON_VALGRIND;
      if (coldFrame) {
        for (size_t i = 0; i < sweep.size(); i += 64) sweep[i] = static_cast<unsigned char>(sweep[i] + 1);
        benchmark::DoNotOptimize(sweep.data());
      }
      if (RUNNING_ON_VALGRIND && gameOver < 0) CALLGRIND_ZERO_STATS;
      const double faults0 = minorFaults();
      const double cpu0 = threadMicros();
      const Clock::time_point t0 = Clock::now();
      if (endHere) {
        game::Modules.statusGame = game::StatusGame::over;
        game::RunnerGameOver();
        hookUs = micros(Clock::now() - t0);
      }
      game.Step();
      const double us = micros(Clock::now() - t0);
      const double cpuUs = threadMicros() - cpu0;
      const double faults = minorFaults() - faults0;
      if (RUNNING_ON_VALGRIND && !dumpedPlay && world.clock().unscaledSinceStart >= 15.0 &&
          game::Modules.statusGame == game::StatusGame::play) {
        CALLGRIND_DUMP_STATS_AT("frame of play");
        dumpedPlay = true;
      }
      framesOutOfPlay = game::Modules.statusGame == game::StatusGame::play ? 0 : framesOutOfPlay + 1;
      if (RUNNING_ON_VALGRIND && dumpedPlay && !dumpedOffer && framesOutOfPlay == 120 && !game::Modules.showScorePlay) {
        CALLGRIND_DUMP_STATS_AT("frame of the continue offer");
        dumpedOffer = true;
      }
      if (coldFrame) {
        coldPlay = us;
        coldPlayCpu = cpuUs;
      } else if (gameOver < 0 && !endedBefore && game::Modules.showScorePlay) {
        if (RUNNING_ON_VALGRIND) CALLGRIND_DUMP_STATS_AT("run-end frame");
        gameOver = us;
        cpuGameOver = cpuUs;
        faultsGameOver = faults;
      } else if (gameOver >= 0) {
        worstAfter = std::max(worstAfter, us);
        cpuWorstAfter = std::max(cpuWorstAfter, cpuUs);
        ++after;
      } else {
        frames.push_back(us);
        cpuFrames.push_back(cpuUs);
        faultFrames.push_back(faults);
      }
    }
    if (gameOver < 0 || frames.empty()) {
      state.SkipWithError("the run did not end");
    } else {
      std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
      const double median = frames[frames.size() / 2];
      state.counters["gameover_us"] = gameOver;
      state.counters["median_us"] = median;
      state.counters["ratio"] = gameOver / median;
      state.counters["worst_after_us"] = worstAfter;
      state.counters["after_ratio"] = worstAfter / median;  // the frames after must stay within 2x too
      state.counters["hook_us"] = hookUs;
      std::nth_element(cpuFrames.begin(), cpuFrames.begin() + cpuFrames.size() / 2, cpuFrames.end());
      const double cpuMedian = cpuFrames[cpuFrames.size() / 2];
      state.counters["cpu_gameover_us"] = cpuGameOver;
      state.counters["cpu_median_us"] = cpuMedian;
      state.counters["cpu_ratio"] = cpuGameOver / cpuMedian;
      state.counters["cpu_worst_after_us"] = cpuWorstAfter;
      std::nth_element(faultFrames.begin(), faultFrames.begin() + faultFrames.size() / 2, faultFrames.end());
      state.counters["cold_play_us"] = coldPlay;
      state.counters["cpu_cold_play_us"] = coldPlayCpu;
      state.counters["faults_gameover"] = faultsGameOver;
      state.counters["faults_median"] = faultFrames[faultFrames.size() / 2];
    }
  }
}
// One run is one sample: pass --benchmark_repetitions=5 and read the medians.
BENCHMARK(BM_GameOverFrame)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK(BM_GameFrameInPlay)->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
