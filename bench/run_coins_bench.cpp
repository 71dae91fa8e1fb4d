// One frame of a run in play with the coin load at its fullest: the shipped track's coin lines, the
// magnet running for good (it scans ten times a second and pulls every coin near the runner) and the
// coins' pop-in, sparkles, chimes and collection effects. No rendering. Heap allocations are counted
// per steady frame in play; the effects come from pools, so a steady frame should create nothing. A crash
// is answered with a paid continue and the magnet again, outside the timing.
//   build/<preset>/bench/run_coins_bench   (run from the repository root)
#include <benchmark/benchmark.h>

#include "bench/bench_game.h"
#include "core/modules.h"
#include "runner/hero_controller.h"

namespace {

void BM_RunFrameCoinsMagnet(benchmark::State& state) {
  bench::BenchGame game("coins");
  if (!game.BootToMenu() || !game.StartRun()) return state.SkipWithError(game.error().c_str());
  tv::SceneObject* runner = game::Modules.mainCharacter.get();
  auto* hero = runner ? runner->Get<game::HeroController>() : nullptr;
  if (!hero) return state.SkipWithError("no runner in play");
  // A magnet that never runs out, taken like a pickup.
  game::Modules.timeUseMagnet = {1e6f, 1e6f};
  hero->RunFunctionItem(game::TypeItems::magnet, 0, false);
  // Warm up past a few recycles, with every coin pool and effect used at least once.
  game.Steps(1800);
  bench::SteadyFrames steady;
  long continues = 0;
  int coins = 0;
  for (auto _ : state) {
    const int coinsBefore = game::Modules.coinPlayer;
    if (steady.Step(game)) {
      coins += game::Modules.coinPlayer - coinsBefore;
      continue;
    }
    // A crash is no steady frame: a paid continue, the magnet again, and a few frames to settle,
    // all outside the timing.
    state.PauseTiming();
    if (game.Continue(0)) ++continues;
    hero->RunFunctionItem(game::TypeItems::magnet, 0, false);
    game.Steps(30);
    state.ResumeTiming();
  }
  state.counters["allocs_per_frame"] = steady.AllocationsPerFrame();
  state.counters["coins_per_s"] = static_cast<double>(coins) * 60 / static_cast<double>(steady.inPlay() ? steady.inPlay() : 1);
  state.counters["in_play"] = steady.InPlayShare();
  state.counters["continues"] = static_cast<double>(continues);
  state.counters["magnet"] = game::Modules.useMagnet ? 1 : 0;
}
BENCHMARK(BM_RunFrameCoinsMagnet)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
