// A run with the police officer close behind: the runner's and the officer's animated limbs, the
// officer replaying the runner's path, the camera following, all in the real run scene.
//   BM_ChaseFrame    one frame of logic and physics (world step, no drawing), heap allocations per frame
//   BM_ChaseBuild    the CPU work of turning that world into draw batches (no GL), with the batches
//                    and heap allocations per frame
//   BM_ChaseRender   the same plus issuing every GL call (offscreen), with the draw calls; on a software
//                    GL the driver's own work and allocations are in this figure
//   BM_ChaseDrawn    the same frame drawn to the end (glFinish), at the window's default 480x800 and at
//                    240x400, in real time: on a software GL the rasteriser's threads are the frame's
//                    cost, so this is the figure the frame budget is about; allThreadsMs is the CPU
//                    time of every thread of the process (the rasteriser's too) a frame, which a busy
//                    machine changes less than the real time
// The runner keeps straight on, so it crashes now and then; each crash is answered with a paid
// continue outside the timing, as in the run-frame benchmark.
//   build/bench/bench/run_chase_bench   (run from the repository root)
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "bench/bench_game.h"
#include "core/modules.h"
#include "platform/render/frame_builder.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/presenter.h"
#include "platform/scene/world.h"

namespace {

// The offscreen driver, set before the game starts: the render benchmarks open a GL context.
bool UseOffscreenVideo() {
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  return true;
}

// The game booted to a run in play with the officer near and kept near.
struct ChasedRun {
  bool offscreen = UseOffscreenVideo();
  bench::BenchGame game{"chase"};
  tv::World* world = &game.world();
  std::string error;
  long continues = 0;

  ChasedRun() {
    if (!game.BootToMenu() || !game.StartRun()) {
      error = game.error();
      return;
    }
    game::Modules.timeFarEnemy = 1000000;  // he never falls back
    game::Modules.distanceEnemy = 1;
    for (int i = 0; i < 900; ++i) Step();
  }
  // One frame; a crash is answered with a continue and the frames that warm it (false then).
  bool Step() {
    world->Step(bench::kFrame);
    if (game::Modules.statusGame == game::StatusGame::play) return true;
    if (game.Continue(30)) ++continues;
    game::Modules.distanceEnemy = 1;
    return false;
  }
};

// CPU time of all the process's threads, in seconds.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

ChasedRun& Run() {
  static ChasedRun run;
  return run;
}

void BM_ChaseFrame(benchmark::State& state) {
  ChasedRun& run = Run();
  if (!run.error.empty()) return state.SkipWithError(run.error.c_str());
  bench::SteadyFrames steady;
  for (auto _ : state) {
    if (steady.Step(run.game)) continue;
    state.PauseTiming();
    if (run.game.Continue(30)) ++run.continues;
    game::Modules.distanceEnemy = 1;
    state.ResumeTiming();
  }
  state.counters["allocs_per_frame"] = steady.AllocationsPerFrame();
  state.counters["distanceEnemy"] = game::Modules.distanceEnemy;
  state.counters["continues"] = static_cast<double>(run.continues);
}
BENCHMARK(BM_ChaseFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ChaseBuild(benchmark::State& state) {
  ChasedRun& run = Run();
  if (!run.error.empty()) return state.SkipWithError(run.error.c_str());
  tv::FrameBuilder builder;
  tv::FramePacket packet;
  for (int i = 0; i < 10; ++i) run.Step(), builder.Build(*run.world, 480, 800, packet);
  long long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    run.Step();
    const long long before = tv::testing::HeapAllocations();
    state.ResumeTiming();
    builder.Build(*run.world, 480, 800, packet);
    allocations += tv::testing::HeapAllocations() - before;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["batches"] = static_cast<double>(packet.batches.size());
  state.counters["instances"] = static_cast<double>(packet.instances.size());
}
BENCHMARK(BM_ChaseBuild)->Unit(benchmark::kMicrosecond);

// A GL context and renderer for the drawing benchmarks, warmed with ten frames of the run at w x h.
struct DrawnRun {
  std::unique_ptr<tv::Presenter> window;
  tv::GlRenderer gl;
  tv::FrameBuilder builder;
  tv::FramePacket packet;

  bool Open(ChasedRun& run, int w, int h, std::string* error) {
    tv::PresenterOptions o;
    o.fps = 0;
    window = tv::CreatePresenter(o, error);  // the GL context
    if (!window || !gl.Init(error)) return false;
    for (int i = 0; i < 10; ++i) run.Step(), builder.Build(*run.world, w, h, packet), gl.Draw(packet, nullptr);
    glFinish();
    return true;
  }
};

void BM_ChaseRender(benchmark::State& state) {
  ChasedRun& run = Run();
  if (!run.error.empty()) return state.SkipWithError(run.error.c_str());
  DrawnRun d;
  std::string error;
  if (!d.Open(run, 480, 800, &error)) return state.SkipWithError(error.c_str());
  tv::GlRenderer& gl = d.gl;
  tv::FrameBuilder& builder = d.builder;
  tv::FramePacket& packet = d.packet;
  long long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    run.Step();
    glFinish();  // the previous frame's rasterising is not this frame's cost
    const long long before = tv::testing::HeapAllocations();
    state.ResumeTiming();
    builder.Build(*run.world, 480, 800, packet);
    gl.Draw(packet, nullptr);
    allocations += tv::testing::HeapAllocations() - before;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["drawCalls"] = gl.drawCalls();
  state.counters["distanceEnemy"] = game::Modules.distanceEnemy;
}
BENCHMARK(BM_ChaseRender)->Unit(benchmark::kMicrosecond);

void BM_ChaseDrawn(benchmark::State& state) {
  ChasedRun& run = Run();
  if (!run.error.empty()) return state.SkipWithError(run.error.c_str());
  const int w = static_cast<int>(state.range(0)), h = w * 800 / 480;
  DrawnRun d;
  std::string error;
  if (!d.Open(run, w, h, &error)) return state.SkipWithError(error.c_str());
  tv::GlRenderer& gl = d.gl;
  tv::FrameBuilder& builder = d.builder;
  tv::FramePacket& packet = d.packet;
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    run.Step();
    const double before = ProcessCpuSeconds();
    state.ResumeTiming();
    builder.Build(*run.world, w, h, packet);
    gl.Draw(packet, nullptr);
    glFinish();
    state.PauseTiming();
    cpu += ProcessCpuSeconds() - before;
    state.ResumeTiming();
  }
  state.counters["drawCalls"] = gl.drawCalls();
  state.counters["allThreadsMs"] = cpu * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChaseDrawn)->ArgName("width")->Arg(480)->Arg(240)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
