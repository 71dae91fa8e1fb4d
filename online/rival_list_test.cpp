// The online rival against the real tollvane-server: who becomes a rival, when nothing is asked, and
// what the run's rival panel shows and when.
#include "online/rival_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "core/modules.h"
#include "core/profile_env.h"
#include "core/save_load_data.h"
#include "online/web_service.h"
#include "platform/net/http.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/store/kv_store.h"
#include "platform/ui/graphics.h"
#include "server/test_support.h"

namespace game {
namespace {

namespace p = tv::protocol;
// The tests advance the world in sixtieths of a second, so their timings count simulated time and
// not the wall clock.
constexpr float kFrame = 1 / 60.f;

// AppendRivals adds to whatever the lists hold, so each case starts with fresh vectors. The scores
// are compared in full, while names and avatars are checked for equal length because readers pair
// the three lists by index.
TEST(AppendRivals, KeepsRowsAtOrAboveTheBestAndStopsAtABrokenRow) {
  struct Case {
    const char* why;
    const char* body;
    float best;
    std::vector<float> scores;
  };
  // In the namesake case the 900 row stays although it also says "Me", since it is not at the best
  // score of 500. The first 500 row is taken as the player's own and dropped, and the second 500
  // stays, giving {900, 500}.
  const Case cases[] = {
      {"equal to the best is a rival, below is not", "A;Null;900\nB;Null;500\nC;Null;499\n", 500, {900, 500}},
      {"no data", "null", 0, {}},
      {"a score that is no whole number ends the answer", "A;Null;900\nB;Null;7.5\nC;Null;800", 0, {900}},
      {"a short line ends the answer", "A;Null;900\nB;800\nC;Null;700", 0, {900}},
      {"empty lines are skipped", "\nA;Null;900\n\nB;Null;800", 0, {900, 800}},
      {"past 32 bits is no score", "A;Null;99999999999", 0, {}},
      {"the player's own row is no rival, a namesake above is", "Me;Null;900\nMe;Null;500\nMe;Null;500", 500,
       {900, 500}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names, avatars;
    std::vector<float> scores;
    AppendRivals(c.body, c.best, {&names, &avatars, &scores}, "Me");
    EXPECT_EQ(scores, c.scores) << c.why;
    EXPECT_EQ(names.size(), scores.size()) << c.why;
    EXPECT_EQ(avatars.size(), scores.size()) << c.why;
  }
}

// Runs the loader and the panel in one world against a server process with its own database. Both
// work through the global Modules, so each test gets a default state plus the few values set here.
class RivalAgainstServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.ok()) << server_.failure();
    saved_ = Modules;
    Modules = ModulesState{};
    // Has to follow the reset of Modules, because the addresses are stored there and a later reset
    // would wipe them.
    SetServiceAddress("http://127.0.0.1:" + std::to_string(server_.port()) + "/");
    store_ = tv::KvStore::InMemory();
    SaveLoadData::BindStore(store_.get());
    SaveLoadData::khoaBiMat = "rival";
    // PostScoreTask reads this key for the country it sends, so the player's own row lands on the
    // same DE board as the seeded rivals.
    SaveLoadData::SaveData("CodeCountry", "DE", true);
    Env().deviceUniqueIdentifier = "rival-test-me";
    Modules.fbName = "Me";
    Modules.totalScore = 500;

    // The names and nesting matter: the tests look up "Avatar", "Picture" and "TextHighScore" by
    // name below the panel.
    tv::SceneObject* hud = world_.CreateObject("HUD");
    tv::SceneObject* panel = world_.CreateObject("panelHighScoreNow", hud);
    tv::SceneObject* avatar = world_.CreateObject("Avatar", panel);
    avatar->Add<tv::ui::Image>()->sprite = "circle";
    world_.CreateObject("Picture", avatar)->Add<tv::ui::RawImage>();
    world_.CreateObject("TextHighScore", panel)->Add<tv::ui::Text>();
    // Starts hidden, so an active panel later proves that the rival code showed it.
    panel->SetActive(false);
    Modules.panelHighScoreNow = panel->ref();
    // Differs from the "circle" sprite set above, so a test can tell that the placeholder was
    // swapped in.
    Modules.iconAvatarNull = "avatar";
    loader_ = world_.CreateObject("Resources")->Add<LoadListEnemy>();
    rivalPanel_ = world_.CreateObject("MainCamera")->Add<RivalPanel>();
  }
  void TearDown() override {
    // SaveLoadData was given a bare pointer, and store_ is destroyed after TearDown, so the
    // binding is dropped first.
    SaveLoadData::BindStore(nullptr);
    Env() = ProfileEnv{};
    Modules = saved_;
  }
  // Posts a row straight to the server, past the game's own post path. A failed ASSERT here leaves
  // this helper but not the calling test.
  void Seed(const char* device, const char* name, const std::string& avatar, int score, const char* country) {
    const auto answer = tv::server::test::Post(
        server_.port(), std::string(p::kScriptPost),
        p::EncodeForm(p::ScorePostForm({device, name, avatar, score, country, 0, 0, 0})));
    ASSERT_EQ(answer.body, "Done") << name;
  }
  // Steps a fixed stretch of game time, for example about 120 frames for 2 s. Use Until for
  // anything that depends on the server's answer, which arrives in real time.
  void Seconds(float s) {
    for (float t = 0; t < s; t += kFrame) world_.Step(kFrame);
  }
  // Frames until `done`, however long a busy machine makes the service take to answer.
  template <class Done>
  void Until(Done done) {
    tv::server::test::StepUntil([this] { world_.Step(kFrame); }, done);
  }
  tv::SceneObject* panel() { return Modules.panelHighScoreNow.get(); }
  std::string PanelText() { return panel()->FindChild("TextHighScore")->Get<tv::ui::Text>()->text; }

  tv::server::test::TempDir dir_;
  // Declared after dir_ because its initializer uses that path; members are destroyed in reverse,
  // so the server goes before its directory.
  tv::server::test::ServerProcess server_{"sqlite:" + dir_.path() + "/scores.db"};
  std::unique_ptr<tv::KvStore> store_;
  tv::World world_;
  LoadListEnemy* loader_ = nullptr;
  RivalPanel* rivalPanel_ = nullptr;
  ModulesState saved_;
};

// With a best of 500, Ann (900) and Bo (500) qualify, Cy (300) is too low and Flo (700) is on the
// FR board.
TEST_F(RivalAgainstServer, TheCountryBoardAtOrAboveTheBestBecomesTheRivalList) {
  Seed("d-ann", "Ann", "Null", 900, "DE");
  // The avatar is the service's own icon address, which lets the picture check below download from
  // the same local server.
  Seed("d-bo", "Bo", Modules.linkIconGame, 500, "DE");  // exactly the player's best
  Seed("d-cy", "Cy", "Null", 300, "DE");
  Seed("d-fr", "Flo", "Null", 700, "FR");  // another country
  loader_->CallStart();
  // Waiting for at least two entries, not exactly two, lets a surplus row reach the comparisons
  // below and fail there.
  Until([] { return Modules.fbHighScore.size() >= 2; });
  EXPECT_TRUE(loader_->statusPost);
  // The player's own post is on the board too, at the best score, and is left out.
  EXPECT_EQ(Modules.fbNameEnemy, (std::vector<std::string>{"Ann", "Bo"}));
  EXPECT_EQ(Modules.fbHighScore, (std::vector<float>{900, 500})) << "a rival at exactly the best score";

  // The panel names the last rival and the run chases that score; its picture comes from the service.
  rivalPanel_->UpdateAvatarEnemy();
  EXPECT_TRUE(panel()->activeSelf());
  EXPECT_EQ(PanelText(), "BO");
  EXPECT_EQ(Modules.totalScoreNow, 500);
  auto* picture = panel()->FindChild("Avatar")->FindChild("Picture")->Get<tv::ui::RawImage>();
  Until([&] { return picture->hasPicture(); });
  EXPECT_TRUE(picture->hasPicture());

  // The next reset starts again from empty lists: no rival read twice.
  loader_->CallStart();
  // Checked before another frame runs, so the lists must be emptied inside CallStart itself.
  EXPECT_TRUE(Modules.fbHighScore.empty());
  Until([] { return Modules.fbHighScore.size() >= 2; });
  // The extra time gives a late or repeated board read the chance to append; the count must still
  // be 2.
  Seconds(2);
  EXPECT_EQ(Modules.fbHighScore.size(), 2u);
}

TEST_F(RivalAgainstServer, CompetitorOffAsksNothingAndThePanelChasesTheOwnBestAfterSixSeconds) {
  Seed("d-ann", "Ann", "Null", 900, "DE");
  // Ann's 900 would beat the best of 500, so an empty list at the end means the board was not
  // read, not that no rival existed.
  Modules.countryEnemy = 0;
  loader_->CallStart();
  EXPECT_EQ(tv::net::HttpClient::Main().InFlight(), 0) << "no request";
  // Play began: the main screen asks for the rival after 1 s, which then waits five more.
  rivalPanel_->Invoke("CheckAvatarEnemy", 1);
  // The 1 s delay plus maxTime of 5 s puts the panel at 6 s. The checks at 5.9 s and about 6.1 s
  // bracket that moment.
  Seconds(5.9f);
  EXPECT_FALSE(panel()->activeSelf());
  Seconds(0.2f);
  ASSERT_TRUE(panel()->activeSelf());
  EXPECT_EQ(PanelText(), "HIGH SCORE");
  EXPECT_EQ(panel()->FindChild("Avatar")->Get<tv::ui::Image>()->sprite, "avatar");
  EXPECT_EQ(Modules.totalScoreNow, 500);
  EXPECT_TRUE(Modules.fbHighScore.empty());
  EXPECT_FALSE(loader_->statusPost);
}

TEST_F(RivalAgainstServer, AServiceThatIsDownLeavesTheListEmptyAndKeepsReChecking) {
  // Replaces the addresses from SetUp, so the post goes to a port where no service is expected.
  SetServiceAddress("http://127.0.0.1:1/");
  loader_->CallStart();
  rivalPanel_->Invoke("CheckAvatarEnemy", 1);
  // Long enough to pass the 6 s after which the panel stops waiting for a rival.
  Seconds(7);
  EXPECT_TRUE(Modules.fbHighScore.empty());
  EXPECT_TRUE(panel()->activeSelf()) << "the run chases its own best";
  EXPECT_TRUE(loader_->IsInvoking("PostScoreWorld")) << "the re-check waits for a stored post";
}

}  // namespace
}  // namespace game
