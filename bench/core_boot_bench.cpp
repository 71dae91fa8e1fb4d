// Cold boot in headless mode: a fresh profile folder, every clip synthesised, the
// loading scene run frame by frame to the main scene's first frame. The logo's
// fixed wait is left out (the run starts at the loading scene); the loading
// scene's own waits are stepped through at full speed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "app/game_hooks.h"
#include "core/core_start.h"
#include "core/modules.h"
#include "platform/audio/audio_system.h"
#include "platform/scene/world.h"

static void BM_ColdBootToMainScene(benchmark::State& state) {
  const std::string content = std::string(TV_SOURCE_DIR) + "/content";
  // Every component of the program, as the game registers them: the loading scene holds the terrain pool.
  app::RegisterAllComponents();
  int frames = 0;
  for (auto _ : state) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tvboot-XXXXXX").string();
    std::string dir = mkdtemp(tmpl.data());
    {
      tv::AudioSystem audio;
      tv::SetCurrentAudio(&audio);
      game::Modules = game::ModulesState{};
      game::StartCore(dir);
      audio.LoadClipFolder(content + "/audio");
      tv::World world;
      world.SetContentDir(content);
      std::string error;
      if (!world.LoadSceneNow("LoadData", &error)) state.SkipWithError(error.c_str());
      frames = 0;
      while (world.activeScene() != "MainGame" && frames < 100000) {
        world.Step(1 / 60.f);
        ++frames;
      }
      world.Step(1 / 60.f);  // the main scene's first frame
      ++frames;
      game::StopCore();
      tv::SetCurrentAudio(nullptr);
    }
    std::filesystem::remove_all(dir);
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_ColdBootToMainScene)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
