// Whole headless runs from launch: tap to play, swipes through the first-run guide, and the score of a
// run after the guide. Each row runs the real program to a moment and reads its dump.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "tests/support/game_launch.h"
#include "tests/support/seeded_profile.h"

namespace {

using nlohmann::json;

// Game time from launch: the logo and the loading scene take the first seconds; the menu is up by 8 s.
constexpr const char* kGuideScript =
    "8.0 tap\n"
    "12.0 swipe left\n"
    "13.0 swipe right\n"
    "14.0 swipe up\n"
    "15.5 swipe down\n"
    "17.0 swipe right\n";

class RunScenario : public tv::testing::GameLaunchTest {
 protected:
  void WriteScript(const std::string& text) { script = text; }
  // A profile that has been through the guide.
  void SeedProfileAfterGuide() { tv::testing::WriteProfile(dir / "profile"); }

  // A fresh copy of the profile for each run, so every row starts from the same launch; verbose, for
  // the crash's kind on stderr.
  json RunTo(double seconds) { return Launch(FreshCopy(dir / "profile"), script, seconds, "--verbose"); }

  // Not the copy of the runner the new-best screen keeps, made before the run.
  static const json* Component(const json& dump, const std::string& objectName, const std::string& type) {
    for (const json& o : dump["objects"]) {
      const std::string path = o["path"];
      if (path.find("/containHighScore/") != std::string::npos) continue;
      if (path.size() >= objectName.size() && path.compare(path.size() - objectName.size(), objectName.size(), objectName) == 0 &&
          o["components"].contains(type))
        return &o["components"][type];
    }
    return nullptr;
  }

  std::string script = kGuideScript;
};

TEST_F(RunScenario, TheFirstRunIsTheGuideStepByStep) {
  struct Row {
    double at;
    int lane;
    int stepGuide;
    const char* statusHero;
  } rows[] = {
      {11.5, 0, 0, "run"},   // play has begun: the guide asks for a left swipe
      {12.6, -1, 1, "run"},  // left: one lane over, next the right swipe
      {13.6, 0, 2, "run"},   // right: back in the middle
      {14.2, 0, 3, "jump"},  // up: in the air
      {16.0, 0, 4, "run"},   // down: rolled; the hoverboard step comes with the boards
      {18.0, 1, 4, "run"},   // after the guide's swipes the runner still steers
  };
  double speedBefore = 0, speedFirst = -1;
  for (const Row& r : rows) {
    json dump = RunTo(r.at);
    ASSERT_FALSE(dump.is_discarded()) << r.at;
    const json& m = dump["modules"];
    EXPECT_EQ(m["statusGame"], "play") << r.at;
    EXPECT_EQ(m["gameGuide"], "YES") << r.at;
    EXPECT_EQ(m["stepGuide"], r.stepGuide) << r.at;
    EXPECT_EQ(m["scorePlayer"], 0) << "the guide scores nothing, at " << r.at;
    const json* hero = Component(dump, "/Hero001", "HeroController");
    ASSERT_NE(hero, nullptr) << r.at;
    EXPECT_EQ((*hero)["numberLaneOld"], r.lane) << r.at;
    EXPECT_EQ((*hero)["statusHero"], r.statusHero) << r.at;
    const double speed = m["speedGame"];
    EXPECT_GE(speed, speedBefore) << "the run never slows down, at " << r.at;
    if (speedFirst < 0) speedFirst = speed;
    speedBefore = speed;
  }
  EXPECT_GT(speedBefore, speedFirst) << "the run speeds up";
}

// The shipped main screen speaks to the device used last: the menu's prompt to a keyboard, then the
// guide's first step to a pad that took over.
TEST_F(RunScenario, TheGuideAndTheMenuNameTheKeysOfTheDeviceUsedLast) {
  WriteScript("0.5 device keyboard\n8.0 tap\n11.0 device gamepad\n");
  const struct {
    double at;
    const char* object;
    const char* text;
  } rows[] = {
      {7.5, "/textTapToPlay", "Press Enter to play"},
      {10.9, "/TextGuide", "Press A / ←"},
      {11.5, "/TextGuide", "Press D-pad ←"},
  };
  for (const auto& r : rows) {
    json dump = RunTo(r.at);
    ASSERT_FALSE(dump.is_discarded()) << r.at;
    const json* text = Component(dump, r.object, "Text");
    ASSERT_NE(text, nullptr) << r.object;
    EXPECT_EQ((*text)["text"], r.text) << r.at;
  }
}

TEST_F(RunScenario, AfterTheGuideTheScoreGrowsWithTheDistance) {
  SeedProfileAfterGuide();
  double scoreBefore = 0;
  for (double at : {13.0, 15.0, 17.2}) {  // before the first obstacles: the start is free of danger
    json dump = RunTo(at);
    ASSERT_FALSE(dump.is_discarded()) << at;
    const json& m = dump["modules"];
    EXPECT_EQ(m["statusGame"], "play") << at;
    EXPECT_EQ(m["gameGuide"], "NO") << at;
    const double score = m["scorePlayer"];
    EXPECT_GT(score, scoreBefore + 40) << at;
    scoreBefore = score;
  }
}

TEST_F(RunScenario, TwoSideWallHitsWhileThePursuerIsNearEndTheRunCaught) {
  SeedProfileAfterGuide();
  // Play begins by 11 s; the pursuer has fallen back by 17 s. Left into the left lane, then twice into
  // the wall past it: the first hit bumps and brings the pursuer near, the second is a catch.
  WriteScript("8.0 tap\n17.0 swipe left\n17.5 swipe left\n18.3 swipe left\n");
  struct Row {
    double at;
    const char* status;
    int lane;
    int distanceEnemy;
  } rows[] = {
      {17.9, "play", -1, 1},  // bumped back into the left lane, the pursuer near
      {18.8, "over", -1, 0},  // caught
  };
  for (const Row& r : rows) {
    json dump = RunTo(r.at);
    ASSERT_FALSE(dump.is_discarded()) << r.at;
    EXPECT_EQ(dump["modules"]["statusGame"], r.status) << r.at;
    EXPECT_EQ(dump["modules"]["distanceEnemy"], r.distanceEnemy) << r.at;
    const json* hero = Component(dump, "/Hero001", "HeroController");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ((*hero)["numberLaneOld"], r.lane) << r.at;
  }
  EXPECT_NE(Err().find("Die : policeCatch"), std::string::npos);
}

TEST_F(RunScenario, RunningStraightOnCrashesIntoAnObstacleAndTheContinueOfferComes) {
  SeedProfileAfterGuide();
  WriteScript("8.0 tap\n");
  // Within the minute the runner meets an obstacle head on and the run is over; the continue offer
  // opens, runs out with no answer, and the first ended run's bonus is offered.
  json dump = RunTo(70);
  ASSERT_FALSE(dump.is_discarded());
  const std::string err = Err();
  EXPECT_NE(err.find("Die : "), std::string::npos) << err;
  EXPECT_EQ(dump["modules"]["statusGame"], "over");
  bool bonusShown = false;
  for (const json& o : dump["objects"]) {
    const std::string path = o["path"];
    if (path.size() >= 13 && path.compare(path.size() - 13, 13, "bonusFirstBox") == 0) bonusShown = o["active"];
  }
  EXPECT_TRUE(bonusShown) << "the offer ran out and the first run's bonus is up";
  const json* hero = Component(dump, "/Hero001", "HeroController");
  ASSERT_NE(hero, nullptr);
  const std::string fell = (*hero)["statusHero"];
  EXPECT_TRUE(fell == "fallA" || fell == "fallB" || fell == "fallC") << fell;
}

TEST_F(RunScenario, RunningIntoAGapEndsTheRunByFallingAndAJumpClearsIt) {
  SeedProfileAfterGuide();
  // Past the guide's chunks the market comes: a ramp in the left lane onto a deck that ends over a gap.
  const std::string toTheDeck = "8.0 tap\n16.0 swipe left\n";
  WriteScript(toTheDeck);
  const double seen = 16.5;
  json dump = RunTo(seen);
  ASSERT_FALSE(dump.is_discarded());
  double gapZ = NAN;
  for (const json& o : dump["objects"])
    if (o["path"].get<std::string>().ends_with("/TerrainD03_0_4/Gaps/ChunkGap_0_7")) gapZ = o["position"][2];
  ASSERT_FALSE(std::isnan(gapZ)) << "the market's gap is ahead";
  const json* terrain = Component(dump, "/MainCamera", "TerrainController");
  ASSERT_NE(terrain, nullptr);
  const double speed = (*terrain)["numEditSpeed"].get<double>() * dump["modules"]["speedGame"].get<double>();
  const double gapStart = seen + (gapZ - 5) / speed, gapEnd = seen + (gapZ + 5) / speed;  // 10 units long

  const struct {
    std::string script;
    double at;
    const char* status;
    const char* statusHero;
    double y;  // the runner's height, NAN: not looked at
    const char* why;
  } rows[] = {
      {toTheDeck, gapStart - 0.1, "play", "run", 3, "up the ramp and along the deck"},
      {toTheDeck, gapEnd + 0.5, "over", "fall", NAN, "running on over the edge: a fall, and the run is over"},
      {toTheDeck + std::to_string(gapStart - 0.15) + " swipe up\n", gapEnd + 0.6, "play", "run", 0,
       "a jump a moment before the edge lands on the road past the gap, and the run goes on"},
  };
  for (const auto& r : rows) {
    WriteScript(r.script);
    dump = RunTo(r.at);
    ASSERT_FALSE(dump.is_discarded()) << r.why;
    EXPECT_EQ(dump["modules"]["statusGame"], r.status) << r.why;
    const json* hero = Component(dump, "/Hero001", "HeroController");
    ASSERT_NE(hero, nullptr) << r.why;
    EXPECT_EQ((*hero)["statusHero"], r.statusHero) << r.why;
    EXPECT_EQ((*hero)["numberLaneOld"], -1) << r.why;
    if (std::isnan(r.y)) continue;
    for (const json& o : dump["objects"])
      if (o["path"].get<std::string>().ends_with("/Hero001") && o["components"].contains("HeroController") &&
          o["path"].get<std::string>().find("/containHighScore/") == std::string::npos) {
        EXPECT_NEAR(o["position"][1].get<double>(), r.y, 0.1) << r.why;
      }
  }
}

TEST_F(RunScenario, TheGuideGoesOnThroughTheHoverboardAndTheHeadStartFromInputAlone) {
  // A new profile owns five boards and three head starts: the board's step, then the head start's.
  WriteScript(std::string(kGuideScript) + "17.5 doubletap\n19.0 click MainGame/containMainGame/HUD/containButtonBuy/ItemBuyButton\n");
  struct Row {
    double at;
    int stepGuide;
    const char* gameGuide;
    bool useSkis, useCable;
    int totalSkis, totalHeadStart;
    const char* why;
  } rows[] = {
      {18.5, 5, "YES", true, false, 4, 3, "the double tap rides a board, one fewer, and the guide asks for the head start"},
      {20.5, 6, "NO", true, true, 4, 2, "the head start lifts the runner on a hoverbike and the guide is over"},
  };
  for (const Row& r : rows) {
    json dump = RunTo(r.at);
    ASSERT_FALSE(dump.is_discarded()) << r.why;
    const json& m = dump["modules"];
    EXPECT_EQ(m["statusGame"], "play") << r.why;
    EXPECT_EQ(m["stepGuide"], r.stepGuide) << r.why;
    EXPECT_EQ(m["gameGuide"], r.gameGuide) << r.why;
    EXPECT_EQ(m["useSkis"], r.useSkis) << r.why;
    EXPECT_EQ(m["useCable"], r.useCable) << r.why;
    EXPECT_EQ(m["totalSkis"], r.totalSkis) << r.why;
    EXPECT_EQ(m["totalHeadStart"], r.totalHeadStart) << r.why;
  }
  json dump = RunTo(25);
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_GT(dump["modules"]["coinPlayer"].get<int>(), 5) << "the hoverbike flies along a lane of coins";
  EXPECT_EQ(dump["store"]["SaveGameGuide"], "NO") << "the guide is not shown again";
}

TEST_F(RunScenario, CoinsAlongTheLaneCountUpWithARisingChime) {
  SeedProfileAfterGuide();
  // All before the run's first obstacles, about 8 s into play.
  WriteScript("8.0 tap\n17.0 doubletap\n");
  int coinsBefore = -1;
  bool rose = false;
  for (double at : {13.0, 14.0, 15.0, 16.0, 16.9}) {
    json dump = RunTo(at);
    ASSERT_FALSE(dump.is_discarded()) << at;
    const json& m = dump["modules"];
    ASSERT_EQ(m["statusGame"], "play") << at;
    const int coins = m["coinPlayer"];
    EXPECT_GE(coins, coinsBefore) << at;
    coinsBefore = coins;
    // The chime's pitch walks up a series from the lowest step, 0.04 a coin, to its top.
    const double pitch = m["pitchCoin"];
    const double steps = (pitch - m["minPitchCoin"].get<double>()) / m["numChangePith"].get<double>();
    if (pitch < m["maxPitchCoin"].get<double>() - 1e-4) {
      EXPECT_NEAR(steps, std::round(steps), 1e-3) << "pitch " << pitch << " at " << at;
    }
    rose |= pitch > m["minPitchCoin"].get<double>() + 1e-4 && coins > 1;
  }
  EXPECT_GT(coinsBefore, 3) << "the middle lane's coins are taken by running through them";
  EXPECT_TRUE(rose) << "a line of coins raises the chime";
  json dump = RunTo(18);
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(dump["modules"]["useSkis"], true) << "a double tap after the guide rides a board";
  EXPECT_EQ(dump["modules"]["totalSkis"], 4);
  EXPECT_EQ(dump["store"]["SaveSkis"], "4");
}

}  // namespace
