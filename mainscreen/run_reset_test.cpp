// The run reset's calls to screens that answer by name: the advert, the mission and challenge boxes,
// the balloon fog; and the run end asking the advert to show what the reset loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/modules.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/run_record.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "runner/hero_controller.h"

namespace game {
namespace {

std::vector<std::string> g_calls;
void Note(const char* call) { g_calls.emplace_back(call); }

// Stand-ins with the names and methods the real screens answer.
class ADSController : public tv::Component {
  TV_COMPONENT(ADSController)
 public:
  void RequestInterstitial() { Note("RequestInterstitial"); }
  void ShowInterstitial() { Note("ShowInterstitial"); }
  METHODS(RequestInterstitial, ShowInterstitial)
};
class MissionsController : public tv::Component {
  TV_COMPONENT(MissionsController)
 public:
  void StartShowMessage() { Note("Missions.StartShowMessage"); }
  // The taken mission is parsed on a fresh run record.
  void ResetMissions() { Note(Modules.statusGame == StatusGame::menu ? "ResetMissions" : "ResetMissions early"); }
  METHODS(StartShowMessage, ResetMissions)
};
class ChallengeController : public tv::Component {
  TV_COMPONENT(ChallengeController)
 public:
  void StartShowMessage() { Note("Challenge.StartShowMessage"); }
  void ResetChallenge() { Note("ResetChallenge"); }
  METHODS(StartShowMessage, ResetChallenge)
};
class ChangeHeightFog : public tv::Component {
  TV_COMPONENT(ChangeHeightFog)
 public:
  void ResetValue() { Note("Fog.ResetValue"); }
  METHODS(ResetValue)
};

class RunReset : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    Modules = ModulesState{};
    Modules.codeHeroUse = "test";
    world.CreateTemplate("Herotest")->Add<HeroController>()->idHero = "test";
    tv::SceneObject* main = world.CreateObject("containMainGame");
    Modules.containMainGame = main;
    cam = world.CreateObject("MainCamera", world.CreateObject("CamContent", main));
    cam->SetActive(false);
    cam->Add<PageMainGame>();
  }
  void TearDown() override {
    Modules = ModulesState{};
    g_calls.clear();
  }
  tv::World world;
  tv::SceneObject* cam = nullptr;
};

TEST_F(RunReset, TheMenuResetReachesTheScreensThatAnswerByName) {
  world.CreateObject("Adverts")->Add<ADSController>();
  cam->Add<MissionsController>();
  cam->Add<ChallengeController>();
  ChangeHeightFog* fog = cam->Add<ChangeHeightFog>();
  cam->SetActive(true);
  Modules.statusGame = StatusGame::over;
  world.Step(1 / 60.f);  // the screen's first frame resets the run
  EXPECT_EQ(g_calls, (std::vector<std::string>{"RequestInterstitial", "Missions.StartShowMessage",
                                               "Challenge.StartShowMessage", "ResetMissions", "ResetChallenge",
                                               "Fog.ResetValue"}));
  EXPECT_FALSE(fog->enabled()) << "the fog only moves during a balloon flight";

  g_calls.clear();
  HandleGameOver();
  EXPECT_EQ(g_calls, std::vector<std::string>{"ShowInterstitial"});
}

}  // namespace
}  // namespace game
