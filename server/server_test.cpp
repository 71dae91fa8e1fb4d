// The server's parts without a network: merging a batch, the SQLite log, the offers file, rate limits.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "server/board_cache.h"
#include "server/offers.h"
#include "server/rate_limit.h"
#include "server/read_pool.h"
#include "server/store.h"
#include "server/test_support.h"

namespace tv::server {
namespace {

// Player "a" posts twice with "b" in between, so the merge has to join posts that are not
// neighbours. Name, picture and country come from the later post, while the score is the larger of
// 100 and 40.
TEST(MergePosts, LeavesWhatSequentialSavesWould) {
  const protocol::ScorePost posts[] = {
      {"a", "Ann", "Null", 100, "DE", 1, 0, 2},
      {"b", "Bo", "Null", 5, "FR", 0, 0, 0},
      {"a", "Anna", "pic", 40, "FR", 2147483647, 3, 0},
  };
  const auto merged = MergePosts(posts);
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0].name, "Anna");
  EXPECT_EQ(merged[0].avatar, "pic");
  EXPECT_EQ(merged[0].country, "FR");
  EXPECT_EQ(merged[0].score, 100) << "the best score is kept";
  // 1 + 2147483647 does not fit in an int, so the sum has to stop at the largest value instead of
  // wrapping to a negative one.
  EXPECT_EQ(merged[0].win, 2147483647) << "counters saturate";
  EXPECT_EQ(merged[0].lose, 3);
  EXPECT_EQ(merged[0].fail, 2);
  // Players keep the order of their first post, so "b" stays second although "a" posted again
  // after it.
  EXPECT_EQ(merged[1].idUser, "b");
}

// Posts reach the database file itself while the server runs, not only its log: a log that is never
// copied back grows without end and slows every read.
TEST(SqliteStore, CopiesItsLogIntoTheFileWhileRunning) {
  // Declared before the store, so it is destroyed after it and the database is closed by the time
  // the folder object goes.
  test::TempDir dir;
  const std::string path = dir.path() + "/scores.db";
  std::string error;
  auto store = OpenSqliteStore(path, error);
  ASSERT_TRUE(store) << error;
  std::vector<protocol::ScorePost> posts;
  // 20,000 different players make enough rows to pass the 512 KiB looked for below. The score
  // equals the index, so the best is known to be 19999.
  for (int i = 0; i < 20000; ++i) posts.push_back({"d" + std::to_string(i), "Runner", "Null", i, "DE", 0, 0, 0});
  ASSERT_TRUE(store->Save(posts, 1, error)) << error;
  // The copy may happen some time after Save returns, so the size is polled for up to five seconds
  // instead of being checked once. The steady clock keeps a change of system time from cutting the
  // wait short.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::filesystem::file_size(path) < 512 * 1024 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Decides the test, since the loop above ends in the same way on success and on timeout.
  EXPECT_GE(std::filesystem::file_size(path), 512u * 1024) << "the log was not copied into the file";
  std::vector<StoredRow> rows;
  ASSERT_TRUE(store->Read(Board::world, "", 3, rows, error)) << error;
  // Must stop the test when it fails, because the next line reads the first row.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].value, 19999);
}

// Most posts repeat the stored best: those must not write the row's pages again, while any post that adds
// something still lands. Another connection's data_version moves only when a commit wrote pages.
TEST(SqliteStore, WritesNothingForAPostThatChangesNothing) {
  test::TempDir dir;
  const std::string path = dir.path() + "/scores.db";
  std::string error;
  auto store = OpenSqliteStore(path, error);
  ASSERT_TRUE(store) << error;
  const protocol::ScorePost base{"a", "Ann", "Null", 100, "DE", 1, 0, 0};
  // Save takes a span; the pointer and the 1 make one over the single post without a copy.
  ASSERT_TRUE(store->Save({&base, 1}, 1, error)) << error;
  // A second connection is needed, since data_version does not move for commits made through the
  // connection that asks.
  sqlite3* watcher = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &watcher, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // Gives the first column of the first row, or -1 if there is none. The statement is finalized
  // every time, so no read stays open on the watcher to hold it at an old view of the database.
  auto query = [&](const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(watcher, sql, -1, &statement, nullptr);
    int64_t value = -1;
    if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
  };
  struct Case {
    const char* what;
    protocol::ScorePost post;
    bool writes;
  };
  // The rows build on each other and their order matters: "a new avatar" repeats the name Anna
  // from the row before, so that only the picture differs. The last row repeats the state left by
  // all the others.
  const Case cases[] = {
      {"the same post without duels", {"a", "Ann", "Null", 100, "DE", 0, 0, 0}, false},
      {"a lower score", {"a", "Ann", "Null", 7, "DE", 0, 0, 0}, false},
      {"a new best", {"a", "Ann", "Null", 101, "DE", 0, 0, 0}, true},
      {"a win", {"a", "Ann", "Null", 0, "DE", 1, 0, 0}, true},
      {"a loss", {"a", "Ann", "Null", 0, "DE", 0, 1, 0}, true},
      {"a failed duel", {"a", "Ann", "Null", 0, "DE", 0, 0, 1}, true},
      {"a new name", {"a", "Anna", "Null", 0, "DE", 0, 0, 0}, true},
      {"a new avatar", {"a", "Anna", "pic", 0, "DE", 0, 0, 0}, true},
      {"a new country", {"a", "Anna", "pic", 0, "FR", 0, 0, 0}, true},
      {"the last one again", {"a", "Anna", "pic", 0, "FR", 0, 0, 0}, false},
  };
  // The base post was saved at 1. The time advances for every row, also for those that write
  // nothing, so the new best gets 4 and the win gets 5.
  int64_t reachedAt = 2;
  for (const auto& c : cases) {
    const int64_t before = query("PRAGMA data_version");
    ASSERT_TRUE(store->Save({&c.post, 1}, reachedAt++, error)) << error;
    // Only whether the version moved is compared, not by how much.
    EXPECT_EQ(query("PRAGMA data_version") != before, c.writes) << c.what;
  }
  // Packs two columns into one number: score 101 reached at 4 gives 101 * 1000 + 4. The later
  // posts with lower scores must not have moved that time.
  EXPECT_EQ(query("SELECT score * 1000 + reached FROM players"), 101004) << "the best and when it was reached";
  // Two wins (one from the base post), one loss and one failed duel give 211.
  EXPECT_EQ(query("SELECT win * 100 + lose * 10 + fail FROM players"), 211) << "counters add up";
  EXPECT_EQ(query("SELECT win_reached FROM players"), 5) << "the last win's time";
  EXPECT_EQ(query("SELECT count(*) FROM players WHERE name = 'Anna' AND avatar = 'pic' AND country = 'FR'"), 1);
  sqlite3_close(watcher);
}

// A commit drops exactly the boards it may have changed; the others are reused until their second is up.
TEST(BoardCache, ACommitDropsOnlyTheBoardsItMayHaveChanged) {
  // World and wins hold as many rows as they ask for, so their last values, 100 and 3, are the bar
  // to pass. Germany asks for 3 rows and has 1, so any player from there could still join it.
  const BoardQuery world{Board::world, "", 3}, germany{Board::country, "DE", 3}, wins{Board::multiplayer, "", 2};
  const std::vector<StoredRow> worldRows = {{"Ann", "Null", 300, "a"}, {"Bo", "Null", 200, "b"}, {"Cy", "Null", 100, "c"}};
  const std::vector<StoredRow> germanyRows = {{"Ann", "Null", 300, "a"}};  // a short board
  const std::vector<StoredRow> winsRows = {{"Bo", "Null", 5, "b"}, {"Cy", "Null", 3, "c"}};
  struct Case {
    const char* what;
    protocol::ScorePost post;
    bool world, germany, wins;  // dropped?
  };
  // A tie with 100 keeps the world board, while 101 drops it. One win drops the wins board
  // although 1 is below its last value of 3, because a post carries wins to add and not the
  // player's total. Ann's move to France drops only Germany, since the cached rows do not hold a
  // country.
  const Case cases[] = {
      {"a low score from elsewhere", {"z", "Zed", "Null", 50, "FR", 0, 0, 0}, false, false, false},
      {"a tie with the last row", {"z", "Zed", "Null", 100, "FR", 0, 0, 0}, false, false, false},
      {"a score past the last row", {"z", "Zed", "Null", 101, "FR", 0, 0, 0}, true, false, false},
      {"any post of the short board's country", {"z", "Zed", "Null", 1, "DE", 0, 0, 0}, false, true, false},
      {"a win", {"z", "Zed", "Null", 1, "FR", 1, 0, 0}, false, false, true},
      {"a shown player repeating the best", {"a", "Ann", "Null", 300, "DE", 0, 0, 0}, false, false, false},
      {"a shown player's new best", {"b", "Bo", "Null", 250, "FR", 0, 0, 0}, true, false, false},
      {"a shown player's new name", {"c", "Cyra", "Null", 0, "FR", 0, 0, 0}, true, false, true},
      {"a shown player's new picture", {"b", "Bo", "http://p.example/b.png", 0, "FR", 0, 0, 0}, true, false, true},
      {"a shown player moving away", {"a", "Ann", "Null", 0, "FR", 0, 0, 0}, false, true, false},
  };
  for (const auto& c : cases) {
    // A new cache for each case, so a board dropped by one post is there again for the next.
    BoardCache cache(1.0);
    for (const auto& [query, rows] : {std::pair{world, worldRows}, {germany, germanyRows}, {wins, winsRows}}) {
      cache.Put(BoardKey(query), query, rows, "body", 100.0);
    }
    cache.Committed({&c.post, 1});
    // Half a second after the boards were put in, none is too old, so a missing one can only have
    // been dropped by the commit.
    EXPECT_EQ(cache.Find(BoardKey(world), 100.5) == nullptr, c.world) << c.what;
    EXPECT_EQ(cache.Find(BoardKey(germany), 100.5) == nullptr, c.germany) << c.what;
    EXPECT_EQ(cache.Find(BoardKey(wins), 100.5) == nullptr, c.wins) << c.what;
  }
  BoardCache cache(1.0);
  cache.Put(BoardKey(world), world, worldRows, "body", 100.0);
  EXPECT_NE(cache.Find(BoardKey(world), 100.9), nullptr);
  // The limit itself is already too late: put in at 100.0 with a lifetime of 1.0, the board is
  // found at 100.9 but not at 101.0.
  EXPECT_EQ(cache.Find(BoardKey(world), 101.0), nullptr) << "a board is reused for a second at most";
  // Two countries with the same board and limit need different keys, or one would be answered with
  // the other's rows.
  EXPECT_NE(BoardKey(germany), BoardKey({Board::country, "FR", 3}));
}

// Reads handed over together are read together, identical ones once, and every ticket is answered.
TEST(ReadPool, ReadsATurnsReadsTogetherAndIdenticalOnesOnce) {
  struct Counting final : BoardReader {
    // Atomic, so that calls made on another thread can be counted here without a data race.
    std::atomic<int> calls{0}, reads{0};
    bool Read(Board, std::string_view, int limit, std::vector<StoredRow>& rows, std::string&) override {
      rows.assign(static_cast<size_t>(limit), StoredRow{"n", "Null", limit, "id"});
      return true;
    }
    void ReadAll(std::span<BoardRead> batch) override {
      ++calls;
      reads += static_cast<int>(batch.size());
      // Hands the batch on to the base class, so that the override only counts and the reads are
      // still carried out.
      BoardReader::ReadAll(batch);
    }
  };
  auto reader = std::make_unique<Counting>();
  // The reference is taken before the pointer is moved away, and is valid as long as the pool
  // keeps the reader.
  Counting& counting = *reader;
  std::vector<std::unique_ptr<BoardReader>> readers;
  readers.push_back(std::move(reader));
  ReadPool pool(std::move(readers));
  // Tickets 1 to 5 ask for the same thing. Ticket 6 differs in board and country and ticket 7 only
  // in its limit, which makes three different reads.
  for (uint64_t ticket = 1; ticket <= 5; ++ticket) pool.Submit({ticket, Board::world, "", 30});
  pool.Submit({6, Board::country, "DE", 30});
  pool.Submit({7, Board::world, "", 10});
  // Comes after all seven submits, so they form one turn.
  pool.Flush();
  std::vector<ReadPool::Done> done;
  std::vector<uint64_t> answered;
  // Answers may arrive in several portions, so the loop goes on until seven tickets are back. One
  // answer can carry many tickets, as for the five identical reads.
  while (answered.size() < 7) {
    pool.TakeDone(done, true);
    for (const auto& one : done) {
      ASSERT_TRUE(one.ok);
      for (uint64_t ticket : one.tickets) answered.push_back(ticket);
    }
    done.clear();
  }
  // The order of the answers is not part of the promise, so they are sorted before the comparison,
  // which also shows a ticket answered twice.
  std::sort(answered.begin(), answered.end());
  EXPECT_EQ(answered, (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(counting.calls, 1) << "one round trip for the turn";
  EXPECT_EQ(counting.reads, 3) << "the five identical reads are read once";
}

TEST(Offers, RotateOnePerUtcDay) {
  Offers offers;
  std::string error;
  ASSERT_TRUE(offers.Parse("items 4\nrewards 5\nletters ABC\n"
                           "mission M1;T;0;5;0;100\nmission M2;T;3;5;4;1\n"
                           "challenge C1;T;CAB;1;1,3\n",
                           error))
      << error;
  // With two missions the day number picks by remainder: days 0 and 2 give M1 and day 1 gives M2.
  // The only challenge is offered on any day.
  EXPECT_EQ(offers.MissionFor(0), "M1;T;0;5;0;100");
  EXPECT_EQ(offers.MissionFor(1), "M2;T;3;5;4;1");
  EXPECT_EQ(offers.MissionFor(2), "M1;T;0;5;0;100");
  EXPECT_EQ(offers.ChallengeFor(12345), "C1;T;CAB;1;1,3");
  // A day has 86400 seconds, so 86399 is the last second of day 0 and the next one begins day 1.
  EXPECT_EQ(UtcDay(86399), 0);
  EXPECT_EQ(UtcDay(86400), 1);
  EXPECT_TRUE(Offers().ChallengeFor(3).empty());
}

TEST(Offers, RefuseEntriesTheGameCouldNotShow) {
  const std::string head = "items 4\nrewards 5\nletters ABC\n";
  const char* bad[] = {
      "mission M;T;4;5;0;100",           // item index past the table
      "mission M;T;0;5;5;100",           // reward kind past the table
      "mission M;T;0;0;0;100",           // nothing to collect
      "mission M;T;0;5;0",               // five fields
      "mission M;T;0;5;0;100;x",         // seven fields
      "mission M;T;-1;5;0;100",          // not a plain number
      "challenge C;T;ABD;1;1,3",         // a letter without a pickup
      "challenge C;T;;1;1,3",            // no word
      "challenge C;T;AB;1;3,3",          // empty reward range
      "challenge C;T;AB;1;3",            // no range
      "quest Q;T",                       // unknown entry
      "mission M;Two words;0;5;0;100",   // a space: the game's profile would lose the taken mission
      "challenge C;T\xc3\xa9;AB;1;1,3",  // a letter the profile cannot hold
      "mission M;T:1;0;5;0;100",         // punctuation outside the profile's set
      "challenge C;T\t;AB;1;1,3",        // a control character
  };
  // Each line gets its own Offers, so an entry is judged against the header alone.
  for (const char* line : bad) {
    Offers offers;
    std::string error;
    EXPECT_FALSE(offers.Parse(head + line, error)) << line;
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
  }
  Offers spaced;
  std::string error;
  EXPECT_FALSE(spaced.Parse(head + "mission M9;Two words;0;5;0;100", error));
  EXPECT_NE(error.find("'M9' has a space"), std::string::npos) << "the log names the entry: " << error;
  Offers shipped;
  // The path is relative, so the test has to run from the folder that holds content/.
  EXPECT_TRUE(shipped.Load("content/online/offers.txt", error)) << error;
  EXPECT_GT(shipped.MissionCount(), 0u);
  EXPECT_GT(shipped.ChallengeCount(), 0u);
}

TEST(RateLimit, AllowsABurstThenTheRate) {
  // Two tokens a second, at most four saved up, and room for three keys.
  RateLimit limit(2, 4, 3);
  int allowed = 0;
  for (int i = 0; i < 10; ++i) allowed += limit.Allow("x", 100.0);
  EXPECT_EQ(allowed, 4);
  // Four calls emptied the bucket at 100.0. Half a second at two a second gives back one token,
  // which this call spends, so the next is refused.
  EXPECT_TRUE(limit.Allow("x", 100.5)) << "one token back after half a second";
  EXPECT_FALSE(limit.Allow("x", 100.5));
  EXPECT_TRUE(limit.Allow("y", 100.5)) << "keys are separate";
  limit.Allow("z", 100.5);
  // The fourth key in a table for three, coming long after the others, so room has to be made for
  // it.
  limit.Allow("w", 200.0);
  EXPECT_LE(limit.Keys(), 3u) << "the table stays bounded";
  RateLimit many(0.5, 10, 20000);
  // 60,000 keys spread over six seconds, three times what the table holds, each spending one of
  // its ten tokens.
  for (int i = 0; i < 60000; ++i) many.Allow("device-" + std::to_string(i), 100.0 + i * 1e-4);
  EXPECT_LE(many.Keys(), 20000u) << "a large table stays bounded too";
  EXPECT_GE(many.Keys(), 5000u) << "and keeps most of its recent keys";
  // Every recent device, not only the newest, is found again after the trims moved its bucket: each
  // table keeps at least its newest 512, and the last 5,000 devices are about 260 a table.
  int forgotten = 0;
  std::string first;
  for (int device = 55000; device < 60000; ++device) {
    const std::string key = "device-" + std::to_string(device);
    int left = 0;
    // Twelve tries are more than a full bucket of ten, so the count shows exactly how many whole
    // tokens were left.
    for (int i = 0; i < 12; ++i) left += many.Allow(key, 106.0);
    // A remembered device has 9 tokens left; the at most half second since then adds only 0.25 of
    // one. A forgotten one starts again with 10. The count rises only on a mismatch, and the first
    // such key is kept for the message.
    if (left != 9 && forgotten++ == 0) first = key;
  }
  EXPECT_EQ(forgotten, 0) << "recent devices lost the token they spent, " << first << " first";
}

}  // namespace
}  // namespace tv::server
