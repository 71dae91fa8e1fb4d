/*
 * Runs clip players in a small world and checks the pose, the playing flag and the events after a
 * given number of frames. The fixture registers three clips, builds a box with a child panel, and
 * adds a probe that counts calls. Time moves through the global animation step that enabled
 * players register with, at 60 frames a second, so sampled positions are compared with a
 * tolerance.
 */
#include "platform/anim/animation.h"
#include "tests/support/alloc_counter.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>


namespace tv {
namespace {

// Counts the animation events it receives; "HideMe" deactivates its object.
class EventProbe : public Component {
  TV_COMPONENT(EventProbe)
 public:
  int pings = 0;
  void Ping() { ++pings; }
  void HideMe() { object().SetActive(false); }
  METHODS(Ping, HideMe)
};

// A stand-in for a material or an interface element: a colour the clips can drive.
class Tint : public Component, public Animatable {
  TV_COMPONENT(Tint)
 public:
  float rgba[4] = {1, 1, 1, 1};
  // Width is set even for an unknown name; binding reads it after a slot of 0 or more.
  int FindAnimProperty(std::string_view name, int& width) override {
    width = 4;
    return name == "color" ? 0 : -1;
  }
  void GetAnimProperty(int, float* v) override { std::copy(rgba, rgba + 4, v); }
  void SetAnimProperty(int, const float* v) override { std::copy(v, v + 4, rgba); }
};

void AddClip(const char* name, const char* json) {
  AnimClip c;
  c.name = name;
  std::string error;
  ASSERT_TRUE(ParseAnimClip(json, c, &error)) << error;
  AnimClips().Add(std::move(c));
}

class ClipPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Slide: the child "Panel" moves x 0 → 10 over 1 s, linearly; an event at 0.5 s.
    AddClip("Slide", R"({"channels":[{"path":"Panel","property":"localPosition","interp":"linear",
                          "keys":{"x":[[0,0],[1,10]]}}],"events":[{"time":0.5,"call":"Ping"}]})");
    // Rise holds x at 100 while y moves, so a fade from Slide's 10 shows clearly in x. Its two
    // channels name the same property but different parts.
    AddClip("Rise", R"({"channels":[{"path":"Panel","property":"localPosition","interp":"linear",
                         "keys":{"y":[[0,0],[1,10]]}}, {"path":"Panel","property":"localPosition",
                         "interp":"linear","keys":{"x":[[0,100],[1,100]]}}]})");
    // With no path the channel drives the player's own object, and the event lies on the last key,
    // so it comes due as the clip ends.
    AddClip("Fade", R"({"channels":[{"property":"color","interp":"linear","keys":{"a":[[0,1],[1,0]]}}],
                        "events":[{"time":1,"call":"HideMe"}]})");
    obj = world.CreateObject("Box");
    panel = world.CreateObject("Panel", obj);
    probe = obj->Add<EventProbe>();
    anim = obj->Add<ClipPlayer>();
  }
  // Rounding matters: 0.45 s times 60 may come out just below 27, and truncation would then lose a
  // frame.
  void Frames(float seconds, bool scaled = true) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
      if (scaled) StepAnimation(1.f / 60, 1.f / 60);
      else StepAnimation(0.f, 1.f / 60);  // the game paused
    }
  }
  float X() const { return panel->transform().localPosition().x; }
  World world;
  SceneObject* obj = nullptr;
  SceneObject* panel = nullptr;
  EventProbe* probe = nullptr;
  ClipPlayer* anim = nullptr;
};

TEST_F(ClipPlayerTest, WrapModesSpeedAndEnd) {
  struct Row { const char* why; WrapMode wrap; float speed, after, x; bool playing; };
  const Row rows[] = {
      {"half way", WrapMode::Once, 1.f, 0.5f, 5.f, true},
      {"once: ends and keeps the last pose", WrapMode::Once, 1.f, 1.5f, 10.f, false},
      {"once at double speed ends in half the time", WrapMode::Once, 2.f, 0.55f, 10.f, false},
      {"loop: starts again", WrapMode::Loop, 1.f, 1.25f, 2.5f, true},
      {"clamp forever: holds the end and plays on", WrapMode::ClampForever, 1.f, 3.f, 10.f, true},
      {"ping-pong: comes back", WrapMode::PingPong, 1.f, 1.5f, 5.f, true},
  };
  for (const Row& r : rows) {
    // Rewinds, because Play on a clip still running, as after the loop row, would keep its time.
    // Wrap and speed stay with the state, so each row sets both.
    anim->Stop();
    ClipState* s = anim->State("Slide");
    ASSERT_NE(s, nullptr);
    s->wrap = r.wrap;
    s->speed = r.speed;
    ASSERT_TRUE(anim->Play("Slide"));
    Frames(r.after);
    EXPECT_NEAR(X(), r.x, 0.05f) << r.why;
    EXPECT_EQ(anim->IsPlaying(), r.playing) << r.why;
  }
}

TEST_F(ClipPlayerTest, TimeLengthAndUnknownClips) {
  EXPECT_FLOAT_EQ(anim->Length("Slide"), 1.f);
  EXPECT_EQ(anim->Length("NoSuchClip"), 0.f);
  EXPECT_FALSE(anim->Play("NoSuchClip"));
  EXPECT_FALSE(anim->IsPlaying());
  anim->Play("Slide");
  // One frame on from 0.75 is 0.767 s, so x is 7.67; a second frame gives 7.83, where a restart
  // would give 0.17.
  anim->State("Slide")->SetNormalizedTime(0.75f);
  Frames(1.f / 60);
  EXPECT_NEAR(X(), 7.67f, 0.05f);
  anim->Play("Slide");  // already playing: keeps its time
  Frames(1.f / 60);
  EXPECT_NEAR(X(), 7.83f, 0.05f);
}

TEST_F(ClipPlayerTest, CrossFadeBlendsThenHandsOver) {
  // A Once clip would switch off at its end and have no weight left to fade; ClampForever keeps
  // Slide in the mix.
  anim->State("Slide")->wrap = WrapMode::ClampForever;
  anim->Play("Slide");
  Frames(1.f);  // x = 10
  anim->State("Rise")->wrap = WrapMode::ClampForever;
  anim->CrossFade("Rise", 0.5f);
  Frames(0.25f);  // half way through the fade: x between 10 and Rise's 100
  EXPECT_NEAR(X(), 55.f, 1.f);
  Frames(0.5f);
  EXPECT_NEAR(X(), 100.f, 0.01f);
  EXPECT_FALSE(anim->IsPlaying("Slide"));
  EXPECT_TRUE(anim->IsPlaying("Rise"));
}

TEST_F(ClipPlayerTest, EventsCallMethodsByNameAtTheirTime) {
  anim->State("Slide")->wrap = WrapMode::Loop;
  anim->Play("Slide");
  Frames(0.45f);
  EXPECT_EQ(probe->pings, 0);
  Frames(0.1f);
  EXPECT_EQ(probe->pings, 1);
  Frames(2.f);  // two more passes
  // At 2.55 s in all, the event times 0.5, 1.5 and 2.5 have passed.
  EXPECT_EQ(probe->pings, 3);
}

TEST_F(ClipPlayerTest, AnimatablePropertyAndAnEventThatHidesTheObject) {
  // Tint must be there before the first Play, since binding looks for the property then and drops
  // a channel that nothing answers.
  auto* tint = obj->Add<Tint>();
  anim->Play("Fade");
  Frames(0.5f);
  EXPECT_NEAR(tint->rgba[3], 0.5f, 0.02f);
  EXPECT_EQ(tint->rgba[0], 1.f);  // parts the clip does not name are left alone
  Frames(0.6f);
  EXPECT_FALSE(obj->activeSelf());  // the closing event hid it
  EXPECT_FALSE(anim->IsPlaying());
  Frames(0.5f);  // and nothing steps it any more
}

TEST_F(ClipPlayerTest, UnscaledTimeRunsWhileThePauseHoldsTheRest) {
  SceneObject* other = world.CreateObject("Other");
  world.CreateObject("Panel", other);
  auto* paused = other->Add<ClipPlayer>();
  anim->unscaledTime = true;
  anim->Play("Slide");
  paused->Play("Slide");
  // The paused player gets steps of 0 and keeps sampling time 0, while the other moves by the
  // unscaled 1/60.
  Frames(0.5f, /*scaled=*/false);
  EXPECT_NEAR(X(), 5.f, 0.05f);
  EXPECT_NEAR(other->Find("Panel")->transform().localPosition().x, 0.f, 1e-6f);
}

TEST_F(ClipPlayerTest, PlayingAllocatesNothingPerFrame) {
  anim->State("Slide")->wrap = WrapMode::Loop;
  anim->State("Rise");  // clips are bound when first named; the frames after that allocate nothing
  anim->Play("Slide");
  Frames(0.1f);
  // Counting starts after both clips are bound, so the looping frames, their events and the
  // cross-fade are what is measured.
  const long before = ::tv::testing::HeapAllocations();
  Frames(3.f);
  anim->CrossFade("Rise", 0.2f);
  Frames(1.f);
  EXPECT_EQ(::tv::testing::HeapAllocations() - before, 0);
}

}  // namespace
}  // namespace tv
