/*
 * Checks the scalar, motion and rotation helpers against known values and properties, then the
 * shared random generator. The random test reseeds that generator and leaves it reseeded.
 */
#include "platform/scene/math.h"

#include <gtest/gtest.h>

#include "platform/scene/random.h"

namespace tv {
namespace {

TEST(Math, RoundsHalvesToEven) {
  struct Case {
    float in;
    int out;
  } cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {0.49f, 0}, {1.51f, 2}, {-0.5f, 0}};
  for (auto c : cases) EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
}

TEST(Math, MotionHelpersNeverOvershoot) {
  EXPECT_FLOAT_EQ(MoveTowards(0.f, 1.f, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(MoveTowards(0.f, 1.f, 5.f), 1.f);
  EXPECT_FLOAT_EQ(Lerp(2.f, 4.f, 1.5f), 4.f) << "t is clamped";
  // Both x and v live outside the loop because the spring feeds on its own velocity. 200 steps of
  // 1/60 s are about 3.3 s, over sixteen times the 0.2 s smooth time.
  float x = 0, v = 0;
  for (int i = 0; i < 200; ++i) {
    x = SmoothDamp(x, 10.f, v, 0.2f, 1 / 60.f);
    ASSERT_LE(x, 10.f);
  }
  EXPECT_NEAR(x, 10.f, 1e-3);
}

TEST(Math, EulerRoundTrip) {
  for (Vec3 e : {Vec3{0, 90, 0}, Vec3{30, 45, 10}, Vec3{350, 200, 5}}) {
    Quat q = Quat::Euler(e);
    Quat back = Quat::Euler(q.ToEuler());
    // Rotated points are compared, not angles, since different Euler triples can describe one
    // rotation.
    Vec3 p{1, 2, 3};
    Vec3 a = q * p, b = back * p;
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
  }
}

TEST(Random, BoundsAndSeeding) {
  Random::Seed(42);
  bool sawLow = false;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(0, 3);
    ASSERT_TRUE(v >= 0 && v < 3) << "the upper bound is excluded";
    sawLow |= v == 0;
    float f = Random::Range(5.f, 10.f);
    ASSERT_TRUE(f >= 5.f && f <= 10.f);
  }
  EXPECT_TRUE(sawLow);
  EXPECT_EQ(Random::Range(4, 4), 4);
  Random::Seed(42);
  uint32_t a = Random::NextU32();
  Random::Seed(42);
  EXPECT_EQ(Random::NextU32(), a);
}

}  // namespace
}  // namespace tv
