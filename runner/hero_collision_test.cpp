// Collisions with real contacts: obstacles built as the track builds them (a unit box scaled by its
// transform, with a BarrierInformation) driven at the runner as the world drives them.
#include <algorithm>
#include <string>

#include "runner/hero_test_fixture.h"
#include "runner/power_up_hooks.h"
#include "world/barrier_controller.h"
#include "world/barrier_information.h"
#include "world/pickup_hooks.h"

namespace game::test {
namespace {

// Fixture for runs in which obstacles are real physics bodies. The tests place pieces with
// Obstacle, move them with DriveUntilContact or by hand, then read the contact class and the game
// state.
class HeroCollision : public HeroRun {
 public:
  void SetUp() override {
    HeroRun::SetUp();
    Modules.distanceEnemy = 2;  // the pursuer has fallen back, as a few seconds into a run
  }

  // An obstacle piece at (x, 0, z): a controller on the piece, the collider on a child of `size`.
  BarrierInformation* Obstacle(float x, float z, tv::Vec3 size, TypeBarrier type = TypeBarrier::normal,
                               const char* name = "Obstacle") {
    tv::SceneObject* piece = world->CreateObject(name);
    // The piece stays inactive while it is put together, so the collider does not enter play at
    // the origin, where the runner stands, before its size, record and position are set.
    piece->SetActive(false);
    piece->Add<BarrierController>()->lengthBarrier = size.z;
    tv::SceneObject* col = world->CreateObject("Collider", piece);
    col->SetLayer("QRX-Barrier");
    // The unit box is centred on its own origin, so lifting it by half its height rests it on the
    // piece's y. A height of 2.2 puts the centre at 1.1 and the top at 2.2.
    col->transform().SetLocalPosition({0, size.y * 0.5f, 0});
    col->transform().SetLocalScale(size);
    col->Add<tv::BoxCollider>();
    auto* info = col->Add<BarrierInformation>();
    info->typeBarrier = type;
    info->parentBarrier = piece->ref();
    piece->transform().SetPosition({x, 0, z});
    piece->SetActive(true);
    return info;
  }

  // Moves `piece` toward the runner by `perFrame` a frame (the world's motion) until the runner's
  // contact class changes; the frames it took, or -1.
  int DriveUntilContact(tv::SceneObject* piece, float perFrame, int maxFrames = 120) {
    // `top` serves as the mark for "no contact yet". It has to be reset here, or the class left by
    // an earlier contact would end the drive before the piece has moved.
    hero->typeCollider = TypeCollider::top;
    for (int i = 0; i < maxFrames; ++i) {
      // The class is read before each move, so the result counts the frames already stepped: a
      // contact in the first step returns 1. At 0.4 a frame the default 120 frames cover 48 units,
      // far more than the 12 at which most of the obstacles start.
      if (hero->typeCollider != TypeCollider::top) return i;
      piece->transform().SetPosition(piece->transform().position() - tv::Vec3{0, 0, perFrame});
      Step();
    }
    return -1;
  }
};

// Each row drives one obstacle into a standing runner and checks both the class and whether play
// goes on. The two side-hit rows differ in the old lane alone: the block at x 5 is 4 wide and
// spans 3 to 7, so a runner at 2.7 meets its edge. Coming from lane 0 that is a bump to the right,
// coming from lane 5 it is a crash.
TEST_F(HeroCollision, ContactClassesFromRealContacts) {
  struct Case {
    const char* why;
    float runnerX, oldLaneX;  // where the runner stands and the lane it counts as coming from
    float obstacleX;
    tv::Vec3 size;
    TypeBarrier type;
    bool wallRight;
    TypeCollider want;
    // Checked apart from the class, because a bump, a landing and a slow-down all leave the run in
    // play.
    bool runGoesOn;
  } cases[] = {
      {"a barrier taller than 1.5 over the contact: a frontal crash", 0, 0, 0, {4, 2.2f, 1}, TypeBarrier::normal,
       false, TypeCollider::front, false},
      {"alwaysFall: even a low block is a crash", 0, 0, 0, {4, 0.8f, 1}, TypeBarrier::alwaysFall, false,
       TypeCollider::front, false},
      {"neverFall: run up it, never a crash", 0, 0, 0, {4, 2.2f, 1}, TypeBarrier::neverFall, false,
       TypeCollider::bottom, true},
      {"a side hit in the lane moved into: a bump", 2.7f, 0, 5, {4, 3, 4}, TypeBarrier::normal, false,
       TypeCollider::right, true},
      {"a side hit from the lane just left: a crash", 2.7f, 5, 5, {4, 3, 4}, TypeBarrier::normal, false,
       TypeCollider::front, false},
      {"a side wall turns any hit into a bump on its side", 0, 0, 0, {4, 3, 1}, TypeBarrier::normal, true,
       TypeCollider::right, true},
      {"slowSpeed: it slows, nothing more", 0, 0, 0, {4, 2.2f, 1}, TypeBarrier::slowSpeed, false,
       TypeCollider::slower, true},
  };
  for (const Case& c : cases) {
    Start();
    // Set again for each case, because a bump brings the pursuer to 1 and a second bump at that
    // distance would be a catch.
    Modules.distanceEnemy = 2;
    runner->transform().SetPosition({c.runnerX, y(), 0});
    hero->oldPointBefore.x = c.oldLaneX;
    Step(5);
    BarrierInformation* info = Obstacle(c.obstacleX, 12, c.size, c.type);
    // The piece is already active here, but it stands at z 12, well ahead of the runner, so the
    // flag is in place before the first contact.
    info->isWallRight = c.wallRight;
    const int frames = DriveUntilContact(info->object().parent(), 0.4f);
    // Stops the test when nothing was touched, since the checks below would then compare a class
    // that no contact had set.
    ASSERT_GE(frames, 0) << c.why;
    EXPECT_EQ(hero->typeCollider, c.want) << c.why;
    EXPECT_EQ(Modules.statusGame == StatusGame::play, c.runGoesOn) << c.why;
  }
}

TEST_F(HeroCollision, LandingOnARoofIsABottomContactAndTheRunnerRunsOnIt) {
  Obstacle(0, 0, {4, 3, 30});  // a parked wagon's roof at 3, under the runner
  runner->transform().SetPosition({0, 4.5f, 0});
  // The runner is placed in the air and has not jumped, so the falling flag is set by hand. The
  // drop from 4.5 to the roof at 3 then counts as a landing.
  hero->checkFalling = true;
  hero->typeCollider = TypeCollider::top;
  Step(40);
  EXPECT_EQ(hero->typeCollider, TypeCollider::bottom);
  EXPECT_EQ(Modules.statusGame, StatusGame::play);
  EXPECT_NEAR(y(), 3, 0.1f);
  // The contact class alone would not show that the landing was finished; the runner must also be
  // back in its running state.
  EXPECT_EQ(hero->statusHero, StatusHero::run);
}

TEST_F(HeroCollision, ARampLeadsOntoAParkedWagonsRoof) {
  // The track's ramp cell (a slope rising 3 over 5 toward the far end) and right behind it a wagon
  // whose roof is at deck height, both moved at the runner by the world: at the start speed and the cap.
  for (float perFrame : {0.39f, 0.75f}) {
    Start();
    Modules.distanceEnemy = 2;
    tv::SceneObject* slope = world->CreateObject("Slope");
    slope->SetLayer("QRX-Terrain");
    // A rise of 3 over 5 gives a surface of length 5.831, the square root of 34, at an angle of
    // 30.96 degrees.
    slope->Add<tv::BoxCollider>()->size = {4.4f, 0.2f, 5.831f};
    // The tilted slab spans z 3.5 to 8.5 and its upper face climbs from about 0 to about 3. The
    // wagon, 4.8 long around z 11, begins at 8.6, so the runner passes from one to the other
    // almost without a gap.
    slope->transform().SetPosition({0, 1.4f, 6});
    slope->transform().SetEulerAngles({-30.96f, 0, 0});
    tv::SceneObject* wagon = Obstacle(0, 11, {3.6f, 3, 4.8f})->object().parent();
    float highest = 0;
    for (int f = 0; f < 60; ++f) {
      // Slope and wagon move by the same amount before the step, which keeps the joint between
      // them closed.
      for (tv::SceneObject* g : {slope, wagon})
        g->transform().SetPosition(g->transform().position() - tv::Vec3{0, 0, perFrame});
      Step();
      const float z = wagon->transform().position().z;
      // The wagon reaches 2.4 to each side of its centre, so within this range it is under the
      // runner at z 0. Heights reached on the ramp or after the wagon has passed are left out.
      if (z > -2.4f && z < 2.4f) highest = std::max(highest, y());
    }
    EXPECT_EQ(Modules.statusGame, StatusGame::play) << perFrame << " a frame: up the ramp and over, no crash";
    EXPECT_NEAR(highest, 3, 0.15f) << perFrame << " a frame: on the roof while the wagon passed under";
  }
}

TEST_F(HeroCollision, CrashKindsSetTheRunnersStateAndTheOfferDelay) {
  struct Case {
    TypeFalling kind;
    StatusHero state;
    float delay;
  } cases[] = {
      {TypeFalling::front, StatusHero::fallA, 1},
      {TypeFalling::back, StatusHero::fallA, 1},
      {TypeFalling::backScene, StatusHero::fallB, 2},
      {TypeFalling::policeCatch, StatusHero::fallC, 3},
  };
  for (const Case& c : cases) {
    Start();
    // The crash is called directly, with no obstacle, so that the state and the delay depend on
    // the kind alone.
    hero->ColliderWithBarrier(c.kind);
    EXPECT_EQ(Modules.statusGame, StatusGame::over);
    EXPECT_EQ(hero->statusHero, c.state);
    EXPECT_TRUE(hero->IsInvoking("ShowBoxSaveMe"));
    EXPECT_FALSE(hero->IsInvoking("UpdateFarEnemy")) << "nothing else stays scheduled on the runner";
    // Three frames short of the delay at 60 frames a second: for 1 s that is 57 frames with the
    // offer still waiting. The 6 frames below make 63, by which time it must have been shown.
    Step(static_cast<int>(c.delay * 60) - 3);
    EXPECT_TRUE(hero->IsInvoking("ShowBoxSaveMe")) << "the offer waits " << c.delay << " s";
    Step(6);
    EXPECT_FALSE(hero->IsInvoking("ShowBoxSaveMe"));
    // A catch means the pursuer has reached the runner, so its distance drops to 0.
    if (c.kind == TypeFalling::policeCatch) {
      EXPECT_EQ(Modules.distanceEnemy, 0);
    }
  }
  // A stopped run takes no crash.
  Start();
  hero->SetStopGame();
  hero->ColliderWithBarrier(TypeFalling::front);
  EXPECT_EQ(Modules.statusGame, StatusGame::stop);
  // A front crash would have set fallA, so finding fallB, the state of the stopped run, shows that
  // the crash was ignored.
  EXPECT_EQ(hero->statusHero, StatusHero::fallB);
}

TEST_F(HeroCollision, TwoWallHitsWithinTheRecoveryTimeAreACatch) {
  struct Case {
    const char* why;
    float secondsBetween;
    bool runGoesOn;
  } cases[] = {
      {"hit again while the pursuer is near: caught", 2, false},
      {"hit again after it fell back: another bump", 6, true},
  };
  for (const Case& c : cases) {
    Start();
    Modules.distanceEnemy = 2;
    // The factor the run is slowed to during a bump, read back below from speedAddMoreUse.
    Modules.speedSlowCollider = 0.5f;
    // A side wall past the right lane, as every chunk's edge carries.
    Ground(-2.5f, 12.5f, 0);
    // The wall is 2.5 wide around x 8.75, so its face is at 7.5: clear of the right lane at 5, but
    // in the way of a move beyond it. Its length of 120 keeps it beside the runner for the whole
    // test.
    BarrierInformation* wall = Obstacle(8.75f, 0, {2.5f, 4, 120});
    wall->isWallRight = true;
    wall->neverDestroy = true;
    // The first swipe takes the free right lane. The second, made from there, runs into the wall.
    hero->MoveRight(true);
    Step(20);
    ASSERT_EQ(hero->numberLaneOld, 1) << c.why;
    hero->MoveRight(true);
    // doneBackHero turns false when a bump-back is pending, so this wait ends at the moment the
    // wall is hit.
    ASSERT_GE(StepUntil([&] { return !hero->doneBackHero; }, 60), 0) << c.why << ": the wall was never touched";
    EXPECT_EQ(hero->typeCollider, TypeCollider::right) << c.why;
    EXPECT_EQ(Modules.distanceEnemy, 1) << c.why << ": the pursuer comes near";
    EXPECT_FLOAT_EQ(Modules.speedAddMoreUse, 0.5f) << c.why << ": the run slows";
    ASSERT_GE(StepUntil([&] { return hero->doneBackHero; }, 60), 0) << c.why;
    EXPECT_FLOAT_EQ(x(), 5) << c.why << ": back in the right lane";
    EXPECT_FLOAT_EQ(Modules.speedAddMoreUse, 1) << c.why << ": the slow-down ends with the bump-back";
    // The time the pursuer needs to fall back lies between the two cases: after 120 frames it is
    // still near, after 360 it is not.
    Step(static_cast<int>(c.secondsBetween * 60));
    hero->MoveRight(true);
    // The second hit shows either as a new bump-back or as the end of play, so the wait accepts
    // whichever comes first.
    StepUntil([&] { return !hero->doneBackHero || Modules.statusGame != StatusGame::play; }, 60);
    EXPECT_EQ(Modules.statusGame == StatusGame::play, c.runGoesOn) << c.why;
    if (!c.runGoesOn) {
      // fallC is the state of a policeCatch crash, which tells the catch from a plain frontal one.
      EXPECT_EQ(hero->statusHero, StatusHero::fallC) << c.why;
    }
  }
}

TEST_F(HeroCollision, AHoverboardBreaksInsteadOfTheRunAndClearsTheWay) {
  Modules.useSkis = true;
  // The cleared distance grows with the speed. At 1.2 it is 120, which falls between the obstacles
  // at 110 and 125.
  Modules.speedGame = 1.2f;
  BarrierInformation* ahead = Obstacle(0, 12, {4, 2.2f, 1}, TypeBarrier::normal, "Ahead");
  // Stands in the side lane, so the test also shows that the clearing is not limited to the
  // runner's own lane.
  BarrierInformation* further = Obstacle(5, 110, {4, 2.2f, 1}, TypeBarrier::normal, "Further");
  BarrierInformation* beyond = Obstacle(0, 125, {4, 2.2f, 1}, TypeBarrier::normal, "Beyond");
  BarrierInformation* kept = Obstacle(-5, 40, {4, 2.2f, 1}, TypeBarrier::normal, "Kept");
  kept->neverDestroy = true;
  // This moves the first obstacle and no other, so the rest are still at their starting distances
  // when the board breaks.
  ASSERT_GE(DriveUntilContact(ahead->object().parent(), 0.4f), 0);
  EXPECT_EQ(Modules.statusGame, StatusGame::play) << "the board takes the crash";
  EXPECT_FALSE(Modules.useSkis);
  EXPECT_EQ(Modules.distanceEnemy, 2);
  EXPECT_FALSE(ahead->object().parent()->activeSelf());
  EXPECT_FALSE(further->object().parent()->activeSelf()) << "within 100 x 1.2";
  EXPECT_TRUE(beyond->object().parent()->activeSelf());
  EXPECT_TRUE(kept->object().parent()->activeSelf()) << "neverDestroy stays";
}

TEST_F(HeroCollision, FlyingPowerUpsIgnoreEveryHit) {
  // Just the flag is set and no pickup is taken, so the runner stays on the ground, where the
  // barrier can reach it.
  Modules.useRocket = true;
  BarrierInformation* info = Obstacle(0, 12, {4, 2.2f, 1});
  ASSERT_GE(DriveUntilContact(info->object().parent(), 0.4f), 0);
  // The contact is classified as usual; what the flight drops is its effect on the run and on the
  // pursuer.
  EXPECT_EQ(hero->typeCollider, TypeCollider::front);
  EXPECT_EQ(Modules.statusGame, StatusGame::play);
  EXPECT_EQ(Modules.distanceEnemy, 2);
}

TEST_F(HeroCollision, AThinBarrierAtTheCapSpeedAndThirtyFramesASecondIsNeverMissed) {
  // The fastest the world moves (cap speed x the scene's 30 units a second) in 1/30 s frames, against
  // a barrier whose collider is as shallow as the track allows, met at every phase of a frame.
  const float perFrame = 1.5f * 30 / 30;
  // With a step of 1.5 the barrier's centre stops at different places around the runner. From 12
  // it lands exactly on z 0, while from 12.75 it goes from 0.75 to -0.75 and skips it.
  for (float offset : {0.f, 0.25f, 0.5f, 0.75f, 1.f, 1.25f}) {  // one frame of travel
    Start();
    Modules.distanceEnemy = 2;
    BarrierInformation* info = Obstacle(0, 12 + offset, {4, 2.2f, kMinBarrierDepth});
    tv::SceneObject* piece = info->object().parent();
    hero->typeCollider = TypeCollider::top;
    // Thirty frames cover 45 units, enough to carry the barrier well past the runner if it were
    // not met.
    for (int i = 0; i < 30 && hero->typeCollider == TypeCollider::top; ++i) {
      piece->transform().SetPosition(piece->transform().position() - tv::Vec3{0, 0, perFrame});
      // Steps the world directly with a frame of 1/30 s, twice as long as the frames counted in
      // the other tests.
      world->Step(1 / 30.f);
    }
    EXPECT_EQ(Modules.statusGame, StatusGame::over) << "offset " << offset;
  }
}

TEST_F(HeroCollision, CrushedOnTheWayBackEndsTheRunOrTheHoverboard) {
  struct Case {
    const char* why;
    bool skis;
  } cases[] = {{"without a board: the backScene crash", false}, {"with one: the board breaks", true}};
  for (const Case& c : cases) {
    Start();
    Modules.distanceEnemy = 2;
    Modules.useSkis = c.skis;
    // Bumped back toward lane 0, where a block stands.
    Obstacle(0, 0, {2, 3, 4}, TypeBarrier::normal, "Block");
    // The runner stands at x 3 and its old lane is 0, so the bump-back pulls it into the block
    // that spans -1 to 1.
    runner->transform().SetPosition({3, y(), 0});
    hero->oldPointBefore = {0, 0, 0};
    hero->GetCollWhenBack();
    hero->BackHero(1);
    StepUntil([&] { return hero->doneBackHero; }, 60);
    // The run must end exactly when there is no board, so one comparison covers both cases.
    EXPECT_EQ(Modules.statusGame == StatusGame::over, !c.skis) << c.why;
    if (!c.skis) {
      EXPECT_EQ(hero->statusHero, StatusHero::fallB) << c.why;
      Modules.statusGame = StatusGame::play;  // a paid continue
      hero->ReStart();
    } else {
      EXPECT_FALSE(Modules.useSkis) << c.why;
    }
    EXPECT_TRUE(hero->doneBackHero) << c.why << ": the runner can steer again";
    // A swipe during a pending bump-back would merely be remembered. A move that starts at once
    // shows that the runner is free again.
    hero->MoveLeft(true);
    EXPECT_TRUE(hero->mesStartMove) << c.why;
  }
}

// --- pickups by kind, with a stand-in for the pickups' side ---

struct StandIn {
  // Names of the calls in the order they came, each closed by a semicolon, so one comparison
  // checks both which calls were made and their order. It is global because the hooks below
  // capture nothing.
  std::string log;
} g_standIn;

TEST_F(HeroCollision, PickupsAreDispatchedByKind) {
  PowerUpHooks().runFunctionItem = [](TypeItems t, float, bool) {
    g_standIn.log += std::string(tv::EnumTraits<TypeItems>::Info().NameOf(static_cast<int>(t))) + ";";
  };
  PickupHooks().resetItem = [](tv::SceneObject&) { g_standIn.log += "reset;"; };
  struct Case {
    const char* why;
    TypeItems type;
    bool magnet;
    const char* log;
    bool hidden;
    bool runnerMoves;
  } cases[] = {
      {"a coin is collected", TypeItems::coin, false, "reset;coin;", true, false},
      {"a coin on its way to the magnet is not taken twice", TypeItems::coin, true, "", false, false},
      {"a key is collected", TypeItems::key, false, "reset;key;", true, false},
      {"a trampoline carries the runner onto it and stays", TypeItems::trampoline, false, "trampoline;", false, true},
      {"a tunnel's end only allows the hoverbike", TypeItems::endTunner, false, "", false, false},
  };
  for (const Case& c : cases) {
    g_standIn.log.clear();
    tv::SceneObject* item = world->CreateObject("Item");
    // Set apart from the runner's x of 0, so that being carried onto the item shows as a change of
    // x.
    item->transform().SetPosition({5, 0.5f, 1});
    PickupTouch touch;
    touch.typeItem = c.type;
    touch.item = item;
    touch.pulledByMagnet = c.magnet;
    const float before = x();
    // The touch is filled in and passed by hand, so this checks the dispatch without the trigger.
    hero->HandlePickupTouch(touch);
    EXPECT_EQ(g_standIn.log, c.log) << c.why;
    EXPECT_EQ(!item->activeSelf(), c.hidden) << c.why;
    EXPECT_EQ(x() != before, c.runnerMoves) << c.why;
    // Puts the runner back in the middle, or the move made by the trampoline would carry over into
    // the next case.
    runner->transform().SetPosition({0, 0, 0});
  }
  PowerUpHooks() = {};
  PickupHooks() = {};
}

}  // namespace
}  // namespace game::test
