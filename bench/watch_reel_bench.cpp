// The crash reel in a real run: BM_RunFrameReel/1 is a frame in play with the reel recording what is
// drawn near the runner, /0 the same frame with the recorder switched off, so the difference is what
// the reel costs; both count heap allocations per steady frame. BM_WatchFrame is a frame while the
// crash is watched: the run frozen, the stage's pieces placed from the reel, the chase camera moved.
//   build/<preset>/bench/watch_reel_bench   (run from the repository root)
#include <benchmark/benchmark.h>

#include "bench/bench_game.h"
#include "mainscreen/watch_crash.h"

namespace {

void BM_RunFrameReel(benchmark::State& state) {
  bench::BenchGame game("reel");
  if (!game.BootToMenu() || !game.StartRun()) return state.SkipWithError(game.error().c_str());
  game::WatchCrash* watch = game::WatchCrash::Main();
  if (!watch) return state.SkipWithError("the main scene has no crash reel");
  watch->SetEnabled(state.range(0) != 0);
  game.Steps(900);  // warm up past a few recycles, and the reel past its first sight of each look
  bench::SteadyFrames steady;
  for (auto _ : state) {
    if (steady.Step(game)) continue;
    state.PauseTiming();
    game.Continue(30);
    state.ResumeTiming();
  }
  state.counters["allocs_per_frame"] = steady.AllocationsPerFrame();
  state.counters["in_play"] = steady.InPlayShare();
}
BENCHMARK(BM_RunFrameReel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_WatchFrame(benchmark::State& state) {
  bench::BenchGame game("watch");
  if (!game.BootToMenu() || !game.StartRun()) return state.SkipWithError(game.error().c_str());
  game::WatchCrash* watch = game::WatchCrash::Main();
  if (!watch) return state.SkipWithError("the main scene has no crash reel");
  // Straight on into the first obstacle, then the reel's tail.
  for (int i = 0; i < 60 * 60 && !watch->Watchable(); ++i) game.Step();
  if (!watch->Watchable()) return state.SkipWithError("no crash to watch");
  watch->Watch();
  game.Steps(60);  // every piece has had its look
  for (auto _ : state) {
    if (!watch->watching()) {
      state.PauseTiming();
      watch->Watch();
      state.ResumeTiming();
    }
    game.Step();
  }
  state.counters["pieces"] = watch->reel().PieceCount(watch->reel().sampleCount() - 1);
}
BENCHMARK(BM_WatchFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
