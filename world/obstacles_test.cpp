// Obstacles: when a piece shows, how a vehicle drives and sounds its horn, the sinking plate, the
// traffic light and the clearing around the runner.
#include <gtest/gtest.h>

#include <memory>

#include "core/modules.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/random.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "world/barrier_controller.h"
#include "world/barrier_information.h"
#include "world/bonus_road_down.h"
#include "world/change_light_fence.h"
#include "world/register_world.h"

namespace game {
namespace {

// Each test gets its own world, with the runner at the origin and a run in play at speed 1.
// Modules is global, so it is reset on both sides of a test to keep one test's status or speed out
// of the next.
class Obstacles : public ::testing::Test {
 protected:
  void SetUp() override {
    Modules = ModulesState{};
    Modules.gameGuide = "NO";
    Modules.statusGame = StatusGame::play;
    Modules.speedGame = 1;
    RegisterWorldComponents();
    // A fixed seed makes the random draws the same on each run.
    tv::Random::Seed(3);
    runner = world.CreateObject("Hero");
    Modules.mainCharacter = runner->ref();
  }
  void TearDown() override { Modules = ModulesState{}; }

  // An obstacle piece at z with its length; fields set before it wakes, as a chunk's template does.
  BarrierController* Piece(float z, float length, const char* name = "Piece") {
    // The object stays inactive until lengthBarrier and the position are set, because waking must
    // find them in place. The length is spread evenly around z: a piece at 125 with length 4 has
    // its near end at 123.
    tv::SceneObject* o = world.CreateObject(name);
    o->SetActive(false);
    auto* b = o->Add<BarrierController>();
    b->lengthBarrier = length;
    o->transform().SetPosition({0, 0, z});
    o->SetActive(true);
    return b;
  }

  tv::World world;
  tv::SceneObject* runner = nullptr;
};

// Each row changes the run's state, arms a new piece and expects activeSelf and startNow to agree.
// In the menu rows the near end decides, not the centre: 31 - 2 / 2 = 30 is still inside the start
// area, 32 - 2 / 2 = 31 is past it.
TEST_F(Obstacles, WhenAPieceShows) {
  struct Case {
    const char* why;
    StatusGame status;
    const char* guide;
    float z, length;
    bool rocket;
    bool useBonus;
    bool shows;
    float startArea = 0;  // the scene's clear start for obstacles
  } cases[] = {
      {"in play it shows wherever it is", StatusGame::play, "NO", 5, 2, false, false, true},
      {"the guide shows no obstacle", StatusGame::play, "YES", 50, 2, false, false, false},
      {"the menu's start area: near end at 30 stays empty", StatusGame::menu, "NO", 31, 2, false, false, false},
      {"just past the start area it shows", StatusGame::menu, "NO", 32, 2, false, false, true},
      {"the start animation keeps the start area empty", StatusGame::start, "NO", 20, 2, false, false, false},
      {"a flight keeps the area ahead empty too", StatusGame::flyScene, "NO", 10, 2, false, false, false},
      {"on the bonus road everything shows", StatusGame::bonusEffect, "NO", 10, 2, false, true, true},
      {"entering the bonus road: the start area rule", StatusGame::bonusEffect, "NO", 10, 2, false, false, false},
      {"jetpack: a 3-unit obstacle never shows", StatusGame::play, "NO", 50, 3, true, false, false},
      {"jetpack: a 3.5-unit one may", StatusGame::play, "NO", 50, 3.5f, true, false, true},
      {"after a crash nothing is armed", StatusGame::over, "NO", 50, 2, false, false, false},
      {"the scene's clear start keeps obstacles further off", StatusGame::menu, "NO", 150, 2, false, false, false,
       200},
      {"...but not once the run is in play", StatusGame::play, "NO", 150, 2, false, false, true, 200},
  };
  for (const Case& c : cases) {
    Modules.statusGame = c.status;
    Modules.gameGuide = c.guide;
    Modules.useRocket = c.rocket;
    Modules.useBonus = c.useBonus;
    // ObstacleStartArea returns a reference to a shared value, so this assignment changes the rule
    // for the pieces armed after it.
    ObstacleStartArea() = c.startArea;
    BarrierController* b = Piece(c.z, c.length);
    b->CallStart();
    EXPECT_EQ(b->object().activeSelf(), c.shows) << c.why;
    EXPECT_EQ(b->startNow, c.shows) << c.why;
  }
  // TearDown resets Modules but not this value; left at 200 it would carry over into later tests.
  ObstacleStartArea() = 0;
}

TEST_F(Obstacles, AnObstacleThatDoesNotShowHandsItsPlaceToItsAlternative) {
  BarrierController* b = Piece(50, 2);
  // At 0 percent the roll can never succeed, so the outcome does not hang on the seed.
  b->percentShow = 0;
  // The alternative is another obstacle: armed through its own controller.
  BarrierController* other = Piece(50, 2, "Other");
  // Piece leaves the object active, so it is switched off first; otherwise the check that it got
  // shown would prove nothing.
  other->object().SetActive(false);
  b->objectOther = other->object().ref();
  b->CallStart();
  EXPECT_FALSE(b->object().activeSelf());
  EXPECT_TRUE(other->object().activeSelf());
  EXPECT_TRUE(other->startNow);
  // Without an alternative the obstacle just stays away, every time.
  BarrierController* alone = Piece(50, 2, "Alone");
  alone->percentShow = 0;
  for (int i = 0; i < 20; ++i) {
    // CallStart has just hidden the piece, so each round shows it again to prove that the next
    // call hides it anew.
    alone->object().SetActive(true);
    alone->CallStart();
    EXPECT_FALSE(alone->object().activeSelf());
  }
}

TEST_F(Obstacles, AVehicleDrivesOnlyWithinRangeAndHornsOnceWhenTheRunnerIsInItsLane) {
  BarrierController* car = Piece(125, 4);
  // A negative speed drives the car toward lower z, that is toward the runner at 0.
  car->speedMove = -1;
  tv::SceneObject* lights = world.CreateObject("Lights", &car->object());
  // The headlights are a child object that the car switches as a whole, so their activeSelf tells
  // whether the horn check succeeded.
  car->listLights = lights->ref();
  Modules.speedGame = 1.5f;
  car->CallStart();
  EXPECT_FALSE(lights->activeSelf()) << "the headlights start off";
  car->OnFixedStep();
  EXPECT_FLOAT_EQ(car->transform().position().z, 125) << "near end at 123: beyond the range, it waits";
  // Centre 102 less half the length of 4 gives the near end of 100, which is in range. The step
  // then moves it by -1 x 1.5, to 100.5.
  car->transform().SetPosition({0, 0, 102});  // the world brought it to a near end of 100
  car->OnFixedStep();
  EXPECT_FLOAT_EQ(car->transform().position().z, 100.5f) << "speedMove x speedGame a step";
  // The world carries it to 71.5: one more step moves it to 70, where the horn check is made.
  car->transform().SetPosition({0, 0, 71.5f});
  car->OnFixedStep();
  EXPECT_TRUE(car->statusPlay);
  EXPECT_TRUE(lights->activeSelf()) << "the runner is in its lane: horn and headlights";

  // A second car checks while the runner is a lane over: no horn, and never later either.
  runner->transform().SetPosition({5, 0, 0});
  BarrierController* other = Piece(71.5f, 4, "Other");
  other->speedMove = -1;
  tv::SceneObject* otherLights = world.CreateObject("Lights", &other->object());
  other->listLights = otherLights->ref();
  other->CallStart();
  other->OnFixedStep();
  // statusPlay is set even though no horn sounded: it records that the check was made, not how it
  // came out.
  EXPECT_TRUE(other->statusPlay);
  EXPECT_FALSE(otherLights->activeSelf());
  runner->transform().SetPosition({0, 0, 0});
  // The runner is back in the car's lane for these steps, so a check repeated on each step would
  // switch the lights on.
  for (int i = 0; i < 5; ++i) other->OnFixedStep();
  EXPECT_FALSE(otherLights->activeSelf()) << "the horn is considered once per appearance";
}

TEST_F(Obstacles, APieceHidesOnceFarEnoughBehindAndNothingMovesOutsidePlay) {
  BarrierController* car = Piece(0, 4);
  car->speedMove = -1;
  car->farMoreHide = 2;
  car->CallStart();
  // Hidden once its near end is at or below -4 - 10 - 2 = -16 (centre -14).
  car->transform().SetPosition({0, 0, -13.9f});
  car->OnFixedStep();
  EXPECT_TRUE(car->object().activeSelf());
  car->transform().SetPosition({0, 0, -14});
  car->OnFixedStep();
  EXPECT_FALSE(car->object().activeSelf());

  BarrierController* paused = Piece(50, 4, "Paused");
  paused->speedMove = -1;
  paused->CallStart();
  Modules.statusGame = StatusGame::over;
  paused->OnFixedStep();
  EXPECT_FLOAT_EQ(paused->transform().position().z, 50);
  // The reset comes while the run is over and play is restored afterwards, so the last step shows
  // that disarming alone holds the car still, without help from the status.
  paused->ResetBarrier();
  Modules.statusGame = StatusGame::play;
  paused->OnFixedStep();
  EXPECT_FLOAT_EQ(paused->transform().position().z, 50) << "a cleared obstacle is disarmed";
}

TEST_F(Obstacles, APlateDipsRisesWaitsAndDropsOncePerPlacement) {
  tv::SceneObject* plate = world.CreateObject("Plate");
  auto* box = plate->Add<tv::BoxCollider>();
  // The plate is inactive while the component is added, so parentTran is set before it wakes.
  plate->SetActive(false);
  auto* road = plate->Add<BonusRoadDown>();
  road->parentTran = plate->ref();
  plate->SetActive(true);
  tv::SceneObject* heroCollider = world.CreateObject("Collider", runner);
  // The layer goes on the collider's object, not on the runner above it. The crate below has
  // neither this layer nor the runner as its parent.
  heroCollider->SetLayer("QRX-Hero");
  tv::Contact touch;
  touch.collider = heroCollider->Add<tv::SphereCollider>();
  touch.thisCollider = box;
  touch.pointCount = 1;

  // Something else landing does nothing.
  tv::SceneObject* crate = world.CreateObject("Crate");
  // A copy of the runner's contact in which the collider alone differs, so a different outcome can
  // come from nothing else.
  tv::Contact other = touch;
  other.collider = crate->Add<tv::SphereCollider>();
  road->OnCollisionBegin(other);
  EXPECT_FALSE(road->statusRun);

  road->OnCollisionBegin(touch);
  ASSERT_TRUE(road->startRunStart);
  auto y = [&] { return plate->transform().position().y; };
  const float dt = 0.01f;
  // Runs frames until the plate clears the given phase flag, which is taken by reference so that
  // the change is seen. The cap of 1000 frames, 10 s at this dt, ends the loop if a phase never
  // finishes, and the checks after it then fail instead of hanging.
  auto runWhile = [&](bool& phase) {
    for (int i = 0; i < 1000 && phase; ++i) road->OnFrame(dt);
  };
  runWhile(road->startRunStart);
  // 16 x 0.2 = 3.2 down. A phase ends on a whole frame, so the tolerance is one frame of travel,
  // 0.16.
  EXPECT_NEAR(y(), -3.2f, 16 * dt) << "16 a second for 0.2 s";
  ASSERT_TRUE(road->startRunEnd);
  // The rise is measured from the depth really reached, so the overshoot of the dip does not add
  // to the error of the second phase.
  const float dipped = y();
  runWhile(road->startRunEnd);
  EXPECT_NEAR(y() - dipped, 3.2f, 8 * dt) << "8 a second for 0.4 s: back level";
  EXPECT_TRUE(road->IsInvoking("StartTrap"));
  EXPECT_FALSE(road->GetStatusTrap());
  road->OnCollisionBegin(touch);  // a second landing while it waits changes nothing
  EXPECT_FALSE(road->startRunStart);
  // Calls the scheduled step directly instead of waiting for its timer, which the check above
  // found pending.
  road->StartTrap();
  EXPECT_TRUE(road->GetStatusTrap());
  // The drop is also measured from where the plate stands, as the earlier phases may have left it
  // slightly off 0. Over 2 s at 70 it falls 140, give or take a 0.7 frame.
  const float level = y();
  runWhile(road->startRunTrap);
  EXPECT_NEAR(y() - level, -140, 70 * dt) << "70 a second for 2 s";
  EXPECT_FALSE(road->GetStatusTrap());
  // Placed again: ready for a new landing.
  plate->SetActive(false);
  plate->SetActive(true);
  EXPECT_FALSE(road->statusRun);
  road->OnCollisionBegin(touch);
  EXPECT_TRUE(road->startRunStart);
}

// Steps the light by hand and compares the lamp's tint with the light's own colour fields, so the
// test holds no copy of the red and green values. The lists run past one full cycle to show that
// it wraps round to red.
TEST_F(Obstacles, TrafficLightCycles) {
  struct Case {
    const char* why;
    bool yellow;
    std::vector<const char*> colours;
  } cases[] = {
      {"red, green, yellow, red", true, {"red", "green", "yellow", "red", "green"}},
      {"no yellow: red, green, red", false, {"red", "green", "red", "green"}},
  };
  for (const Case& c : cases) {
    tv::SceneObject* o = world.CreateObject("Light");
    o->SetActive(false);
    auto* lamp = o->Add<tv::MeshRenderer>();
    auto* light = o->Add<ChangeLightFence>();
    // Alpha 0 in lightYellow is what marks a light without a yellow phase. It is set before the
    // object wakes.
    light->lightYellow = c.yellow ? tv::Color{1, 1, 0, 1} : tv::Color{1, 1, 0, 0};
    o->SetActive(true);
    EXPECT_TRUE(light->IsInvoking("UpdateNewLight"));
    for (size_t i = 0; i < c.colours.size(); ++i) {
      // Step 0 checks the colour the light wakes with; each later step advances it once.
      if (i) light->UpdateNewLight();
      const tv::Color want = std::string(c.colours[i]) == "red"     ? light->lightRed
                             : std::string(c.colours[i]) == "green" ? light->lightGreen
                                                                    : light->lightYellow;
      EXPECT_EQ(lamp->tint.r, want.r) << c.why << " step " << i;
      EXPECT_EQ(lamp->tint.g, want.g) << c.why << " step " << i;
      EXPECT_EQ(light->lightRedNow, std::string(c.colours[i]) == "red") << c.why << " step " << i;
    }
  }
}

TEST_F(Obstacles, ClearingAroundTheRunnerKeepsWhatMustStay) {
  // Each obstacle: a piece with a controller and a collider child pointing back at it.
  auto make = [&](const char* name, float z, bool neverDestroy) {
    BarrierController* b = Piece(z, 2, name);
    b->CallStart();
    tv::SceneObject* col = world.CreateObject("Collider", &b->object());
    col->SetLayer("QRX-Barrier");
    // The collider's object sleeps until parentBarrier is filled in. If it woke with the field
    // empty it would name itself as the parent, as the end of this test shows, and clearing would
    // not reach the piece.
    col->SetActive(false);
    col->Add<tv::BoxCollider>();
    auto* info = col->Add<BarrierInformation>();
    info->parentBarrier = b->object().ref();
    info->neverDestroy = neverDestroy;
    col->SetActive(true);
    return b;
  };
  BarrierController* near = make("Near", 20, false);
  // The wall stands nearer than the piece that gets cleared, so its survival comes from
  // neverDestroy and not from distance.
  BarrierController* wall = make("Wall", 10, true);
  BarrierController* far = make("Far", 150, false);
  // The range grows with the speed: 100 x 1.2 = 120 takes in the pieces at 10 and 20 and leaves
  // out the one at 150.
  Modules.speedGame = 1.2f;
  std::vector<tv::Collider*> scratch;
  ClearBarriersAround(world, {0, 0, 0}, Modules.rangeReborn * Modules.speedGame, scratch);
  EXPECT_FALSE(near->object().activeSelf());
  // Clearing must disarm as well as hide, or the piece would still count as started.
  EXPECT_FALSE(near->startNow);
  EXPECT_TRUE(wall->object().activeSelf()) << "neverDestroy stays";
  EXPECT_TRUE(far->object().activeSelf()) << "beyond 100 x 1.2";
  // A collider left without a parent names itself as one when it wakes.
  tv::SceneObject* lone = world.CreateObject("Lone");
  lone->SetActive(false);
  auto* info = lone->Add<BarrierInformation>();
  lone->SetActive(true);
  EXPECT_EQ(info->parentBarrier.get(), lone);
}

}  // namespace
}  // namespace game
