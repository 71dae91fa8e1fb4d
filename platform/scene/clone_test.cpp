/*
 * Builds a template whose references point at its own child, its own root and an object outside
 * it, then instantiates it and checks where each copied reference lands. The log is cleared first,
 * so a hook run while the template is built would show up.
 */
#include <gtest/gtest.h>

#include "platform/scene/test_components.h"

namespace tv::testing {
namespace {

TEST(Clone, ReferencesInsideTheTemplatePointIntoTheClone) {
  World world;
  Log().clear();
  SceneObject* outside = world.CreateObject("Outside");
  SceneObject* t = world.CreateTemplate("Car");
  SceneObject* wheel = world.CreateObject("Wheel");
  wheel->SetParent(t);
  wheel->SetActive(false);
  auto* rec = wheel->Add<Recorder>();
  rec->label = "wheel";
  auto* q = t->Add<Quiet>();
  q->value = 7;
  q->recorder = rec;
  // One reference of each kind, checked by index below: a child, an outsider and the template
  // root.
  q->many = {wheel->ref(), outside->ref(), t->ref()};
  EXPECT_TRUE(Log().empty()) << "templates get no hooks";

  SceneObject* car = world.Instantiate(t, outside);
  auto* cq = car->Get<Quiet>();
  SceneObject* cw = car->FindChild("Wheel");
  ASSERT_NE(cw, nullptr);
  EXPECT_EQ(cq->value, 7);
  EXPECT_EQ(cq->recorder.get(), cw->Get<Recorder>());
  EXPECT_EQ(cq->many[0].get(), cw);
  EXPECT_EQ(cq->many[1].get(), outside) << "references outside the template are kept";
  EXPECT_EQ(cq->many[2].get(), car);
  EXPECT_FALSE(cw->activeSelf()) << "activation is copied";
  EXPECT_EQ(car->Path(), outside->Path() + "/Car");
}

}  // namespace
}  // namespace tv::testing
