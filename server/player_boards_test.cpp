// The boards kept in memory against the plain answer: every stored record sorted afresh.
#include "server/player_boards.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "server/test_support.h"

namespace tv::server {
namespace {

// The board as the table's own ordering would give it.
std::vector<StoredRow> Sorted(const PlayerBoards& boards, const std::vector<std::string>& ids, Board board,
                              const std::string& country, int limit) {
  // The value is negated so that plain ascending order puts the highest first, then the earlier
  // time, then the lower id: (-300, 2, c) comes before (-300, 5, a).
  std::vector<std::tuple<int64_t, int64_t, std::string>> order;
  for (const auto& id : ids) {
    const PlayerRecord* record = boards.Find(id);
    // The list of ids also names devices that have not posted yet, and Find returns null for
    // those.
    if (!record || (board == Board::country && record->country != country)) continue;
    const bool wins = board == Board::multiplayer;
    order.emplace_back(-(wins ? record->win : record->score), wins ? record->winReached : record->reached, id);
  }
  std::sort(order.begin(), order.end());
  std::vector<StoredRow> rows;
  for (const auto& [value, reached, id] : order) {
    if (static_cast<int>(rows.size()) == limit) break;
    const PlayerRecord* record = boards.Find(id);
    rows.push_back({record->name, record->avatar, -value, id});
  }
  return rows;
}

void ExpectSame(const std::vector<StoredRow>& got, const std::vector<StoredRow>& want, const std::string& what) {
  // A failed assertion leaves only this helper. That keeps the loop within both lists, but the
  // caller runs on and has to ask HasFailure itself.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].idUser, want[i].idUser) << what << " row " << i;
    EXPECT_EQ(got[i].value, want[i].value) << what << " row " << i;
    EXPECT_EQ(got[i].name, want[i].name) << what << " row " << i;
  }
}

// Many devices over few countries, so every board is longer than what it keeps: new bests, ties,
// wins, renames, moves between countries (a top player leaving makes room for the next), and now and
// then a row loaded anew with a lower score than memory had.
TEST(PlayerBoards, AgreeWithAFullSortThroughBestsTiesWinsAndMoves) {
  PlayerBoards boards;
  std::vector<std::string> ids;
  // 7919 and 1000 share no factor, so the 400 ids are distinct while their order is scrambled: 0,
  // 919, 838 and so on.
  for (int i = 0; i < 400; ++i) ids.push_back("dev-" + std::to_string(i * 7919 % 1000));
  const char* countries[] = {"DE", "FR", "VN"};
  // A fixed seed makes a failure repeatable. The braced post below helps too, since its
  // initialisers are evaluated from left to right and draw their numbers in a set order.
  std::mt19937 random(11);
  int64_t reached = 1;
  for (int step = 0; step < 6000; ++step) {
    const std::string& id = ids[random() % ids.size()];
    if (step % 500 == 499) {
      if (const PlayerRecord* now = boards.Find(id)) {
        // A copy, because Apply writes to the very record that the pointer refers to.
        PlayerRecord lower = *now;
        lower.score /= 2;
        lower.win = 0;
        // Goes round Merge, which would keep the higher score and the wins already counted.
        boards.Apply(id, lower);
      }
    }
    // About seven posts in nine are from DE: two thirds outright and a third of the others. That
    // gives the German board far more devices than it keeps, while enough posts still change
    // country.
    const protocol::ScorePost post{id,
                                   "Runner " + std::to_string(random() % 3),
                                   "Null",
                                   static_cast<int32_t>(random() % 50 * 10),  // many ties
                                   countries[random() % 3 == 0 ? random() % 3 : 0],
                                   static_cast<int32_t>(random() % 4 == 0),
                                   0,
                                   0};
    PlayerRecord next;
    // The time moves on even when the post changes nothing, so no two posts share one and equal
    // scores are ordered by time.
    if (boards.Merge(post, reached++, next)) boards.Apply(post.idUser, next);
    if (step % 50 != 0) continue;
    std::vector<StoredRow> rows;
    // 30 is the longest answer the boards are kept for, and 1 shows that the limit cuts the list.
    for (const int limit : {1, 30}) {
      boards.Read(Board::world, "", limit, rows);
      ExpectSame(rows, Sorted(boards, ids, Board::world, "", limit), "world at step " + std::to_string(step));
      boards.Read(Board::multiplayer, "", limit, rows);
      ExpectSame(rows, Sorted(boards, ids, Board::multiplayer, "", limit), "wins at step " + std::to_string(step));
      for (const char* country : countries) {
        boards.Read(Board::country, country, limit, rows);
        ExpectSame(rows, Sorted(boards, ids, Board::country, country, limit),
                   std::string(country) + " at step " + std::to_string(step));
      }
    }
    // Leaves at the first checked step that differs, before later steps bury it in repeated
    // failures.
    if (HasFailure()) return;
  }
  // Then only departures: the leaders of the German board move away and the world's leaders are loaded
  // anew with less, round after round, until the places kept run out and the boards are sorted afresh.
  const auto check = [&](const std::string& when) {
    // The wins board is left out, as the changes made below alter neither a win count nor its
    // time.
    std::vector<StoredRow> rows;
    boards.Read(Board::world, "", 30, rows);
    ExpectSame(rows, Sorted(boards, ids, Board::world, "", 30), "world " + when);
    for (const char* country : countries) {
      boards.Read(Board::country, country, 30, rows);
      ExpectSame(rows, Sorted(boards, ids, Board::country, country, 30), std::string(country) + " " + when);
    }
  };
  // One round may not be enough: a full list of 60 that loses its 30 leaders still has 30, and it
  // takes one more departure to bring it to 29 and set off a refill.
  for (int round = 0; round < 4 && !HasFailure(); ++round) {
    std::vector<StoredRow> leaders;
    // Read once a round; the loop then works through this list while the board itself changes
    // under it.
    boards.Read(Board::country, "DE", 30, leaders);
    for (const auto& row : leaders) {
      const PlayerRecord* now = boards.Find(row.idUser);
      // A score of 0 cannot beat the stored best, so the device takes its score and time along and
      // only its country changes. That alone must make Merge return true.
      const protocol::ScorePost away{row.idUser, now->name, now->avatar, 0, "VN", 0, 0, 0};
      PlayerRecord next;
      ASSERT_TRUE(boards.Merge(away, reached++, next));
      boards.Apply(row.idUser, next);
      check("after " + row.idUser + " left in round " + std::to_string(round));
    }
    boards.Read(Board::world, "", 30, leaders);
    for (const auto& row : leaders) {
      PlayerRecord lower = *boards.Find(row.idUser);
      // The time is left as it was, so devices that all end at 0 are still ranked by when they
      // reached their former best.
      lower.score = 0;
      boards.Apply(row.idUser, lower);
      check("after " + row.idUser + " lost its best in round " + std::to_string(round));
    }
  }
  // The same records loaded at once, as at start, give the same boards.
  PlayerBoards loaded;
  for (const auto& id : ids) {
    // Load wants unique ids and counts each call, which holds here because the ids above are
    // distinct.
    if (const PlayerRecord* record = boards.Find(id)) loaded.Load(id, *record);
  }
  loaded.FinishLoad();
  std::vector<StoredRow> rows, again;
  for (const Board board : {Board::world, Board::multiplayer}) {
    boards.Read(board, "", 30, rows);
    loaded.Read(board, "", 30, again);
    ExpectSame(again, rows, "loaded board " + std::to_string(static_cast<int>(board)));
  }
  for (const char* country : countries) {
    boards.Read(Board::country, country, 30, rows);
    loaded.Read(Board::country, country, 30, again);
    ExpectSame(again, rows, std::string("loaded ") + country);
  }
}

// A file reopened shows the boards it was left with, and a file made with the board indexes of an
// earlier version loses them.
TEST(SqliteStore, ReopensWithItsBoardsAndDropsTheOldIndexes) {
  test::TempDir dir;
  const std::string path = dir.path() + "/scores.db";
  std::string error;
  std::vector<StoredRow> before[3];
  {
    // The store lives only in this block, so it is gone before the file is opened directly below.
    auto store = OpenSqliteStore(path, error);
    ASSERT_TRUE(store) << error;
    std::vector<protocol::ScorePost> posts;
    for (int i = 0; i < 100; ++i) {
      // Scores repeat after 40 players, so d39 and d79 tie at 39. Every third player is from FR,
      // 34 in all, so that board too is longer than the 30 rows read.
      posts.push_back({"d" + std::to_string(i), "Runner", "Null", i % 40, i % 3 ? "DE" : "FR", i % 5, 0, 0});
    }
    ASSERT_TRUE(store->Save(posts, 1, error)) << error;
    ASSERT_TRUE(store->Read(Board::world, "", 30, before[0], error));
    ASSERT_TRUE(store->Read(Board::country, "FR", 30, before[1], error));
    ASSERT_TRUE(store->Read(Board::multiplayer, "", 30, before[2], error));
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Puts a board index into the file by hand; the name matters, as the count at the end looks for
  // names of this form.
  ASSERT_EQ(sqlite3_exec(db, "CREATE INDEX players_world_rows ON players (score DESC, reached, id_user, name, avatar)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  auto store = OpenSqliteStore(path, error);
  ASSERT_TRUE(store) << error;
  const std::pair<Board, const char*> boards[] = {{Board::world, ""}, {Board::country, "FR"}, {Board::multiplayer, ""}};
  for (int i = 0; i < 3; ++i) {
    std::vector<StoredRow> rows;
    ASSERT_TRUE(store->Read(boards[i].first, boards[i].second, 30, rows, error)) << error;
    ExpectSame(rows, before[i], "board " + std::to_string(i));
  }
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  // In LIKE an underscore matches any one character, so the pattern takes names that go on after
  // players.
  sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND name LIKE 'players_%'", -1,
                     &statement, nullptr);
  // The second store is still open, so the index has to be gone while it runs and not merely once
  // it closes.
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(statement, 0), 0);
  // Finalized before the close, because sqlite3_close fails with SQLITE_BUSY while a statement is
  // left.
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

// A file of an earlier version (its table keyed by id, with a board index) is rewritten on its first
// start: every player is kept, a known device's post changes its row and a new one adds a row.
TEST(SqliteStore, RewritesAFileKeyedByIdAndKeepsEveryPlayer) {
  test::TempDir dir;
  const std::string path = dir.path() + "/scores.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, R"sql(
    CREATE TABLE players (id_user TEXT PRIMARY KEY, name TEXT NOT NULL, avatar TEXT NOT NULL, country TEXT NOT NULL,
      score INTEGER NOT NULL, reached INTEGER NOT NULL, win INTEGER NOT NULL, lose INTEGER NOT NULL,
      fail INTEGER NOT NULL, win_reached INTEGER NOT NULL) WITHOUT ROWID;
    CREATE INDEX players_world_rows ON players (score DESC, reached, id_user, name, avatar);
    INSERT INTO players VALUES ('a', 'Ann', 'Null', 'DE', 300, 5, 2, 0, 0, 5), ('b', 'Bo', 'Null', 'FR', 200, 1, 0, 0, 0, 1),
      ('c', 'Cy', 'Null', 'DE', 300, 2, 1, 0, 0, 2);
  )sql", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  // Opens a connection of its own on each call, so it reports what the file holds and not what a
  // store has in memory. The first column of each row is joined with spaces.
  auto query = [&](const char* sql) {
    sqlite3* reader = nullptr;
    sqlite3_open(path.c_str(), &reader);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(reader, sql, -1, &statement, nullptr);
    std::string text;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      if (!text.empty()) text += ' ';
      text += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(reader);
    return text;
  };
  std::string error;
  {
    auto store = OpenSqliteStore(path, error);
    ASSERT_TRUE(store) << error;
    std::vector<StoredRow> rows;
    ASSERT_TRUE(store->Read(Board::world, "", 30, rows, error)) << error;
    ASSERT_EQ(rows.size(), 3u);
    // Cy and Ann both have 300, Cy since 2 and Ann since 5, and Bo follows with 200, which gives
    // c, a, b.
    EXPECT_EQ(rows[0].idUser + rows[1].idUser + rows[2].idUser, "cab") << "ties still go to who reached it first";
    // One known device with a better score and a new name, and one the file has not seen, so both
    // an update and an insert run on the rewritten table.
    const protocol::ScorePost posts[] = {{"b", "Bob", "Null", 400, "FR", 0, 0, 0}, {"d", "Di", "Null", 50, "VN", 0, 0, 0}};
    ASSERT_TRUE(store->Save(posts, 10, error)) << error;
  }
  // Only b differs from the rows put in at the start: Bo with 200 is now Bob with 400. Ann and Cy
  // are unchanged and d is added.
  EXPECT_EQ(query("SELECT id_user || ':' || name || ':' || score FROM players ORDER BY id_user"),
            "a:Ann:300 b:Bob:400 c:Cy:300 d:Di:50");
  // Counts indexes of every name. SQLite adds an automatic one for a text primary key on an
  // ordinary table, so 0 rules that out as well.
  EXPECT_EQ(query("SELECT count(*) FROM sqlite_schema WHERE type = 'index'"), "0");
  auto store = OpenSqliteStore(path, error);
  ASSERT_TRUE(store) << error;
  std::vector<StoredRow> rows;
  // Ann has 2 wins and Cy 1, while the other two have none, so a limit of 2 gives a and c. Their
  // wins must therefore have survived both the rewrite and the reopening.
  ASSERT_TRUE(store->Read(Board::multiplayer, "", 2, rows, error)) << error;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].idUser + rows[1].idUser, "ac");
}

}  // namespace
}  // namespace tv::server
