// One frame of the scene layer under a run-sized load: 2,000 objects, 500 components with a frame
// hook, 20 repeating timers and 10 tasks. Reports the frame cost and heap allocations per frame.
#include <benchmark/benchmark.h>
#include "tests/support/alloc_counter.h"

#include "platform/scene/world.h"

namespace {

class Mover : public tv::Component {
  TV_COMPONENT(Mover)
 public:
  float speed = 1;
  void OnFrame(float dt) override { transform().Translate({0, 0, -speed * dt}); }
  FIELDS(speed)
};

class Ticker : public tv::Component {
  TV_COMPONENT(Ticker)
 public:
  int ticks = 0;
  void Tick() { ++ticks; }
  FIELDS(ticks)
  METHODS(Tick)
};

tv::Task Pulse(int& count) {
  for (;;) {
    co_await tv::Seconds(0.05f);
    ++count;
    co_await tv::NextFrame{};
  }
}

void BM_SceneFrame(benchmark::State& state) {
  tv::World world;
  std::vector<tv::SceneObject*> chunks;
  // 40 parents of 49 children each, plus the parents: 2,000 objects.
  for (int c = 0; c < 40; ++c) {
    tv::SceneObject* chunk = world.CreateObject("Chunk" + std::to_string(c));
    chunks.push_back(chunk);
    for (int i = 0; i < 49; ++i) world.CreateObject("Piece" + std::to_string(i), chunk);
  }
  int movers = 0;
  for (tv::SceneObject* chunk : chunks)
    for (tv::SceneObject* piece : chunk->children())
      if (movers < 500) {
        piece->Add<Mover>()->speed = 1.f + static_cast<float>(movers % 7);
        ++movers;
      }
  for (int i = 0; i < 20; ++i)
    chunks[static_cast<size_t>(i)]->Add<Ticker>()->InvokeRepeating("Tick", 0.01f * static_cast<float>(i), 0.1f);
  int pulses = 0;
  for (int i = 0; i < 10; ++i) world.StartTask(Pulse(pulses));
  for (int i = 0; i < 120; ++i) world.Step(1 / 60.f);  // settle: first frames, list growth

  long long before = ::tv::testing::HeapAllocations();
  long long frames = 0;
  for (auto _ : state) {
    world.Step(1 / 60.f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(::tv::testing::HeapAllocations() - before) / static_cast<double>(frames);
  state.counters["objects"] = static_cast<double>(world.objectCount());
  benchmark::DoNotOptimize(pulses);
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
