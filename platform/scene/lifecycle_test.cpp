#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/test_components.h"

namespace tv::testing {
namespace {

using Strings = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { Log().clear(); }
  World world;
};

Recorder* AddRecorder(SceneObject* o, const char* label) {
  // Set the label before the object can see hooks: build inactive, then activate.
  bool was = o->activeSelf();
  o->SetActive(false);
  Recorder* r = o->Add<Recorder>();
  r->label = label;
  o->SetActive(was);
  return r;
}

TEST_F(Lifecycle, OrderAcrossActivationChanges) {
  SceneObject* parent = world.CreateObject("Parent");
  SceneObject* child = world.CreateObject("Child", parent);
  child->SetActive(false);
  AddRecorder(parent, "p");
  AddRecorder(child, "c");
  EXPECT_EQ(Log(), (Strings{"p.create", "p.enable"})) << "an inactive object is created at its first activation";

  Log().clear();
  parent->SetActive(false);
  child->SetActive(true);  // still inactive in the hierarchy: nothing happens
  EXPECT_EQ(Log(), (Strings{"p.disable"}));
  EXPECT_FALSE(child->activeInHierarchy());

  Log().clear();
  parent->SetActive(true);
  EXPECT_EQ(Log(), (Strings{"p.enable", "c.create", "c.enable"}));

  Log().clear();
  world.Step(1 / 60.f);
  world.Step(1 / 60.f);
  EXPECT_EQ(Log(), (Strings{"p.first", "c.first"})) << "first frame once, before the first OnFrame";
  EXPECT_EQ(parent->Get<Recorder>()->ticks, 2);

  Log().clear();
  parent->Get<Recorder>()->SetEnabled(false);
  EXPECT_EQ(Log(), (Strings{"p.disable"}));
  world.Step(1 / 60.f);
  EXPECT_EQ(parent->Get<Recorder>()->ticks, 2) << "a disabled component gets no frames";
  EXPECT_EQ(child->Get<Recorder>()->ticks, 3);
}

TEST_F(Lifecycle, OnlyActiveComponentsGetFixedSteps) {
  SceneObject* a = world.CreateObject("A");
  SceneObject* b = world.CreateObject("B");
  auto* ra = a->Add<Recorder>();
  auto* rb = b->Add<Recorder>();
  b->SetActive(false);
  for (int i = 0; i < 60; ++i) world.Step(1 / 60.f);  // one second: fifty 0.02 s steps
  EXPECT_EQ(ra->fixedTicks, 50);
  EXPECT_EQ(rb->fixedTicks, 0);
}

TEST_F(Lifecycle, AStallRunsAFewFixedStepsAndDropsTheRest) {
  auto* r = world.CreateObject("A")->Add<Recorder>();
  world.Step(1.0f);  // a one-second hitch: fifty steps are owed
  EXPECT_EQ(r->fixedTicks, kMaxFixedStepsPerFrame);
  world.Step(1 / 60.f);
  EXPECT_EQ(r->fixedTicks, kMaxFixedStepsPerFrame) << "the backlog is dropped, not carried into later frames";
  world.Step(1 / 60.f);
  EXPECT_EQ(r->fixedTicks, kMaxFixedStepsPerFrame + 1);
}

TEST_F(Lifecycle, DestroyedHandlesReadNull) {
  SceneObject* a = world.CreateObject("A");
  SceneObject* kid = world.CreateObject("Kid", a);
  ObjectRef ra = a->ref(), rk = kid->ref();
  Ref<Recorder> rec = a->Add<Recorder>();
  world.Destroy(a);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rk) << "children go with their parent";
  EXPECT_FALSE(rec);
  world.Step(1 / 60.f);  // memory is freed here; the handles stay null
  SceneObject* b = world.CreateObject("B");  // may reuse the slot
  EXPECT_FALSE(ra);
  EXPECT_TRUE(b->ref());
}

TEST_F(Lifecycle, DestroyFromInsideHooksIsSafe) {
  SceneObject* a = world.CreateObject("A");
  SceneObject* b = world.CreateObject("B");
  auto* ra = AddRecorder(a, "a");
  AddRecorder(b, "b");
  ra->other = b->ref();
  ra->Invoke("DestroyOther", 0.f);
  b->Get<Recorder>()->Invoke("Ping", 0.f);  // due in the same frame as its destruction
  world.Step(1 / 60.f);
  EXPECT_FALSE(ra->other);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "b.ping"), 0) << "a destroyed object's timers stop";
  ra->Invoke("DestroySelf", 0.f);
  world.Step(1 / 60.f);
  EXPECT_EQ(world.roots().size(), 0u);
  EXPECT_EQ(Log().back(), "a.destroy");
}

// Components whose lifecycle hooks destroy their own object or wake another one.
class DestroysItselfOnDisable : public Component {
  TV_COMPONENT(DestroysItselfOnDisable)
 public:
  void OnDisable() override { object().world().Destroy(&object()); }
};
class DestroysItselfOnEnable : public Component {
  TV_COMPONENT(DestroysItselfOnEnable)
 public:
  void OnEnable() override { object().world().Destroy(&object()); }
};
class WakesOtherOnFirstFrame : public Component {
  TV_COMPONENT(WakesOtherOnFirstFrame)
 public:
  ObjectRef other;
  void OnFirstFrame() override { other->SetActive(true); }
};

TEST_F(Lifecycle, LifecycleHooksMayDestroyTheirOwnObject) {
  // A parent destroyed while a child destroys itself in its OnDisable: every object goes exactly once,
  // and the sibling after that child still hears its OnDisable.
  SceneObject* parent = world.CreateObject("P");
  AddRecorder(parent, "p");
  SceneObject* first = world.CreateObject("C1", parent);
  AddRecorder(first, "c1");
  first->Add<DestroysItselfOnDisable>();
  AddRecorder(world.CreateObject("C2", parent), "c2");
  const size_t before = world.objectCount();
  world.Destroy(parent);
  for (const char* label : {"p", "c1", "c2"}) {
    EXPECT_EQ(std::count(Log().begin(), Log().end(), std::string(label) + ".disable"), 1) << label;
    EXPECT_EQ(std::count(Log().begin(), Log().end(), std::string(label) + ".destroy"), 1) << label;
  }
  EXPECT_EQ(world.objectCount(), before - 3);
  world.Step(1 / 60.f);
  SceneObject* x = world.CreateObject("X");
  SceneObject* y = world.CreateObject("Y");
  EXPECT_TRUE(x->ref() && y->ref());
  EXPECT_NE(x, y) << "a freed slot is handed out once";

  // An OnEnable that destroys its object: the components after it are never born.
  Log().clear();
  SceneObject* z = world.CreateObject("Z");
  z->SetActive(false);
  z->Add<DestroysItselfOnEnable>();
  AddRecorder(z, "late");
  z->SetActive(true);  // the first component destroys z
  EXPECT_TRUE(z->destroyed());
  EXPECT_EQ(Log(), Strings{}) << "no OnCreate after the object is gone";
}

TEST_F(Lifecycle, AComponentWokenByAFirstFrameWaitsForItsOwn) {
  SceneObject* a = world.CreateObject("A");
  SceneObject* b = world.CreateObject("B");
  b->SetActive(false);
  Recorder* rb = AddRecorder(b, "b");
  a->Add<WakesOtherOnFirstFrame>()->other = b->ref();
  world.Step(1 / 60.f);
  EXPECT_EQ(rb->ticks, 0) << "no OnFrame before its OnFirstFrame";
  world.Step(1 / 60.f);
  EXPECT_EQ(rb->ticks, 1);
  EXPECT_EQ(Log(), (Strings{"b.create", "b.enable", "b.first"}));
}

TEST_F(Lifecycle, DelayedDestroyWaitsForScaledTime) {
  SceneObject* a = world.CreateObject("A");
  ObjectRef r = a->ref();
  world.Destroy(a, 0.5f);
  for (int i = 0; i < 20; ++i) world.Step(1 / 60.f);
  EXPECT_TRUE(r);
  world.clock().scale = 0;
  for (int i = 0; i < 60; ++i) world.Step(1 / 60.f);
  EXPECT_TRUE(r) << "paused time does not count";
  world.clock().scale = 1;
  for (int i = 0; i < 11; ++i) world.Step(1 / 60.f);
  EXPECT_FALSE(r);
}

TEST_F(Lifecycle, TransformsFollowTheParent) {
  SceneObject* p = world.CreateObject("P");
  SceneObject* c = world.CreateObject("C", p);
  c->transform().SetLocalPosition({1, 0, 0});
  p->transform().SetLocalPosition({0, 0, 10});
  p->transform().SetLocalEulerAngles({0, 90, 0});
  Vec3 w = c->transform().position();
  EXPECT_NEAR(w.x, 0, 1e-5);
  EXPECT_NEAR(w.z, 9, 1e-5) << "local +x turned 90 degrees about y points to -z";
  Vec3 back = p->transform().InverseTransformPoint(w);
  EXPECT_NEAR(back.x, 1, 1e-5);
  uint64_t stamp = c->transform().changeStamp();
  p->transform().Translate({0, 1, 0});
  EXPECT_GT(c->transform().changeStamp(), stamp) << "moving an ancestor marks the child changed";
  c->SetParent(nullptr, true);
  EXPECT_NEAR(c->transform().position().y, 1, 1e-5) << "keepWorld keeps the world placement";
}

TEST_F(Lifecycle, SendMessageCallsByName) {
  SceneObject* a = world.CreateObject("A");
  AddRecorder(a, "a");
  a->Add<Quiet>();
  Log().clear();
  a->SendMessage("Ping");
  a->SendMessage("NoSuchMethod");
  EXPECT_EQ(Log(), (Strings{"a.ping"}));
}

// Lookups are remembered per type: a type asked for before its system came finds it once added, in
// every world on its own, and a base type finds the first system of its kind.
TEST_F(Lifecycle, SystemLookupsFollowTheSystemsAdded) {
  struct Physics : WorldSystem {};
  struct Sound : WorldSystem {};
  struct LoudSound : Sound {};
  EXPECT_EQ(world.GetSystem<Sound>(), nullptr);
  auto* physics = static_cast<Physics*>(world.AddSystem(std::make_unique<Physics>()));
  EXPECT_EQ(world.GetSystem<Sound>(), nullptr) << "still none after another kind was added";
  auto* loud = static_cast<LoudSound*>(world.AddSystem(std::make_unique<LoudSound>()));
  world.AddSystem(std::make_unique<Sound>());
  EXPECT_EQ(world.GetSystem<Sound>(), loud) << "the first of its kind, not the last added";
  EXPECT_EQ(world.GetSystem<Physics>(), physics);
  EXPECT_EQ(world.GetSystem<LoudSound>(), loud);
  World other;
  EXPECT_EQ(other.GetSystem<Physics>(), nullptr) << "another world has its own systems";
  EXPECT_EQ(world.GetSystem<Physics>(), physics);
}


// Calls handed on to later frames: each in the frame asked for, in the order given; one queued by a
// call waits at least a frame; a full queue refuses instead of dropping a call; none is lost at a stop.
std::vector<std::pair<int64_t, char>>& LaterLog() {
  static std::vector<std::pair<int64_t, char>> log;
  return log;
}
void LaterA() { LaterLog().push_back({World::Current()->clock().frameCount, 'a'}); }
void LaterB() { LaterLog().push_back({World::Current()->clock().frameCount, 'b'}); }
void LaterChained() {
  LaterLog().push_back({World::Current()->clock().frameCount, 'c'});
  World::Current()->CallLater(&LaterA, 0);  // at least the next frame
}

TEST_F(Lifecycle, CallsHandedOnRunInTheFrameAskedForAndInOrder) {
  LaterLog().clear();
  world.Step(1 / 60.f);
  const int64_t f = world.clock().frameCount;
  ASSERT_TRUE(world.CallLater(&LaterB, 2));
  ASSERT_TRUE(world.CallLater(&LaterA));
  ASSERT_TRUE(world.CallLater(&LaterChained));
  ASSERT_TRUE(world.CallLater(&LaterB, 2));
  for (int i = 0; i < 4; ++i) world.Step(1 / 60.f);
  const std::vector<std::pair<int64_t, char>> want{{f + 1, 'a'}, {f + 1, 'c'}, {f + 2, 'b'}, {f + 2, 'b'}, {f + 2, 'a'}};
  EXPECT_EQ(LaterLog(), want);
  EXPECT_EQ(world.laterCallCount(), 0);

  for (int i = 0; i < World::kMaxLaterCalls; ++i) ASSERT_TRUE(world.CallLater(&LaterA));
  EXPECT_FALSE(world.CallLater(&LaterB)) << "a full queue says so";
  LaterLog().clear();
  world.Step(1 / 60.f);
  EXPECT_EQ(LaterLog().size(), static_cast<size_t>(World::kMaxLaterCalls));

  // A stopping game makes the waiting calls at once, those they queue too.
  LaterLog().clear();
  ASSERT_TRUE(world.CallLater(&LaterChained, 3));
  ASSERT_TRUE(world.CallLater(&LaterB, 5));
  world.RunLaterCallsNow();
  EXPECT_EQ(LaterLog().size(), 3u);
  EXPECT_EQ(world.laterCallCount(), 0);
}

}  // namespace
}  // namespace tv::testing
