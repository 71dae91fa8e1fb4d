// The run's interface over a run in play, from the shipped scene and templates: the coin, score and
// multiplier texts (the score changes every frame), the pause button, the head-start and score-booster
// buttons, and the continue offer open with its ring emptying.
//   HudFrame: the interface's layout and draw-list batching at 480 x 800, per frame (manual time);
//             counters: allocs_per_frame, every heap allocation of a whole steady frame (world step
//             and interface), C libraries included; ui_allocs_per_frame, those of the interface's
//             part alone.
//   build/bench/bench/hud_frame_bench   (run from the repository root)
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_game.h"
#include "core/modules.h"
#include "mainscreen/continue_dialogs.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_system.h"

namespace {

void HudFrame(benchmark::State& state) {
  bench::BenchGame game("hud");
  auto* ui = game.world().GetSystem<tv::ui::UiSystem>();
  if (!ui) return state.SkipWithError("no interface system");
  game.frame = [&] {
    game.world().Step(bench::kFrame);
    ui->Build(480, 800);
  };
  if (!game.BootToMenu()) return state.SkipWithError(game.error().c_str());
  game::ModulesState& m = game::Modules;
  m.totalHeadStart = 3;
  m.totalScoreBooster = 2;
  if (!game.StartRun()) return state.SkipWithError(game.error().c_str());
  // The continue offer stays open over the moving run: its ring changes every fixed step.
  tv::SceneObject* box = m.mesSaveMeBox.get();
  auto* offer = box ? box->Get<game::MessageSaveMe>() : nullptr;
  if (!offer) return state.SkipWithError("no continue offer in the scene");
  offer->timeCooldown = 3600;
  box->SetActive(true);
  offer->StartShowMessage();
  game.Steps(600);  // warm: glyphs drawn, buffers at size
  const long long before = tv::testing::HeapAllocations();
  long long frames = 0, uiMallocs = 0;
  for (auto _ : state) {
    game.world().Step(bench::kFrame);
    const long long beforeUi = tv::testing::HeapAllocations();
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ui->Build(480, 800));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    uiMallocs += tv::testing::HeapAllocations() - beforeUi;
    ++frames;
  }
  const double n = static_cast<double>(frames ? frames : 1);
  state.counters["allocs_per_frame"] = static_cast<double>(tv::testing::HeapAllocations() - before) / n;
  state.counters["ui_allocs_per_frame"] = static_cast<double>(uiMallocs) / n;
  state.counters["frames"] = n;
  state.counters["in_play"] = m.statusGame == game::StatusGame::play ? 1 : 0;
  state.counters["offer_open"] = box->activeInHierarchy() ? 1 : 0;
}
BENCHMARK(HudFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
