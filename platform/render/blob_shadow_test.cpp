/*
 * Drives BlobShadow through whole world frames over a flat ground and checks where the disc lies,
 * its scale, its alpha and whether it shows. ShadowScene builds the runner and its shadow;
 * RunnerAt sets the height and steps one frame, after which the results can be read. The ground
 * probe is shared by all shadows, so tests that need one set it and the scene clears it when
 * destroyed.
 */
#include "platform/render/blob_shadow.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/render/mesh_renderer.h"
#include "platform/render/render.h"
#include "platform/scene/world.h"

namespace tv {
namespace {

// The ground is the plane y = 0, found only within the distance the shadow asks for.
bool FlatGround(World&, Vec3 from, float maxDistance, float& groundY) {
  // The probe starts 0.5 above the feet and reaches maxHeight + 0.5: at height 12 it starts at
  // 12.5, beyond 10.5, so nothing is found.
  if (from.y < 0 || from.y > maxDistance) return false;
  groundY = 0;
  return true;
}

// Runs `make` in its first OnFrame, the way the run reset makes the runner in the middle of a frame.
class MakeInFrame : public Component {
  TV_COMPONENT(MakeInFrame)
 public:
  std::function<void()> make;
  void OnFrame(float) override {
    // Emptied before the call, so it runs in one frame only.
    if (make) std::exchange(make, nullptr)();
  }
};

// A runner at (2, h, 5) with its shadow child: scene height 0.05, scale 2, tint alpha 0.8.
struct ShadowScene {
  World world;
  SceneObject* runner = nullptr;
  SceneObject* shadow = nullptr;
  MeshRenderer* disc = nullptr;
  // With `now` false the pointers stay null until MakeRunner is called, and RunnerAt must wait for
  // that.
  explicit ShadowScene(bool now = true) {
    RegisterRenderComponents();
    if (now) MakeRunner();
  }
  void MakeRunner() {
    runner = world.CreateObject("Runner");
    shadow = world.CreateObject("Shadow", runner);
    shadow->transform().SetLocalPosition({0, 0.05f, 0});
    shadow->transform().SetLocalScale({2, 1, 2});
    disc = shadow->Add<MeshRenderer>();
    disc->parts = {"blob size=1,1,1"};
    disc->material = "Shadow";
    disc->tint.a = 0.8f;
    disc->Rebuild();
    auto* blob = shadow->Add<BlobShadow>();
    blob->maxHeight = 10;
    blob->minScale = 0.5f;
    blob->minAlpha = 0.25f;
  }
  // Without this the test that expects no probe could inherit one from an earlier test.
  ~ShadowScene() { BlobShadow::SetGroundProbe({}); }
  void RunnerAt(float height) {
    runner->transform().SetLocalPosition({2, height, 5});
    world.Step(1 / 60.f);
  }
};

TEST(BlobShadow, SitsOnTheGroundShrinksAndFadesWithHeightAndHidesAboveMaxHeight) {
  // At height 1 of 10, scale is 2 * lerp(1, 0.5, 0.1) = 1.9 and alpha 0.8 * lerp(1, 0.25, 0.1) =
  // 0.74. Rows share one scene and run in order: the last needs the hidden row before it.
  struct Row {
    const char* why;
    float height;
    bool shown;
    float scale, alpha;
  } rows[] = {
      {"standing: the scene's size and alpha", 0, true, 2, 0.8f},
      {"one unit up: a tenth of the way to the smallest and faintest", 1, true, 1.9f, 0.74f},
      {"half way up", 5, true, 1.5f, 0.5f},
      {"above maxHeight the ground is out of reach: hidden", 12, false, 0, 0},
      {"landed: shown again at full size", 0, true, 2, 0.8f},
  };
  ShadowScene s;
  BlobShadow::SetGroundProbe(FlatGround);
  for (const Row& r : rows) {
    s.RunnerAt(r.height);
    EXPECT_EQ(s.disc->enabled(), r.shown) << r.why;
    // A hidden shadow is not moved or scaled, so its placement is left from the row before.
    if (!r.shown) continue;
    const Vec3 p = s.shadow->transform().position();
    EXPECT_NEAR(p.x, 2, 1e-4f) << r.why;
    EXPECT_NEAR(p.y, 0.05f, 1e-4f) << r.why << ": on the ground, not with the runner";
    EXPECT_NEAR(p.z, 5, 1e-4f) << r.why;
    EXPECT_NEAR(s.shadow->transform().localScale().x, r.scale, 1e-4f) << r.why;
    EXPECT_NEAR(s.shadow->transform().localScale().z, r.scale, 1e-4f) << r.why;
    EXPECT_NEAR(s.disc->tint.a, r.alpha, 1e-4f) << r.why;
  }
}

TEST(BlobShadow, ARunnerMadeMidFrameKeepsItsShadowAtTheScenesHeight) {
  ShadowScene s(/*now=*/false);
  BlobShadow::SetGroundProbe(FlatGround);
  s.world.CreateObject("Reset")->Add<MakeInFrame>()->make = [&] {
    s.MakeRunner();
    s.runner->transform().SetLocalPosition({2, 0.3f, 5});
  };
  // The runner appears at height 0.3 within this frame. Had the shadow taken its placement after
  // being moved to the ground, it would have kept a local height of 0.05 - 0.3 = -0.25 and a scale
  // of 1.97.
  s.world.Step(1 / 60.f);
  s.RunnerAt(0);
  EXPECT_NEAR(s.shadow->transform().position().y, 0.05f, 1e-4f);
  EXPECT_NEAR(s.shadow->transform().localScale().x, 2, 1e-4f);
}

TEST(BlobShadow, WithoutAProbeStaysWhereTheScenePutIt) {
  ShadowScene s;
  s.RunnerAt(3);
  EXPECT_NEAR(s.shadow->transform().position().y, 3.05f, 1e-4f);
  // Compared exactly, since without a probe nothing writes to scale or tint.
  EXPECT_EQ(s.shadow->transform().localScale().x, 2);
  EXPECT_EQ(s.disc->tint.a, 0.8f);
  EXPECT_TRUE(s.disc->enabled());
}

TEST(BlobShadow, LeavesARendererTheGameSwitchedOffAlone) {
  ShadowScene s;
  BlobShadow::SetGroundProbe(FlatGround);
  s.RunnerAt(0);
  s.disc->SetEnabled(false);  // the game hides the runner's whole model
  // Height 12 asks to hide a disc that is already off, so the shadow must not claim it and switch
  // it on at 0.
  for (float h : {12.f, 0.f}) {
    s.RunnerAt(h);
    EXPECT_FALSE(s.disc->enabled()) << "at height " << h;
  }
}

}  // namespace
}  // namespace tv
