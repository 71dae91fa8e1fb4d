// One frame of a run in play, as the game steps it headless: input-free world step with the fixed
// physics steps, the runner, the pursuer, the camera follow, the world move, the obstacles arming,
// driving and sounding their horns, animation and audio; no rendering. Heap allocations are counted
// per steady frame. The runner keeps straight on, so it crashes now and then: each crash is answered
// with a paid continue outside the timing (and outside the allocation count), as a player would. BM_RunPeakMemory launches the real game
// for 60 s of headless play and reports its peak resident memory.
//   build/<preset>/bench/run_frame_bench   (run from the repository root)
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_game.h"

namespace {

namespace fs = std::filesystem;

void BM_RunFrame(benchmark::State& state) {
  bench::BenchGame game("frame");
  if (!game.BootToMenu() || !game.StartRun()) return state.SkipWithError(game.error().c_str());
  // Warm up past a few recycles so every reused buffer has its size.
  game.Steps(900);
  bench::SteadyFrames steady;
  long continues = 0;
  for (auto _ : state) {
    if (steady.Step(game)) continue;
    // The crash's own frame is not a steady one: it schedules the offer and writes its log line.
    state.PauseTiming();
    if (game.Continue(30)) ++continues;
    state.ResumeTiming();
  }
  // Per steady frame: the crash frames are left out of both counts.
  state.counters["allocs_per_frame"] = steady.AllocationsPerFrame();
  state.counters["frame_thread_allocs"] = steady.FrameThreadAllocationsPerFrame();
  state.counters["in_play"] = steady.InPlayShare();
  state.counters["continues"] = static_cast<double>(continues);
  state.counters["speedGame"] = game::Modules.speedGame;
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RunPeakMemory(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("tollvane-bench-" + std::to_string(::getpid()) + "-memory");
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "tap.txt") << "8.0 tap\n20.0 swipe left\n30.0 swipe right\n40.0 swipe up\n";
  double peakMb = 0;
  for (auto _ : state) {
    const std::string cmd = std::string(TOLLVANE_BIN) + " --headless --seconds 60 --data-dir " +
                            (dir / "data").string() + " --server " + tv::testing::kNoService + " --input " + (dir / "tap.txt").string() + " >/dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) state.SkipWithError("the game did not run cleanly");
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  }
  state.counters["peak_rss_MB"] = peakMb;
  fs::remove_all(dir);
}
BENCHMARK(BM_RunPeakMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
