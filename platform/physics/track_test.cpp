// A track streaming under a runner, as a run moves it: pieces move every step, chunks are switched
// off behind and on again ahead, the runner meets new pieces all the time. Queries answer where the
// pieces are now, and once the track has gone round a few times nothing is allocated per step.
#include <gtest/gtest.h>

#include "platform/physics/physics_test_scene.h"
#include "tests/support/alloc_counter.h"

namespace tv::test {
namespace {

constexpr int kChunks = 6;
constexpr float kLength = 20;

struct Track : Scene {
  std::vector<SceneObject*> chunks;
  SceneObject* runner = Runner({0, 1, 0}, true);
  Track() {
    runner->Get<Recorder>()->SetEnabled(false);  // it keeps a list of what it heard, which allocates
    for (int c = 0; c < kChunks; ++c) {
      SceneObject* chunk = world.CreateObject("Chunk");
      chunk->transform().SetLocalPosition({0, 0, c * kLength});
      Box("Ground", {0, -0.5f, 0}, {12, 1, kLength}, chunk)->SetLayer("QRX-Terrain");
      for (int i = 0; i < 4; ++i) {
        SceneObject* coin = Box("Coin", {0, 1, -8.f + 4.f * static_cast<float>(i)}, {1, 1, 1}, chunk);
        coin->Get<BoxCollider>()->isTrigger = true;
      }
      Box("Barrier", {4, 0.75f, 0}, {2, 1.5f, 1}, chunk)->SetLayer("QRX-Barrier");
      chunks.push_back(chunk);
    }
  }
  // 15 units a second toward the runner; a chunk that passes behind is switched off and brought
  // round to the front, switched on again.
  void Move(int steps) {
    for (int s = 0; s < steps; ++s) {
      for (SceneObject* chunk : chunks) {
        Vec3 p = chunk->transform().localPosition();
        p.z -= 0.3f;
        if (p.z < -kLength) {
          chunk->SetActive(false);
          p.z += kChunks * kLength;
          chunk->transform().SetLocalPosition(p);
          chunk->SetActive(true);
        } else {
          chunk->transform().SetLocalPosition(p);
        }
      }
      Vec3 r = runner->transform().position();
      runner->transform().SetLocalPosition({0, r.y, 0});
      Step();
    }
  }
};

TEST(Track, RaysFindTheMovingTrackWhereItIsNow) {
  Track t;
  t.Move(500);  // past several recycles: the query tree has re-filed every piece many times
  const uint32_t barrier = LayerMask({"QRX-Barrier"});
  for (SceneObject* chunk : t.chunks) {
    SCOPED_TRACE(chunk->transform().position().z);
    const Vec3 at = chunk->transform().position();
    RaycastHit hit;
    ASSERT_TRUE(t.physics.Raycast(at + Vec3{4, 5, 0}, {0, -1, 0}, &hit, 10, barrier));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    // Where the barrier was a step ago, and just ahead of it where its tree box reaches: nothing.
    EXPECT_FALSE(t.physics.Raycast(at + Vec3{4, 5, 0.8f}, {0, -1, 0}, &hit, 10, barrier));
    EXPECT_FALSE(t.physics.Raycast(at + Vec3{4, 5, -0.8f}, {0, -1, 0}, &hit, 10, barrier));
  }
  // Moved between steps: the next query sees it there.
  t.chunks[0]->transform().SetLocalPosition({30, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(t.physics.Raycast({34, 5, 0}, {0, -1, 0}, &hit, 10, barrier));
  std::vector<Collider*> found;
  // Half-way between two coins of its middle lane (4 apart, 1 wide).
  EXPECT_EQ(t.physics.OverlapSphere({30, 1, 2}, 1, found, LayerMask({"Default"})), 0);
  EXPECT_EQ(t.physics.OverlapSphere({30, 1, 2}, 2, found, LayerMask({"Default"})), 2);
}

TEST(Track, AStreamingTrackAllocatesNothingPerStep) {
  if (!tv::testing::kCountsAllocations) GTEST_SKIP() << "sanitizer builds bring their own allocator";
  Track t;
  t.Move(600);
  const uint64_t pairs = t.physics.pairsBegun();
  const long long before = tv::testing::HeapAllocations();
  t.Move(400);  // six recycles; the runner meets every piece of the middle lane anew
  EXPECT_EQ(tv::testing::HeapAllocations() - before, 0);
  EXPECT_GT(t.physics.pairsBegun(), pairs + 20);
  EXPECT_NEAR(t.runner->transform().position().y, 1, 0.1f) << "the runner left the track";
}

}  // namespace
}  // namespace tv::test
