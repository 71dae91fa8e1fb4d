// The whole game started inside the test's own process, as the program starts it headless: every
// component registered, a scratch data folder with a profile past the first-run guide (so a run
// scores and the whole track streams), the random stream seeded, the recorder on (every run is
// recorded, as in the game) and no web service to answer. The destructor stops it all and puts the
// game state back. Derive a fixture struct from it and step `world` with the program's own hooks:
//
//   struct Game : tv::testing::RunningGame {
//     Game() : RunningGame("replay-live", 5) {}
//     void Frame() { Step(app::TakeFrameStep(kFrame)); }
//   };
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/game_hooks.h"
#include "app/replay_hooks.h"
#include "core/modules.h"
#include "platform/input/input.h"
#include "platform/scene/random.h"
#include "platform/scene/world.h"
#include "tests/support/no_service.h"
#include "tests/support/seeded_profile.h"

namespace tv::testing {

struct RunningGame {
  std::filesystem::path data;
  tv::World world;
  tv::Input& input = tv::Input::Get();

  // `tag` names the scratch folder (one per process); `seed` seeds the game's random stream.
  RunningGame(const std::string& tag, uint64_t seed)
      : data(std::filesystem::temp_directory_path() / ("tollvane-" + tag + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(data);
    WriteProfile(data);
    world.SetContentDir("content");
    tv::Random::Seed(seed);
    app::RegisterAllComponents();
    app::Options options;
    options.headless = true;
    options.dataDir = data.string();
    options.server = kNoService;
    app::StartGame(options, world);
    app::StartRecorder(options);
    input.Reset();
  }
  ~RunningGame() {
    app::StopRecorder();
    app::StopGame();
    game::Modules = game::ModulesState{};
    std::filesystem::remove_all(data);
  }
  RunningGame(const RunningGame&) = delete;
  RunningGame& operator=(const RunningGame&) = delete;

  double now() const { return world.clock().unscaledSinceStart; }
  // One frame `dt` long as the program steps it, on a 480 x 800 screen: the recorder (or a replay)
  // sees its input, the interface is laid out, the after-frame hooks run.
  void Step(float dt) {
    world.BeginFrame(dt);
    app::BeforeInput(input, now());
    input.BeginFrame(now());
    app::UpdateReplayFrame(world, input, 480, 800, dt);
    app::LayOutInterface(480, 800);
    app::AfterFrame();
    world.EndFrame();
  }
};

}  // namespace tv::testing
