/*
 * Exercises rigid bodies and colliders in small scenes built with the shared test scene, which is
 * stepped a fixed time per step and then checked through transforms, velocities and ray casts.
 * Several tests run a table of cases, each in a new scene, so a broken object in one case cannot
 * affect the next. A ball dropped on a floor serves repeatedly as the sign that the simulation
 * still works. Some ray casts follow a change without a step between, which requires queries to
 * see that change at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/physics/physics_test_scene.h"

namespace tv::test {
namespace {

// A ball of radius 0.5 that falls under gravity. At rest its centre is 0.5 above the surface, the
// height the tests look for.
SceneObject* Ball(Scene& s, Vec3 at) {
  SceneObject* o = s.world.CreateObject("Ball");
  o->transform().SetLocalPosition(at);
  o->Add<SphereCollider>()->radius = 0.5f;
  o->Add<Rigidbody>();
  return o;
}

TEST(Bodies, AFallingBallComesToRestOnTheGroundAndWritesItsTransform) {
  Scene s;
  // The box is centred at -0.5 and 1 high, so its top is at y = 0.
  s.Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  SceneObject* ball = Ball(s, {0, 3, 0});
  // Five steps make 0.1 s, so 150 steps are 3 s, time for the ball to fall and settle.
  s.Step(150);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(ball->Get<Rigidbody>()->velocity().y, 0, 0.1f);
}

TEST(Bodies, NothingMovesAtTimeScaleZero) {
  Scene s;
  SceneObject* runner = s.Runner({0, 0, 0});
  // The box is 2 deep around z = 1.45, so its near face is at z = 0.45, close enough to the runner
  // for a 'b' record once time runs.
  s.Box("Box", {0, 0, 1.45f}, {2, 2, 2});
  SceneObject* ball = Ball(s, {5, 3, 0});
  s.world.clock().scale = 0;
  s.Step(50);
  // Compared exactly, not within a tolerance: at scale zero the transform must not change at all.
  EXPECT_EQ(ball->transform().position(), (Vec3{5, 3, 0}));
  EXPECT_TRUE(runner->Get<Recorder>()->calls.empty());
  s.world.clock().scale = 1;
  s.Step();
  EXPECT_LT(ball->transform().position().y, 3.f);
  EXPECT_EQ(runner->Get<Recorder>()->Count('b'), 1);
}

TEST(Bodies, VelocityChangeKinematicAndSleep) {
  Scene s;
  SceneObject* ball = Ball(s, {0, 0, 0});
  auto* body = ball->Get<Rigidbody>();
  body->useGravity = false;
  body->AddForce({0, -7, 0}, ForceMode::velocityChange);
  // Checked before any step, since a velocity change takes effect at once and does not wait for
  // the simulation.
  EXPECT_NEAR(body->velocity().y, -7, 1e-4f);
  s.Step(5);  // 0.1 s at 7 units a second
  EXPECT_NEAR(ball->transform().position().y, -0.7f, 1e-3f);
  body->Sleep();
  EXPECT_TRUE(body->IsSleeping());
  body->WakeUp();
  EXPECT_FALSE(body->IsSleeping());
  // Kinematic: code moves it, gravity and velocity do not.
  body->isKinematic = true;
  // Gravity is switched on again so that the ball staying at -0.7 shows that being kinematic holds
  // it, not a lack of forces.
  body->useGravity = true;
  s.Step(5);
  EXPECT_NEAR(ball->transform().position().y, -0.7f, 1e-3f);
  ball->transform().SetLocalPosition({0, 4, 0});
  s.Step();
  // An exact match: the step must leave a kinematic body's position just as code set it.
  EXPECT_EQ(ball->transform().position().y, 4);
  // Moved by code while not kinematic: a teleport.
  body->isKinematic = false;
  body->useGravity = false;
  // Clears any speed left from before; with gravity off as well, the ball should stay where it is
  // put.
  body->SetVelocity({});
  ball->transform().SetLocalPosition({2, 2, 2});
  s.Step();
  EXPECT_NEAR(Distance(ball->transform().position(), {2, 2, 2}), 0, 1e-4f);
}

TEST(Bodies, SquashingTheRunnersColliderHalvesItsHeight) {
  Scene s;
  SceneObject* runner = s.Runner({0, 1, 0});
  SceneObject* shape = runner->FindChild("Collider");
  s.Step();
  EXPECT_NEAR(shape->Get<CapsuleCollider>()->bounds().size().y, 2, 1e-3f);
  shape->transform().SetLocalScale({1, 0.5f, 1});
  // The capsule spans y 0 to 2 around the runner's centre at 1. Half the height alone would span
  // 0.5 to 1.5; moving it down by 0.5 gives 0 to 1.
  shape->transform().SetLocalPosition({0, -0.5f, 0});
  s.Step();
  Bounds b = shape->Get<CapsuleCollider>()->bounds();
  EXPECT_NEAR(b.size().y, 1, 1e-3f);
  EXPECT_NEAR(b.min().y, 0, 1e-3f);  // feet stay on the ground
  // A bar at head height now passes over.
  RaycastHit hit;
  // At y = 1.5 the ray would have met the full-height capsule but clears the squashed one; the ray
  // at 0.2 still hits it.
  EXPECT_FALSE(s.physics.Raycast({-3, 1.5f, 0}, {1, 0, 0}, &hit, 6));
  EXPECT_TRUE(s.physics.Raycast({-3, 0.2f, 0}, {1, 0, 0}, &hit, 6));
}

// One way to make an object invalid; `why` names the case in a failure message.
struct BadCase {
  const char* why;
  std::function<void(SceneObject*)> spoil;
};

TEST(Bodies, BadSizesAndPlacesAreLeftOutWithoutPoisoningTheWorld) {
  const BadCase cases[] = {
      {"zero box", [](SceneObject* o) { o->Add<BoxCollider>()->size = {0, 1, 1}; }},
      {"negative box", [](SceneObject* o) { o->Add<BoxCollider>()->size = {1, -1, 1}; }},
      {"not-a-number sphere", [](SceneObject* o) { o->Add<SphereCollider>()->radius = NAN; }},
      {"zero capsule", [](SceneObject* o) { o->Add<CapsuleCollider>()->radius = 0; }},
      {"infinite place", [](SceneObject* o) {
         o->transform().SetLocalPosition({INFINITY, 0, 0});
         o->Add<BoxCollider>();
       }},
      {"zero scale", [](SceneObject* o) {
         // The box keeps its default size, and only the scale flattens it, so checking the
         // collider's own size would not be enough.
         o->transform().SetLocalScale({1, 0, 1});
         o->Add<BoxCollider>();
       }},
      {"mesh index out of range", [](SceneObject* o) {
         auto* m = o->Add<MeshCollider>();
         m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
         // Three vertices allow the indices 0 to 2, so 7 points past the end.
         m->triangles = {0, 1, 7};
       }},
      {"body with a bad mass", [](SceneObject* o) {
         o->Add<BoxCollider>();
         // The collider is left at its defaults here; the mass is the only bad value.
         o->Add<Rigidbody>()->mass = -3;
       }},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.why);
    Scene s;
    s.Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* ball = Ball(s, {0, 3, 0});
    SceneObject* bad = s.world.CreateObject("Bad");
    bad->transform().SetLocalPosition({-4, 2, -4});  // away from the ball's fall
    c.spoil(bad);
    s.Step(150);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);  // the rest of the world works
    RaycastHit hit;
    // This ray falls at x = 3, z = 3, over the ground but away from both the ball and the bad
    // object, so the ground must be its first hit.
    ASSERT_TRUE(s.physics.Raycast({3, 5, 3}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.object()->name, "Ground");
    // A NaN that leaked into the world could still report a hit, so the hit point is checked as
    // well.
    EXPECT_TRUE(IsFinite(hit.point));
  }
}

// A 10 x 10 floor of two triangles at height y, in the object's local space.
void FillFloor(MeshCollider& m, float y = 0) {
  // Four corners shared by two triangles, which meet along the diagonal x = z.
  m.vertices = {{-5, y, -5}, {5, y, -5}, {5, y, 5}, {-5, y, 5}};
  m.triangles = {0, 1, 2, 0, 2, 3};
}

// One way to get a floor mesh into the world. `build` receives the scene too, because some cases
// step between adding the collider and filling it.
struct MeshCase {
  const char* why;
  std::function<void(Scene&, SceneObject*)> build;
  float top;  // height of the floor once built
};

TEST(Bodies, AMeshFloorIsHitByRaysAndHoldsABodyHoweverItWasFilled) {
  const MeshCase cases[] = {
      {"filled before it joins", [](Scene&, SceneObject* o) {
         // While the object is inactive its collider stays out of the world, so the mesh is
         // complete when it joins.
         o->SetActive(false);
         FillFloor(*o->Add<MeshCollider>());
         o->SetActive(true);
       }, 0},
      {"filled after it joined", [](Scene& s, SceneObject* o) {
         auto* m = o->Add<MeshCollider>();
         // The step runs with an empty mesh. The vertices are filled in afterwards with no
         // MeshChanged call, and the floor must still appear.
         s.Step();
         FillFloor(*m);
       }, 0},
      {"refilled through SetMesh", [](Scene& s, SceneObject* o) {
         auto* m = o->Add<MeshCollider>();
         FillFloor(*m);
         s.Step();
         // The new floor lies at y = 1, so a hit at 0 would show that the old mesh is still in
         // use.
         m->SetMesh({{-5, 1, -5}, {5, 1, -5}, {5, 1, 5}, {-5, 1, 5}}, {0, 1, 2, 0, 2, 3});
       }, 1},
      {"raised in place, then told", [](Scene& s, SceneObject* o) {
         auto* m = o->Add<MeshCollider>();
         FillFloor(*m);
         s.Step();
         // Only the heights change, not the number of vertices or triangles; MeshChanged then
         // announces the edit.
         for (Vec3& v : m->vertices) v.y = 1;
         m->MeshChanged();
       }, 1},
  };
  for (const MeshCase& c : cases) {
    SCOPED_TRACE(c.why);
    Scene s;
    SceneObject* floor = s.world.CreateObject("Floor");
    c.build(s, floor);
    RaycastHit hit;
    // No step comes between the build and this ray, so the query must already use the latest mesh.
    ASSERT_TRUE(s.physics.Raycast({2, 5, -1}, {0, -1, 0}, &hit));  // away from the shared edge
    EXPECT_EQ(hit.object()->name, "Floor");
    EXPECT_NEAR(hit.point.y, c.top, 1e-3f);
    SceneObject* ball = Ball(s, {2, c.top + 3, -1});
    s.Step(150);
    // The ball starts 3 above the floor and must come to rest with its centre one radius above it,
    // so the mesh also carries bodies and not just rays.
    EXPECT_NEAR(ball->transform().position().y, c.top + 0.5f, 0.05f);
  }
}

// Covers a collider that stands alone and one that belongs to a body on its parent object.
struct DropCase {
  const char* why;
  const char* path;  // of the collider's object, as the log line names it
  bool underBody;
};

TEST(Bodies, AColliderMovedToANonFinitePlaceIsDroppedWithOneLineAndComesBack) {
  const DropCase cases[] = {
      {"static", "Crate", false},
      {"part of a kinematic body", "Car/Crate", true},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.why);
    Scene s;
    SceneObject* parent = nullptr;
    if (c.underBody) {
      parent = s.world.CreateObject("Car");
      parent->Add<Rigidbody>()->isKinematic = true;
    }
    SceneObject* crate = s.Box("Crate", {0, 0, 0}, {1, 1, 1}, parent);
    s.Step();
    RaycastHit hit;
    // Makes sure the crate is in the world first, so that the later miss can only come from the
    // move.
    ASSERT_TRUE(s.physics.Raycast({0, 5, 0}, {0, -1, 0}, &hit));
    ::testing::internal::CaptureStderr();
    // One NaN coordinate is enough to make the whole place non-finite.
    crate->transform().SetLocalPosition({NAN, 0, 0});
    s.Step(3);  // moved once: the line comes at the drop, not at a later move
    EXPECT_FALSE(s.physics.Raycast({0, 5, 0}, {0, -1, 0}, &hit));
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(std::string("collider on ") + c.path + " is at a non-finite position"), std::string::npos)
        << log;
    // Counting line breaks shows that the three steps and the ray cast together logged the drop
    // once.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    crate->transform().SetLocalPosition({0, 0, 0});
    // No step follows the move back, so the ray cast itself has to bring the collider in again.
    EXPECT_TRUE(s.physics.Raycast({0, 5, 0}, {0, -1, 0}, &hit));
  }
}

TEST(Bodies, ALeftOutColliderJoinsOnceItsSizeIsFixed) {
  Scene s;
  // A box of zero size is left out of the world, which the first ray confirms by passing through
  // its place.
  SceneObject* box = s.Box("Box", {0, 0, 0}, {0, 0, 0});
  RaycastHit hit;
  EXPECT_FALSE(s.physics.Raycast({0, 5, 0}, {0, -1, 0}, &hit));
  box->Get<BoxCollider>()->size = {1, 1, 1};
  ASSERT_TRUE(s.physics.Raycast({0, 5, 0}, {0, -1, 0}, &hit));
  // The box now reaches up to y = 0.5, so the ray from y = 5 travels 4.5. The new size counts
  // without a step.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

}  // namespace
}  // namespace tv::test
