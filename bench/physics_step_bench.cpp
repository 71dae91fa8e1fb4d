// One fixed step of a track in play: 30 chunks of 15 colliders streaming toward the runner, 20 kinematic
// cars driving along them, a capsule runner on the ground. As in a run, the world moves and the runner
// holds its place: it runs down the middle lane, which carries coins only, so it keeps standing on the
// ground and picking coins up. Reports the step cost, the heap allocations per steady step (counted
// at the malloc level, Bullet's own included), and what the runner touched, so a runner that has left the track shows.
#include <benchmark/benchmark.h>

#include "tests/support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/physics/physics.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"


namespace {

constexpr int kChunks = 30;  // the step benchmark's track
constexpr int kCollidersPerChunk = 15;
constexpr int kCars = 20;
constexpr float kChunkLength = 30;

// Counts what the runner is touching, the way the game's runner hears of ground and coins.
class Touch : public tv::Component {
  TV_COMPONENT(Touch)
 public:
  int touching = 0;
  long coins = 0;
  void OnCollisionBegin(const tv::Contact&) override { ++touching; }
  void OnCollisionEnd(const tv::Contact&) override { --touching; }
  void OnTriggerEnter(tv::Collider&) override { ++coins; }
};

struct Track {
  tv::World world;
  tv::PhysicsWorld& physics = tv::PhysicsWorld::Of(world);
  std::vector<tv::SceneObject*> chunks;
  std::vector<tv::SceneObject*> cars;
  tv::SceneObject* runner = nullptr;
  Touch* touch = nullptr;
  float speed = 15;  // units per second toward the runner

  int chunkCount;

  explicit Track(int chunkCount_ = kChunks) : chunkCount(chunkCount_) {
    for (int c = 0; c < chunkCount; ++c) {
      tv::SceneObject* chunk = world.CreateObject("Chunk");
      chunk->transform().SetLocalPosition({0, 0, c * kChunkLength});
      // Ground, two side walls, and twelve barriers and pickups over the three lanes.
      auto add = [&](const char* layer, tv::Vec3 at, tv::Vec3 size, bool trigger) {
        tv::SceneObject* o = world.CreateObject("Piece", chunk);
        o->SetLayer(layer);
        o->transform().SetLocalPosition(at);
        auto* box = o->Add<tv::BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
      };
      add("QRX-Terrain", {0, -0.5f, 0}, {16, 1, kChunkLength}, false);
      add("QRX-Barrier", {-8, 2, 0}, {1, 4, kChunkLength}, false);
      add("QRX-Barrier", {8, 2, 0}, {1, 4, kChunkLength}, false);
      for (int i = 0; i < kCollidersPerChunk - 3; ++i) {
        int lane = i % 3 - 1;
        bool coin = lane == 0 || i % 2 == 1;  // the runner's lane is free of barriers
        add(coin ? "Default" : "QRX-Barrier", {lane * 5.f, coin ? 1.f : 0.75f, -12.f + i * 2.f},
            coin ? tv::Vec3{1, 1, 1} : tv::Vec3{2, 1.5f, 1}, coin);
      }
      chunks.push_back(chunk);
    }
    for (int i = 0; i < kCars; ++i) {
      tv::SceneObject* chunk = chunks[static_cast<size_t>(i % chunkCount)];
      tv::SceneObject* car = world.CreateObject("Car", chunk);
      car->SetLayer("QRX-Barrier");
      car->transform().SetLocalPosition({i % 2 == 0 ? -5.f : 5.f, 1, 5});  // the side lanes
      car->Add<tv::BoxCollider>()->size = {2, 2, 4.5f};
      car->Add<tv::Rigidbody>()->isKinematic = true;
      cars.push_back(car);
    }
    runner = world.CreateObject("Runner");
    runner->SetLayer("QRX-Hero");
    runner->transform().SetLocalPosition({0, 1, 0});
    touch = runner->Add<Touch>();
    auto* body = runner->Add<tv::Rigidbody>();
    body->freezeRotation = true;
    tv::SceneObject* shape = world.CreateObject("Collider", runner);
    shape->SetLayer("QRX-Hero");
    shape->Add<tv::CapsuleCollider>();
  }

  // What the game does each fixed step: chunks stream, cars drive, the pool recycles the last chunk.
  void Step() {
    const float dz = speed * 0.02f;
    for (tv::SceneObject* chunk : chunks) {
      tv::Vec3 p = chunk->transform().localPosition();
      p.z -= dz;
      if (p.z < -2 * kChunkLength) p.z += static_cast<float>(chunkCount) * kChunkLength;
      chunk->transform().SetLocalPosition(p);
    }
    for (tv::SceneObject* car : cars) {
      tv::Vec3 p = car->transform().localPosition();
      p.z -= 0.1f;
      if (p.z < -12) p.z = 12;
      car->transform().SetLocalPosition(p);
    }
    // The runner stays in its lane at z = 0; only its height is the physics' to decide.
    tv::Vec3 r = runner->transform().position();
    runner->transform().SetLocalPosition({0, r.y, 0});
    physics.FixedStep(0.02f);
  }

  // The rays of one frame of the game, as its runner and blob shadows cast them.
  int FrameRays() {
    const uint32_t terrain = tv::LayerMask({"QRX-Terrain"});
    const uint32_t notHero = tv::kAllLayers & ~tv::LayerMask({"QRX-Hero"});
    const tv::Vec3 feet = runner->transform().position() - tv::Vec3{0, 1, 0};  // the capsule's foot
    tv::RaycastHit hit;
    int hits = 0;
    hits += physics.Raycast(feet + tv::Vec3{0, 1, 0}, {0, -1, 0}, &hit, 1, terrain);          // ride the ground
    hits += physics.Raycast(feet + tv::Vec3{0, 2, 0}, {0, -1, 0}, &hit, INFINITY, notHero);  // ground below
    const tv::Vec3 casters[] = {feet, feet + tv::Vec3{0, 0, -6}, feet + tv::Vec3{2, 0, -9}};  // runner, officer, car
    for (tv::Vec3 c : casters) hits += physics.Raycast(c + tv::Vec3{0, 0.5f, 0}, {0, -1, 0}, &hit, 12, terrain);
    return hits;
  }
};

void BM_TrackFixedStep(benchmark::State& state) {
  Track track;
  for (int i = 0; i < 500; ++i) {  // warm up: pools and pair caches reach their size
    track.Step();
    track.FrameRays();
  }
  long long before = ::tv::testing::HeapAllocations();
  long coinsBefore = track.touch->coins;
  int64_t steps = 0, touching = 0, rayHits = 0;
  for (auto _ : state) {
    track.Step();
    rayHits += track.FrameRays();
    touching += track.touch->touching;
    ++steps;
  }
  long long allocations = ::tv::testing::HeapAllocations() - before;
  auto perStep = [&](double n) { return benchmark::Counter(n / static_cast<double>(steps)); };
  state.counters["allocs_per_step"] = perStep(static_cast<double>(allocations));
  state.counters["colliders"] = track.physics.colliderCount();
  // On the track: about one touched collider (the ground) every step, a coin every few steps, and
  // standing height 1. A runner that fell off reads 0, 0 and far below.
  state.counters["runner_touching"] = perStep(static_cast<double>(touching));
  state.counters["coins_per_step"] = perStep(static_cast<double>(track.touch->coins - coinsBefore));
  state.counters["runner_y"] = track.runner->transform().position().y;
  state.counters["ray_hits_per_step"] = perStep(static_cast<double>(rayHits));  // 5 on the track
}
BENCHMARK(BM_TrackFixedStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GroundRay(benchmark::State& state) {
  Track track(static_cast<int>(state.range(0)));
  for (int i = 0; i < 50; ++i) track.Step();
  const uint32_t notHero = tv::kAllLayers & ~tv::LayerMask({"QRX-Hero"});
  const tv::Vec3 from = track.runner->transform().position() + tv::Vec3{0, 2, 0};
  tv::RaycastHit hit;
  int64_t hits = 0, rays = 0;
  for (auto _ : state) {
    hits += track.physics.Raycast(from, {0, -1, 0}, &hit, INFINITY, notHero);
    ++rays;
  }
  state.counters["colliders"] = track.physics.colliderCount();
  state.counters["hit"] = static_cast<double>(hits) / static_cast<double>(rays ? rays : 1);  // 1: the ground
}
BENCHMARK(BM_GroundRay)->Arg(1)->Arg(30)->Arg(60)->ArgName("chunks")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
