// The play-your-way options through the game program: set on the options page, they are all there
// at the next launch; and a run at a practice speed ends back in the menu with nothing paid or kept.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/core_start.h"
#include "core/modules.h"
#include "tests/support/game_launch.h"

namespace {

using nlohmann::json;

class PlayOptionsRun : public tv::testing::GameLaunchTest {
 protected:
  // Runs the game headless on the test's data folder; the dump, or a discarded json. Verbose, for the
  // crash's kind on stderr.
  json Run(const std::string& script, double seconds) {
    return Launch(dir / "data", script, seconds, "--verbose");
  }
};

TEST_F(PlayOptionsRun, OptionsAndKeysSurviveARestart) {
  const std::string page = "MainGame/containMainGame/Dialogs/mesSetting/playOptionsBox/Panel/";
  const std::string script = "7.0 key escape\n"
                             "7.6 click MainGame/containMainGame/Dialogs/mesSetting/Panel/ButtonPlayOptions\n"
                             "8.2 click " + page + "ButtonPracticeSpeed\n"
                             "8.4 click " + page + "ButtonReducedMotion\n"
                             "8.6 click " + page + "ButtonTapZones\n"
                             "8.8 click " + page + "ButtonTextSize\n"
                             "9.0 click " + page + "ButtonKey3\n"
                             "9.2 key 106\n"  // J rolls
                             "9.4 click " + page + "ButtonKey5\n"
                             "9.6 key 103\n";  // G takes the head start
  json dump = Run(script, 10.5);
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(dump["modules"]["practiceSpeed"], 85);

  dump = Run("", 9);  // the next launch
  ASSERT_TRUE(dump.is_object());
  const json& m = dump["modules"];
  EXPECT_EQ(m["practiceSpeed"], 85);
  EXPECT_EQ(m["reducedMotion"], 1);
  EXPECT_EQ(m["tapZones"], 1);
  EXPECT_EQ(m["largeText"], 1);
  EXPECT_EQ(dump["store"]["SaveKeyBindings"], "k97,100,119,106,32,103,101;b13,14,11,12,2,9,10");
}

TEST_F(PlayOptionsRun, APracticeRunPostsNothingAndPaysNothing) {
  game::StartCore((dir / "data").string());
  game::Modules.LoadDataSave();
  game::Modules.gameGuide = "NO";
  game::Modules.SaveGameGuide();
  game::Modules.practiceSpeed = 70;
  game::Modules.SavePlayOptions();
  const int keys = game::Modules.totalKey, boards = game::Modules.totalSkis, coins = game::Modules.totalCoin;
  game::StopCore();

  // Straight on until the runner hits something, the continue offer runs out, and the run ends.
  json mid = Run("8.0 tap\n", 20);
  ASSERT_TRUE(mid.is_object());
  EXPECT_EQ(mid["modules"]["statusGame"], "play");
  EXPECT_NEAR(mid["timePace"].get<double>(), 0.7, 1e-6);
  json dump = Run("8.0 tap\n", 140);
  ASSERT_TRUE(dump.is_object());
  const std::string err = Err();
  ASSERT_NE(err.find("Die : "), std::string::npos) << "the run ended";
  const json& m = dump["modules"];
  EXPECT_EQ(m["statusGame"], "menu") << "straight back to the menu, past every result screen";
  EXPECT_EQ(m["totalCoin"], coins) << "the welcome bonus and the run's coins wait for a real run";
  EXPECT_EQ(m["totalScore"], 100);
  EXPECT_EQ(m["totalKey"], keys);
  EXPECT_EQ(m["totalSkis"], boards);
  EXPECT_EQ(m["bonusFirst"], 0);
  EXPECT_FALSE(dump["store"].contains("SaveScore"));
  for (const json& o : dump["objects"]) {
    const std::string path = o["path"];
    for (const std::string screen : {"containAchievement", "containHighScore", "containOpenBox", "bonusFirstBox"}) {
      const bool named = path.size() >= screen.size() &&
                         path.compare(path.size() - screen.size(), screen.size(), screen) == 0;
      if (named) {
        EXPECT_FALSE(o["active"].get<bool>()) << path;
      }
    }
  }
}

}  // namespace
