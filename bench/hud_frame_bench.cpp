// The run's interface over a run in play, from the shipped scene and templates: the coin, score and
// multiplier texts (the score changes every frame), the pause button, the head-start and score-booster
// buttons, and the continue offer open with its ring emptying.
//   HudFrame: the interface's layout and draw-list batching at 480 x 800, per frame (manual time);
//             counters: allocs_per_frame, every malloc, calloc and realloc of a whole steady frame
//             (world step and interface), C libraries included; ui_allocs_per_frame, those of the
//             interface's part alone.
//   build/bench/bench/hud_frame_bench   (run from the repository root)
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/game_hooks.h"
#include "app/options.h"
#include "core/modules.h"
#include "mainscreen/continue_dialogs.h"
#include "mainscreen/page_main_game.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_system.h"

// Every heap allocation of the process, seen at the C allocator: new, C libraries and all.
namespace {
std::atomic<long> g_mallocs{0};
}
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t n) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
}

namespace {

namespace fs = std::filesystem;

void HudFrame(benchmark::State& state) {
  const fs::path data = fs::temp_directory_path() / ("tollvane-bench-hud-" + std::to_string(::getpid()));
  fs::remove_all(data);
  {
    tv::World world;
    world.SetContentDir("content");
    app::RegisterAllComponents();
    app::Options options;
    options.headless = true;
    options.dataDir = data.string();
    app::StartGame(options, world);
    auto* ui = world.GetSystem<tv::ui::UiSystem>();
    std::string error;
    if (!ui || !world.LoadSceneNow("LoadData", &error)) {
      state.SkipWithError(ui ? error.c_str() : "no interface system");
      app::StopGame();
      return;
    }
    auto frame = [&] {
      world.Step(1 / 60.f);
      ui->Build(480, 800);
    };
    for (int i = 0; i < 3000 && world.activeScene() != "MainGame"; ++i) frame();
    frame();
    game::ModulesState& m = game::Modules;
    m.gameGuide = "NO";
    m.totalHeadStart = 3;
    m.totalScoreBooster = 2;
    game::PageMainGame* page = game::PageMainGame::Main();
    if (!page) {
      state.SkipWithError("the main screen did not come up");
      app::StopGame();
      return;
    }
    page->ClickPlayGame(false);
    for (int i = 0; i < 600 && m.statusGame != game::StatusGame::play; ++i) frame();
    // The continue offer stays open over the moving run: its ring changes every fixed step.
    tv::SceneObject* box = m.mesSaveMeBox.get();
    auto* offer = box ? box->Get<game::MessageSaveMe>() : nullptr;
    if (!offer) {
      state.SkipWithError("no continue offer in the scene");
      app::StopGame();
      return;
    }
    offer->timeCooldown = 3600;
    box->SetActive(true);
    offer->StartShowMessage();
    for (int i = 0; i < 600; ++i) frame();  // warm: glyphs drawn, buffers at size
    const long before = g_mallocs.load();
    long frames = 0, uiMallocs = 0;
    for (auto _ : state) {
      world.Step(1 / 60.f);
      const long beforeUi = g_mallocs.load();
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(ui->Build(480, 800));
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      uiMallocs += g_mallocs.load() - beforeUi;
      ++frames;
    }
    const double n = static_cast<double>(frames ? frames : 1);
    state.counters["allocs_per_frame"] = static_cast<double>(g_mallocs.load() - before) / n;
    state.counters["ui_allocs_per_frame"] = static_cast<double>(uiMallocs) / n;
    state.counters["frames"] = n;
    state.counters["in_play"] = m.statusGame == game::StatusGame::play ? 1 : 0;
    state.counters["offer_open"] = box->activeInHierarchy() ? 1 : 0;
    app::StopGame();
  }
  fs::remove_all(data);
}
BENCHMARK(HudFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
