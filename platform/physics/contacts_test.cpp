/*
 * Checks what game code hears about contacts: normals and points, how begins pair with ends,
 * destruction from inside a callback, triggers and layers. Each test builds its own Scene, places
 * a runner and other objects around it, steps the world, then reads the calls that the Recorder
 * components kept, as 'b' for begin, 'e' for end and 't' for trigger. Contacts are told during a
 * step, so a change made between steps shows in the calls only after the next one.
 */
#include <gtest/gtest.h>

#include "platform/physics/physics_test_scene.h"

namespace tv::test {
namespace {

struct NormalCase {
  const char* why;
  Vec3 boxAt;      // box of 2 x 2 x 2, slightly overlapping the runner's capsule at the origin
  Vec3 toRunner;   // expected normal of the runner's contact
};

// A box reaches 1 from its centre. At 1.45 to the side its face lies at 0.45, inside the capsule's
// radius of 0.5; at 1.95 above or below it lies at 0.95, inside the half height of 1. Each case
// overlaps by 0.05.
const NormalCase kNormalCases[] = {
    {"a barrier ahead pushes back", {0, 0, 1.45f}, {0, 0, -1}},
    {"a wall on the right pushes left", {1.45f, 0, 0}, {-1, 0, 0}},
    {"a wall on the left pushes right", {-1.45f, 0, 0}, {1, 0, 0}},
    {"a roof pushes down", {0, 1.95f, 0}, {0, -1, 0}},
    {"the ground pushes up", {0, -1.95f, 0}, {0, 1, 0}},
};

TEST(Contacts, NormalsPointFromTheOtherColliderTowardTheReceiver) {
  for (const NormalCase& c : kNormalCases) {
    SCOPED_TRACE(c.why);
    Scene s;
    SceneObject* runner = s.Runner({0, 0, 0});
    SceneObject* box = s.Box("Box", c.boxAt, {2, 2, 2});
    // The two sides are told separately, so the box needs a recorder of its own to show what it
    // hears.
    auto* boxRecorder = box->Add<Recorder>();
    s.Step();
    auto& calls = runner->Get<Recorder>()->calls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 'b');
    EXPECT_EQ(calls[0].other, "Box");
    ASSERT_FALSE(calls[0].points.empty());
    // A dot product above 0.95 lets a unit normal lean about 18 degrees from the expected axis.
    for (const ContactPoint& p : calls[0].points) EXPECT_GT(Dot(p.normal, c.toRunner), 0.95f);
    // The box hears the same contact with the normal turned around.
    ASSERT_EQ(boxRecorder->calls.size(), 1u);
    EXPECT_EQ(boxRecorder->calls[0].other, "Collider");  // the runner's collider child
    for (const ContactPoint& p : boxRecorder->calls[0].points) EXPECT_GT(Dot(p.normal, c.toRunner * -1.f), 0.95f);
  }
}

TEST(Contacts, PointsLieWhereTheShapesMeet) {
  Scene s;
  SceneObject* runner = s.Runner({0, 0, 0});
  s.Box("Ground", {0, -1.95f, 0}, {2, 2, 2});
  s.Step();
  auto& calls = runner->Get<Recorder>()->calls;
  ASSERT_EQ(calls.size(), 1u);
  for (const ContactPoint& p : calls[0].points) {
    // The reported point is midway between the surfaces: (-1 - 0.95) / 2 = -0.975.
    EXPECT_NEAR(p.point.y, -0.975f, 0.05f);  // the capsule's foot at -1, the box's top at -0.95
    EXPECT_LT(p.separation, 0.01f);
  }
}

// Begin once while touching; the end comes when the pair is broken, whatever breaks it.
struct PairingCase {
  const char* why;
  std::function<void(Scene&, SceneObject* runner, SceneObject* box)> breakIt;
  int runnerEnds;  // end calls the runner gets
  int boxEnds;
};

// An end is delivered only while neither collider's object is destroyed, so destroying one side
// silences both. Deactivating an object silences just its own recorder. Disabling the collider
// alone leaves the recorder active, so both sides hear the end.
TEST(Contacts, EveryBeginGetsItsEndOrNoneWhenTheOtherIsDestroyed) {
  const PairingCase cases[] = {
      {"the box moves away", [](Scene&, SceneObject*, SceneObject* b) { b->transform().SetLocalPosition({0, 0, 9}); }, 1, 1},
      {"the box is deactivated", [](Scene&, SceneObject*, SceneObject* b) { b->SetActive(false); }, 1, 0},
      {"the box's collider is disabled",
       [](Scene&, SceneObject*, SceneObject* b) { b->Get<BoxCollider>()->SetEnabled(false); }, 1, 1},
      {"the runner is deactivated", [](Scene&, SceneObject* r, SceneObject*) { r->SetActive(false); }, 0, 1},
      {"the box is destroyed", [](Scene& s, SceneObject*, SceneObject* b) { s.world.Destroy(b); }, 0, 0},
      {"the runner is destroyed", [](Scene& s, SceneObject* r, SceneObject*) { s.world.Destroy(r); }, 0, 0},
  };
  for (const PairingCase& c : cases) {
    SCOPED_TRACE(c.why);
    Scene s;
    SceneObject* runner = s.Runner({0, 0, 0});
    SceneObject* box = s.Box("Box", {0, 0, 1.45f}, {2, 2, 2});
    // breakIt may destroy either object, so later reads go through refs, which give null once it
    // is gone.
    ObjectRef runnerRef = runner->ref(), boxRef = box->ref();
    box->Add<Recorder>();
    s.Step(3);  // touching for several steps: still one begin
    EXPECT_EQ(runner->Get<Recorder>()->Count('b'), 1);
    EXPECT_EQ(box->Get<Recorder>()->Count('b'), 1);
    c.breakIt(s, runner, box);
    // Recorders of destroyed objects are freed at the end of the frame: read the live ones only.
    auto ends = [&](ObjectRef ref) { return ref.get() ? ref->Get<Recorder>()->Count('e') : 0; };
    // The first step tells the end; the second would reveal an end told twice.
    s.Step(2);
    EXPECT_EQ(ends(runnerRef), c.runnerEnds);
    EXPECT_EQ(ends(boxRef), c.boxEnds);
    if (SceneObject* r = runnerRef.get()) {
      EXPECT_EQ(r->Get<Recorder>()->Count('b'), 1);
    }
  }
}

TEST(Contacts, ReactivatingStartsANewPair) {
  Scene s;
  SceneObject* runner = s.Runner({0, 0, 0});
  SceneObject* box = s.Box("Box", {0, 0, 1.45f}, {2, 2, 2});
  s.Step();
  box->SetActive(false);
  // This step finds the pair missing and tells the runner its end. Without it there would be no
  // step in which the box was out of the world.
  s.Step();
  box->SetActive(true);
  s.Step();
  auto& calls = runner->Get<Recorder>()->calls;
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, 'b');
  EXPECT_EQ(calls[1].kind, 'e');
  EXPECT_EQ(calls[2].kind, 'b');
}

// The first begin destroys all three boxes. The pairs still waiting then fail the LiveCollider
// check, so they count as not begun and are owed no end. The pair that did begin gets none either,
// because its box is destroyed.
TEST(Contacts, DestroyingFromInsideACallbackIsSafe) {
  Scene s;
  SceneObject* runner = s.Runner({0, 0, 0});
  s.Box("A", {0, 0, 1.45f}, {2, 2, 2});
  s.Box("B", {1.45f, 0, 0}, {2, 2, 2});
  SceneObject* c = s.Box("C", {-1.45f, 0, 0}, {2, 2, 2});
  c->Add<Recorder>();
  // The first contact destroys every box, including the one whose contact is being reported.
  runner->Get<Recorder>()->onBegin = [&](const Contact& contact) {
    for (const char* name : {"A", "B", "C"})
      if (SceneObject* o = s.world.Find(name)) s.world.Destroy(o);
    EXPECT_TRUE(contact.object() != nullptr);
  };
  s.Step(3);
  EXPECT_EQ(runner->Get<Recorder>()->Count('b'), 1);
  EXPECT_EQ(runner->Get<Recorder>()->Count('e'), 0);
  EXPECT_EQ(s.physics.colliderCount(), 1);
}

// This relies on the runner's side being told first, as Dispatch does for the lower slot. The
// box's turn then finds the runner destroyed, so its begin is not delivered and no end is owed.
TEST(Contacts, DestroyingItselfFromInsideACallbackIsSafe) {
  Scene s;
  SceneObject* runner = s.Runner({0, 0, 0});
  SceneObject* box = s.Box("Box", {0, 0, 1.45f}, {2, 2, 2});
  auto* boxRecorder = box->Add<Recorder>();
  runner->Get<Recorder>()->onBegin = [&](const Contact&) { s.world.Destroy(runner); };
  s.Step(2);
  EXPECT_EQ(boxRecorder->Count('b'), 0);  // the runner left before the box heard of it
  EXPECT_EQ(boxRecorder->Count('e'), 0);
}

TEST(Contacts, TriggersReportEnteringOnceAndPushNothing) {
  Scene s;
  SceneObject* runner = s.Runner({0, 0, 0});
  SceneObject* coin = s.world.CreateObject("Coin");
  coin->transform().SetLocalPosition({0, 0, 3});
  auto* sphere = coin->Add<SphereCollider>();
  sphere->isTrigger = true;
  auto* coinRecorder = coin->Add<Recorder>();
  SceneObject* wall = s.Box("Wall", {0, 0, 20}, {2, 2, 2});  // static: never meets the static coin
  wall->Add<Recorder>();
  runner->Get<Rigidbody>()->SetVelocity({0, 0, 10});
  s.Step(25);  // through the coin and on toward the wall
  EXPECT_EQ(runner->Get<Recorder>()->Count('t'), 1);
  EXPECT_EQ(coinRecorder->Count('t'), 1);
  EXPECT_EQ(coinRecorder->calls[0].other, "Collider");
  EXPECT_EQ(runner->Get<Recorder>()->Count('b'), 0);
  // The coin's centre at 3, its radius of 0.5 and the capsule's 0.5 add up to 4: beyond that the
  // runner is wholly past the coin.
  EXPECT_GT(runner->transform().position().z, 4.f);  // passed through
  EXPECT_EQ(wall->Get<Recorder>()->Count('t'), 0);
}

TEST(Contacts, LayersThatDoNotCollideReportNothing) {
  Scene s;
  s.physics.SetLayersCollide("QRX-Hero", "QRX-Barrier", false);
  SceneObject* runner = s.Runner({0, 0, 0});
  SceneObject* box = s.Box("Box", {0, 0, 1.45f}, {2, 2, 2});
  box->SetLayer("QRX-Barrier");
  // A ground on a third layer still touches the runner, which shows that only the one pair of
  // layers was switched off.
  SceneObject* ground = s.Box("Ground", {0, -1.95f, 0}, {2, 2, 2});
  ground->SetLayer("QRX-Terrain");
  s.Step();
  auto& calls = runner->Get<Recorder>()->calls;
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].other, "Ground");
  // The names are swapped from the call above: the setting holds in both directions.
  EXPECT_FALSE(s.physics.LayersCollide("QRX-Barrier", "QRX-Hero"));
}

TEST(Contacts, AKinematicCarCarriedByItsChunkMeetsTheRunner) {
  Scene s;
  SceneObject* runner = s.Runner({0, 0, 0});
  SceneObject* chunk = s.world.CreateObject("Chunk");
  chunk->transform().SetLocalPosition({0, 0, 30});
  SceneObject* car = s.Box("Car", {0, 0, 2}, {2, 2, 4}, chunk);
  car->Add<Rigidbody>()->isKinematic = true;
  s.Step();
  EXPECT_TRUE(runner->Get<Recorder>()->calls.empty());
  // The car starts at z = 30 + 2 = 32 with its near end at 30. At 0.5 a step, 59 moves bring that
  // end to 0.5, the capsule's front, so 60 leave one to spare.
  for (int i = 0; i < 60 && runner->Get<Recorder>()->calls.empty(); ++i) {
    chunk->transform().Translate({0, 0, -0.5f});  // the track streams toward the runner
    s.Step();
  }
  auto& calls = runner->Get<Recorder>()->calls;
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].other, "Car");
  // The tolerance covers one stride of 0.5, since contact may be noticed a step early or late.
  EXPECT_NEAR(car->transform().position().z, 2.5f, 0.51f);  // near end (z - 2) meets the capsule (0.5)
  for (const ContactPoint& p : calls[0].points) EXPECT_LT(p.normal.z, -0.9f);
}

}  // namespace
}  // namespace tv::test
