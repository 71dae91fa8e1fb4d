// After ForgetHistory a world answers from what is in it and where, not from what came before: the same
// pile of balls tumbles onto the same blocks bit for bit in a fresh world and in one with a past.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace tv::test
