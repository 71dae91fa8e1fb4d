// Whole runs of the real program, steered by the back key and clicks on buttons by their paths: pause,
// the resume countdown and home with the run kept; and a new player's guide to its head-start step.
// The crash dialogs are driven in the real scene in dialogs_test.cpp.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/game_launch.h"
#include "tests/support/seeded_profile.h"

namespace {

using nlohmann::json;
using tv::testing::Active;

class RunThroughDialogs : public tv::testing::GameLaunchTest {
 protected:
  // A player past the guide with three keys and the first-run bonus behind them.
  void SeedProfileAfterGuide() { tv::testing::WriteProfile(dir / "profile", {.keys = 3, .firstRunBonusTaken = true}); }

  json RunTo(const std::string& script, double seconds) { return Launch(FreshCopy(dir / "profile"), script, seconds); }
};

constexpr const char* kBox = "MainGame/containMainGame/Dialogs/";

TEST_F(RunThroughDialogs, PauseResumesThroughTheCountdownAndHomeKeepsTheRun) {
  SeedProfileAfterGuide();
  // Tap at 8 s, play from about 11 s; pause at 12 and resume at 14: frozen until the count ends at 17.
  std::string script = "8.0 tap\n12.0 key escape\n14.0 click MainGame/containMainGame/Dialogs/mesPauseGame/Panel/ButtonResume\n";
  json paused = RunTo(script, 13.0);
  ASSERT_FALSE(paused.is_discarded());
  EXPECT_EQ(paused["modules"]["statusGame"], "play");
  EXPECT_TRUE(Active(paused, std::string(kBox) + "mesPauseGame"));
  const double scoreAtPause = paused["modules"]["scorePlayer"];
  EXPECT_GT(scoreAtPause, 0);
  json counting = RunTo(script, 16.5);
  EXPECT_TRUE(Active(counting, std::string(kBox) + "mesCountTime"));
  EXPECT_FALSE(Active(counting, std::string(kBox) + "mesPauseGame"));
  EXPECT_EQ(counting["modules"]["scorePlayer"], scoreAtPause);  // still frozen under the countdown
  json running = RunTo(script, 18.0);
  EXPECT_FALSE(Active(running, std::string(kBox) + "mesCountTime"));
  EXPECT_GT(running["modules"]["scorePlayer"].get<double>(), scoreAtPause);

  // Pause again while still running (the track's first crash comes at about 24.5 s) and go home: the
  // menu, with the run's score stored as the best and its coins kept.
  script += "21.5 key escape\n22.5 click MainGame/containMainGame/Dialogs/mesPauseGame/Panel/ButtonHome\n";
  const double best = running["modules"]["totalScore"];  // the profile's best so far
  json home = RunTo(script, 23.5);
  const json& m = home["modules"];
  EXPECT_EQ(m["statusGame"], "menu");
  EXPECT_FALSE(Active(home, std::string(kBox) + "mesPauseGame"));
  EXPECT_TRUE(Active(home, "MainGame/containMainGame"));
  EXPECT_FALSE(Active(home, "MainGame/containHighScore"));  // no result screen after home
  EXPECT_GT(m["totalScore"].get<double>(), best);
  EXPECT_TRUE(home["store"].contains("SaveScore"));
  EXPECT_TRUE(home["store"].contains("SaveCoin"));
}

TEST_F(RunThroughDialogs, ANewPlayersGuideEndsAtTheHeadStartButtonAndTheRunScoresAfter) {
  // A new profile owns head starts: after the four swipes and the double-tap hoverboard the guide asks
  // for the head start, and its button finishes the guide.
  const std::string swipes =
      "8.0 tap\n12.0 swipe left\n13.0 swipe right\n14.0 swipe up\n15.5 swipe down\n17.0 doubletap\n";
  const std::string button = "MainGame/containMainGame/HUD/containButtonBuy/ItemBuyButton";
  json atStep = RunTo(swipes, 18.5);
  ASSERT_FALSE(atStep.is_discarded());
  EXPECT_EQ(atStep["modules"]["stepGuide"], 5);
  EXPECT_EQ(atStep["modules"]["gameGuide"], "YES");
  const int owned = atStep["modules"]["totalHeadStart"];
  ASSERT_GE(owned, 1);
  json done = RunTo(swipes + "19.0 click " + button + "\n", 26.0);
  const json& m = done["modules"];
  EXPECT_EQ(m["stepGuide"], 6);
  EXPECT_EQ(m["gameGuide"], "NO");
  EXPECT_EQ(done["store"]["SaveGameGuide"], "NO");
  EXPECT_EQ(m["totalHeadStart"], owned - 1);
  EXPECT_FALSE(Active(done, "MainGame/containMainGame/HUD/panelGameGuide"));
  EXPECT_GT(m["scorePlayer"].get<double>(), 0);  // past the guide the run scores
}

}  // namespace
