/*
 * Steps a World in frames of 1/60 s to check when timers and coroutine tasks run, freeze and stop.
 * Timers leave "r.ping" lines in the shared log; the coroutines write to locals of the test
 * through references, so those locals must outlive the task. Within a frame the world runs timers
 * before tasks.
 */
#include <gtest/gtest.h>

#include "platform/scene/test_components.h"

namespace tv::testing {
namespace {

class TimersTasks : public ::testing::Test {
 protected:
  // The previous fixture's world may log destroy lines while it is torn down, after its test body,
  // so clearing happens at the start.
  void SetUp() override { Log().clear(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1 / 60.f);
  }
  int Pings() const { return static_cast<int>(std::count(Log().begin(), Log().end(), "r.ping")); }
  World world;
};

TEST_F(TimersTasks, RepeatingTimersStopAtTimeScaleZeroAndOnCancel) {
  auto* r = world.CreateObject("A")->Add<Recorder>();
  // Due at 0.5 s, then 0.75 s and 1.0 s of scaled time: one ping after 30 running frames, three
  // after 60.
  r->InvokeRepeating("Ping", 0.5f, 0.25f);
  Frames(30);  // 0.5 s
  EXPECT_EQ(Pings(), 1);
  world.clock().scale = 0;
  Frames(120);
  EXPECT_EQ(Pings(), 1) << "scaled timers freeze";
  world.clock().scale = 1;
  Frames(30);
  EXPECT_EQ(Pings(), 3);
  EXPECT_TRUE(r->IsInvoking("Ping"));
  r->CancelInvoke("Ping");
  Frames(60);
  EXPECT_EQ(Pings(), 3);
}

TEST_F(TimersTasks, TimersKeepRunningWhileInactive) {
  SceneObject* a = world.CreateObject("A");
  auto* r = a->Add<Recorder>();
  r->Invoke("Ping", 0.1f);
  a->SetActive(false);
  // The timer falls due at about frame 6 of these 10.
  Frames(10);
  EXPECT_EQ(Pings(), 1);
}

Task Counter(int& count, std::vector<std::string>& trace) {
  trace.push_back("start");
  co_await Seconds(0.5f);
  trace.push_back("half");
  co_await NextFrame{};
  ++count;
  co_await SecondsRealtime(1.f);
  trace.push_back("real");
  co_await Until([&] { return count >= 2; });
  trace.push_back("until");
}

struct Request {
  bool done = false;
  bool IsDone() const { return done; }
};

Task AwaitRequest(const Request& request, bool& finished) {
  // The task keeps the request's address and asks IsDone() again on later polls, so the request
  // must stay alive and in place.
  co_await request;
  finished = true;
}

TEST_F(TimersTasks, TasksAwaitAnythingWithADoneFlag) {
  Request request;
  bool finished = false;
  world.StartTask(AwaitRequest(request, finished));
  Frames(5);
  EXPECT_FALSE(finished);
  request.done = true;
  Frames(1);
  EXPECT_TRUE(finished);
}

Task Parent(std::vector<std::string>& trace) {
  auto child = [](std::vector<std::string>& t) -> Task {
    co_await Seconds(0.1f);
    t.push_back("child");
  };
  co_await child(trace);
  trace.push_back("after child");
}

TEST_F(TimersTasks, TasksAwaitScaledAndRealTime) {
  int count = 0;
  std::vector<std::string> trace;
  world.StartTask(Counter(count, trace));
  EXPECT_EQ(trace, std::vector<std::string>{"start"}) << "a task runs at once up to its first wait";
  world.clock().scale = 0;
  Frames(120);
  EXPECT_EQ(trace.size(), 1u) << "Seconds() is scaled time";
  world.clock().scale = 1;
  // Frame 30 reaches the half second; frame 31 lets the NextFrame wait end and starts the
  // real-time second.
  Frames(31);
  EXPECT_EQ(trace.back(), "half");
  world.clock().scale = 0;
  // One real second is 60 frames; two more are slack.
  Frames(62);
  EXPECT_EQ(trace.back(), "real") << "SecondsRealtime() runs while paused";
  count = 2;
  Frames(1);
  EXPECT_EQ(trace.back(), "until");
  EXPECT_EQ(world.taskCount(), 0u);

  trace.clear();
  world.clock().scale = 1;
  world.StartTask(Parent(trace));
  Frames(10);
  EXPECT_EQ(trace, (std::vector<std::string>{"child", "after child"}));
}

Task Forever(int& n) {
  for (;;) {
    ++n;
    co_await NextFrame{};
  }
}

TEST_F(TimersTasks, TasksStopWithTheirObject) {
  SceneObject* a = world.CreateObject("A");
  auto* r = a->Add<Recorder>();
  int n = 0;
  r->StartTask(Forever(n));
  Frames(3);
  // One increment from StartTask itself, then one for each of the three frames.
  EXPECT_EQ(n, 4);
  a->SetActive(false);
  Frames(3);
  EXPECT_EQ(n, 4) << "deactivation stops the object's tasks";
  a->SetActive(true);
  r->StartTask(Forever(n));
  world.Destroy(a);
  Frames(3);
  // Starting the second task added one; Destroy cancelled it before any frame could resume it.
  EXPECT_EQ(n, 5);
  EXPECT_EQ(world.taskCount(), 0u);
}

}  // namespace
}  // namespace tv::testing
