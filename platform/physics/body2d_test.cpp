/*
 * Runs panels through whole world steps and checks where their transforms end up. Column builds
 * the shared parent, the floor and the panels, and advances the world in steps of 0.02 s. The
 * tests cover stacking, refilling a freed place, moving a panel from code and refusing one without
 * width.
 */
#include <gtest/gtest.h>

#include "platform/physics/physics_test_scene.h"

namespace tv::test {
namespace {

// A column of panels: a static floor at y = 0 and panels of 100 x 100 dropped from above.
struct Column {
  // Declared first because the initialisers of container and floor already use it.
  World world;
  SceneObject* container = world.CreateObject("ContainItems");
  SceneObject* floor = Panel("Floor", {0, -10}, {400, 20}, Body2DType::fixed);

  SceneObject* Panel(const char* name, Vec2 at, Vec2 size = {100, 100}, Body2DType type = Body2DType::dynamic) {
    SceneObject* o = world.CreateObject(name, container);
    o->transform().SetLocalPosition({at.x, at.y, 0});
    auto* b = o->Add<Body2D>();
    b->bodyType = type;
    b->size = size;
    return o;
  }
  void Step(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.02f);
  }
};

TEST(PanelBodies, PanelsDroppedWithAForceStackOnTheFloor) {
  Column c;
  SceneObject* lower = c.Panel("Lower", {0, 300});
  SceneObject* upper = c.Panel("Upper", {0, 600});
  lower->Get<Body2D>()->AddForce({1, -7000});
  upper->Get<Body2D>()->AddForce({1, -7000});
  c.Step(200);
  // The floor's top is at -10 + 10 = 0, so a resting 100-unit panel has its centre at 50 and the
  // next one at 150.
  EXPECT_NEAR(lower->transform().localPosition().y, 50, 2);
  EXPECT_NEAR(upper->transform().localPosition().y, 150, 3);
  EXPECT_NEAR(c.floor->transform().localPosition().y, -10, 1e-4f);  // static stays put
  // The lower panel goes: the upper one falls into its slot.
  c.world.Destroy(lower);
  c.Step(100);
  EXPECT_NEAR(upper->transform().localPosition().y, 50, 2);
}

TEST(PanelBodies, AMovedPanelStartsFromItsNewPlaceAndABadOneIsLeftOut) {
  Column c;
  SceneObject* panel = c.Panel("Panel", {0, 300});
  SceneObject* bad = c.Panel("Bad", {200, 300}, {0, 100});
  c.Step(1);
  panel->transform().SetLocalPosition({120, 500, 0});
  c.Step(1);
  EXPECT_NEAR(panel->transform().localPosition().x, 120, 1e-3f);
  // Two steps of gravity give about 39 units per second, so the panel drops less than one unit
  // from 500.
  EXPECT_GT(panel->transform().localPosition().y, 480.f);
  EXPECT_EQ(bad->transform().localPosition().y, 300);
  // Floor, panel and the refused one: a body that is left out keeps its slot.
  EXPECT_EQ(PanelWorld2D::Of(c.world).bodyCount(), 3);
}

}  // namespace
}  // namespace tv::test
