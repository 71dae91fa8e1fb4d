// The menu's free-hoverboard box in whole headless launches: a new profile's box is ready one
// cooldown after the first start; its watch button plays the house reel through the advert
// controller, a reel watched to its end pays one or two boards, and a reel closed early pays nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/game_launch.h"

namespace {

using nlohmann::json;

class FreeRewardLaunch : public tv::testing::GameLaunchTest {
 protected:
  // A launch on a new profile.
  json Launch(const std::string& script, double seconds) {
    std::filesystem::remove_all(dir / "data");
    return GameLaunchTest::Launch(dir / "data", script, seconds, "--seed 3");
  }
};

// The box opens 24 s into the launch (its 15 s cooldown started at the first start) and the watch
// button is pressed at once; the reel runs 15 s.
const std::string kWatch =
    "24.0 click MainGame/containMainGame/containUIMenu/StockSkis\n"
    "24.5 click MainGame/containMainGame/Dialogs/getSkisBox/Panel/ButtonView\n";

TEST_F(FreeRewardLaunch, OnlyAReelWatchedToItsEndPaysHoverboards) {
  const struct {
    const char* why;
    std::string script;
    bool paid;
  } rows[] = {
      {"watched to the end: one or two boards", kWatch, true},
      {"closed early: nothing", kWatch + "30.0 click LoadData/HouseAdvert/AdReel/ButtonClose\n", false},
  };
  for (const auto& r : rows) {
    const json dump = Launch(r.script, 45);
    ASSERT_TRUE(dump.is_object()) << r.why;
    const int boards = dump["modules"]["totalSkis"].get<int>();
    if (r.paid) {
      EXPECT_TRUE(boards == 6 || boards == 7) << r.why << ": " << boards;
      EXPECT_EQ(dump["store"]["SaveSkis"], std::to_string(boards)) << r.why;
    } else {
      EXPECT_EQ(boards, 5) << r.why;
    }
    EXPECT_EQ(dump["modules"]["itemBonusViewAds"], "Skis") << r.why;
  }
}

}  // namespace
