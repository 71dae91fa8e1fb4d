#include "platform/store/kv_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/alloc_counter.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_logged;
void Capture(const std::string& line) { g_logged.push_back(line); }

struct TempDir {
  fs::path path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "tvstore-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path); }
  std::string str() const { return path.string(); }
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

class KvStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_logged.clear();
    tv::SetStoreLog(&Capture);
  }
  void TearDown() override { tv::SetStoreLog(nullptr); }
  TempDir dir;
};

TEST_F(KvStoreTest, ValuesSurviveReopenWithTheirTypes) {
  {
    auto s = tv::KvStore::Open(dir.str());
    ASSERT_FALSE(s->IsInMemory());
    s->SetString("SaveCoin", "120");
    s->SetInt("SaveTotalUseGame", 7);
    s->SetString("Gone", "x");
    s->SetString("Empty", "");
    ASSERT_TRUE(s->Flush());
    s->DeleteKey("Gone");
    ASSERT_TRUE(s->Flush());
  }
  auto s = tv::KvStore::Open(dir.str());
  EXPECT_EQ(s->GetString("SaveCoin", "0"), "120");
  EXPECT_EQ(s->GetInt("SaveTotalUseGame", 0), 7);
  EXPECT_FALSE(s->HasKey("Gone"));
  EXPECT_TRUE(s->HasKey("Empty"));
  // A value of the other kind reads as missing.
  EXPECT_EQ(s->GetInt("SaveCoin", -1), -1);
  EXPECT_EQ(s->GetString("SaveTotalUseGame", "d"), "d");
  EXPECT_TRUE(g_logged.empty());

  // The file keeps TEXT and INTEGER values, as other tools expect.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(s->Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT key, typeof(value) FROM kv ORDER BY key", -1, &st, nullptr);
  std::vector<std::string> kinds;
  while (sqlite3_step(st) == SQLITE_ROW)
    kinds.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + ":" +
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_EQ(kinds, (std::vector<std::string>{"Empty:text", "SaveCoin:text", "SaveTotalUseGame:integer"}));
}

TEST_F(KvStoreTest, DeleteAllEmptiesTheFile) {
  {
    auto s = tv::KvStore::Open(dir.str());
    s->SetString("a", "1");
    s->SetInt("b", 2);
    s->Flush();
    s->DeleteAll();
    s->SetString("c", "3");  // written after the clear, so it stays
    s->Flush();
  }
  auto s = tv::KvStore::Open(dir.str());
  auto entries = s->Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].key, "c");
}

// Each damaged profile is kept byte for byte under the next free name.
TEST_F(KvStoreTest, DamagedFilesAreSetAsideNeverOverwritten) {
  struct Case {
    const char* why;
    std::string bytes;
  };
  std::string wrongShape;
  {
    TempDir other;
    sqlite3* db = nullptr;
    std::string p = (other.path / "x.db").string();
    sqlite3_open(p.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE kv(name TEXT); INSERT INTO kv VALUES('a')", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    wrongShape = ReadFile(p);
  }
  const Case cases[] = {
      {"not a database at all", std::string("this is not a profile, just words\n") + std::string(5000, 'z')},
      {"a database whose kv table has another shape", wrongShape},
      {"a database header followed by garbage", std::string("SQLite format 3\0", 16) + std::string(8192, '\x7f')},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ++n;
    g_logged.clear();
    WriteFile(dir.path / "profile.db", c.bytes);
    auto s = tv::KvStore::Open(dir.str());
    EXPECT_FALSE(s->IsInMemory());
    EXPECT_TRUE(s->Entries().empty());
    EXPECT_EQ(g_logged.size(), 1u);
    fs::path aside = dir.path / ("profile.db.broken-" + std::to_string(n));
    EXPECT_TRUE(ReadFile(aside) == c.bytes) << "the set-aside file differs from the damaged one";
    s->SetString("SaveCoin", "5");
    EXPECT_TRUE(s->Flush());
    s.reset();
    EXPECT_EQ(tv::KvStore::Open(dir.str())->GetString("SaveCoin"), "5");
  }
}

TEST_F(KvStoreTest, UnusableDirectoryGivesAMemoryProfile) {
  WriteFile(dir.path / "blocker", "a file where the data folder should be");
  auto s = tv::KvStore::Open((dir.path / "blocker").string());
  EXPECT_TRUE(s->IsInMemory());
  EXPECT_EQ(g_logged.size(), 1u);
  s->SetInt("SaveTotalUseGame", 1);
  EXPECT_TRUE(s->Flush());
  EXPECT_EQ(s->GetInt("SaveTotalUseGame"), 1);
  EXPECT_EQ(g_logged.size(), 1u);  // said once, not at every save
}

// A child writes in a loop and is killed with SIGKILL part-way; every key of one
// flush must then hold the same round, and that round is at least the last one
// the child reported as synced.
TEST_F(KvStoreTest, SurvivesAKillInTheMiddleOfAWriteLoop) {
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipefd[0]);
    tv::SetStoreLog(nullptr);
    auto s = tv::KvStore::Open(dir.str());
    for (int round = 1;; ++round) {
      std::string v = std::to_string(round);
      s->SetString("SaveCoin", v);
      s->SetString("SaveCoinmh", v + v);
      s->SetInt("Round", round);
      for (int k = 0; k < 20; ++k) s->SetString("Pad" + std::to_string(k), std::string(200 + round % 50, 'a'));
      if (!s->Flush()) _exit(3);
      if (round % 25 == 0) {
        if (!s->Sync()) _exit(5);
        if (write(pipefd[1], &round, sizeof round) != sizeof round) _exit(4);
      }
    }
  }
  close(pipefd[1]);
  int lastReported = 0;
  for (int i = 0; i < 4; ++i) ASSERT_EQ(read(pipefd[0], &lastReported, sizeof lastReported), (ssize_t)sizeof lastReported);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(pipefd[0]);
  ASSERT_TRUE(WIFSIGNALED(status));

  auto s = tv::KvStore::Open(dir.str());
  ASSERT_FALSE(s->IsInMemory());
  EXPECT_TRUE(g_logged.empty()) << g_logged.front();
  std::int64_t round = s->GetInt("Round", -1);
  EXPECT_GE(round, lastReported);
  std::string v = std::to_string(round);
  EXPECT_EQ(s->GetString("SaveCoin"), v);
  EXPECT_EQ(s->GetString("SaveCoinmh"), v + v);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(s->GetString("Pad" + std::to_string(k)).size(), 200u + round % 50);
}

// One round of the game's saves: a few keys of one flush that must change together.
void WriteRound(tv::KvStore& s, std::int64_t round) {
  const std::string v = std::to_string(round);
  s.SetString("SaveCoin", v);
  s.SetString("SaveCoinmh", v + v);
  s.SetInt("Round", round);
  s.SetString("SaveListHero", std::string(100 + round % 300, 'h'));
  s.Flush();
}

// The kill lands anywhere: while the child opens the file, while the frame thread hands flushes
// over, or while the writer commits. Each time the file opens cleanly, the keys of one flush agree,
// and no round that had been synced before is lost.
TEST_F(KvStoreTest, TwoHundredKillsAtAnyMomentNeverDamageTheProfile) {
  std::int64_t synced = 0;  // the newest round any child reported as committed
  std::int64_t seen = 0;    // the newest round found on reopening
  int killsAfterACommit = 0;
  for (int attempt = 0; attempt < 200; ++attempt) {
    SCOPED_TRACE("kill " + std::to_string(attempt));
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipefd[0]);
      tv::SetStoreLog(nullptr);
      auto s = tv::KvStore::Open(dir.str());
      const std::int64_t from = s->GetInt("Round", 0) + 1;
      for (std::int64_t round = from;; ++round) {
        WriteRound(*s, round);
        if (round % 16 == 0 && s->Sync() && write(pipefd[1], &round, sizeof round) != sizeof round) _exit(4);
      }
    }
    close(pipefd[1]);
    // Spread the kills over the child's life: from its first instant to a few commits in.
    usleep(static_cast<useconds_t>((attempt * 7919) % 40000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::int64_t reported = 0;
    while (read(pipefd[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported)) synced = std::max(synced, reported);
    close(pipefd[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";

    auto s = tv::KvStore::Open(dir.str());
    ASSERT_FALSE(s->IsInMemory());
    ASSERT_TRUE(g_logged.empty()) << g_logged.front();
    const std::int64_t round = s->GetInt("Round", 0);
    ASSERT_GE(round, synced);
    if (round > seen) ++killsAfterACommit;
    seen = std::max(seen, round);
    if (round == 0) continue;  // killed before its first commit
    const std::string v = std::to_string(round);
    ASSERT_EQ(s->GetString("SaveCoin"), v);
    ASSERT_EQ(s->GetString("SaveCoinmh"), v + v);
    ASSERT_EQ(s->GetString("SaveListHero").size(), static_cast<size_t>(100 + round % 300));
  }
  // The kills fell while the profile was being written, not only before anything was.
  EXPECT_GT(killsAfterACommit, 50);
  EXPECT_GT(synced, 0);
}

// Flushes return at once and Sync waits for them: another connection sees every value after Sync.
TEST_F(KvStoreTest, SyncMakesEveryFlushVisibleToOtherReaders) {
  auto s = tv::KvStore::Open(dir.str());
  for (int i = 1; i <= 50; ++i) {
    s->SetInt("Round", i);
    s->SetString("Key" + std::to_string(i), "v");
    ASSERT_TRUE(s->Flush());
  }
  s->DeleteKey("Key7");
  ASSERT_TRUE(s->Sync());
  auto other = tv::KvStore::Open(dir.str());
  EXPECT_EQ(other->GetInt("Round"), 50);
  EXPECT_EQ(other->Entries().size(), 50u);  // Round, Key1..Key50 less Key7
  EXPECT_FALSE(other->HasKey("Key7"));
}

// The game saves during a run (a key picked up): saving keys it saved before costs the frame's
// thread no allocation once the store has settled. The writer's own (SQLite's) are its thread's.
TEST_F(KvStoreTest, SavingAKeyAgainAllocatesNothingOnTheCallersThread) {
  if (!tv::testing::kCountsAllocations) GTEST_SKIP() << "sanitizer builds bring their own allocator";
  auto s = tv::KvStore::Open(dir.str());
  const std::string longValue(300, 'k');  // past the short-string size: a real buffer to reuse
  auto save = [&](int i) {
    s->SetString("SaveKey", i % 2 ? "17" : "18");
    s->SetString("SaveKeymh", longValue);
    s->SetInt("SaveTotalUseGame", i);
    s->Flush();
  };
  for (int i = 0; i < 24; ++i) {  // settle: nodes and buffers come back from the writer, each
                                  // grown to the longest key and value it has carried
    save(i);
    if (i % 4 == 3) {
      ASSERT_TRUE(s->Sync());
    }
  }
  const long long before = tv::testing::ThreadHeapAllocations();
  for (int i = 0; i < 40; ++i) {
    save(i);
    if (i % 4 == 3) {
      ASSERT_TRUE(s->Sync());
    }
  }
  EXPECT_EQ(tv::testing::ThreadHeapAllocations() - before, 0);
  ASSERT_TRUE(s->Sync());
  EXPECT_EQ(tv::KvStore::Open(dir.str())->GetInt("SaveTotalUseGame"), 39);
}

// A run's first saves can be of keys the profile only had defaults for, and come faster than the
// writer hands nodes back: a freshly opened store has room made for them.
TEST_F(KvStoreTest, FirstSavesOfNewKeysAllocateNothingOnTheCallersThread) {
  if (!tv::testing::kCountsAllocations) GTEST_SKIP() << "sanitizer builds bring their own allocator";
  auto s = tv::KvStore::Open(dir.str());
  static constexpr const char* kKeys[] = {"SaveSkis",        "SaveSkismh",      "SaveTotalKeyInGame",
                                          "SaveHeadStartmh", "SaveMissionDaily", "SaveScoreBooster"};
  const long long before = tv::testing::ThreadHeapAllocations();
  for (const char* key : kKeys) {
    s->SetString(key, "4");
    s->Flush();
  }
  EXPECT_EQ(tv::testing::ThreadHeapAllocations() - before, 0);
  ASSERT_TRUE(s->Sync());
  auto again = tv::KvStore::Open(dir.str());
  for (const char* key : kKeys) EXPECT_EQ(again->GetString(key, ""), "4") << key;
}

}  // namespace
