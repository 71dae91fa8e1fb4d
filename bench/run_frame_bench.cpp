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

#include "app/game_hooks.h"
#include "app/options.h"
#include "core/modules.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/run_continue.h"
#include "platform/scene/world.h"
#include "tests/support/alloc_counter.h"

namespace {

namespace fs = std::filesystem;

fs::path TempDir(const char* what) {
  fs::path d = fs::temp_directory_path() / ("tollvane-bench-" + std::to_string(::getpid()) + "-" + what);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

void BM_RunFrame(benchmark::State& state) {
  const fs::path data = TempDir("frame");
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
    // Loading builds the pool a chunk a step, then the main scene comes.
    for (int i = 0; i < 3000 && world.activeScene() != "MainGame"; ++i) world.Step(1 / 60.f);
    world.Step(1 / 60.f);
    game::Modules.gameGuide = "NO";  // a run after the guide: scored, the whole track
    game::PageMainGame* page = game::PageMainGame::Main();
    if (!page) {
      state.SkipWithError("the main screen did not come up");
      app::StopGame();
      return;
    }
    page->ClickPlayGame(false);
    for (int i = 0; i < 600 && game::Modules.statusGame != game::StatusGame::play; ++i) world.Step(1 / 60.f);
    // Warm up past a few recycles so every reused buffer has its size.
    for (int i = 0; i < 900; ++i) world.Step(1 / 60.f);
    long long allocations = 0;
    long frames = 0, inPlay = 0, continues = 0;
    const bool trace = std::getenv("TV_TRACE_ALLOCATIONS") != nullptr;  // to find what allocates
    for (auto _ : state) {
      const long long before = tv::testing::HeapAllocations();
      tv::testing::TraceAllocations(trace);
      world.Step(1 / 60.f);
      tv::testing::TraceAllocations(false);
      ++frames;
      if (game::Modules.statusGame == game::StatusGame::play) {
        allocations += tv::testing::HeapAllocations() - before;
        ++inPlay;
        continue;
      }
      // The crash's own frame is not a steady one: it schedules the offer and writes its log line.
      state.PauseTiming();
      game::Modules.totalKey = 1000;
      game::Modules.timeSaveMe = 0;
      if (game::HandleReborn()) ++continues;
      // The frames right after a continue warm what it touched; they are not the steady frame.
      for (int i = 0; i < 30; ++i) world.Step(1 / 60.f);
      state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(inPlay ? inPlay : 1));
    state.counters["in_play"] = static_cast<double>(inPlay) / static_cast<double>(frames ? frames : 1);
    // Per steady frame: the crash frames are left out of both counts.
    state.counters["continues"] = static_cast<double>(continues);
    state.counters["speedGame"] = game::Modules.speedGame;
    app::StopGame();
  }
  fs::remove_all(data);
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RunPeakMemory(benchmark::State& state) {
  const fs::path dir = TempDir("memory");
  std::ofstream(dir / "tap.txt") << "8.0 tap\n20.0 swipe left\n30.0 swipe right\n40.0 swipe up\n";
  double peakMb = 0;
  for (auto _ : state) {
    const std::string cmd = std::string(TOLLVANE_BIN) + " --headless --seconds 60 --data-dir " +
                            (dir / "data").string() + " --input " + (dir / "tap.txt").string() + " >/dev/null 2>&1";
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
