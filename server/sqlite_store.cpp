// The default store: one SQLite file in write-ahead-log mode, created on first start, with the players
// and their boards in memory. What a crash may lose: a killed process nothing that was answered "Done"
// (each commit is in the log first); a power cut the last moments of posts, never the file's soundness.
#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "server/player_boards.h"
#include "server/store.h"

namespace tv::server {
namespace {

// The table holds one row per device, in the order devices first posted, and nothing else: the boards
// and the devices' ids are kept in memory (PlayerBoards), loaded from the table at start. A new device
// is appended (a commit of many new devices writes a few pages, not one each) and a known one is
// changed in place, found by its row. Ids stay unique because every write is worked out from memory
// that is checked against the file once the write lock is held. Files of earlier versions (a table
// keyed by id, with board indexes) are rewritten into this one on their first start.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
  id_user TEXT NOT NULL,
  name TEXT NOT NULL,
  avatar TEXT NOT NULL,
  country TEXT NOT NULL,
  score INTEGER NOT NULL,
  reached INTEGER NOT NULL,
  win INTEGER NOT NULL,
  lose INTEGER NOT NULL,
  fail INTEGER NOT NULL,
  win_reached INTEGER NOT NULL
);
)sql";

// The earlier table (keyed by id, without row numbers) is copied into the new one in one transaction.
constexpr const char* kIsKeyedById = "SELECT count(*) FROM pragma_table_info('players') WHERE pk > 0";
constexpr const char* kRewrite = R"sql(
BEGIN IMMEDIATE;
CREATE TABLE players_by_arrival (
  id_user TEXT NOT NULL, name TEXT NOT NULL, avatar TEXT NOT NULL, country TEXT NOT NULL, score INTEGER NOT NULL,
  reached INTEGER NOT NULL, win INTEGER NOT NULL, lose INTEGER NOT NULL, fail INTEGER NOT NULL,
  win_reached INTEGER NOT NULL
);
INSERT INTO players_by_arrival SELECT id_user, name, avatar, country, score, reached, win, lose, fail, win_reached
  FROM players;
DROP TABLE players;
ALTER TABLE players_by_arrival RENAME TO players;
COMMIT;
)sql";
constexpr const char* kDropOldIndexes = R"sql(
DROP INDEX IF EXISTS players_world;
DROP INDEX IF EXISTS players_country;
DROP INDEX IF EXISTS players_wins;
DROP INDEX IF EXISTS players_world_rows;
DROP INDEX IF EXISTS players_country_rows;
DROP INDEX IF EXISTS players_wins_rows;
)sql";

constexpr const char* kLoad =
    "SELECT id_user, name, avatar, country, score, reached, win, lose, fail, win_reached, rowid FROM players";
constexpr const char* kInsert =
    "INSERT INTO players (id_user, name, avatar, country, score, reached, win, lose, fail, win_reached) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
constexpr const char* kUpdate =
    "UPDATE players SET name = ?2, avatar = ?3, country = ?4, score = ?5, reached = ?6, win = ?7, lose = ?8, "
    "fail = ?9, win_reached = ?10 WHERE rowid = ?11";

// Past this much log (256 MB) the checkpointer has the writer start it over once that is cheap; past
// the cap (1 GB) at any cost. Starting over holds the writer for the last pass and its syncs (several
// milliseconds on a busy disk), and every post waiting meanwhile waits that long: a long log makes that
// rare (every several seconds at full speed). The writer never reads the log but for the pages it changes,
// which the log's index finds in a few probes per 4,096 pages.
constexpr int64_t kLogBytesBeforeRestart = int64_t{256} << 20;
constexpr int64_t kLogBytesCap = int64_t{1} << 30;

// New files: 2 KB pages keep a row in one piece (all but a longest name in four-byte letters beside a
// longest picture address), and a known device's change writes one page to the log, half the bytes of
// 4 KB pages. Older files keep theirs.
constexpr const char* kNewFilePageSize = "PRAGMA page_size = 2048;";

class SqliteStore final : public Store {
 public:
  ~SqliteStore() override {
    if (checkpointer_.joinable()) {
      {
        std::lock_guard lock(mutex_);
        stopping_ = true;
      }
      wake_.notify_one();
      checkpointer_.join();
    }
    for (sqlite3_stmt* statement : {insert_, update_, begin_, commit_, rollback_, version_}) {
      sqlite3_finalize(statement);
    }
    sqlite3_close(db_);
  }

  bool Open(const std::string& path, std::string& error) {
    std::error_code ignored;
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      return Fail(error, "cannot open " + path);
    }
    sqlite3_busy_timeout(db_, 2000);  // another program writing to the file
    // A commit is written to the log before "Done" goes out, so it survives a crash of this process; the
    // log is synced to disk by the checkpoints, which run on their own thread so that their fsync never
    // holds up the loop that answers players. A power cut can lose at most the last moments of posts,
    // and never leaves a damaged file.
    if (!Exec(kNewFilePageSize, error) ||
        !Exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 0;"
              "PRAGMA cache_size = -131072; PRAGMA mmap_size = 268435456;",
              error) ||
        !Exec(kSchema, error) || !Exec(kDropOldIndexes, error) || !RewriteKeyedTable(error)) {
      return false;
    }
    bool loaded = false;
    if (!(Prepare(db_, kInsert, &insert_, error) && Prepare(db_, kUpdate, &update_, error) &&
          Prepare(db_, "BEGIN IMMEDIATE", &begin_, error) &&
          Prepare(db_, "COMMIT", &commit_, error) && Prepare(db_, "ROLLBACK", &rollback_, error) &&
          Prepare(db_, "PRAGMA data_version", &version_, error) && Fresh(loaded, error))) {
      return false;
    }
    sqlite3* checkpoints = nullptr;
    if (sqlite3_open_v2(path.c_str(), &checkpoints, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      sqlite3_close(checkpoints);
      return Fail(error, "cannot open " + path + " for checkpoints");
    }
    sqlite3_busy_timeout(checkpoints, 2000);
    // A connection that has read nothing yet has not opened the log, and its checkpoints do nothing.
    if (sqlite3_exec(checkpoints, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
      sqlite3_close(checkpoints);
      return Fail(error, "cannot read " + path + " for checkpoints");
    }
    sqlite3_stmt* page = nullptr;
    int64_t pageSize = 4096;
    if (Prepare(db_, "PRAGMA page_size", &page, error) && sqlite3_step(page) == SQLITE_ROW) {
      pageSize = std::max<int64_t>(512, sqlite3_column_int64(page, 0));
    }
    sqlite3_finalize(page);
    checkpointer_ = std::thread([this, checkpoints, pageSize] { Checkpoints(checkpoints, pageSize); });
    return true;
  }

  bool Save(std::span<const protocol::ScorePost> posts, int64_t firstReached, std::string& error) override {
    std::lock_guard writing(writeMutex_);
    // What each post leaves, from memory: a post that changes nothing never reaches the table. Only
    // this thread changes the boards, so it reads them without the lock.
    bool reloaded = false;
    if (!Fresh(reloaded, error)) return false;
    Changes(posts, firstReached);
    if (changes_.empty()) return true;
    if (!Step(begin_, error)) return false;
    // With the write lock held nobody else commits: memory checked now is what the writes rest on.
    if (!Fresh(reloaded, error)) return Abandon();
    if (reloaded) Changes(posts, firstReached);
    for (Change& change : changes_) {
      const auto& post = posts[change.post];
      const PlayerRecord& record = change.record;
      sqlite3_stmt* statement = record.row == 0 ? insert_ : update_;
      sqlite3_reset(statement);
      Bind(statement, 1, post.idUser);
      Bind(statement, 2, record.name);
      Bind(statement, 3, record.avatar);
      Bind(statement, 4, record.country);
      sqlite3_bind_int64(statement, 5, record.score);
      sqlite3_bind_int64(statement, 6, record.reached);
      sqlite3_bind_int64(statement, 7, record.win);
      sqlite3_bind_int64(statement, 8, record.lose);
      sqlite3_bind_int64(statement, 9, record.fail);
      sqlite3_bind_int64(statement, 10, record.winReached);
      if (record.row != 0) sqlite3_bind_int64(statement, 11, record.row);
      if (!Step(statement, error)) return Abandon();
      if (record.row == 0) change.record.row = sqlite3_last_insert_rowid(db_);
    }
    if (!Step(commit_, error)) return Abandon();
    // Stored: the boards show it from now on.
    std::lock_guard reading(boardsMutex_);
    for (const Change& change : changes_) boards_->Apply(posts[change.post].idUser, change.record);
    return true;
  }

  // From memory. Rows another connection committed (another process on the file, a tool) are loaded
  // first when the writer is free to look; a busy writer looks before its next transaction.
  bool Read(Board board, std::string_view country, int limit, std::vector<StoredRow>& rows,
            std::string& error) override {
    bool reloaded = false;
    if (std::unique_lock writing(writeMutex_, std::try_to_lock); writing && !Fresh(reloaded, error)) return false;
    std::lock_guard reading(boardsMutex_);
    boards_->Read(board, country, limit, rows);
    return true;
  }

 private:
  struct Change {
    size_t post;  // its index in the batch
    PlayerRecord record;
  };

  // The batch's changes, from memory: known devices in table order, then new ones in arrival order.
  void Changes(std::span<const protocol::ScorePost> posts, int64_t firstReached) {
    changes_.clear();
    for (size_t at = 0; at < posts.size(); ++at) {
      PlayerRecord next;
      if (boards_->Merge(posts[at], firstReached + static_cast<int64_t>(at), next)) {
        changes_.push_back({at, std::move(next)});
      }
    }
    std::stable_sort(changes_.begin(), changes_.end(), [](const Change& a, const Change& b) {
      return (a.record.row == 0 ? INT64_MAX : a.record.row) < (b.record.row == 0 ? INT64_MAX : b.record.row);
    });
  }
  bool Abandon() {
    std::string ignored;
    Step(rollback_, ignored);
    return false;
  }
  // Files of earlier versions keyed the table by id: rewritten once into the table of rows.
  bool RewriteKeyedTable(std::string& error) {
    sqlite3_stmt* keyed = nullptr;
    if (!Prepare(db_, kIsKeyedById, &keyed, error)) return false;
    const bool rewrite = sqlite3_step(keyed) == SQLITE_ROW && sqlite3_column_int64(keyed, 0) > 0;
    sqlite3_finalize(keyed);
    if (!rewrite || Exec(kRewrite, error)) return true;
    Exec("ROLLBACK", error);
    return false;
  }
  // With writeMutex_ held: loads the boards anew when another connection has committed since they
  // were last loaded (and at the first call). This process's own commits keep them up to date.
  bool Fresh(bool& reloaded, std::string& error) {
    reloaded = false;
    sqlite3_reset(version_);
    if (sqlite3_step(version_) != SQLITE_ROW) {
      sqlite3_reset(version_);
      return Fail(error, sqlite3_errmsg(db_));
    }
    const int64_t version = sqlite3_column_int64(version_, 0);
    sqlite3_reset(version_);
    if (boards_ && version == dataVersion_) return true;
    auto boards = std::make_unique<PlayerBoards>();
    sqlite3_stmt* load = nullptr;
    if (!Prepare(db_, "SELECT count(*) FROM players", &load, error)) return false;
    // Room for the players there are and a quarter more, and for a million at least: the tables then
    // grow rarely while new devices arrive.
    const size_t stored = sqlite3_step(load) == SQLITE_ROW ? static_cast<size_t>(sqlite3_column_int64(load, 0)) : 0;
    boards->Reserve(std::max<size_t>(stored + stored / 4, size_t{1} << 20));
    sqlite3_finalize(load);
    if (!Prepare(db_, kLoad, &load, error)) return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(load)) == SQLITE_ROW) {
      boards->Load(Text(load, 0), {Text(load, 1), Text(load, 2), Text(load, 3), sqlite3_column_int64(load, 4),
                                   sqlite3_column_int64(load, 5), sqlite3_column_int64(load, 6),
                                   sqlite3_column_int64(load, 7), sqlite3_column_int64(load, 8),
                                   sqlite3_column_int64(load, 9), sqlite3_column_int64(load, 10)});
    }
    sqlite3_finalize(load);
    if (rc != SQLITE_DONE) return Fail(error, "cannot load the players: " + std::string(sqlite3_errmsg(db_)));
    boards->FinishLoad();
    std::lock_guard reading(boardsMutex_);
    boards_ = std::move(boards);
    dataVersion_ = version;
    reloaded = true;
    return true;
  }

  // Copies the log into the database file off the answering loop, and keeps the log short. A passive
  // checkpoint never waits for the writer, but under steady posting it never catches up either, and a log
  // that is never reused grows without end (every page read then searches all of it). So once the log is
  // long, a few passes shrink the part not yet copied, and the last pass runs between two transactions of
  // the writer: when it has copied everything, the writer's next transaction starts the log over.
  void Checkpoints(sqlite3* db, int64_t pageSize) {
    const int64_t frameBytes = pageSize + 24;
    const auto framesBeforeRestart = static_cast<int>(kLogBytesBeforeRestart / frameBytes);
    const auto framesCap = static_cast<int>(kLogBytesCap / frameBytes);
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      wake_.wait_for(lock, std::chrono::milliseconds(100));
      lock.unlock();
      for (int pass = 0; pass < 8; ++pass) {
        int logFrames = 0;
        const auto started = std::chrono::steady_clock::now();
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, nullptr);
        if (logFrames <= framesBeforeRestart) break;
        // A quick pass means little was written meanwhile, so the last one holds the writer only briefly.
        // Under posting the disk cannot keep up with, passes stay slow; past the cap the writer waits once.
        if (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(8) || logFrames > framesCap) {
          std::lock_guard writing(writeMutex_);
          sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
          break;
        }
      }
      lock.lock();
    }
    sqlite3_close(db);
  }
  bool Fail(std::string& error, std::string message) {
    error = "sqlite: " + std::move(message);
    return false;
  }
  bool Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    return Fail(error, text);
  }
  bool Prepare(sqlite3* db, const char* sql, sqlite3_stmt** statement, std::string& error) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) == SQLITE_OK) return true;
    return Fail(error, sqlite3_errmsg(db));
  }
  bool Step(sqlite3_stmt* statement, std::string& error) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    return Fail(error, sqlite3_errmsg(db_));
  }
  // SQLite reads the text in place: every caller keeps it alive until its step, and binds again
  // before the next one.
  static void Bind(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
  static std::string Text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
  }

  sqlite3* db_ = nullptr;        // the writer's: Save
  std::vector<Change> changes_;  // Save's
  // Changed (and replaced) with writeMutex_ held, so Save reads them without boardsMutex_; Read holds it.
  std::unique_ptr<PlayerBoards> boards_;
  std::mutex boardsMutex_;
  int64_t dataVersion_ = 0;  // of the last load
  std::thread checkpointer_;
  std::mutex mutex_;
  std::mutex writeMutex_;  // held by each transaction of Save, and by the checkpoint that ends a log
  std::condition_variable wake_;
  bool stopping_ = false;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* version_ = nullptr;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "sqlite: no file given (sqlite:PATH)";
    return nullptr;
  }
  auto store = std::make_unique<SqliteStore>();
  if (!store->Open(path, error)) return nullptr;
  return store;
}

}  // namespace tv::server
