// A drawn frame of the run's kind (sky, many instanced meshes, a see-through decal) makes no heap
// allocation of the game's own once its meshes are on the GPU. The software rasteriser these tests
// run on allocates inside its draw calls (a block per instance drawn), which no use of GL on our side
// avoids; those are told apart by who called the allocator: an allocation is ours when the first
// frame above it outside the C and C++ runtimes lies in this program, the driver's when it lies in
// the driver's library.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/frame_builder.h"
#include "platform/render/gl_alloc_by_caller.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/presenter.h"
#include "platform/render/render.h"
#include "platform/render/sky_dome.h"
#include "platform/scene/world.h"
#include "tests/support/resident_gl_driver.h"

namespace tv {
namespace {

using ::tv::testing::Allocations;
using ::tv::testing::CountByCaller;

// A short stretch of track: ground, props of several shapes repeated, a see-through decal on each.
const char* kPieces[] = {
    "box size=9.6,0.2,8 at=0,-0.1,0 color=#4c5160",
    "bevelbox size=1.3,1.3,1.3 at=0,0.65,0 color=#c89a5e bevel=0.08",
    "cylinder size=0.8,0.14,0.8 rot=90,0,0 color=#ffd043 sides=10",
    "cone size=0.46,0.8,0.46 at=0,0.48,0 color=#f28a3a sides=8",
    "blob size=2.4,1,4.6",
};

class GlFrameAllocations : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!::tv::testing::kCountsAllocations) GTEST_SKIP() << "the sanitizer's allocator is not counted";
    RegisterRenderComponents();
    PresenterOptions options;
    options.headless = options.offscreen = true;
    options.width = 96, options.height = 160;
    std::string error;
    presenter_ = CreatePresenter(options, &error);
    ASSERT_NE(presenter_, nullptr) << error;
    ::tv::testing::KeepGlDriverLoaded();
    ASSERT_TRUE(gl_.Init(&error)) << error;

    SceneObject* cam = world_.CreateObject("Camera");
    cam->transform().SetLocalPosition({0, 5, -8});
    cam->transform().SetLocalEulerAngles({14, 0, 0});
    cam->Add<Camera>()->farClip = 120;
    world_.CreateObject("Sun")->Add<Light>();
    world_.CreateObject("Sky")->Add<SkyDome>();
    for (int c = 0; c < 6; ++c)
      for (int i = 0; i < 10; ++i) {
        SceneObject* o = world_.CreateObject("P");
        o->transform().SetLocalPosition({float(i % 5) * 2 - 4, 0, c * 8.f + float(i % 3)});
        auto* r = o->Add<MeshRenderer>();
        const int kind = i == 0 ? 0 : 1 + (i + c) % 4;
        r->parts = {kPieces[i == 9 ? 4 : kind]};
        if (i == 9) r->material = "Shadow";
        r->Rebuild();
      }
  }
  void TearDown() override { glFinish(); }

  World world_;
  std::unique_ptr<Presenter> presenter_;
  GlRenderer gl_;
  FrameBuilder builder_;
  FramePacket packet_;
};

TEST_F(GlFrameAllocations, TheCallerCountSeesOurOwnAllocations) {
  Allocations a = CountByCaller([] {
    std::vector<int> v(64);
    std::string s(100, 'x');
    ASSERT_EQ(v.size() + s.size(), 164u);
  });
  EXPECT_EQ(a.ours, 2);
  EXPECT_EQ(a.others, 0);
}

TEST_F(GlFrameAllocations, ASteadyDrawnFrameAllocatesNothingOfOurs) {
  for (int i = 0; i < 3; ++i) {  // meshes uploaded, buffers sized
    world_.Step(1 / 60.f);
    builder_.Build(world_, 96, 160, packet_);
    gl_.Draw(packet_, nullptr);
  }
  ASSERT_GT(packet_.instances.size(), 40u);
  ASSERT_GT(gl_.drawCalls(), 4);
  for (int frame = 0; frame < 3; ++frame) {
    world_.Step(1 / 60.f);
    glFinish();
    Allocations a = CountByCaller([&] {
      builder_.Build(world_, 96, 160, packet_);
      gl_.Draw(packet_, nullptr);
    });
    EXPECT_EQ(a.ours, 0) << "frame " << frame << " (the driver's own: " << a.others << ")";
  }
}

}  // namespace
}  // namespace tv
