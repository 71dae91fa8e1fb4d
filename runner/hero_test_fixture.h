#pragma once
// A small run for the runner's tests: a physics world, a runner built in code standing on a floor at
// y = 0 in the middle lane, the game state in play with the guide finished. Steps run at 60 frames a
// second of game time, as headless runs do.

#include <gtest/gtest.h>

#include <memory>

#include "core/modules.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "runner/hero_controller.h"

namespace game::test {

class HeroRun : public ::testing::Test {
 public:
  void SetUp() override { Start(); }
  void TearDown() override;
  // A fresh world and runner (each row of a table starts from here).
  void Start();

  // A static box of ground (top at `top`) covering x from x0 to x1 and z from -60 to 60.
  tv::SceneObject* Ground(float x0, float x1, float top, const char* layer = "QRX-Terrain");
  void Step(int frames = 1);
  // Steps until `done` holds or `maxFrames` pass; returns the frames it took (-1 when it never held).
  template <class F>
  int StepUntil(F done, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return i;
      Step();
    }
    return done() ? maxFrames : -1;
  }
  float x() const { return runner->transform().position().x; }
  float y() const { return runner->transform().position().y; }

  std::unique_ptr<tv::World> worldPtr;
  tv::World* world = nullptr;
  tv::SceneObject* runner = nullptr;
  HeroController* hero = nullptr;
};

}  // namespace game::test
