// The public boards page: rendered from the same answers the game reads, over the wire from the real
// tollvane-server (SQLite and, when installed, PostgreSQL, whose board reads run off the loop).
#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "server/board_page.h"
#include "server/test_support.h"

namespace tv::server::test {
namespace {

std::string PostForm(const std::string& id, const std::string& name, int score, const std::string& country) {
  return "table=useTollvane&idUser=" + id + "&name=" + name + "&avatar=Null&score=" + std::to_string(score) +
         "&country=" + country + "&win=0&lose=0&fail=0";
}

// "<b>Bo</b> & 'x'" and a name that would run script if it reached the page as markup.
const std::string kBoldName = "%3Cb%3EBo%3C%2Fb%3E+%26+%27x%27";
const std::string kBoldEscaped = "&lt;b&gt;Bo&lt;/b&gt; &amp; &#39;x&#39;";
const std::string kImgName = "%3Cimg+src%3Dx+onerror%3Dalert(1)%3E";
const std::string kImgEscaped = "&lt;img src=x onerror=alert(1)&gt;";

PostgresCluster& Cluster() {
  static PostgresCluster cluster;
  return cluster;
}

// The position of each needle in `text`, each searched after the one before; npos once one is missing.
size_t InOrder(const std::string& text, std::initializer_list<std::string> needles, size_t from = 0) {
  for (const auto& needle : needles) {
    from = text.find(needle, from);
    if (from == std::string::npos) return from;
    from += needle.size();
  }
  return from;
}

class BoardsPageWire : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string database = "sqlite:" + dir_.path() + "/scores.db";
    if (GetParam() == "postgresql") {
      if (Cluster().url().empty()) GTEST_SKIP() << "PostgreSQL run skipped: " << Cluster().why();
      static int counter = 0;
      const std::string name = "page" + std::to_string(++counter);
      PGconn* db = PQconnectdb(Cluster().url().c_str());
      PGresult* result = PQexec(db, ("CREATE DATABASE " + name).c_str());
      ASSERT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(db);
      PQclear(result);
      PQfinish(db);
      database = Cluster().url().substr(0, Cluster().url().rfind('/') + 1) + name;
    }
    const std::string offers = dir_.path() + "/offers.txt";
    std::ofstream(offers) << "items 4\nrewards 5\nletters ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"
                             "mission M01;Pretzel-rush;0;20;0;500\nchallenge C01;Spell-it;TOLL;1;3,8\n";
    server_ = std::make_unique<ServerProcess>(database, std::vector<std::string>{"--offers", offers});
    ASSERT_TRUE(server_->ok()) << server_->failure();
    port_ = server_->port();
    for (const auto& form : {PostForm("a", "Ann", 300, "DE"), PostForm("b", kBoldName, 500, "DE"),
                             PostForm("c", "Cy", 100, "FR"), PostForm("d", kImgName, 200, "FR")}) {
      ASSERT_EQ(Post(port_, "PostScoreQK.php", form).body, "Done");
    }
  }

  TempDir dir_;
  std::unique_ptr<ServerProcess> server_;
  int port_ = 0;
};

TEST_P(BoardsPageWire, ShowsTheBoardsInOrderWithNamesAsText) {
  const Answer page = Request(port_, "GET", "boards?country=de", "");
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.headers.find("text/html"), std::string::npos) << page.headers;
  const std::string& html = page.body;
  // World: best first; then the country board holds only that country's players.
  const size_t world = InOrder(html, {"World", kBoldEscaped, ">500<", "Ann", ">300<", kImgEscaped, ">200<", "Cy", ">100<"});
  ASSERT_NE(world, std::string::npos) << html;
  const size_t country = InOrder(html, {"Country: DE", kBoldEscaped, "Ann", "</ol>"}, world);
  ASSERT_NE(country, std::string::npos) << html;
  EXPECT_EQ(html.substr(html.find("Country: DE"), country - html.find("Country: DE")).find("Cy"), std::string::npos);
  EXPECT_EQ(html.find("<b>Bo"), std::string::npos) << "a name reached the page as markup";
  EXPECT_EQ(html.find("<img"), std::string::npos) << "a name reached the page as markup";
  EXPECT_EQ(html.find("<script"), std::string::npos) << "the page needs no script";
  // The day's offers, with the challenge's exclusive maximum shown as the last reward it can give.
  EXPECT_NE(InOrder(html, {"Pretzel-rush", "collect 20", "500 coins"}), std::string::npos) << html;
  EXPECT_NE(InOrder(html, {"Spell-it", "TOLL", "3 to 7 keys"}), std::string::npos) << html;
}

// The page shares the game's board cache, so a post answered "Done" is on the next page as well.
TEST_P(BoardsPageWire, ShowsAPostAsSoonAsItIsStored) {
  ASSERT_EQ(Request(port_, "GET", "boards", "").status, 200);
  ASSERT_EQ(Post(port_, "PostScoreQK.php", PostForm("e", "Dee", 900, "DE")).body, "Done");
  const std::string html = Request(port_, "GET", "boards", "").body;
  EXPECT_NE(InOrder(html, {"World", "Dee", ">900<", kBoldEscaped}), std::string::npos) << html;
  EXPECT_EQ(html.find("Country:"), std::string::npos) << "no country asked for";
  EXPECT_EQ(Request(port_, "POST", "boards", "").status, 405);
}

INSTANTIATE_TEST_SUITE_P(Stores, BoardsPageWire, ::testing::Values("sqlite", "postgresql"));

TEST(BoardsPage, EmptyAnswersAndOddLinesKeepThePageWhole) {
  BoardsPage page;
  page.world = "\nAnn;Null;5\nshort line\nBo;Null;4";
  page.country = "FR";
  page.countryBoard = "null";
  page.mission = "M01;Bad;0;20;0";  // five fields: no mission
  const std::string html = RenderBoardsPage(page);
  EXPECT_NE(html.find("<li value=\"2\"><span class=\"name\">Ann"), std::string::npos) << "a blank line still counts";
  EXPECT_EQ(html.find("Bo"), std::string::npos) << "a short line ends the board";
  EXPECT_NE(InOrder(html, {"Country: FR", "No scores yet"}), std::string::npos);
  EXPECT_NE(html.find("No mission today"), std::string::npos);
  EXPECT_NE(html.find("No challenge today"), std::string::npos);
  EXPECT_NE(html.find("</html>"), std::string::npos);
}

}  // namespace
}  // namespace tv::server::test
