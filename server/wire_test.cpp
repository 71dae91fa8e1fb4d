// The service over the wire: the real tollvane-server on a free loopback port, on SQLite and (when it is
// installed) on a private PostgreSQL cluster.
#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>

#include "server/store.h"
#include "server/test_support.h"

namespace tv::server::test {
namespace {

const std::string kPost = "PostScoreQK.php";
const std::string kWorld = "GetScoreQK.php";
const std::string kCountry = "GetScoreCountryQK.php";
const std::string kWins = "GetDataMultiplayerQK.php";

// Values are pasted in as they are, so a caller supplies them already form-encoded: "Di+Di"
// arrives as "Di Di", and "X%zz" reaches the server as a broken escape. Lose and fail are fixed at
// 0; a test that varies them writes its form out in full.
std::string PostForm(const std::string& id, const std::string& name, const std::string& score,
                     const std::string& country = "Null", const std::string& win = "0") {
  return "table=useTollvane&idUser=" + id + "&name=" + name + "&avatar=Null&score=" + score + "&country=" + country +
         "&win=" + win + "&lose=0&fail=0";
}

// 30 is the largest limit these tests see accepted; 31 is answered with "null".
const std::string kBoard = "table=useTollvane&limit=30";

// One cluster for the whole run; each test gets a database of its own in it.
PostgresCluster& Cluster() {
  // Built on the first call and kept until the process ends, so a run that selects only the SQLite
  // tests never starts a cluster.
  static PostgresCluster cluster;
  return cluster;
}

// Each test runs once per store named in the parameter, with a fresh database and its own server
// process. A skip or a fatal failure in SetUp keeps the test body from running.
class Wire : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "sqlite") {
      database_ = "sqlite:" + dir_.path() + "/scores.db";
    } else {
      if (Cluster().url().empty()) GTEST_SKIP() << "PostgreSQL run skipped: " << Cluster().why();
      // Shared by all tests of the process, so the databases are wire1, wire2 and so on and no
      // test sees another's rows.
      static int counter = 0;
      const std::string name = "wire" + std::to_string(++counter);
      PGconn* db = PQconnectdb(Cluster().url().c_str());
      PGresult* result = PQexec(db, ("CREATE DATABASE " + name).c_str());
      ASSERT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(db);
      PQclear(result);
      PQfinish(db);
      // Keeps the cluster's URL up to and including its last slash and puts the new name after it,
      // so a URL ending in /x becomes one ending in /wire1.
      database_ = Cluster().url().substr(0, Cluster().url().rfind('/') + 1) + name;
    }
    Start();
  }
  // The new process is started before the assignment destroys the old one. A test that needs the
  // old server gone first, for its stored data or its limits, must call server_.reset() before
  // this. The port is read again because the new process has its own.
  void Start(const std::vector<std::string>& extra = {}) {
    server_ = std::make_unique<ServerProcess>(database_, extra);
    ASSERT_TRUE(server_->ok()) << server_->failure();
    port_ = server_->port();
  }
  // Gives the body alone, so a caller that cares about the status must use Post or Request.
  std::string Board(const std::string& script, const std::string& form = kBoard) {
    return Post(port_, script, form).body;
  }

  // Declared before server_ and so destroyed after it: the server has stopped before the folder
  // with its SQLite file is removed.
  TempDir dir_;
  std::string database_;
  std::unique_ptr<ServerProcess> server_;
  int port_ = 0;
};

// One accepted post sets a known state; after the refused ones both boards must still show exactly
// that row.
TEST_P(Wire, BadPostsAreRefusedAndChangeNothing) {
  ASSERT_EQ(Post(port_, kPost, PostForm("good-1", "Ann", "120")).body, "Done");
  struct Case {
    const char* why;
    std::string form;
  };
  // The valid rest of a form, from avatar on, so that in the cases using it only the table, id or
  // name can be the reason for the refusal.
  const std::string tail = "&avatar=Null&score=5&country=Null&win=0&lose=0&fail=0";
  // Several cases sit at a limit: 2147483648 is 2^31, one more than a signed 32-bit integer holds.
  // The SQL case decodes to x'); DROP TABLE players;-- and must be refused as an id, not merely
  // stored harmlessly.
  const Case cases[] = {
      {"wrong table", "table=useOther&idUser=d1&name=X" + tail},
      {"no idUser", "table=useTollvane&name=X" + tail},
      {"idUser Null", "table=useTollvane&idUser=Null&name=X" + tail},
      {"idUser too long", "table=useTollvane&idUser=" + std::string(65, 'a') + "&name=X" + tail},
      {"idUser with SQL", "table=useTollvane&idUser=x%27%29%3B+DROP+TABLE+players%3B--&name=X" + tail},
      {"empty name", "table=useTollvane&idUser=d1&name=" + tail},
      {"name of 33", "table=useTollvane&idUser=d1&name=" + std::string(33, 'n') + tail},
      {"name with ;", "table=useTollvane&idUser=d1&name=a%3Bb" + tail},
      {"name with a line break", "table=useTollvane&idUser=d1&name=a%0Ab" + tail},
      {"name not UTF-8", "table=useTollvane&idUser=d1&name=%FF" + tail},
      {"avatar with ;", "table=useTollvane&idUser=d1&name=X&avatar=a%3Bb&score=5&country=Null&win=0&lose=0&fail=0"},
      {"avatar of 300", "table=useTollvane&idUser=d1&name=X&avatar=https://p.example/" + std::string(283, 'a') +
                            "&score=5&country=Null&win=0&lose=0&fail=0"},
      {"avatar with a space",
       "table=useTollvane&idUser=d1&name=X&avatar=https://p.example/a+b.png&score=5&country=Null&win=0&lose=0&fail=0"},
      {"avatar not an address", "table=useTollvane&idUser=d1&name=X&avatar=me&score=5&country=Null&win=0&lose=0&fail=0"},
      {"negative score", PostForm("d1", "X", "-1")},
      {"score past 32 bits", PostForm("d1", "X", "2147483648")},
      {"score not a number", PostForm("d1", "X", "1e3")},
      {"score missing", "table=useTollvane&idUser=d1&name=X&avatar=Null&country=Null&win=0&lose=0&fail=0"},
      {"lower-case country", PostForm("d1", "X", "5", "de")},
      {"three-letter country", PostForm("d1", "X", "5", "DEU")},
      {"negative win", PostForm("d1", "X", "5", "Null", "-1")},
      {"lose not a number", "table=useTollvane&idUser=d1&name=X&avatar=Null&score=5&country=Null&win=0&lose=x&fail=0"},
      {"fail past 32 bits",
       "table=useTollvane&idUser=d1&name=X&avatar=Null&score=5&country=Null&win=0&lose=0&fail=9999999999"},
      {"a field twice", PostForm("d1", "X", "5") + "&score=7"},
      {"broken escape", PostForm("d1", "X%zz", "5")},
  };
  for (const auto& c : cases) {
    const Answer answer = Post(port_, kPost, c.form);
    // EXPECT lets the loop go on after a failure, so one run names each case that was wrongly
    // accepted.
    EXPECT_NE(answer.body, "Done") << c.why;
    EXPECT_EQ(answer.status, 400) << c.why;
  }
  // The fields are valid but travel in the query of a GET. The id d2 is new, so a row stored by
  // mistake would show on the board read next.
  EXPECT_NE(Request(port_, "GET", kPost + "?" + PostForm("d2", "X", "5"), "").body, "Done") << "posts are POST";
  EXPECT_EQ(Board(kWorld), "Ann;Null;120");
  EXPECT_EQ(Board(kWins), "Ann;Null;0");
  const std::string picture = "https://p.example/ann.png?s=128";
  // The score equals the stored 120, so this also shows that a new picture is taken without a new
  // best. The escapes decode to the colon, slashes, question mark and equals sign of the address
  // above.
  ASSERT_EQ(Post(port_, kPost,
                 "table=useTollvane&idUser=good-1&name=Ann&avatar=https%3A%2F%2Fp.example%2Fann.png%3Fs%3D128"
                 "&score=120&country=Null&win=0&lose=0&fail=0")
                .body,
            "Done");
  EXPECT_EQ(Board(kWorld), "Ann;" + picture + ";120") << "a picture address is stored as sent";
}

TEST_P(Wire, BadBoardReadsAnswerNull) {
  // With a row in place, a read that is wrongly accepted would list Ann instead of passing as an
  // empty board.
  ASSERT_EQ(Post(port_, kPost, PostForm("d1", "Ann", "10", "DE")).body, "Done");
  // Limits of 0 and 31 lie just outside the range. The last pair gives limit twice, since kBoard
  // already has one, and that is refused even though 5 alone would do.
  const std::string reads[][2] = {
      {kWorld, "table=useOther&limit=30"},   {kWorld, "table=useTollvane&limit=0"},
      {kWorld, "table=useTollvane&limit=31"}, {kWorld, "table=useTollvane&limit=ten"},
      {kWorld, "table=useTollvane"},          {kCountry, kBoard},
      {kCountry, kBoard + "&country=de"},     {kWins, kBoard + "&limit=5"},
  };
  for (const auto& [script, form] : reads) EXPECT_EQ(Board(script, form), "null") << script << " " << form;
  // A valid read with no rows gets the same "null" as a refused one; the text alone does not tell
  // them apart.
  EXPECT_EQ(Board(kCountry, kBoard + "&country=FR"), "null") << "an empty board";
  // The script name must match in full: one extra letter gives 404 instead of the board.
  EXPECT_EQ(Request(port_, "POST", "GetScoreQK.phpx", kBoard).status, 404);
}

// Device ids run against the posting order, so a board that broke ties by id would show it.
TEST_P(Wire, BoardsAreBestFirstWithTiesToWhoReachedFirst) {
  // A failed ASSERT leaves only this lambda, so the test goes on and later boards may fail as a
  // consequence.
  auto post = [&](const std::string& form) { ASSERT_EQ(Post(port_, kPost, form).body, "Done") << form; };
  post(PostForm("d", "Ann", "100", "DE", "2"));
  post(PostForm("c", "Bo", "200", "FR", "1"));
  post(PostForm("b", "Cy", "100", "DE"));
  post(PostForm("a", "Di+Di", "200", "DE", "2"));
  // Bo (id c) stands before Di Di (id a) and Ann (id d) before Cy (id b): posting order decides,
  // and ordering by id would swap both pairs.
  EXPECT_EQ(Board(kWorld), "Bo;Null;200\nDi Di;Null;200\nAnn;Null;100\nCy;Null;100");
  post(PostForm("d", "Ann", "50", "DE"));   // a stale device never lowers its record
  post(PostForm("d", "Ann", "100", "DE"));  // and reaching it again keeps the first time
  EXPECT_EQ(Board(kWorld, "table=useTollvane&limit=3"), "Bo;Null;200\nDi Di;Null;200\nAnn;Null;100");
  post(PostForm("b", "Cyra", "150", "FR"));  // a new best, a new name and a move to another country
  // Cyra's old row must be gone from here: a player is listed only under the country of the latest
  // post.
  EXPECT_EQ(Board(kCountry, kBoard + "&country=DE"), "Di Di;Null;200\nAnn;Null;100");
  EXPECT_EQ(Board(kCountry, kBoard + "&country=FR"), "Bo;Null;200\nCyra;Null;150");
  // Ann's two later posts carried no wins, so she keeps 2 and stays ahead of Di Di, who reached 2
  // after her. Cyra is listed with 0, so having no wins does not hide a player.
  EXPECT_EQ(Board(kWins), "Ann;Null;2\nDi Di;Null;2\nBo;Null;1\nCyra;Null;0");
  post(PostForm("c", "Bo", "0", "FR", "2"));  // wins add up
  // Bo had 1 win and gains 2, which puts 3 at the top. The score of 0 in that post leaves the
  // record of 200 alone.
  EXPECT_EQ(Board(kWins, "table=useTollvane&limit=2"), "Bo;Null;3\nAnn;Null;2");
  post(PostForm("e", "Max", "2147483647", "Null", "2147483647"));
  post(PostForm("e", "Max", "1", "Null", "2147483647"));  // counters stop at the 32-bit maximum
  // Two posts of 2147483647 wins would add up to 4294967294; the total is held at the maximum
  // instead of wrapping to a negative number.
  EXPECT_EQ(Board(kWins, "table=useTollvane&limit=1"), "Max;Null;2147483647");
  // "Null" works as a country here: it selects the players who posted without one.
  EXPECT_EQ(Board(kCountry, kBoard + "&country=Null"), "Max;Null;2147483647");
  post(PostForm("c", "Bob", "1", "FR"));  // a new name lands without a new best
  EXPECT_EQ(Board(kCountry, kBoard + "&country=FR"), "Bob;Null;200\nCyra;Null;150");
}

// Posts stored in one transaction still reached their scores one after another: a tie inside a batch goes
// to the earlier post, not to the smaller id, and each row keeps its own score however the store orders
// its writes. The batch goes straight to the store the server reads from.
TEST_P(Wire, OneBatchKeepsTheArrivalOrderOfTies) {
  // A second handle on the database the running server already has open, so the rows saved here
  // must show in that server's answers.
  std::string error;
  auto store = OpenStore(database_, error);
  ASSERT_TRUE(store) << error;
  const protocol::ScorePost earlier{"m", "Mo", "Null", 300, "DE", 1, 0, 0};
  // Mo is saved alone and first, so the later batch's equal scores must line up behind this one.
  ASSERT_TRUE(store->Save({&earlier, 1}, 1000, error)) << error;
  // Zed, Yan and Xia tie at 300 with ids falling in posting order, so sorting by id would reverse
  // them. Kim and Abe stand between them with other scores, so a score written to the wrong row
  // would show.
  const protocol::ScorePost batch[] = {
      {"zed", "Zed", "Null", 300, "DE", 1, 0, 0}, {"kim", "Kim", "Null", 500, "FR", 0, 0, 0},
      {"yan", "Yan", "Null", 300, "DE", 1, 0, 0}, {"abe", "Abe", "Null", 100, "DE", 0, 0, 0},
      {"xia", "Xia", "Null", 300, "DE", 1, 0, 0},
  };
  ASSERT_TRUE(store->Save(batch, 1001, error)) << error;
  EXPECT_EQ(Board(kWorld), "Kim;Null;500\nMo;Null;300\nZed;Null;300\nYan;Null;300\nXia;Null;300\nAbe;Null;100");
  // The limit of 4 cuts off Kim and Abe, who have no wins, and leaves the four tied at 1 in order
  // of arrival.
  EXPECT_EQ(Board(kWins, "table=useTollvane&limit=4"), "Mo;Null;1\nZed;Null;1\nYan;Null;1\nXia;Null;1");
}

TEST_P(Wire, MissionsAndChallengesHaveTheirFieldCounts) {
  const std::string mission = Board("GetMissions.php", "table=MissionsKorvi");
  const std::string challenge = Board("GetChallenge.php", "table=ChallengeKorvi");
  // Five separators mean six fields for a mission, and four mean five for a challenge.
  EXPECT_EQ(std::count(mission.begin(), mission.end(), ';'), 5) << mission;
  EXPECT_EQ(std::count(challenge.begin(), challenge.end(), ';'), 4) << challenge;
  // The text after the last separator. With no separator at all, npos + 1 wraps to 0 and the whole
  // answer is taken, which the next check then prints.
  const std::string range = challenge.substr(challenge.rfind(';') + 1);
  EXPECT_EQ(std::count(range.begin(), range.end(), ','), 1) << "the reward range is MIN,MAX: " << range;
  EXPECT_EQ(Board("GetMissions.php", "table=MissionsKorvi"), mission) << "the same text all day";
  // Each script accepts its own table only, and a missing table is refused in the same way.
  EXPECT_EQ(Board("GetMissions.php", "table=ChallengeKorvi"), "null");
  EXPECT_EQ(Board("GetChallenge.php", ""), "null");
}

TEST_P(Wire, ReverseGeocodingNamesTheCountryOfAPosition) {
  struct Case {
    const char* why;
    const char* query;
    const char* expect;  // in the answer
  };
  // Both halves of the last position are bad: abc is no number and 1e999 is beyond the range of a
  // double.
  const Case cases[] = {
      {"Hanoi: inside the outline, though Vientiane is the nearer principal city", "latlng=21.03,105.85&sensor=true",
       "<short_name>VN</short_name>"},
      {"at sea off Ho Chi Minh City: the nearest city", "latlng=9.5,107.5&sensor=true", "<short_name>VN</short_name>"},
      {"Paris, the numbers as a float prints them", "latlng=48.8566,2.3522&sensor=true", "<short_name>FR</short_name>"},
      {"Chicago", "latlng=41.88,-87.63&sensor=true", "<short_name>US</short_name>"},
      {"a latitude past the pole", "latlng=91,0&sensor=true", "<status>INVALID_REQUEST</status>"},
      {"no position", "sensor=true", "<status>INVALID_REQUEST</status>"},
      {"a position given twice", "latlng=1,2&latlng=3,4", "<status>INVALID_REQUEST</status>"},
      {"not a number", "latlng=abc,1e999", "<status>INVALID_REQUEST</status>"},
  };
  for (const Case& c : cases) {
    const Answer a = Request(port_, "GET", std::string("maps/api/geocode/xml?") + c.query, "");
    // Refused positions also come with status 200; the error is told in the XML's status element.
    EXPECT_EQ(a.status, 200) << c.why;
    EXPECT_NE(a.body.find(c.expect), std::string::npos) << c.why << ": " << a.body;
  }
  // The position is valid, so only the method can be the cause of the 405.
  EXPECT_EQ(Request(port_, "POST", "maps/api/geocode/xml?latlng=1,2", "").status, 405);
}

TEST_P(Wire, StoreLinkRedirectsAndIconIsAPicture) {
  const Answer redirect = Request(port_, "GET", "Others/ChangeLink.php?index=0", "");
  EXPECT_EQ(redirect.status, 302);
  // The leading line break ties the match to the start of a header line, so a header merely ending
  // in "Location" would not do.
  EXPECT_NE(redirect.headers.find("\r\nLocation: https://"), std::string::npos) << redirect.headers;
  EXPECT_EQ(Request(port_, "GET", "Others/ChangeLink.php?index=7", "").status, 404);
  const Answer icon = Request(port_, "GET", "Others/Icons/IconMoltrane.png", "");
  EXPECT_EQ(icon.status, 200);
  // The eight-byte signature that opens every PNG file. It has no zero byte, so comparing it as a
  // C string covers all eight.
  EXPECT_EQ(icon.body.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_NE(icon.headers.find("image/png"), std::string::npos);
}

TEST_P(Wire, OddRequestsAreRefusedAndTheServerStaysUp) {
  // Left without the closing blank line so that each request can add its own headers and end them.
  const std::string head = "POST /" + kPost + " HTTP/1.1\r\nHost: x\r\n";
  EXPECT_EQ(SendRaw(port_, head + "Content-Length: 100000\r\n\r\n" + std::string(100000, 'a')).status, 413);
  EXPECT_EQ(SendRaw(port_, head + "X-Long: " + std::string(20000, 'h') + "\r\n\r\n").status, 431);
  EXPECT_EQ(SendRaw(port_, head + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n").status, 411);
  // Two lengths that disagree leave it open where the body ends and the next request begins, so
  // the request is refused instead of one being picked.
  EXPECT_EQ(SendRaw(port_, head + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nabcdef").status, 400);
  EXPECT_EQ(SendRaw(port_, "HELLO\r\n\r\n").status, 400);
  EXPECT_EQ(SendRaw(port_, "GET / HTTP/3.0\r\n\r\n").status, 505);
  // Random bytes, some shaped like requests: none may bring the server down.
  std::mt19937 random(7);
  // The fixed seed gives the same bytes on every run. Odd rounds declare 0 to 63 body bytes but 80
  // follow, so the surplus arrives where a next request would start; even rounds are plain noise.
  for (int i = 0; i < 100; ++i) {
    std::string junk = i % 2 ? head + "Content-Length: " + std::to_string(random() % 64) + "\r\n\r\n" : "";
    for (int k = 0; k < 80; ++k) junk += static_cast<char>(random() % 256);
    // The answer is ignored, since any or none will do; the requests after the loop show that the
    // server still runs.
    SendRaw(port_, junk);
  }
  // Two requests in one write on a kept-alive connection get two answers, in order.
  const std::string form = PostForm("k1", "Kay", "7");
  const std::string keep = head + "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form;
  // The first request relies on HTTP/1.1 keeping connections open by default; this one asks for a
  // close, so the connection ends after the second answer.
  const std::string read = "POST /" + kWorld + " HTTP/1.1\r\nConnection: close\r\nContent-Length: " +
                           std::to_string(kBoard.size()) + "\r\n\r\n" + kBoard;
  const Answer both = SendRaw(port_, keep + read);
  EXPECT_EQ(both.body.substr(0, 4), "Done");
  // The body of the combined answer begins after the first header block, so it holds "Done"
  // followed by the whole second response. Finding Kay there shows the post was stored before the
  // read was served.
  EXPECT_NE(both.body.find("Kay;Null;7"), std::string::npos) << both.body;
  // Kay alone on the board also shows that none of the random requests stored a row.
  EXPECT_EQ(Board(kWorld), "Kay;Null;7");
}

TEST_P(Wire, DevicesAndAddressesAreRateLimited) {
  int done = 0, busy = 0;
  for (int i = 0; i < 14; ++i) {
    const Answer answer = Post(port_, kPost, PostForm("busy-1", "Bee", std::to_string(i)));
    if (answer.body == "Done") ++done;
    if (answer.status == 429 && answer.body == "Busy") ++busy;
  }
  // Ten and four make up all fourteen posts, so none may end in some third way.
  EXPECT_EQ(done, 10) << "a device may post ten times at once";
  EXPECT_EQ(busy, 4);
  // Stops the first server before its successor starts on the same database.
  server_.reset();
  Start({"--limit-loopback", "--address-rate", "2"});
  int refused = 0;
  for (int i = 0; i < 10; ++i) refused += Post(port_, kWorld, kBoard).status == 429;
  // With four let through at once, six of the ten are refused. The check asks for five because at
  // two a second a run lasting half a second lets one more through.
  EXPECT_GE(refused, 5) << "an address may send four at once, two a second after that";
}

// A server told to stop while posts are in flight still stores and answers what it has read: no post
// answered "Done" is missing after a restart, and the server exits by itself.
TEST_P(Wire, StoppingKeepsEveryAnsweredPost) {
  // Each client has its own id, so the limit of ten posts per device does not come into play. The
  // scores 1000 to 1023 tell the posts apart, and 24 rows fit on one board of 30.
  std::vector<int> clients;
  for (int i = 0; i < 24; ++i) {
    const std::string form = PostForm("stop-" + std::to_string(i), "Runner", std::to_string(1000 + i));
    const std::string raw = "POST /" + kPost + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                            std::to_string(form.size()) + "\r\n\r\n" + form;
    const int fd = Connect(port_);
    ASSERT_GE(fd, 0);
    // MSG_NOSIGNAL turns a closed connection into a failed send instead of a SIGPIPE that would
    // end the test process.
    ASSERT_EQ(::send(fd, raw.data(), raw.size(), MSG_NOSIGNAL), static_cast<ssize_t>(raw.size()));
    clients.push_back(fd);
  }
  // Waits for the first answer without reading it, so at least one post is settled before the stop
  // while others may still be under way.
  pollfd first{clients[0], POLLIN, 0};
  ASSERT_EQ(poll(&first, 1, 10000), 1) << "no answer at all";
  server_.reset();  // SIGTERM, then waits for the process to end
  std::vector<int> answered;
  for (size_t i = 0; i < clients.size(); ++i) {
    std::string all;
    char buffer[1024];
    // Reads until the server's end is closed. Bytes that arrived before the process ended can
    // still be read from the socket.
    for (ssize_t got; (got = ::recv(clients[i], buffer, sizeof buffer, 0)) > 0;) all.append(buffer, static_cast<size_t>(got));
    ::close(clients[i]);
    // Only a complete answer counts. Client i posted 1000 + i, so its index gives back the score
    // to look for.
    if (all.ends_with("\r\n\r\nDone")) answered.push_back(1000 + static_cast<int>(i));
  }
  ASSERT_FALSE(answered.empty());
  Start();
  const std::string board = Board(kWorld);
  // Posts without an answer are left out: they may or may not have been stored.
  for (int score : answered) {
    EXPECT_NE(board.find("Runner;Null;" + std::to_string(score)), std::string::npos) << score << " was answered Done";
  }
}

// A board read the database holds up (here a lock on the table) leaves the loop free: other requests
// are answered meanwhile, and the read is answered once the database lets it through.
TEST_P(Wire, ASlowBoardReadHoldsUpNoOtherRequest) {
  if (GetParam() != "postgresql") GTEST_SKIP() << "a local file's reads are quick enough for the loop";
  ASSERT_EQ(Post(port_, kPost, PostForm("h1", "Hal", "9")).body, "Done");
  PGconn* locker = PQconnectdb(database_.c_str());
  ASSERT_EQ(PQstatus(locker), CONNECTION_OK) << PQerrorMessage(locker);
  // The transaction stays open after this call, so the lock is held until the COMMIT below. ACCESS
  // EXCLUSIVE is the mode that blocks even a plain SELECT.
  PQclear(PQexec(locker, "BEGIN; LOCK TABLE players IN ACCESS EXCLUSIVE MODE"));
  const int reader = Connect(port_);
  ASSERT_GE(reader, 0);
  // The 13 is the length of "&country=Null", which is added to the form; changing that text means
  // changing the number.
  const std::string read = "POST /" + kCountry + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: " +
                           std::to_string(kBoard.size() + 13) + "\r\n\r\n" + kBoard + "&country=Null";
  ASSERT_EQ(::send(reader, read.data(), read.size(), MSG_NOSIGNAL), static_cast<ssize_t>(read.size()));
  pollfd wait{reader, POLLIN, 0};
  // Zero means that 300 ms passed with nothing to read.
  EXPECT_EQ(poll(&wait, 1, 300), 0) << "the read waits for the lock";
  // A loop held up by the read would leave this unanswered until the lock goes (the helper gives up
  // after seconds, with nothing): an answer while the read still waits shows the loop stayed free.
  const std::string mission = Board("GetMissions.php", "table=MissionsKorvi");
  EXPECT_FALSE(mission.empty() || mission == "null") << "answered while the read waits: " << mission;
  // A timeout of 0 looks at this instant only. Without this check the mission's answer could have
  // come after the read was already done.
  EXPECT_EQ(poll(&wait, 1, 0), 0) << "and the read still waits";
  PQclear(PQexec(locker, "COMMIT"));
  PQfinish(locker);
  ASSERT_EQ(poll(&wait, 1, 10000), 1);
  std::string answer;
  char buffer[1024];
  // The request asked for Connection: close, so the server ends the connection after its answer
  // and this loop stops.
  for (ssize_t got; (got = ::recv(reader, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<size_t>(got));
  ::close(reader);
  EXPECT_TRUE(answer.ends_with("\r\n\r\nHal;Null;9")) << answer;
}

TEST_P(Wire, TwoServersShareOneStore) {
  // A local of the test body, so it stops before the fixture removes the folder holding the shared
  // database.
  ServerProcess second(database_);
  ASSERT_TRUE(second.ok()) << second.failure();
  ASSERT_EQ(Post(port_, kPost, PostForm("s1", "Sam", "42")).body, "Done");
  ASSERT_EQ(Post(second.port(), kPost, PostForm("s2", "Sue", "43")).body, "Done");
  // Sam was posted to the first server and is read through the second, so a server that listed
  // only its own posts would fail here.
  EXPECT_EQ(Post(second.port(), kWorld, kBoard).body, "Sue;Null;43\nSam;Null;42");
}

// The parameter doubles as the test's name suffix, where GoogleTest accepts only letters, digits
// and underscores. SetUp treats any value other than "sqlite" as PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Stores, Wire, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& store) { return store.param; });

}  // namespace
}  // namespace tv::server::test
