/*
 * Checks ray casts and sphere overlaps against a small street of boxes, and the bounds of a box
 * under a scaled parent. One scene serves every row of the ray table. The overlap test switches
 * and moves objects with no step in between, so each query has to pick up the change itself. The
 * last test steps once before it moves the parent, so the collider has already been through a step
 * at its old place.
 */
#include <gtest/gtest.h>

#include "platform/physics/physics_test_scene.h"

namespace tv::test {
namespace {

// Ground (top at y = 0), a barrier 10 ahead, a coin trigger 5 ahead, a roof that is inactive.
struct Street : Scene {
  SceneObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 40});
  // Sizes are full extents: 2 deep around z = 10 puts the near face at z = 9, the distance the
  // level rays expect.
  SceneObject* barrier = Box("Barrier", {0, 1, 10}, {2, 2, 2});
  // Near face at z = 4.5, in front of the barrier, so a ray ahead that counts triggers stops here
  // first.
  SceneObject* coin = Box("Coin", {0, 1, 5}, {1, 1, 1});
  // Spans y 5.5 to 6.5, within reach of a sphere of radius 1 at y = 5 once it is active.
  SceneObject* roof = Box("Roof", {0, 6, 0}, {20, 1, 40});
  Street() {
    ground->SetLayer("QRX-Terrain");
    barrier->SetLayer("QRX-Barrier");
    coin->Get<BoxCollider>()->isTrigger = true;
    roof->SetActive(false);
  }
};

struct RayCase {
  const char* why;
  Vec3 origin, direction;
  float maxDistance;
  uint32_t mask;
  QueryTriggers triggers;
  const char* hit;  // null: nothing
  float distance;
};

TEST(Queries, RayCastsHonourLengthMaskTriggersAndActivity) {
  const uint32_t terrain = LayerMask({"QRX-Terrain"});
  const RayCase cases[] = {
      {"down to the ground", {0, 2, 0}, {0, -1, 0}, INFINITY, kAllLayers, QueryTriggers::ignore, "Ground", 2},
      {"up: the roof is inactive", {0, 2, 0}, {0, 1, 0}, INFINITY, kAllLayers, QueryTriggers::ignore, nullptr, 0},
      {"ahead: triggers skipped", {0, 1, 0}, {0, 0, 1}, INFINITY, kAllLayers, QueryTriggers::ignore, "Barrier", 9},
      {"ahead: triggers asked for", {0, 1, 0}, {0, 0, 1}, INFINITY, kAllLayers, QueryTriggers::collide, "Coin", 4.5f},
      {"ahead, too short", {0, 1, 0}, {0, 0, 1}, 8.9f, kAllLayers, QueryTriggers::ignore, nullptr, 0},
      {"ahead, long enough", {0, 1, 0}, {0, 0, 1}, 9.1f, kAllLayers, QueryTriggers::ignore, "Barrier", 9},
      {"ahead, terrain only", {0, 1, 0}, {0, 0, 1}, INFINITY, terrain, QueryTriggers::ignore, nullptr, 0},
      {"direction not unit", {0, 2, 0}, {0, -5, 0}, INFINITY, terrain, QueryTriggers::ignore, "Ground", 2},
      {"no direction", {0, 2, 0}, {0, 0, 0}, INFINITY, kAllLayers, QueryTriggers::ignore, nullptr, 0},
      {"not a number", {NAN, 2, 0}, {0, -1, 0}, INFINITY, kAllLayers, QueryTriggers::ignore, nullptr, 0},
  };
  Street s;
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.why);
    RaycastHit hit;
    bool any = s.physics.Raycast(c.origin, c.direction, &hit, c.maxDistance, c.mask, c.triggers);
    ASSERT_EQ(any, c.hit != nullptr);
    if (!any) continue;
    EXPECT_EQ(hit.object()->name, c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // Each expected hit meets a face square on, giving -1. The direction is normalized because one
    // row's has length 5 and would give -5.
    EXPECT_GT(Dot(hit.normal, c.direction.Normalized()), -1.01f);
    EXPECT_LT(Dot(hit.normal, c.direction.Normalized()), -0.99f);  // facing the ray
  }
}

TEST(Queries, SphereOverlapFindsTriggersSkipsInactiveAndFollowsMovedObjects) {
  Street s;
  std::vector<Collider*> found;
  // Reaching into the roof: nothing while it is inactive, the roof once it is switched on.
  EXPECT_EQ(s.physics.OverlapSphere({0, 5, 0}, 1, found), 0);
  s.roof->SetActive(true);
  ASSERT_EQ(s.physics.OverlapSphere({0, 5, 0}, 1, found), 1);
  EXPECT_EQ(found[0]->object().name, "Roof");
  s.roof->SetActive(false);
  // The sphere covers z 4 to 10: the barrier from z = 9 and the coin, still on the Default layer,
  // count; the ground is masked out.
  EXPECT_EQ(s.physics.OverlapSphere({0, 1, 7}, 3, found, LayerMask({"QRX-Barrier", "Default"})), 2);
  EXPECT_EQ(s.physics.OverlapSphere({0, 1, 7}, 3, found, kAllLayers, QueryTriggers::ignore), 2);  // barrier, ground
  // Moved between steps: the next query sees it where it is now.
  s.barrier->transform().SetLocalPosition({0, 1, 30});
  EXPECT_EQ(s.physics.OverlapSphere({0, 1, 7}, 3, found, LayerMask({"QRX-Barrier"})), 0);
  EXPECT_EQ(s.physics.OverlapSphere({0, 1, 30}, 1, found, LayerMask({"QRX-Barrier"})), 1);
  EXPECT_EQ(found[0]->object().name, "Barrier");
}

TEST(Queries, StaticCollidersFollowTheirChunk) {
  Scene s;
  SceneObject* chunk = s.world.CreateObject("Chunk");
  chunk->transform().SetLocalScale({2, 2, 2});
  SceneObject* piece = s.Box("Piece", {0, 0, 5}, {1, 1, 1}, chunk);
  s.Step();
  // The chunk's scale applies before its position, so z is 5 * 2 - 20 = -10.
  chunk->transform().SetLocalPosition({3, 0, -20});  // the piece is now at (3, 0, -10), 2 wide
  Bounds b = piece->Get<BoxCollider>()->bounds();
  EXPECT_NEAR(b.center.x, 3, 1e-4f);
  EXPECT_NEAR(b.center.z, -10, 1e-4f);
  EXPECT_NEAR(b.size().y, 2, 1e-4f);
  // Just inside a corner: the box runs to x = 4, y = 1 and z = -11.
  EXPECT_TRUE(b.Contains({3.9f, 0.9f, -10.9f}));
  RaycastHit hit;
  ASSERT_TRUE(s.physics.Raycast({3, 5, -10}, {0, -1, 0}, &hit));
  EXPECT_NEAR(hit.point.y, 1, 1e-3f);
}

}  // namespace
}  // namespace tv::test
