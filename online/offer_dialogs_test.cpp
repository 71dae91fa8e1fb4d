// The mission and challenge dialogs against the real tollvane-server: the first offer is taken by
// itself, a completed one is refused until a new day, dropping fetches again, and a bad or missing
// answer leaves the empty state whose button closes the dialog.
#include "online/offer_dialogs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <chrono>
#include <memory>
#include <thread>

#include "core/modules.h"
#include "core/save_load_data.h"
#include "localisation/all_languages.h"
#include "online/mission_rules.h"
#include "online/web_service.h"
#include "platform/scene/world.h"
#include "platform/store/kv_store.h"
#include "platform/ui/graphics.h"
#include "server/test_support.h"

namespace game {
namespace {

namespace t = tv::server::test;

// Item 1, count 3, reward kind 0 and amount 250. The refusal cases further down each spoil one
// part of this text.
constexpr const char* kMission = "M1;Cups;1;3;0;250";
constexpr const char* kChallenge = "C1;Spell;AB;1;1,2";

// Writes the offers the server is started with. The stream is a temporary, so the file is flushed
// and closed before the path is returned. The counts and letters match the tables filled in SetUp.
std::string OffersFile(const std::string& dir) {
  const std::string path = dir + "/offers.txt";
  std::ofstream(path) << "items 4\nrewards 5\nletters AB\nmission " << kMission << "\nchallenge " << kChallenge
                      << "\n";
  return path;
}

class OfferDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok()) << server.failure();
    store = tv::KvStore::InMemory();
    SaveLoadData::BindStore(store.get());
    SaveLoadData::khoaBiMat = "Dev01";
    // Modules is global, so each test starts from a fresh state and nothing taken by an earlier
    // one remains.
    Modules = ModulesState{};
    // Four entries make 0 to 3 the valid item indexes, which is why a mission with item 4 must be
    // refused.
    Modules.listMissions.resize(4);
    Modules.listMissions[1].icon = "mission_bolt";
    Modules.listIconBonus = {"coin", "key", "hoverboard", "head_start", "score_booster"};
    Modules.listChallenge = {{"A", {}}, {"B", {}}};
    SetServiceAddress("http://127.0.0.1:" + std::to_string(server.port()) + "/");
  }
  void TearDown() override {
    Modules = ModulesState{};
    // Unbound here because the store belongs to the fixture and is destroyed after this call; the
    // binding would otherwise point at a dead object.
    SaveLoadData::BindStore(nullptr);
  }
  // A dialog with the widgets its controller names.
  template <class Controller>
  Controller* Dialog() {
    // The controller sits on the camera and its widgets under a separate box, so closing the box
    // leaves the controller's object alone. Texts not created here stay as empty references.
    tv::SceneObject* cam = world.CreateObject("MainCamera");
    tv::SceneObject* box = world.CreateObject("Box");
    auto* c = cam->Add<Controller>();
    c->messageBox = box;
    c->parentContent = world.CreateObject("Content", box);
    c->textNoContent = Label(box, "NoContent");
    c->textApplyCancel = Label(box, "ApplyCancel");
    c->textTitle = Label(box, "Title");
    c->imageButApplyCancel = world.CreateObject("Button", box);
    c->imageButApplyCancel.get()->template Add<tv::ui::Image>();
    // Has to be decided at compile time: each branch names members that only one of the two
    // controllers has.
    if constexpr (std::is_same_v<Controller, MissionsController>) {
      c->iconRequire = world.CreateObject("IconRequire", box);
      c->iconRequire.get()->template Add<tv::ui::Image>();
      c->numRequire = Label(box, "NumRequire");
      c->numResult = Label(box, "NumResult");
    } else {
      c->textValueText = Label(box, "Word");
    }
    return c;
  }
  tv::ObjectRef Label(tv::SceneObject* parent, const char* name) {
    tv::SceneObject* o = world.CreateObject(name, parent);
    o->Add<tv::ui::Text>();
    return o;
  }
  // Dereferences without a check, so use it only on labels that Dialog has created.
  static std::string TextIn(const tv::ObjectRef& ref) { return ref.get()->Get<tv::ui::Text>()->text; }
  // Reads the object's own flag, not its parents': content can count as shown while the box around
  // it is hidden.
  static bool Shown(const tv::ObjectRef& ref) { return ref.get()->activeSelf(); }
  // Frames until `done`, however long a busy machine makes the service take to answer.
  template <class Done>
  void Run(Done done) {
    t::StepUntil([this] { Frame(); }, done);
  }
  // Waits out a fetch whose effect may be to change nothing: until the world runs no task (the fetch
  // is one), however long a busy machine makes the service take.
  void Settle() {
    // Needed where the expected result equals the starting state, as there is no change to wait
    // for.
    Run([this] { return world.taskCount() == 0; });
  }
  void Frame() {
    world.Step(1 / 60.f);
  }

  // Order matters: the server's arguments use the directory, so it is declared first. Destruction
  // runs in reverse, so the server goes before its database folder.
  t::TempDir dir;
  t::ServerProcess server{"sqlite:" + dir.path() + "/scores.db", {"--offers", OffersFile(dir.path())}};
  std::unique_ptr<tv::KvStore> store;
  tv::World world;
};

TEST_F(OfferDialogs, TheFirstOfferIsTakenByItselfAndSurvivesARestart) {
  MissionsController* missions = Dialog<MissionsController>();
  missions->StartShowMessage();
  // Taking happens within a single OnAnswer call, so once the record is filled the save, counters
  // and labels can be checked without more frames.
  Run([] { return !Modules.dataMissionsUse.empty(); });
  EXPECT_EQ(Modules.dataMissionsUse, kMission);
  EXPECT_EQ(SaveLoadData::LoadData("SaveDataMissions", true), kMission);
  EXPECT_FALSE(Modules.autoGetMissions);
  EXPECT_EQ(Modules.totalItemMissions, 3);
  EXPECT_EQ(TextIn(missions->numRequire), "x3");
  EXPECT_EQ(TextIn(missions->numResult), "x250");
  EXPECT_EQ(missions->iconRequire.get()->Get<tv::ui::Image>()->sprite, "mission_bolt");
  EXPECT_EQ(TextIn(missions->textApplyCancel), AllLanguages::Text("menuCancel"));
  EXPECT_FALSE(Shown(missions->textNoContent));

  // A later reset shows the taken one without asking the service.
  Modules.linkGetMissions = "http://127.0.0.1:1/GetMissions.php";
  missions->StartShowMessage();
  // No frame is stepped after the call, so what is shown must come from the stored record at once.
  EXPECT_TRUE(Shown(missions->parentContent));
  EXPECT_EQ(TextIn(missions->textApplyCancel), AllLanguages::Text("menuCancel"));
}

// Follows the automatic take, a drop and a manual take. The drop must clear both the record in
// memory and the saved one before the new answer arrives.
TEST_F(OfferDialogs, DroppingFetchesAgainAndShowsTheSameOfferToTake) {
  ChallengeController* challenge = Dialog<ChallengeController>();
  challenge->StartShowMessage();
  Run([] { return !Modules.dataChallengeUse.empty(); });
  ASSERT_EQ(Modules.dataChallengeUse, kChallenge);
  EXPECT_EQ(TextIn(challenge->textValueText), "AB");

  challenge->ButtonApplyCancelClick();  // drop
  EXPECT_TRUE(Modules.dataChallengeUse.empty());
  EXPECT_EQ(SaveLoadData::LoadData("SaveDataChallenge", true), "");
  // Waiting for a taken record would never end here, since the point is that the second answer is
  // not taken.
  Settle();
  EXPECT_TRUE(Modules.dataChallengeUse.empty()) << "only the first offer after a start is taken by itself";
  EXPECT_TRUE(Shown(challenge->parentContent)) << "a dropped offer is offered again";
  EXPECT_EQ(TextIn(challenge->textApplyCancel), AllLanguages::Text("menuApply"));

  challenge->ButtonApplyCancelClick();  // take
  EXPECT_EQ(Modules.dataChallengeUse, kChallenge);
  // Taking by hand must also prepare the run: the word "AB" becomes the two letters still
  // required.
  EXPECT_EQ(Modules.listTextRequire, (std::vector<std::string>{"A", "B"}));
}

TEST_F(OfferDialogs, TheMissionJustCompletedIsRefusedUntilANewDay) {
  struct Case {
    const char* why;
    bool newDay;
    bool offered;
  };
  // Both cases get the same mission from the server and the same old record; only the new day flag
  // decides whether it is offered.
  for (const Case c : {Case{"the same day", false, false}, Case{"a new day", true, true}}) {
    Modules.dataMissionsOld = kMission;
    Modules.dataMissionsUse.clear();
    Modules.newMissions = c.newDay;
    // Turned off so that the accepted offer is only shown, not taken by itself.
    Modules.autoGetMissions = false;
    MissionsController* missions = Dialog<MissionsController>();
    missions->StartShowMessage();
    Settle();
    EXPECT_EQ(Shown(missions->parentContent), c.offered) << c.why;
    EXPECT_EQ(Shown(missions->textNoContent), !c.offered) << c.why;
  }
}

TEST_F(OfferDialogs, AnAnswerTheGameCannotUseShowsNoOffer) {
  struct Case {
    const char* why;
    const char* body;
  };
  // Apart from the first two, each body is the valid mission with one thing wrong: a field missing
  // or added, or a value just outside its range, such as reward 5 where 0 to 4 exist.
  const Case cases[] = {
      {"no answer", ""},
      {"no offer", "null"},
      {"five fields", "M1;Cups;1;3;0"},
      {"seven fields", "M1;Cups;1;3;0;250;9"},
      {"an item the track cannot show", "M1;Cups;4;3;0;250"},
      {"nothing to collect", "M1;Cups;1;0;0;250"},
      {"a reward the game does not have", "M1;Cups;1;3;5;250"},
  };
  MissionsController* missions = Dialog<MissionsController>();
  for (const Case& c : cases) {
    // Handed over directly, without the server. The automatic take is still on, so a body accepted
    // by mistake would also fill the taken record.
    missions->OnAnswer(c.body);
    EXPECT_TRUE(Shown(missions->textNoContent)) << c.why;
    EXPECT_TRUE(Modules.dataMissionsUse.empty()) << c.why;
  }
  ChallengeController* challenge = Dialog<ChallengeController>();
  // In turn: a letter with no entry, an empty word, and a last field without its comma.
  for (const char* body : {"C1;Spell;AZ;1;1,2", "C1;Spell;;1;1,2", "C1;Spell;AB;1;12"}) {
    challenge->OnAnswer(body);
    EXPECT_TRUE(Shown(challenge->textNoContent)) << body;
    EXPECT_TRUE(Modules.dataChallengeUse.empty()) << body;
  }
}

TEST_F(OfferDialogs, WithTheServiceDownTheButtonClosesTheDialog) {
  Modules.linkGetMissions = "http://127.0.0.1:1/GetMissions.php";
  MissionsController* missions = Dialog<MissionsController>();
  missions->StartShowMessage();
  Settle();
  EXPECT_TRUE(Shown(missions->textNoContent));
  EXPECT_EQ(TextIn(missions->textApplyCancel), AllLanguages::Text("menuApply"));
  // With an apply label and the empty state showing, the click reaches the branch that closes
  // rather than takes.
  missions->ButtonApplyCancelClick();
  EXPECT_FALSE(Shown(missions->messageBox)) << "no animator: it closes at once";
  EXPECT_TRUE(Modules.dataMissionsUse.empty());
}

}  // namespace
}  // namespace game
