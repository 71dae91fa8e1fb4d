/*
 * Checks the replay camera by plain numbers, without a scene: a target point goes in and the
 * returned pose is compared. Reset puts the smoothed focus on the target, Step moves it on, and
 * Pose reads it without advancing time, which lets the near and far poses be compared at one
 * instant. Rotations are judged by where they send the forward and right axes.
 */
#include "runner/chase_camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

// Turns a rotation into a view direction: +z is the unrotated forward axis, as LookAlong assumes.
tv::Vec3 Forward(tv::Quat q) { return q * tv::Vec3{0, 0, 1}; }

TEST(ChaseCamera, RidesBehindAndAboveLookingDownTheTrackAhead) {
  ChaseCamera chase;
  chase.Reset({1.5f, 0, 0});
  const ChasePose pose = chase.Step({1.5f, 0, 0}, 1 / 60.f);
  EXPECT_LT(pose.position.z, -4);
  EXPECT_GT(pose.position.y, 2);
  EXPECT_NEAR(pose.position.x, 1.5f, 1e-4f);
  const tv::Vec3 f = Forward(pose.rotation);
  EXPECT_GT(f.z, 0.9f);  // along the track
  EXPECT_LT(f.y, 0);     // a little down, at the runner and what comes
  EXPECT_NEAR(f.x, 0, 1e-4f);
}

TEST(ChaseCamera, GlidesAfterALaneChangeAndAJumpInsteadOfSnapping) {
  ChaseCamera chase;
  chase.Reset({0, 0, 0});
  const tv::Vec3 moved{2.5f, 1.2f, 0};
  ChasePose pose = chase.Step(moved, 1 / 60.f);
  EXPECT_GT(pose.position.x, 0);
  // The full way is 2.5, but one frame is a small part of the 0.22 s side smoothing.
  EXPECT_LT(pose.position.x, 0.5f);  // one frame later it has hardly moved
  for (int i = 0; i < 90; ++i) pose = chase.Step(moved, 1 / 60.f);
  EXPECT_NEAR(pose.position.x, 2.5f, 0.05f);  // after 1.5 s it is there
  EXPECT_NEAR(pose.position.y, 1.2f + chase.height, 0.08f);
}

TEST(ChaseCamera, TheSlowStretchBringsItNearer) {
  ChaseCamera chase;
  chase.Reset({0, 0, 0});
  const float far = -chase.Pose().position.z;
  chase.closeIn = 1;
  const float near = -chase.Pose().position.z;
  // closeIn 1 takes 35 % off the distance: 6.2 * 0.65 = 4.03.
  EXPECT_NEAR(near, far * 0.65f, 1e-4f);
}

TEST(LookAlong, FacesTheWayItIsGiven) {
  const struct {
    tv::Vec3 direction;
    const char* why;
  } cases[] = {
      {{0, 0, 1}, "straight ahead is no turn"},
      {{1, 0, 0}, "to the right"},
      {{0, -1, 3}, "ahead and down"},
      {{-2, 1, -1}, "behind, left and up"},
  };
  for (const auto& c : cases) {
    const tv::Vec3 want = c.direction.Normalized(), got = Forward(LookAlong(c.direction));
    EXPECT_NEAR(got.x, want.x, 1e-4f) << c.why;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << c.why;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << c.why;
    // The right axis staying level is what shows there is no roll; the forward axis alone would
    // not reveal it.
    EXPECT_NEAR((LookAlong(c.direction) * tv::Vec3{1, 0, 0}).y, 0, 1e-4f) << c.why << ": no roll";
  }
}

}  // namespace
}  // namespace game
