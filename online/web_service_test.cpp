// The game's side of the service: answers to posts, the score post's values, the request task's
// budget, and pictures, against a local listener and the real tollvane-server.
#include "online/web_service.h"

#include <gtest/gtest.h>

#include "core/modules.h"
#include "platform/scene/world.h"
#include "server/test_support.h"
#include "tests/support/loopback_listener.h"

namespace game {
namespace {

// The near misses differ from "Done" by a newline, a space or letter case, which pins an exact
// comparison without trimming.
TEST(PostAnswer, OnlyDoneExactlyIsStored) {
  struct Case {
    const char* body;
    bool stored;
  };
  const Case cases[] = {{"Done", true}, {"Done\n", false}, {" Done", false}, {"done", false},
                        {"", false},    {"null", false},   {"Busy", false}};
  for (const auto& c : cases) {
    // Starts as the opposite of the expected result, so a call that leaves the flag untouched
    // fails.
    bool status = !c.stored;
    int win = 2, lose = 3, fail = 4;
    EXPECT_EQ(ApplyPostAnswer(c.body, status, win, lose, fail), c.stored) << c.body;
    EXPECT_EQ(status, c.stored) << c.body;
    // The counters start at 2, 3 and 4, so 9 means none was cleared.
    EXPECT_EQ(win + lose + fail, c.stored ? 0 : 9) << "counters clear only when stored: " << c.body;
  }
}

// 2.5 goes down to 2 and 3.5 goes up to 4, which rules out both always rounding halves up and
// always cutting them off.
TEST(ScorePost, RoundsHalvesToEvenAndSendsNullForEmpty) {
  EXPECT_EQ(MakeScorePost("d", "n", "", 2.5f, "", 0, 0, 0).score, 2);
  EXPECT_EQ(MakeScorePost("d", "n", "", 3.5f, "", 0, 0, 0).score, 4);
  EXPECT_EQ(MakeScorePost("d", "n", "", 7.49f, "", 0, 0, 0).score, 7);
  const auto post = MakeScorePost("d", "n", "", 1, "", 1, 2, 3);
  EXPECT_EQ(post.avatar, "Null");
  EXPECT_EQ(post.country, "Null");
  // One base lacks the final slash and the other has it, so both branches of the address join are
  // covered.
  const Endpoints e = MakeEndpoints("http://h:1/base", "http://second/");
  EXPECT_EQ(e.linkPost, "http://h:1/base/PostScoreQK.php");
  EXPECT_EQ(e.linkGetDataMultiplayer, "http://h:1/base/GetDataMultiplayerQK.php");
  EXPECT_EQ(e.linkChange + e.linkStoreGame, "http://second/Others/ChangeLink.php?index=0");
  EXPECT_EQ(e.linkIconGame, "http://second/Others/Icons/IconMoltrane.png");
}

// A loopback listener that answers only when told to.
using SlowServer = tv::testing::LoopbackListener;
constexpr const char* kPost = "/PostScoreQK.php";

// The polling budget is 10 s but 1500 frames pass first, so the task must already be in its final
// wait on the request when the answer comes.
TEST(RequestTask, ReadsAnAnswerThatComesLongAfterThePollingBudget) {
  tv::World world;
  tv::net::HttpClient client;
  SlowServer server;
  std::optional<std::string> answer;
  world.StartTask(RequestTask(client, server.url(kPost), {{"table", "useTollvane"}}, 0.1f, 10.f,
                              [&](const std::string& body) { answer = body; }));
  // 25 s of game time pass before the server answers; the task must still be waiting then.
  for (int frame = 0; frame < 25 * 60; ++frame) world.Step(1 / 60.f);
  // The optional tells "not called yet" apart from "called with an empty body".
  EXPECT_FALSE(answer);
  server.Answer("Done");
  tv::server::test::StepUntil([&] { world.Step(1 / 60.f); }, [&] { return answer.has_value(); });
  EXPECT_EQ(answer, "Done");
}

// The last argument replaces the default limit with 0.3 s, well below the 10 s polling budget. The
// request therefore ends by itself, the polling loop sees it done, and the callback still runs
// once with an empty body.
TEST(RequestTask, ARequestThatNeverEndsEndsAtItsTimeLimit) {
  tv::World world;
  tv::net::HttpClient client;
  SlowServer server;  // accepts the connection in its backlog and never answers
  std::optional<std::string> answer;
  world.StartTask(RequestTask(client, server.url(kPost), {}, 0.1f, 10.f,
                              [&](const std::string& body) { answer = body; }, 0.3));
  tv::server::test::StepUntil([&] { world.Step(1 / 60.f); }, [&] { return answer.has_value(); });
  EXPECT_EQ(answer, "") << "a failure reads as an empty body";
  // The task must release its request after a failure too, or it would still be counted here.
  EXPECT_EQ(client.InFlight(), 0);
}

// Gives each test its own server and database, and puts Modules back afterwards because the tests
// write names, scores and counters into it.
class AgainstServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.ok()) << server_.failure();
    SetServiceAddress("http://127.0.0.1:" + std::to_string(server_.port()) + "/");
    saved_ = Modules;
  }
  void TearDown() override { Modules = saved_; }
  // Steps the world while waiting, which moves on tasks started in it. A task held by the test
  // itself is moved on by the Poll call inside the condition.
  template <class Done>
  void Run(Done done) {
    tv::server::test::StepUntil([this] { world_.Step(1 / 60.f); }, done);
  }
  tv::server::test::TempDir dir_;
  // Needs dir_ to exist already, so the order of these two members matters.
  tv::server::test::ServerProcess server_{"sqlite:" + dir_.path() + "/scores.db"};
  tv::World world_;
  tv::net::HttpClient client_;
  ModulesState saved_;
};

// Covers the round trip: the post is stored, its duel counter is cleared, and the world board then
// returns the row.
TEST_F(AgainstServer, PostThenBoardShowsTheRow) {
  Modules.fbName = "Runner Ana";
  Modules.totalScore = 1234.5f;
  Modules.winNow = 2;
  // Declared before the task, which keeps a reference to it and writes the result there.
  bool statusPost = false;
  tv::Task post = PostScoreTask(client_, "device-7", statusPost);
  Run([&] { return post.Poll(); });
  EXPECT_TRUE(statusPost);
  EXPECT_EQ(Modules.winNow, 0);
  std::string board;
  world_.StartTask(RequestTask(client_, Modules.linkGet, tv::protocol::WorldBoardForm(), Modules.requestTime,
                               Modules.maxTime, [&](const std::string& body) { board = body; }));
  // An empty body would also mean a failed request, so only a board with text ends the wait.
  Run([&] { return !board.empty(); });
  const auto rows = tv::protocol::ParseBoard(board).rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "Runner Ana");
  EXPECT_EQ(rows[0].score, "1234") << "1234.5 rounds to even";
}

// One Poll is enough because the "Null" device returns before the task's first wait; no request is
// made, yet the flag is set.
TEST_F(AgainstServer, ANullDeviceCountsAsPostedWithoutPosting) {
  bool statusPost = false;
  tv::Task post = PostScoreTask(client_, "Null", statusPost);
  post.Poll();
  EXPECT_TRUE(post.IsDone());
  EXPECT_TRUE(statusPost);
  EXPECT_EQ(client_.InFlight(), 0);
}

TEST_F(AgainstServer, PicturesAreCutToTheirLowerLeft128) {
  tv::net::Picture shown;
  bool finished = false;
  tv::Task task = DownloadPictureTask(client_, Modules.linkIconGame, [] { return true; },
                                      [&](const tv::net::Picture& p) { shown = p; });
  Run([&] { return finished = task.Poll(); });
  EXPECT_TRUE(finished);
  EXPECT_EQ(shown.width, 128);
  EXPECT_EQ(shown.height, 128);
  bool called = false;
  // Same address as before, but the target reports itself gone, so a finished download must not
  // reach the show callback.
  tv::Task gone = DownloadPictureTask(client_, Modules.linkIconGame, [] { return false; },
                                      [&](const tv::net::Picture&) { called = true; });
  Run([&] { return gone.Poll(); });
  EXPECT_FALSE(called) << "a row destroyed meanwhile is left alone";

  // Checks the cut on known pixels: each one's red value is its index, so the rows from the top
  // are 0 1, 2 3 and 4 5. A 1 x 2 cut from the lower left keeps 2 and 4.
  tv::net::Picture tall{2, 3, {}};
  for (int i = 0; i < 6; ++i) tall.rgba.insert(tall.rgba.end(), {static_cast<uint8_t>(i), 0, 0, 255});
  const tv::net::Picture cut = tv::net::LowerLeftRegion(tall, 1, 2);
  ASSERT_EQ(cut.rgba.size(), 8u);
  EXPECT_EQ(cut.rgba[0], 2) << "rows 2 and 3 from the top, first column";
  // Each pixel takes four bytes, so index 4 is the red value of the second row kept.
  EXPECT_EQ(cut.rgba[4], 4);
}

}  // namespace
}  // namespace game
