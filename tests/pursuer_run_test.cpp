// The pursuer in a real run, headless: a swipe into the side wall after the guide brings him near and
// into view, and after the game's far time he has fallen back out of sight.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/game_launch.h"
#include "tests/support/seeded_profile.h"

namespace {

using nlohmann::json;

class PursuerRun : public tv::testing::GameLaunchTest {
 protected:
  // A profile that has been through the guide.
  void SetUp() override {
    GameLaunchTest::SetUp();
    tv::testing::WriteProfile(dir / "profile");
  }

  json RunTo(const std::string& script, double seconds) { return Launch(FreshCopy(dir / "profile"), script, seconds); }

  // The object that carries the pursuer's component.
  static const json* Pursuer(const json& dump) {
    for (const json& o : dump["objects"])
      if (o["components"].contains("EnemyController")) return &o;
    return nullptr;
  }
  // Whether the pursuer's body (its first child) is shown.
  static bool BodyShown(const json& dump, const json& pursuer) {
    const std::string prefix = pursuer["path"].get<std::string>() + "/";
    for (const json& o : dump["objects"]) {
      const std::string path = o["path"];
      if (path.rfind(prefix, 0) == 0 && path.find('/', prefix.size()) == std::string::npos) return o["active"];
    }
    return false;
  }
};

// The new-best screen keeps its own copy of the runner, made before the run.
bool OnNewBestScreen(const json& o) { return o["path"].get<std::string>().find("/containHighScore/") != std::string::npos; }

TEST_F(PursuerRun, ASideWallBumpBringsHimNearThenHeFallsBack) {
  // Play begins by 11 s; by 17 s he has fallen back. Two swipes left: the second hits the side wall.
  // Then two swipes right weave past the next obstacles, so the run goes on while he falls back.
  const std::string script = "8.0 tap\n17.0 swipe left\n17.5 swipe left\n18.6 swipe right\n20.5 swipe right\n";
  struct Row {
    double at;
    int distance;
    bool shown;
    const char* why;
  } rows[] = {
      {16.9, 2, false, "far behind and out of sight"},
      {18.0, 1, true, "the bump brings him near, in sight at once"},
      {24.5, 2, false, "the far time has passed: back at the far point and hidden"},
  };
  for (const Row& r : rows) {
    json dump = RunTo(script, r.at);
    ASSERT_FALSE(dump.is_discarded()) << r.why;
    EXPECT_EQ(dump["modules"]["statusGame"], "play") << r.why << ": the bump is not a crash";
    EXPECT_EQ(dump["modules"]["distanceEnemy"], r.distance) << r.why;
    const json* p = Pursuer(dump);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(BodyShown(dump, *p), r.shown) << r.why;
    const double z = (*p)["position"][2];
    if (r.distance == 2) EXPECT_NEAR(z, -22, 0.01) << r.why;
    else EXPECT_GT(z, -22) << r.why << ": on his way in";
  }
  json dump = RunTo(script, 18.0);
  const json* hero = nullptr;
  for (const json& o : dump["objects"])
    if (o["components"].contains("HeroController") && !OnNewBestScreen(o)) hero = &o;
  ASSERT_NE(hero, nullptr);
  EXPECT_NEAR((*hero)["position"][0].get<double>(), -5, 0.6) << "bumped back toward the left lane";
}

}  // namespace
