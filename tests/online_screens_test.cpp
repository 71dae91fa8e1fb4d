// The leaderboards screen in the real main scene against a real tollvane-server seeded with players:
// the boards it shows, what reopening does to them, the double-coins reward and the way back.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/game_hooks.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "core/save_load_data.h"
#include "mainscreen/page_main_game.h"
#include "online/online_dialogs.h"
#include "online/page_achievement.h"
#include "online/protocol.h"
#include "online/web_service.h"
#include "platform/anim/animation.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"
#include "platform/store/kv_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "server/test_support.h"
#include "tests/support/main_scene.h"

namespace game {
namespace {

namespace p = tv::protocol;
// The trailing slash lets a child path be appended directly, as in kScreen + "UI/OwnRow".
const std::string kScreen = "MainGame/containAchievement/";

// Googletest builds a new fixture object for each test, so each test gets its own server process
// on its own empty database, and scores posted by one test cannot appear on another's boards.
class Boards : public MainSceneTest {
 public:
  // The server must be up before anything is posted, and the three players are on it before the
  // scene loads. The address is set once the scene has loaded, and before a test opens a screen
  // that reads the service.
  void SetUp() override {
    ASSERT_TRUE(server.ok()) << server.failure();
    Seed("seed-a", "Mara Quill", 4200);
    Seed("seed-b", "Jonas Brek", 1500);
    Seed("seed-c", "Ivo Tran", 300);
    ASSERT_NO_FATAL_FAILURE(LoadMainScene("Boards0123456789abcd"));
    SetServiceAddress("http://127.0.0.1:" + std::to_string(server.port()) + "/");
    Modules.gameGuide = "NO";
  }
  // Players are added through the service's own score form, so seeding exercises the same script a
  // client posts to. The ASSERT leaves only this helper: the caller carries on after a failure,
  // though googletest skips the test body if it happened during SetUp.
  void Seed(const char* device, const char* name, int score) {
    const auto answer = tv::server::test::Post(server.port(), std::string(p::kScriptPost),
                                               p::EncodeForm(p::ScorePostForm({device, name, "Null", score, "Null", 0, 0, 0})));
    ASSERT_EQ(answer.body, "Done") << name;
  }
  // Frames until `done`, however long a busy machine makes the service take to answer.
  template <class Done>
  bool Until(Done done) {
    // Running a frame between checks keeps the scene moving, so the page can act on answers while
    // the test waits. Callers assert the result, because what follows relies on the condition.
    return tv::server::test::StepUntil([this] { Frame(); }, done);
  }
  using MainSceneTest::TextAt;
  // A missing object, child or Text component gives "(none)", so a wrong path shows up as a
  // readable mismatch instead of a null dereference. The using line above keeps the base overloads
  // visible, which this one would otherwise hide.
  std::string TextAt(tv::SceneObject* o, const char* child) {
    tv::SceneObject* c = o ? o->FindChild(child) : nullptr;
    auto* t = c ? c->Get<tv::ui::Text>() : nullptr;
    return t ? t->text : "(none)";
  }
  PageAchievement* Screen() { return PageAchievement::Of(Find("MainGame/containAchievement")); }
  void Open() {
    Click("MainGame/containMainGame/containUIMenu/MenuButtons/ButtonTopRun");
    ASSERT_TRUE(Find("MainGame/containAchievement")->activeSelf());
    ASSERT_NE(Screen(), nullptr);
  }

  tv::server::test::TempDir dir;
  // Declared after dir because its initializer reads dir.path(). Members are destroyed in reverse
  // order, so the server goes before the directory holding its database.
  tv::server::test::ServerProcess server{"sqlite:" + dir.path() + "/scores.db"};
};

TEST_F(Boards, ShowTheSeededBoardsBestFirstAndReopeningRebuildsThem) {
  // Set before opening, because the screen posts this score. 900 falls between 1500 and 300, which
  // puts the player third, under "No name".
  Modules.totalScore = 900;
  Open();
  PageAchievement* page = Screen();
  // Both boards are awaited, since the country rows alone do not show that the multiplayer list is
  // built, and its panel is referenced further down.
  ASSERT_TRUE(Until([&] { return page->boardCountry().rows.size() == 4 && page->boardMultiplayer().built(); }));
  tv::SceneObject* list = page->boardCountry().panel.get();
  tv::SceneObject* content = list->FindChild("Content");
  ASSERT_EQ(content->children().size(), 4u) << "three seeded players and the player's own post";
  const char* names[] = {"Mara Quill", "Jonas Brek", "No name", "Ivo Tran"};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(TextAt(content->children()[k], "Name"), names[k]) << k;
    EXPECT_EQ(TextAt(content->children()[k], "Index"), std::to_string(k + 1)) << k;
  }
  EXPECT_EQ(TextAt(content->children()[0], "Score"), "4200");
  EXPECT_EQ(TextAt(Find(kScreen + "UI/OwnRow"), "fbScore"), "900");
  EXPECT_EQ(TextAt(Find(kScreen + "UI/OwnRow"), "fbIndex"), "3") << "the player's rank in the country";
  EXPECT_FALSE(Find(kScreen + "UI/Lists/parentListCountry/panelLoadingC")->activeSelf()) << "the dots stop";
  EXPECT_EQ(content->children()[1]->Get<tv::ui::Image>()->color, Modules.colorListLine) << "odd lines are shaded";

  // Reopening reads again and replaces the lists: the old ones are destroyed.
  tv::ObjectRef oldCountry = page->boardCountry().panel;
  // An ObjectRef gives null once its object is destroyed, so holding the old panels lets the test
  // see them go without touching freed memory.
  tv::ObjectRef oldMulti = page->boardMultiplayer().panel;
  Seed("seed-d", "Lea Voss", 2000);
  page->CallStart();
  // The new player makes five rows: 4200, 2000, 1500, 900, 300. The old multiplayer panel is part
  // of the condition because the two lists are replaced separately.
  ASSERT_TRUE(Until([&] { return page->boardCountry().rows.size() == 5 && !oldMulti.get(); }));
  EXPECT_EQ(oldCountry.get(), nullptr);
  EXPECT_EQ(Find(kScreen + "UI/Lists/parentListCountry")->children().size(), 3u)
      << "title, dots and one list: " << Find(kScreen + "UI/Lists/parentListCountry")->children().size();
}

TEST_F(Boards, AServiceThatIsDownKeepsTheWaitingDots) {
  // Replaces the address from SetUp before the screen opens. Nothing is expected to listen on port
  // 1, so the requests fail.
  SetServiceAddress("http://127.0.0.1:1/");
  Open();
  Frames(3);
  EXPECT_TRUE(Find(kScreen + "UI/Lists/parentListCountry/panelLoadingC")->activeSelf());
  EXPECT_FALSE(Screen()->boardCountry().built());
  // The pending invoke shows that the page still means to ask again after three seconds without an
  // answer.
  EXPECT_TRUE(Screen()->IsInvoking("PostScoreWorld"));
  // Hidden, it stops asking.
  tv::Input::Get().QueueKey(now, tv::kKeyBack);
  Frame();
  EXPECT_FALSE(Screen()->IsInvoking("PostScoreWorld"));
}

TEST_F(Boards, AfterARunTheVideoDoublesTheRunsCoinsOnce) {
  // The total already holds the run's 40, so doubling adds coinPlayer once more: 140 + 40 = 180,
  // while the score card shows 2 x 40 = 80.
  Modules.totalCoin = 140;  // the run end has added the run's 40 already
  Modules.coinPlayer = 40;
  Modules.showScorePlay = true;
  Open();
  PageAchievement* page = Screen();
  auto* button = Find(kScreen + "UI/doubleCoin")->Get<tv::ui::Button>();
  EXPECT_TRUE(button->interactable);
  EXPECT_TRUE(page->IsInvoking("BlinkDoubleCoin"));
  page->CallReward(false);
  EXPECT_EQ(Modules.totalCoin, 140) << "a video not watched to the end pays nothing";
  page->CallReward(true);
  EXPECT_EQ(Modules.totalCoin, 180);
  // Read back from storage before another frame runs, so the save has to happen inside CallReward
  // itself.
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "180") << "kept at once";
  Frames(2);
  EXPECT_EQ(TextAt(Find(kScreen + "UI/ScoreCard"), "textHighCoin"), "80");
  EXPECT_EQ(TextAt(Find(kScreen + "UI/PillCoins"), "textCoin"), "180");
  EXPECT_FALSE(button->interactable);
  EXPECT_FALSE(page->IsInvoking("BlinkDoubleCoin"));
  page->CallReward(true);
  EXPECT_EQ(Modules.totalCoin, 180) << "one double per run";

  // Opened from the menu there is no offer.
  page->CallStart();
  EXPECT_FALSE(button->interactable);
}

TEST_F(Boards, TheBackKeyGoesHome) {
  Open();
  Frame();
  // The queued key is handled by the next Frame, so the checks come after it.
  tv::Input::Get().QueueKey(now, tv::kKeyBack);
  Frame();
  EXPECT_FALSE(Find("MainGame/containAchievement")->activeSelf());
  EXPECT_TRUE(Find("MainGame/containMainGame")->activeSelf());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Used as a prefix and also on its own, so Find has to accept a path ending in a slash.
const std::string kNetwork = "MainGame/containMainGame/Dialogs/networkBox/";

TEST_F(Boards, TheOnlineButtonLeadsToTheRankingAndTheNamesAreCheckedBeforeSaving) {
  Click("MainGame/containMainGame/containUIMenu/MenuButtons/ButtonOnline");
  Frames(0.5);
  ASSERT_TRUE(Find("MainGame/containMainGame/Dialogs/findOpponentsBox")->activeSelf());
  Click("MainGame/containMainGame/Dialogs/findOpponentsBox/Panel/ButtonRanking");
  auto* network = Find(kNetwork)->Get<MessageNetwork>();
  ASSERT_NE(network, nullptr);
  EXPECT_TRUE(Find(kNetwork + "Panel/panelRanking")->activeSelf());
  // At least four rows means one more than SetUp seeds.
  ASSERT_TRUE(Until([&] { return network->ranking().rows.size() >= 4; }));
  EXPECT_TRUE(Find(kNetwork + "Panel/panelRanking/contentFullB")->activeSelf());
  EXPECT_FALSE(Find(kNetwork + "Panel/panelRanking/loadingTextB")->activeSelf());

  Click(kNetwork + "Panel/TabNetwork");
  auto* input = Find(kNetwork + "Panel/panelNetwork/inputNamePlay")->Get<tv::ui::InputField>();
  auto* placeholder = Find(kNetwork + "Panel/panelNetwork/inputNamePlay/Placeholder")->Get<tv::ui::Text>();
  // Taken before any name is refused, because a refusal changes this colour and the test must see
  // it return.
  const tv::Color origin = placeholder->color;
  struct Case {
    const char* typed;
    bool saved;
    const char* kept;
  };
  // Spaces alone are refused. Otherwise spaces are removed inside the name as well as around it,
  // so " Big Max " is kept as "BigMax". The null is never read, since refused cases continue
  // before the comparison.
  const Case cases[] = {{"   ", false, nullptr}, {" Big Max ", true, "BigMax"}, {"Runner7", true, "Runner7"}};
  for (const Case& c : cases) {
    const std::string before = Modules.namePlayOnline;
    input->text = c.typed;
    EXPECT_EQ(network->CheckAndSavePlay(), c.saved) << c.typed;
    if (!c.saved) {
      EXPECT_EQ(Modules.namePlayOnline, before) << "nothing saved";
      EXPECT_EQ(placeholder->color, network->colorRefused);
      Frames(1.1);
      EXPECT_EQ(placeholder->color, origin) << "the flash ends after a second";
      continue;
    }
    EXPECT_EQ(Modules.namePlayOnline, c.kept);
    EXPECT_EQ(SaveLoadData::LoadData("NetworkNamePlay", true), c.kept) << "reads back as saved";
  }
  network->ShowQuickMessage("Saved", 1.5f);
  EXPECT_TRUE(Find(kNetwork + "Panel/quickMessageBox")->activeSelf());
  Frames(1.6);
  EXPECT_FALSE(Find(kNetwork + "Panel/quickMessageBox")->activeSelf());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(Boards, ARunResetLoadsRivalsFromTheCountryBoardAndTheRunPassesOne) {
  // A score of 30 gives a rival the run can pass within seconds; the lowest from SetUp is 300.
  Seed("seed-low", "Pia Low", 30);
  Modules.totalScore = 10;
  PageMainGame* page = PageMainGame::Main();
  ASSERT_NE(page, nullptr);
  page->ResetGame();
  // Best first: 4200, 1500, 300, 30 and the player's own 10 (left out).
  ASSERT_TRUE(Until([] { return Modules.fbHighScore.size() == 4; }));
  // With the best first, the next rival to beat is at the back, and passing one shortens the list
  // from that end.
  EXPECT_EQ(Modules.fbNameEnemy.back(), "Pia Low");
  page->ClickPlayGame(false);
  ASSERT_TRUE(Until([] { return Modules.statusGame == StatusGame::play; }));
  tv::SceneObject* panel = Modules.panelHighScoreNow.get();
  Frames(1.2);
  ASSERT_TRUE(panel->activeSelf()) << "the rival panel shows 1 s after play begins";
  EXPECT_EQ(TextAt(panel, "TextHighScore"), "PIA LOW");
  EXPECT_EQ(Modules.totalScoreNow, 30);
  // Run on (straight ahead is clear at the start) until the score passes the first rival.
  for (int i = 0; i < 60 * 30 && Modules.scorePlayer < 31 && Modules.statusGame == StatusGame::play; ++i) Frame();
  ASSERT_GE(Modules.scorePlayer, 30.f);
  Frames(0.2);
  // Passing 30 drops Pia Low, four rivals become three, and Ivo Tran's 300 is the new target.
  EXPECT_EQ(Modules.fbHighScore.size(), 3u);
  EXPECT_EQ(TextAt(panel, "TextHighScore"), "IVO TRAN") << "the panel advances to the next rival";
  EXPECT_EQ(Modules.totalScoreNow, 300);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(Boards, RowsShowTheirPicturesAndKeepThePlaceholderForWhatIsNoPicture) {
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
  // Unlike Seed, this fills the avatar field, where Seed sends "Null".
  const auto post = [&](const char* device, const char* name, const std::string& avatar, int score) {
    tv::server::test::Post(server.port(), std::string(p::kScriptPost),
                           p::EncodeForm(p::ScorePostForm({device, name, avatar, score, "Null", 0, 0, 0})));
  };
  post("seed-icon", "Ada Icon", base + std::string(p::kIconGame), 5000);  // the service's own picture
  post("seed-text", "Tex Board", base + std::string(p::kScriptGetWorld), 4900);  // answers text, not a picture
  Open();
  PageAchievement* page = Screen();
  // The two new scores lead the board, so row 0 is the icon, row 1 the text answer and row 2 Mara
  // Quill, who has no avatar.
  ASSERT_TRUE(Until([&] { return page->boardCountry().rows.size() >= 5; }));
  auto picture = [&](size_t row) {
    return page->boardCountry().rows[row].avatarObject.get()->Get<tv::ui::RawImage>();
  };
  ASSERT_TRUE(Until([&] { return picture(0)->hasPicture(); })) << "the icon arrives";
  // A picture that must not appear cannot be waited for, so a further second gives a wrong one
  // time to show up.
  Frames(1);
  EXPECT_FALSE(picture(1)->hasPicture()) << "a text answer leaves the placeholder";
  EXPECT_FALSE(picture(2)->hasPicture()) << "no picture: the placeholder";
  EXPECT_EQ(page->boardCountry().pictures[0].width, 128);
}

}  // namespace
}  // namespace game
