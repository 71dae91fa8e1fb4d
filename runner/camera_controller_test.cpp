// The run camera: the hand-over from the menu animation, the hold after SetPointAngle and the lower
// offset under roofs.
#include <gtest/gtest.h>

#include "core/modules.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "runner/camera_controller.h"

namespace game {
namespace {

// Fixture for a camera that is already following: status play, a runner at the origin and an
// offset of 6 up and 9 back. Modules is global, so it is cleared both before and after a test to
// keep one test's flags out of the next.
class RunCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    Modules = ModulesState{};
    Modules.statusGame = StatusGame::play;
    followed = world.CreateObject("Runner");
    tv::SceneObject* o = world.CreateObject("Camera");
    cam = o->Add<CameraController>();
    cam->objectFollow = followed;
    cam->mesStartFollow = true;  // the menu animation is over
    cam->deltaPoint = {0, 6, -9};
  }
  void TearDown() override { Modules = ModulesState{}; }
  // Frames have a fixed length of 1/60 s, so 60 frames are one second of game time.
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(1 / 60.f);
  }
  tv::Vec3 camPos() const { return cam->transform().position(); }

  tv::World world;
  tv::SceneObject* followed = nullptr;
  CameraController* cam = nullptr;
};

TEST_F(RunCamera, SetPointAngleHoldsForItsStayThenFollows) {
  // Two seconds of plain following first, so the hold has to take over from a camera that is
  // already at work.
  Step(120);
  cam->SetPointAngle({3, 40, -30}, {20, 0, 0}, 1.0f, 0.5f);
  followed->transform().SetPosition({5, 0, 0});
  // 55 frames are about 0.92 s, still inside the 1 s stay. The runner already stands at x 5, so a
  // camera that followed early would leave x 3.
  Step(55);
  EXPECT_NEAR(camPos().x, 3, 1e-4f);
  EXPECT_NEAR(camPos().y, 40, 1e-4f);
  EXPECT_NEAR(cam->transform().eulerAngles().x, 20, 1e-3f);
  EXPECT_EQ(cam->timeFollow, 0.5f);
  // Now 75 frames, 1.25 s, have passed since the call, so the stay is over and the camera has
  // begun to sink from 40.
  Step(20);
  EXPECT_LT(camPos().y, 40.f) << "following again once the stay is over";
  Step(400);
  EXPECT_NEAR(camPos().x, 5, 0.05f);
}

TEST_F(RunCamera, UnderARoofTheCameraClimbsLessThanTheRunner) {
  // With the header's defaults the drops equal (height - heightBasic) / numConver: (0 + 1) / 2.5 =
  // 0.4 and (13.9 + 1) / 2.5 = 5.96. At 14 the difference reaches heightMaxAllow, 15, and the drop
  // is gone. At -10 heightUnder is the base: (-10 + 20.7) / 2.5 = 4.28.
  struct Case {
    float height;
    float lower;  // how far below the full offset the camera sits
    void (*mode)();
  } cases[] = {
      {0, 0.4f, [] {}},
      {13.9f, 5.96f, [] {}},
      {14, 0, [] {}},
      {20, 0, [] {}},
      {-10, 4.28f, [] {}},  // below the street: measured from the tunnel floor
      {0, 0, [] { Modules.useRocket = true; }},
      {0, 0, [] { Modules.statusGame = StatusGame::flyScene; }},
      {0, 0, [] { Modules.allowUseHoverbike = true; }},
  };
  for (const Case& c : cases) {
    // The rows share one camera and one set of globals, so what an earlier row's mode switched on
    // must be undone before the next.
    Modules.useRocket = false;
    Modules.allowUseHoverbike = false;
    Modules.statusGame = StatusGame::play;
    c.mode();
    followed->transform().SetPosition({0, c.height, 0});
    // Long enough for the smoothing to settle from the previous row's height to within the 0.01
    // allowed below.
    Step(400);
    EXPECT_NEAR(camPos().y - c.height, 6 - c.lower, 0.01f) << "at height " << c.height;
  }
}

TEST(RunCameraStart, FollowsOnlyOnceTheMenuAnimationHasReachedTheRunView) {
  Modules = ModulesState{};
  tv::AnimatorController menu;
  menu.name = "TestCameraMenu";
  menu.states = {{"Menu", "", 1}, {"CameraMenuRun", "", 1}};
  menu.triggers = {"TriPlay"};
  tv::AnimatorController::Transition play;
  play.to = 1;
  // Transitions name their target and trigger by index: state 1 is CameraMenuRun, trigger 0 is
  // TriPlay.
  play.trigger = 0;
  menu.transitions = {play};
  tv::AddAnimatorController(menu);

  tv::World world;
  world.AddSystem(tv::MakeAnimationSystem());
  tv::SceneObject* runner = world.CreateObject("Runner");
  runner->transform().SetPosition({5, 0, 0});
  Modules.mainCharacter = runner;
  tv::SceneObject* o = world.CreateObject("Camera");
  // Kept inactive while the components are added and filled in, so they are switched on with the
  // controller name and the offsets already set.
  o->SetActive(false);
  auto* animator = o->Add<tv::Animator>();
  animator->controller = "TestCameraMenu";
  auto* cam = o->Add<CameraController>();
  cam->originPoint = {0, 6, -9};
  cam->originAngle = {15, 0, 0};
  o->SetActive(true);
  cam->CallStart();
  auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) world.Step(1 / 60.f);
  };
  step(60);
  EXPECT_FALSE(cam->mesStartFollow);
  EXPECT_NEAR(o->transform().position().x, 0, 1e-4f) << "held at the menu placement";

  animator->SetTrigger("TriPlay");
  // 15 frames are 0.25 s, room for at least two of those checks after the trigger.
  step(15);  // the check runs every 0.1 s
  EXPECT_TRUE(cam->mesStartFollow);
  EXPECT_FALSE(animator->enabled()) << "the animator lets go of the camera";
  step(300);
  EXPECT_NEAR(o->transform().position().x, 5, 0.01f);
  EXPECT_NEAR(o->transform().position().z, -9, 0.01f);
  EXPECT_NEAR(o->transform().eulerAngles().x, 15, 0.01f);
  // There is no fixture here to clear the globals, and mainCharacter refers to a runner of this
  // test's own world.
  Modules = ModulesState{};
}

}  // namespace
}  // namespace game
