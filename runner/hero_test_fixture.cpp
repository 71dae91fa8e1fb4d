/*
 * Builds a new physics world with a floor and a runner for a test, or for a row of a test's table.
 * Modules is global, so Start puts it back to defaults before setting the play state, and TearDown
 * clears it again. The controller is added while its object is inactive; after activation, ReStart
 * and 30 steps bring it to rest.
 */
#include "runner/hero_test_fixture.h"

#include "platform/scene/random.h"

namespace game::test {

void HeroRun::Start() {
  // Destroys the old world first; assigning alone would build the new one while the old still
  // existed.
  worldPtr.reset();
  worldPtr = std::make_unique<tv::World>();
  world = worldPtr.get();
  Modules = ModulesState{};
  Modules.statusGame = StatusGame::play;
  Modules.gameGuide = "NO";
  Modules.speedGame = 1;
  tv::Random::Seed(7);
  tv::PhysicsWorld::Of(*world).SetGravity({0, -40, 0});
  Ground(-7.5f, 7.5f, 0);

  runner = world->CreateObject("Hero");
  runner->SetLayer("QRX-Hero");
  tv::SceneObject* col = world->CreateObject("Collider", runner);
  col->SetLayer("QRX-Hero");
  // Half the capsule's height of 1.8, so its lower end is at the runner's origin.
  col->transform().SetLocalPosition({0, 0.9f, 0});
  auto* capsule = col->Add<tv::CapsuleCollider>();
  capsule->radius = 0.4f;
  capsule->height = 1.8f;
  tv::SceneObject* probe = world->CreateObject("PointCheckRay", runner);
  probe->transform().SetLocalPosition({0, 0.3f, 0});
  auto* body = runner->Add<tv::Rigidbody>();
  body->freezeRotation = true;
  runner->transform().SetPosition({0, 0.05f, 0});
  // Fields as a scene sets them before creation: the collider and probe are known at OnCreate.
  runner->SetActive(false);
  hero = runner->Add<HeroController>();
  hero->myCollider = col;
  hero->pointCheckRay = probe;
  for (float* speed : {&hero->speedJumpNormal, &hero->speedJumpPower, &hero->speedJumpRocket,
                       &hero->speedJumpJumper, &hero->speedJumpCable})
    *speed = 8;  // quick climbs; heights and hang times stay the defaults
  hero->speedMoveLeftRight = 14;
  hero->speedMoveBack = 10;
  runner->SetActive(true);
  Modules.mainCharacter = runner;
  hero->ReStart();
  Step(30);  // settle on the floor
}

void HeroRun::TearDown() {
  Modules = ModulesState{};
  worldPtr.reset();
}

tv::SceneObject* HeroRun::Ground(float x0, float x1, float top, const char* layer) {
  tv::SceneObject* g = world->CreateObject("Ground");
  g->SetLayer(layer);
  // The box is 1 thick, so its centre lies half a unit under the top: Ground(-7.5, 7.5, 0) is
  // centred at (0, -0.5) and 15 wide.
  g->transform().SetPosition({(x0 + x1) / 2, top - 0.5f, 0});
  g->Add<tv::BoxCollider>()->size = {x1 - x0, 1, 120};
  return g;
}

void HeroRun::Step(int frames) {
  for (int i = 0; i < frames; ++i) world->Step(1 / 60.f);
}

}  // namespace game::test
