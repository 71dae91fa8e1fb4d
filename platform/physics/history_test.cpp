// After ForgetHistory a world answers from what is in it and where, not from what came before: the same
// pile of balls tumbles onto the same blocks bit for bit in a fresh world and in one with a past.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/physics_test_scene.h"

namespace tv::test {
namespace {

struct Pile {
  std::vector<SceneObject*> balls, all;
};

// Blocks and balls, made first to last or last to first.
Pile MakePile(Scene& s, bool reversed) {
  struct Piece {
    bool ball;
    Vec3 at;
  };
  std::vector<Piece> pieces = {{false, {0, -0.5f, 0}}};
  for (int i = 0; i < 6; ++i) pieces.push_back({false, {-2.5f + i, 0.3f * (i % 3), 0.4f * (i % 2)}});
  for (int i = 0; i < 6; ++i) pieces.push_back({true, {-2.f + 0.8f * i, 2.f + 0.7f * i, 0.13f * i}});
  if (reversed) std::reverse(pieces.begin(), pieces.end());
  Pile pile;
  for (const Piece& p : pieces) {
    if (!p.ball) {
      pile.all.push_back(s.Box("Block", p.at, p.at.y < 0 ? Vec3{20, 1, 20} : Vec3{0.9f, 0.6f, 0.9f}));
      continue;
    }
    SceneObject* o = s.world.CreateObject("Ball");
    o->transform().SetLocalPosition(p.at);
    o->Add<SphereCollider>()->radius = 0.45f;
    o->Add<Rigidbody>();
    pile.balls.push_back(o);
    pile.all.push_back(o);
  }
  if (reversed) std::reverse(pile.balls.begin(), pile.balls.end());
  return pile;
}

// Colliders come and go and bodies bump about for a while, then all of it is gone.
void GiveAPast(Scene& s, int steps) {
  std::vector<SceneObject*> gone;
  for (int i = 0; i < 10; ++i) gone.push_back(s.Box("Old", {1.5f * i - 7, 0.2f * i, -1}, {1, 1, 1}));
  Pile old = MakePile(s, false);
  gone.insert(gone.end(), old.all.begin(), old.all.end());
  s.Step(steps);
  for (size_t i = 0; i < gone.size(); i += 2) s.world.Destroy(gone[i]);
  s.Step(3);
  for (size_t i = 1; i < gone.size(); i += 2) s.world.Destroy(gone[i]);
  s.Step(2);
}

std::vector<Vec3> Tumble(Scene& s, bool reversed) {
  Pile pile = MakePile(s, reversed);
  s.physics.ForgetHistory();
  s.Step(120);
  std::vector<Vec3> at;
  for (SceneObject* b : pile.balls) at.push_back(b->transform().position());
  return at;
}

TEST(History, APileTumblesTheSameWhateverTheWorldWentThroughBefore) {
  Scene fresh;
  const std::vector<Vec3> expected = Tumble(fresh, false);
  struct Case {
    int pastSteps;
    bool reversed;
  } cases[] = {{0, false}, {0, true}, {17, false}, {60, true}};
  for (const Case& c : cases) {
    Scene s;
    if (c.pastSteps) GiveAPast(s, c.pastSteps);
    const std::vector<Vec3> got = Tumble(s, c.reversed);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      // Bit for bit: a replay compares runs exactly.
      EXPECT_EQ(got[i].x, expected[i].x) << "ball " << i << " after " << c.pastSteps << " steps before";
      EXPECT_EQ(got[i].y, expected[i].y) << "ball " << i << " after " << c.pastSteps << " steps before";
      EXPECT_EQ(got[i].z, expected[i].z) << "ball " << i << " after " << c.pastSteps << " steps before";
    }
  }
  // The balls did meet the blocks and each other, so the order of pairs had its chance to matter.
  EXPECT_GT(fresh.physics.pairsBegun(), 6u);
}

// How a track gets made: first to last, last to first, or a piece a step among things that come and go
// (a window spreads its loading over frames, a headless launch makes it all in one).
enum class Making { inOrder, reversed, spread };

struct Ride {
  std::vector<Vec3> path;  // the runner after each step
  std::string heard;       // the runner's contact calls, in order
};

// A runner stands on ground boxes that code slides toward it, into a barrier of two parts whose fronts
// meet the runner in the same step.
Ride RideIntoBarrier(Making making) {
  Scene s;
  std::vector<std::function<void()>> pieces;
  std::vector<SceneObject*> track;
  for (int i = 0; i < 5; ++i)
    pieces.push_back([&s, &track, i] { track.push_back(s.Box("Ground", {0, -0.5f, 8.f * i}, {3, 1, 8})); });
  pieces.push_back([&s, &track, &making] {
    SceneObject* chunk = s.world.CreateObject("Barrier");
    chunk->transform().SetLocalPosition({0, 0, 6});
    track.push_back(chunk);
    auto face = [&] { s.Box("Face", {0, 1, -0.9f}, {2, 2, 0.2f}, chunk); };
    auto body = [&] { s.Box("Body", {0, 1, 0}, {2, 2, 2}, chunk); };
    if (making == Making::reversed) {
      body();
      face();
    } else {
      face();
      body();
    }
  });
  if (making == Making::reversed) std::reverse(pieces.begin(), pieces.end());
  // Spread: things made before the track leave two at a time as each piece comes, so a piece's
  // colliders are handed the slots they leave, not the next ones.
  std::vector<SceneObject*> passing;
  if (making == Making::spread)
    for (int i = 0; i < 2 * static_cast<int>(pieces.size()); ++i)
      passing.push_back(s.Box("Passing", {5.f + i, 0, 0}, {1, 1, 1}));
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (making == Making::spread) {
      s.world.Destroy(passing[2 * i]);
      s.world.Destroy(passing[2 * i + 1]);
      s.Step();
    }
    pieces[i]();
    if (making == Making::spread) s.Step();
  }
  SceneObject* runner = s.Runner({0, 1.0f, 0}, true);
  s.physics.ForgetHistory();
  Ride ride;
  for (int step = 0; step < 40; ++step) {
    for (SceneObject* o : track) o->transform().Translate({0, 0, -0.25f});
    s.Step();
    ride.path.push_back(runner->transform().position());
  }
  for (const Recorder::Call& c : runner->Get<Recorder>()->calls) ride.heard += std::string(1, c.kind) + ":" + c.other + " ";
  return ride;
}

TEST(History, ARideRepeatsWhateverOrderTheTrackWasMadeIn) {
  const Ride expected = RideIntoBarrier(Making::inOrder);
  // The runner did reach both parts of the barrier.
  EXPECT_NE(expected.heard.find("b:Face"), std::string::npos) << expected.heard;
  EXPECT_NE(expected.heard.find("b:Body"), std::string::npos) << expected.heard;
  for (Making making : {Making::reversed, Making::spread}) {
    const Ride got = RideIntoBarrier(making);
    EXPECT_EQ(got.heard, expected.heard) << "made " << static_cast<int>(making);
    ASSERT_EQ(got.path.size(), expected.path.size());
    for (size_t i = 0; i < got.path.size(); ++i) {
      EXPECT_EQ(got.path[i].x, expected.path[i].x) << "step " << i << ", made " << static_cast<int>(making);
      EXPECT_EQ(got.path[i].y, expected.path[i].y) << "step " << i << ", made " << static_cast<int>(making);
      EXPECT_EQ(got.path[i].z, expected.path[i].z) << "step " << i << ", made " << static_cast<int>(making);
    }
  }
}

// The runner of the run before still touches the ground as the reset comes, so its contacts are still
// ending then; the barrier of the new run is made after the reset, a part at a time, as a chunk the
// run shows. What the runner hears of it must not depend on that last runner.
std::string HeardOfABarrierMadeAfterAReset(bool lastRunnerTouching) {
  Scene s;
  std::vector<SceneObject*> track;
  for (int i = 0; i < 5; ++i) track.push_back(s.Box("Ground", {0, -0.5f, 8.f * i}, {3, 1, 8}));
  if (lastRunnerTouching) {
    SceneObject* last = s.Runner({0, 1.0f, 0}, true);
    s.Step(5);
    s.world.Destroy(last);
  }
  SceneObject* runner = s.Runner({0, 1.0f, 0}, true);
  s.physics.ForgetHistory();
  RaycastHit hit;
  s.physics.Raycast({0, 5, 0}, {0, -1, 0}, &hit);  // the fresh start takes hold at the first query
  SceneObject* barrier = s.world.CreateObject("Barrier");
  barrier->transform().SetLocalPosition({0, 0, 6});
  track.push_back(barrier);
  s.Box("Face", {0, 1, -0.9f}, {2, 2, 0.2f}, barrier);
  s.Step();  // the last runner's contacts end here
  s.Box("Body", {0, 1, 0}, {2, 2, 2}, barrier);
  for (int step = 0; step < 40; ++step) {
    for (SceneObject* o : track) o->transform().Translate({0, 0, -0.25f});
    s.Step();
  }
  std::string heard;
  for (const Recorder::Call& c : runner->Get<Recorder>()->calls) heard += std::string(1, c.kind) + ":" + c.other + " ";
  return heard;
}

TEST(History, WhatARunMeetsDoesNotDependOnTheContactsTheResetFoundEnding) {
  const std::string expected = HeardOfABarrierMadeAfterAReset(false);
  EXPECT_NE(expected.find("b:Face"), std::string::npos) << expected;
  EXPECT_NE(expected.find("b:Body"), std::string::npos) << expected;
  EXPECT_EQ(HeardOfABarrierMadeAfterAReset(true), expected);
}

// A run reset can come from a contact call (a crash ends the run there and then): the fresh start waits
// until every contact of that step has been told, so none reaches the wrong collider.
TEST(History, AResetAskedForInAContactCallTakesHoldAfterTheStepsContacts) {
  Scene s;
  // Made right to left, so numbering them by place turns their order around.
  for (const char* name : {"Right", "Middle", "Left"}) {
    const float x = name[0] == 'R' ? 1.2f : (name[0] == 'M' ? 0.f : -1.2f);
    s.Box(name, {x, -1.6f, 0}, {1, 1, 1});
  }
  SceneObject* runner = s.Runner({0, 0, 0});
  SceneObject* wide = s.world.CreateObject("Feet", runner);
  wide->SetLayer("QRX-Hero");
  wide->Add<BoxCollider>()->size = {3.4f, 0.2f, 0.4f};
  wide->transform().SetLocalPosition({0, -1.05f, 0});
  auto* recorder = runner->Get<Recorder>();
  bool asked = false;
  recorder->onBegin = [&](const Contact&) {
    if (asked) return;
    asked = true;
    s.physics.ForgetHistory();
    RaycastHit hit;
    s.physics.Raycast({0, 5, 0}, {0, -1, 0}, &hit);  // a query while the step's contacts are still told
  };
  s.Step(3);
  std::vector<std::string> begun;
  for (const Recorder::Call& c : recorder->calls) {
    EXPECT_EQ(c.kind, 'b') << c.other;
    begun.push_back(c.other);
  }
  std::sort(begun.begin(), begun.end());
  EXPECT_EQ(begun, (std::vector<std::string>{"Left", "Middle", "Right"}));
}

}  // namespace
}  // namespace tv::test
