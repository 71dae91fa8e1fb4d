// The country table: outlines first, the nearest city elsewhere, and a bad line loads nothing.
#include "server/countries.h"

#include <gtest/gtest.h>

namespace tv::server {
namespace {

TEST(Countries, AnOutlineWinsOverANearerCityAndABadLineLoadsNothing) {
  Countries c;
  std::string error;
  // A square country AA around (0,0) with a hole, and BB's city close to its edge.
  ASSERT_TRUE(c.Parse("# cities\nBB 0 2.5\nAA -50 -50\n"
                      "AA -2,-2 -2,2 2,2 2,-2\nAA -0.5,-0.5 -0.5,0.5 0.5,0.5 0.5,-0.5\n", error)) << error;
  EXPECT_EQ(c.Nearest(0, 1.9), "AA") << "inside the outline, though BB's city is nearer";
  EXPECT_EQ(c.Nearest(0, 0), "BB") << "a hole is outside its country";
  EXPECT_EQ(c.Nearest(-40, -40), "AA") << "at sea: the nearest city";
  for (const char* bad : {"A1 0 0\n", "AA 91 0\n", "AA 0 0 7\n", "AA 1,2 3,4\n", "AA 1,2 3,x 5,6\n"}) {
    Countries other;
    EXPECT_FALSE(other.Parse(bad, error)) << bad;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  }
  EXPECT_NE(GeocodeAnswer(Countries{}, "latlng=1,2").find("ZERO_RESULTS"), std::string::npos);
}

}  // namespace
}  // namespace tv::server
