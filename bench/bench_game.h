// The shipped game booted in-process and headless for a benchmark, on a data folder of its own and with
// no web service, stepped in fixed 1/60 s frames:
//
//   bench::BenchGame game("frame");
//   if (!game.BootToMenu() || !game.StartRun()) return state.SkipWithError(game.error().c_str());
//   game.Steps(900);                                 // warm up past a few recycles
//   bench::SteadyFrames steady;
//   for (auto _ : state) {
//     if (steady.Step(game)) continue;   // a frame in play, its heap allocations counted
//     state.PauseTiming();
//     game.Continue(30);                 // a crash: a paid continue, outside the timing
//     state.ResumeTiming();
//   }
//   state.counters["allocs_per_frame"] = steady.AllocationsPerFrame();
//
// `frame` replaces what one frame is (the interface built too, or the headless program's whole frame
// with input routing); set it before booting. BenchSetup writes a profile past the first-run guide and its
// bonus before the start and seeds the game's random numbers, for benchmarks that want them.
// The game is a process-wide singleton: one BenchGame at a time. This header brings the allocation
// counter (tests/support/alloc_counter.h), so it goes into the one .cpp of a benchmark program.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/game_hooks.h"
#include "app/options.h"
#include "core/modules.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/run_continue.h"
#include "platform/scene/random.h"
#include "platform/scene/world.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/no_service.h"
#include "tests/support/seeded_profile.h"

namespace bench {

inline constexpr float kFrame = 1 / 60.f;

struct BenchSetup {
  bool seededProfile = false;  // past the first-run guide and its bonus, saved before the start
  int seed = -1;               // the game's random numbers; -1 leaves them as they are
};

class BenchGame {
 public:
  explicit BenchGame(const std::string& name, const BenchSetup& setup = {})
      : data_(std::filesystem::temp_directory_path() /
              ("tollvane-bench-" + std::to_string(::getpid()) + "-" + name)),
        world_(std::make_unique<tv::World>()) {
    std::filesystem::remove_all(data_);
    if (setup.seededProfile) {
      tv::testing::WriteProfile(data_, {.firstRunBonusTaken = true});
    } else {
      std::filesystem::create_directories(data_);
    }
    world_->SetContentDir("content");
    if (setup.seed >= 0) tv::Random::Seed(static_cast<unsigned>(setup.seed));
    app::RegisterAllComponents();
    app::Options options;
    options.headless = true;
    options.dataDir = data_.string();
    options.server = tv::testing::kNoService;
    app::StartGame(options, *world_);
  }
  ~BenchGame() {
    app::StopGame();
    world_.reset();
    game::Modules = game::ModulesState{};
    std::filesystem::remove_all(data_);
  }
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  tv::World& world() { return *world_; }
  // Why the game is not where a call wanted it ("" while all went well).
  const std::string& error() const { return error_; }

  void Step() {
    if (frame) {
      frame();
    } else {
      world_->Step(kFrame);
    }
  }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }
  // Frames until the game clock reads `seconds` since the start.
  void StepUntil(double seconds) {
    while (world_->clock().unscaledSinceStart < seconds) Step();
  }

  // Loads `firstScene` (the loading scene builds the pools a chunk a frame) and steps until the main
  // scene with its menu is up.
  bool BootToMenu(const char* firstScene = "LoadData") {
    if (!world_->LoadSceneNow(firstScene, &error_)) return false;
    for (int i = 0; i < 3000 && world_->activeScene() != "MainGame"; ++i) Step();
    Step();
    if (!game::PageMainGame::Main()) error_ = "the main screen did not come up";
    return error_.empty();
  }
  // From the menu, a run after the guide (scored, the whole track) from the play button, stepped
  // until it is in play.
  bool StartRun() {
    game::PageMainGame* page = game::PageMainGame::Main();
    if (!page) {
      error_ = "the main screen did not come up";
      return false;
    }
    game::Modules.gameGuide = "NO";
    page->ClickPlayGame(false);
    for (int i = 0; i < 600 && game::Modules.statusGame != game::StatusGame::play; ++i) Step();
    return true;
  }
  // A crash answered as a player would, with a paid continue, then `settleFrames` frames that warm what
  // it touched (the crash frame and those are not steady frames). True when the run goes on.
  bool Continue(int settleFrames) {
    game::Modules.totalKey = 1000;
    game::Modules.timeSaveMe = 0;
    const bool continued = game::HandleReborn();
    Steps(settleFrames);
    return continued;
  }

  std::function<void()> frame;  // one frame; empty: the world's step alone

 private:
  std::filesystem::path data_;
  std::unique_ptr<tv::World> world_;
  std::string error_;
};

// The timed frames of a run: the heap allocations of those in play (TV_TRACE_ALLOCATIONS set in the
// environment prints where each one comes from), and the share of frames in play.
class SteadyFrames {
 public:
  // One frame; true when the run was in play, so the frame counts as a steady one.
  bool Step(BenchGame& game) {
    const long long before = tv::testing::HeapAllocations();
    const long long ownBefore = tv::testing::ThreadHeapAllocations();
    tv::testing::TraceAllocations(trace_);
    game.Step();
    tv::testing::TraceAllocations(false);
    ++frames_;
    const bool inPlay = game::Modules.statusGame == game::StatusGame::play;
    const long long own = tv::testing::ThreadHeapAllocations() - ownBefore;
    if (trace_ && own > 0) {  // which frame the backtraces above belong to
      static const char kPlay[] = "== a frame in play\n", kOther[] = "== a frame out of play (not counted)\n";
      (void)!write(2, inPlay ? kPlay : kOther, inPlay ? sizeof kPlay - 1 : sizeof kOther - 1);
    }
    if (!inPlay) return false;
    allocations_ += tv::testing::HeapAllocations() - before;
    ownAllocations_ += own;
    ++inPlay_;
    return true;
  }
  // Every thread's allocations (the store's writer, the mixer) during the frames in play, per frame.
  double AllocationsPerFrame() const {
    return static_cast<double>(allocations_) / static_cast<double>(inPlay_ ? inPlay_ : 1);
  }
  // The frame's own thread only.
  double FrameThreadAllocationsPerFrame() const {
    return static_cast<double>(ownAllocations_) / static_cast<double>(inPlay_ ? inPlay_ : 1);
  }
  double InPlayShare() const { return static_cast<double>(inPlay_) / static_cast<double>(frames_ ? frames_ : 1); }
  long long inPlay() const { return inPlay_; }

 private:
  bool trace_ = std::getenv("TV_TRACE_ALLOCATIONS") != nullptr;
  long long allocations_ = 0, ownAllocations_ = 0, frames_ = 0, inPlay_ = 0;
};

}  // namespace bench
