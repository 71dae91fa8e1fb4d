// The run scene's frame: 30 chunks of track (about 1,500 renderers) and 5 particle systems.
//   BuildFrame       the CPU work of turning the world into draw batches (no GL)
//   BuildAndSubmit   the same plus issuing every GL call, without waiting for the rasteriser
//                    (both with cull:0, every renderer sent, and cull:1, only what the camera can see)
//   FullFrame        build, submit, swap and glFinish: what a frame costs on this machine's GL
// Counters: draw calls, instances and heap allocations per frame (after warm-up); BuildAndSubmit also
// splits one frame's allocations into the game's own and the GL driver's (inside its draw calls).
// TV_TRACE_ALLOCATIONS=1 prints the backtraces of one submitted frame's allocations.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/render/camera.h"
#include "platform/render/frame_builder.h"
#include "platform/render/gl_alloc_by_caller.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/presenter.h"
#include "platform/render/render.h"
#include "platform/render/render_settings.h"
#include "platform/render/sky_dome.h"
#include "platform/scene/world.h"

// GCC 12 at -O3 misreads the replaced allocator and std::string's small copies; both are false alarms.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#pragma GCC diagnostic ignored "-Wrestrict"


namespace {

// Pieces a chunk is made of; each chunk repeats them, as the track's chunk maps do.
const char* kPieces[] = {
    "box size=9.6,0.2,8 at=0,-0.1,0 color=#4c5160",
    "box size=0.16,0.02,1.8 color=#f3efe2",
    "bevelbox size=1.3,1.3,1.3 at=0,0.65,0 color=#c89a5e bevel=0.08",
    "box size=2,0.32,0.16 at=0,1,0 color=#f6f3ec\nbox size=0.12,1,0.12 at=-0.85,0.5,0 color=#c9ced6",
    "cylinder size=0.8,0.14,0.8 rot=90,0,0 color=#ffd043 sides=10",
    "cone size=0.46,0.8,0.46 at=0,0.48,0 color=#f28a3a sides=8",
    "box size=6,9,7 at=0,4.5,0 color=#f1dcb6\nbox size=6.3,0.3,7.3 at=0,9.15,0 color=#cf5f4b",
    "box size=7,15,8 at=0,7.5,0 color=#c97259\nbox size=7.3,0.3,8.3 at=0,15.15,0 color=#6b7386",
    "cylinder size=0.3,1.4,0.3 at=0,0.7,0 color=#8b5b3d sides=6\nsphere size=1.9,1.7,1.9 at=0,2.1,0 color=#6fb077",
    "bevelbox size=1.8,0.7,4.2 at=0,0.7,0 color=#f3b33c bevel=0.14\ncylinder size=0.72,0.32,0.72 at=-0.86,0.36,1.3 rot=0,0,90 color=#2e3038 sides=8",
    "blob size=2.4,1,4.6",
};

struct RunScene {
  tv::World world;
  RunScene() {
    tv::RegisterRenderComponents();
    tv::SceneObject* cam = world.CreateObject("Camera");
    cam->transform().SetLocalPosition({0, 5, -8});
    cam->transform().SetLocalEulerAngles({14, 0, 0});
    cam->Add<tv::Camera>()->farClip = 260;
    world.CreateObject("Sun")->Add<tv::Light>();
    world.CreateObject("Sky")->Add<tv::SkyDome>();
    auto* bend = world.CreateObject("Bend")->Add<tv::CurvedWorld>();
    bend->bendX = 2, bend->bendY = -2;
    int count = 0;
    for (int c = 0; c < 30; ++c) {
      tv::SceneObject* chunk = world.CreateObject("Chunk" + std::to_string(c));
      chunk->transform().SetLocalPosition({0, 0, c * 8.f});
      for (int i = 0; i < 50; ++i, ++count) {
        int kind = i < 2 ? 0 : (i * 7 + c) % 11;
        tv::SceneObject* o = world.CreateObject("P" + std::to_string(i), chunk);
        o->transform().SetLocalPosition({float(i % 5) * 3 - 6, 0, float(i % 8) - 4});
        auto* r = o->Add<tv::MeshRenderer>();
        r->parts = {kPieces[kind]};
        if (kind == 10) r->material = "Shadow";
        r->Rebuild();
      }
    }
    for (int p = 0; p < 5; ++p) {
      tv::SceneObject* o = world.CreateObject("Fx" + std::to_string(p));
      o->transform().SetLocalPosition({p * 2.f - 4, 1, 10});
      auto* ps = o->Add<tv::ParticleSystem>();
      ps->rate = 40;
      ps->Play();
    }
    for (int i = 0; i < 120; ++i) world.Step(1 / 60.f);  // particles reach a steady count
  }
  // The track moves toward the runner every frame, as in a run; a chunk that has passed the camera
  // goes back to the far end, so every iteration sees a full track ahead.
  void Advance() {
    for (tv::SceneObject* root : world.roots())
      if (root->name.starts_with("Chunk")) {
        root->transform().Translate({0, 0, -0.1f});
        if (root->transform().localPosition().z < -16) root->transform().Translate({0, 0, 240});
      }
    world.Step(1 / 60.f);
  }
};

RunScene& Scene() {
  static RunScene scene;
  return scene;
}

tv::Presenter* Window() {
  static std::unique_ptr<tv::Presenter> p = [] {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    tv::PresenterOptions o;  // a real (offscreen) window, so Render presents
    o.fps = 0;
    std::string error;
    auto made = tv::CreatePresenter(o, &error);
    if (!made) std::fprintf(stderr, "render bench: %s\n", error.c_str());
    return made;
  }();
  return p.get();
}

void Report(benchmark::State& state, long allocations, const tv::FramePacket& packet, int drawCalls) {
  state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
  state.counters["instances"] = double(packet.instances.size());
  state.counters["drawCalls"] = drawCalls;
}

void BuildFrame(benchmark::State& state) {
  RunScene& scene = Scene();
  tv::FrameBuilder builder;
  builder.cullToView = state.range(0) != 0;
  tv::FramePacket packet;
  for (int i = 0; i < 10; ++i) scene.Advance(), builder.Build(scene.world, 480, 800, packet);
  long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.Advance();
    long before = ::tv::testing::HeapAllocations();
    state.ResumeTiming();
    builder.Build(scene.world, 480, 800, packet);
    allocations += ::tv::testing::HeapAllocations() - before;
  }
  Report(state, allocations, packet, int(packet.batches.size()) + 1);
}
BENCHMARK(BuildFrame)->ArgName("cull")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BuildAndSubmit(benchmark::State& state) {
  if (!Window()) return state.SkipWithError("no GL context");
  RunScene& scene = Scene();
  tv::FrameBuilder builder;
  builder.cullToView = state.range(0) != 0;
  tv::FramePacket packet;
  tv::GlRenderer gl;
  std::string error;
  if (!gl.Init(&error)) return state.SkipWithError(error.c_str());
  for (int i = 0; i < 10; ++i) scene.Advance(), builder.Build(scene.world, 480, 800, packet), gl.Draw(packet, nullptr);
  glFinish();
  long allocations = 0;
  bool trace = std::getenv("TV_TRACE_ALLOCATIONS") != nullptr;  // backtraces of one frame's allocations
  for (auto _ : state) {
    state.PauseTiming();
    scene.Advance();
    glFinish();  // the previous frame's rasterising is not this frame's submit cost
    long before = ::tv::testing::HeapAllocations();
    state.ResumeTiming();
    builder.Build(scene.world, 480, 800, packet);
    if (trace) ::tv::testing::TraceAllocations(true);
    gl.Draw(packet, nullptr);
    if (trace) ::tv::testing::TraceAllocations(false), trace = false;
    allocations += ::tv::testing::HeapAllocations() - before;
  }
  Report(state, allocations, packet, gl.drawCalls());
  // One more frame, its allocations split by caller: the renderer's own against the GL driver's.
  scene.Advance();
  glFinish();
  const ::tv::testing::Allocations split = ::tv::testing::CountByCaller([&] {
    builder.Build(scene.world, 480, 800, packet);
    gl.Draw(packet, nullptr);
  });
  state.counters["ownAllocs"] = split.ours;
  state.counters["driverAllocs"] = split.others;
}
BENCHMARK(BuildAndSubmit)->ArgName("cull")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void FullFrame(benchmark::State& state) {
  tv::Presenter* p = Window();
  if (!p) return state.SkipWithError("no GL context");
  RunScene& scene = Scene();
  for (int i = 0; i < 10; ++i) scene.Advance(), p->Render(scene.world);
  for (auto _ : state) {
    state.PauseTiming();
    scene.Advance();
    state.ResumeTiming();
    p->Render(scene.world);
    glFinish();
  }
  state.counters["drawCalls"] = p->drawCalls();
}
BENCHMARK(FullFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
