// Lane changes: where they go, what refuses them, and swipes remembered during a motion.
#include "runner/hero_test_fixture.h"

#include "platform/ui/graphics.h"

namespace game::test {
namespace {

using HeroLanes = HeroRun;

// Each row starts at a lane centre, makes one swipe and checks the lane it ends in. Lanes are 5
// units apart, so lane -2 lies at x = -10.
TEST_F(HeroLanes, ASwipeMovesOneLaneOrIsRefusedAtTheEdge) {
  struct Case {
    const char* why;
    int startLane;
    bool left;
    void (*mode)();
    int lane;
  } cases[] = {
      {"left from the middle", 0, true, [] {}, -1},
      {"right from the middle", 0, false, [] {}, 1},
      {"past the left lane in the normal mode: the side walls bump back", -1, true, [] {}, -2},
      {"past the right lane in the normal mode", 1, false, [] {}, 2},
      {"the guide keeps the runner on the track", -1, true, [] { Modules.gameGuide = "YES"; }, -1},
      {"the bonus road", -1, true, [] { Modules.useBonus = true; }, -1},
      {"the trampoline", 1, false, [] { Modules.useJumper = true; }, 1},
      {"the jetpack", 1, false, [] { Modules.useRocket = true; }, 1},
      {"the hoverbike", -1, true, [] { Modules.useCable = true; }, -1},
      {"the edge rule does not touch inner moves", 0, true, [] { Modules.useCable = true; }, -1},
  };
  for (const Case& c : cases) {
    Start();
    // The fixture's floor ends at 7.5 units to either side; this wider one also carries lanes -2
    // and 2, at x = -10 and 10.
    Ground(-12.5f, 12.5f, 0);
    // Old and new lane are set together and the position to match, so the row begins with no lane
    // change pending.
    hero->numberLaneOld = hero->numberLaneNew = c.startLane;
    runner->transform().SetPosition({5.f * c.startLane, y(), 0});
    // Applied after Start, which resets Modules and would wipe the mode.
    c.mode();
    Modules.stepGuide = 5;  // past the guide's swipe steps
    c.left ? hero->MoveLeft(true) : hero->MoveRight(true);
    // Longer than the 11 frames a lane change takes, so an accepted move has ended before the
    // checks.
    Step(20);
    EXPECT_EQ(hero->numberLaneOld, c.lane) << c.why;
    EXPECT_FLOAT_EQ(x(), 5.f * c.lane) << c.why;  // snapped to the lane centre
    EXPECT_TRUE(hero->doneMoveLeftRight) << c.why;
  }
}

// StepUntil tests its condition before stepping, so the count is the number of steps run: after
// ten the runner has gone about 4.67 of the 5 units, and the eleventh arrives.
TEST_F(HeroLanes, ALaneChangeTakesAboutASixthOfASecond) {
  hero->MoveRight(true);
  int frames = StepUntil([&] { return hero->doneMoveLeftRight; });
  // 5 units at 14 x 2 units a second: 0.18 s, 11 frames.
  EXPECT_EQ(frames, 11);
  EXPECT_FLOAT_EQ(x(), 5);
  EXPECT_EQ(runner->transform().position().z, 0);
}

// The flag passed to the second swipe decides whether it is stored. Both rows swipe back to the
// left, so the stored code is 1 or nothing.
TEST_F(HeroLanes, SwipesDuringAMotionAreRememberedOnlyWhenTheyStartATouch) {
  struct Case {
    const char* why;
    bool firstOfTouch;
    bool secondLeft;
    int lane;
  } cases[] = {
      {"a new touch going back is replayed on arrival", true, true, 0},
      {"a second swipe of the same touch is dropped", false, true, 1},
  };
  for (const Case& c : cases) {
    Start();
    hero->MoveRight(true);
    // Three of eleven frames leave the first move unfinished, so the next swipe meets a motion.
    Step(3);
    c.secondLeft ? hero->MoveLeft(c.firstOfTouch) : hero->MoveRight(c.firstOfTouch);
    EXPECT_EQ(hero->addMoreMove, c.firstOfTouch ? 1 : 0) << c.why;
    // Enough for the rest of the first move and a replayed one, about 22 frames in total.
    Step(40);
    EXPECT_EQ(hero->numberLaneOld, c.lane) << c.why;
    EXPECT_EQ(hero->addMoreMove, 0) << c.why;
  }
}

// AutoControlLast skips the replay in lane -1 without clearing the code, which is why addMoreMove
// still holds 1 afterwards. The fresh swipe goes through MoveLeft, where the normal mode has no
// edge lock, and reaches lane -2.
TEST_F(HeroLanes, ARememberedSwipeIsNeverReplayedOffTheOuterLane) {
  Ground(-12.5f, 12.5f, 0);
  hero->MoveLeft(true);
  Step(3);
  hero->MoveLeft(true);  // remembered while moving to lane -1
  Step(40);
  EXPECT_EQ(hero->numberLaneOld, -1);
  EXPECT_EQ(hero->addMoreMove, 1);  // kept, not replayed
  hero->MoveLeft(true);             // a fresh swipe still goes
  Step(20);
  EXPECT_EQ(hero->numberLaneOld, -2);
}

// The three states run on the same runner without a restart, so a swipe wrongly stored or carried
// out in one would also show in the next.
TEST_F(HeroLanes, NothingMovesOutsidePlay) {
  for (StatusGame s : {StatusGame::menu, StatusGame::start, StatusGame::over}) {
    Modules.statusGame = s;
    hero->MoveLeft(true);
    hero->MoveUp(true);
    hero->MoveDown(true);
    Step(20);
    EXPECT_EQ(hero->numberLaneOld, 0);
    EXPECT_EQ(hero->addMoreMove, 0);
    EXPECT_FALSE(hero->isDown);
  }
}

// The side limit is exact: x = 10, the centre of lane 2, is still in play and 10.01 ends the run.
// The same holds on the left, and the last row tests depth instead.
TEST_F(HeroLanes, LeavingTheTrackEndsTheRunOnlyPastTheOuterWalls) {
  struct Case {
    tv::Vec3 at;
    StatusGame status;
  } cases[] = {
      {{10, 0.05f, 0}, StatusGame::play},  {{-10, 0.05f, 0}, StatusGame::play},
      {{10.01f, 0.05f, 0}, StatusGame::over}, {{-10.01f, 0.05f, 0}, StatusGame::over},
      {{0, -50.5f, 0}, StatusGame::over},
  };
  for (const Case& c : cases) {
    Start();
    Ground(-12.5f, 12.5f, 0);
    // The last row starts half a unit above this lower floor, and the run must end there all the
    // same.
    Ground(-12.5f, 12.5f, -51);
    runner->transform().SetPosition(c.at);
    Step(1);
    EXPECT_EQ(Modules.statusGame, c.status) << c.at.x << "," << c.at.y;
  }
}

TEST_F(HeroLanes, TheGuideStepsFollowTheSwipesInOrder) {
  Modules.gameGuide = "YES";
  Modules.stepGuide = 0;
  // The guide's panel: its arrow shows the way of the next swipe.
  tv::SceneObject* panel = world->CreateObject("panelGameGuide");
  // SetGuideStep reaches the arrow through this reference; without it the counter would advance
  // but the picture would stay.
  Modules.panelGameGuide = panel->ref();
  tv::SceneObject* arrow = world->CreateObject("ArrowGuide", panel);
  auto* picture = arrow->Add<tv::ui::Image>();
  picture->sprite = "arrow_left";
  // The runner does change lane, but MoveRight advances the guide from step 1 and not from step 0.
  hero->MoveRight(true);  // out of order: no step
  // The move must end first, or the next swipe would be remembered instead of advancing the guide.
  Step(20);
  EXPECT_EQ(Modules.stepGuide, 0);
  EXPECT_EQ(picture->sprite, "arrow_left");
  hero->MoveLeft(true);
  Step(20);
  EXPECT_EQ(Modules.stepGuide, 1);
  EXPECT_EQ(picture->sprite, "arrow_right");
  hero->MoveRight(true);
  Step(20);
  EXPECT_EQ(Modules.stepGuide, 2);
  EXPECT_EQ(picture->sprite, "arrow_up");
  hero->MoveUp(true);
  // Checked without stepping the world: the guide's step changes inside the call, not when the
  // motion ends.
  EXPECT_EQ(Modules.stepGuide, 3);
  EXPECT_EQ(picture->sprite, "arrow_down");
  EXPECT_TRUE(arrow->activeSelf());
  hero->MoveDown(true);
  EXPECT_EQ(Modules.stepGuide, 4);
  EXPECT_FALSE(arrow->activeSelf()) << "the double tap has no way to point";
}

}  // namespace
}  // namespace game::test
