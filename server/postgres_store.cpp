// The shared store: several stateless server processes on different machines use one PostgreSQL.
#include <libpq-fe.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "server/store.h"

namespace tv::server {
namespace {

// Every store runs this on opening, so each statement has to tolerate tables and indexes that
// already exist. The three indexes follow the ORDER BY of the three board statements column for
// column, which lets a LIMIT read stop after its first rows; change an ordering in both places.
constexpr const char* kSchema = R"sql(
SET client_min_messages = warning;
SELECT pg_advisory_lock(7411);
CREATE TABLE IF NOT EXISTS players (
  id_user TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  avatar TEXT NOT NULL,
  country TEXT NOT NULL,
  score BIGINT NOT NULL,
  reached BIGINT NOT NULL,
  win BIGINT NOT NULL,
  lose BIGINT NOT NULL,
  fail BIGINT NOT NULL,
  win_reached BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS players_world ON players (score DESC, reached, id_user);
CREATE INDEX IF NOT EXISTS players_country ON players (country, score DESC, reached, id_user);
CREATE INDEX IF NOT EXISTS players_wins ON players (win DESC, win_reached, id_user);
SELECT pg_advisory_unlock(7411);
)sql";

constexpr const char* kUpsertHead =
    "INSERT INTO players AS p (id_user, name, avatar, country, score, reached, win, lose, fail, win_reached) VALUES ";
// p is the stored row, excluded the posted one. With 50 stored, a post of 40 with one win leaves
// score and reached alone, adds the win and moves win_reached. An equal score keeps the earlier
// reached, so ties favour whoever got there first. The WHERE skips rewriting a row that would not
// change. PostgreSQL refuses to update one row twice in a statement, so an idUser may appear only
// once in it.
constexpr const char* kUpsertTail = R"sql(
ON CONFLICT (id_user) DO UPDATE SET
  name = excluded.name, avatar = excluded.avatar, country = excluded.country,
  reached = CASE WHEN excluded.score > p.score THEN excluded.reached ELSE p.reached END,
  score = GREATEST(p.score, excluded.score),
  win = LEAST(p.win + excluded.win, 2147483647),
  lose = LEAST(p.lose + excluded.lose, 2147483647),
  fail = LEAST(p.fail + excluded.fail, 2147483647),
  win_reached = CASE WHEN excluded.win > 0 THEN excluded.reached ELSE p.win_reached END
WHERE excluded.score > p.score OR excluded.win > 0 OR excluded.lose > 0 OR excluded.fail > 0 OR
  excluded.name <> p.name OR excluded.avatar <> p.avatar OR excluded.country <> p.country
)sql";

constexpr int kRowsPerStatement = 500;  // 9 parameters a row stays far below the protocol's 65535

// Always returns false, so a caller can set the error and leave in one statement. The trimming is
// for libpq, whose messages end in a newline.
bool Fail(std::string& error, const std::string& message) {
  error = "postgresql: " + message;
  while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
  return false;
}

// One read connection with the three board statements prepared on it.
class PostgresReader final : public BoardReader {
 public:
  ~PostgresReader() override { PQfinish(db_); }

  bool Open(const std::string& url, std::string& error) {
    url_ = url;
    db_ = PQconnectdb(url.c_str());
    // A failed connect still yields a connection object that holds the message; the destructor
    // frees it.
    if (PQstatus(db_) != CONNECTION_OK) return Fail(error, PQerrorMessage(db_));
    return Prepare(error);
  }

  bool Read(Board board, std::string_view country, int limit, std::vector<StoredRow>& rows,
            std::string& error) override {
    // A dropped connection is reset once per read; the read fails if that does not help.
    if (PQstatus(db_) != CONNECTION_OK) {
      PQreset(db_);
      if (PQstatus(db_) != CONNECTION_OK) return Fail(error, PQerrorMessage(db_));
      // Prepared statements belong to the server session, so a reset loses them and they must be
      // made again before the next query.
      if (!Prepare(error)) return false;
    }
    const std::string limitText = std::to_string(limit);
    const std::string countryText(country);
    const char* params[2] = {limitText.c_str(), countryText.c_str()};
    const char* name = board == Board::world ? "world" : board == Board::country ? "country" : "wins";
    // Only the country statement has a $2; for the others the count of 1 hides the second entry.
    PGresult* result = PQexecPrepared(db_, name, board == Board::country ? 2 : 1, params, nullptr, nullptr, 0);
    const bool ok = TakeRows(result, rows);
    if (!ok) Fail(error, PQerrorMessage(db_));
    PQclear(result);
    return ok;
  }

  // All in one pipeline: sent together, answered together, so a batch costs about one round trip.
  void ReadAll(std::span<BoardRead> reads) override {
    if (reads.size() == 1) return BoardReader::ReadAll(reads);
    if (!Connected(reads)) return;
    if (PQenterPipelineMode(db_) != 1) return BoardReader::ReadAll(reads);
    std::vector<std::string> limits(reads.size());
    size_t sent = 0;
    for (; sent < reads.size(); ++sent) {
      auto& read = reads[sent];
      limits[sent] = std::to_string(read.limit);
      const char* params[2] = {limits[sent].c_str(), read.country.c_str()};
      const char* name = read.board == Board::world ? "world" : read.board == Board::country ? "country" : "wins";
      if (PQsendQueryPrepared(db_, name, read.board == Board::country ? 2 : 1, params, nullptr, nullptr, 0) != 1) break;
    }
    // The sync makes the server answer what was queued. It also bounds an error: reads queued
    // after a failed one come back as aborted, and so fail too.
    const bool synced = PQpipelineSync(db_) == 1;
    for (size_t i = 0; i < reads.size(); ++i) {
      auto& read = reads[i];
      // A read that was never queued has no result to wait for. If the fourth of five sends fails,
      // sent is 3: reads 0 to 2 take results, 3 and 4 take the connection's error.
      if (i >= sent || !synced) {
        Fail(read.error, PQerrorMessage(db_));
        continue;
      }
      // Results arrive in the order the queries were sent, so this one belongs to reads[i]. A null
      // result counts as a fatal error in TakeRows.
      PGresult* result = PQgetResult(db_);
      read.ok = TakeRows(result, read.rows);
      if (!read.ok) Fail(read.error, result ? PQresultErrorMessage(result) : PQerrorMessage(db_));
      PQclear(result);
      // Each query's results end with a null.
      while (PGresult* more = PQgetResult(db_)) PQclear(more);
    }
    if (synced) {
      // The sync's own result ends the pipeline.
      while (PGresult* last = PQgetResult(db_)) {
        const bool sync = PQresultStatus(last) == PGRES_PIPELINE_SYNC;
        PQclear(last);
        if (sync) break;
      }
    }
    // libpq leaves pipeline mode only when no results are pending, hence the reading up to the
    // sync above.
    PQexitPipelineMode(db_);
  }

 private:
  // ReadAll returns nothing, so a failed reconnect is reported by copying its one error into every
  // read.
  bool Connected(std::span<BoardRead> reads) {
    if (PQstatus(db_) == CONNECTION_OK) return true;
    std::string error;
    PQreset(db_);
    if (PQstatus(db_) == CONNECTION_OK && Prepare(error)) return true;
    if (error.empty()) Fail(error, PQerrorMessage(db_));
    for (auto& read : reads) read.error = error;
    return false;
  }
  // Clears rows first, so a failed read leaves none behind. The three statements share one column
  // order: name, avatar, number, id_user. The number is a BIGINT NOT NULL column, so stoll can
  // parse it.
  static bool TakeRows(PGresult* result, std::vector<StoredRow>& rows) {
    rows.clear();
    if (PQresultStatus(result) != PGRES_TUPLES_OK) return false;
    const int count = PQntuples(result);
    rows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      rows.push_back({PQgetvalue(result, i, 0), PQgetvalue(result, i, 1), std::stoll(PQgetvalue(result, i, 2)),
                      PQgetvalue(result, i, 3)});
    }
    return true;
  }
  bool Prepare(std::string& error) {
    struct Named {
      const char* name;
      const char* sql;
      int params;
    };
    // Read and ReadAll pick statements by these names. Ending each ordering with id_user, the
    // primary key, makes it total, so equal rows do not swap places between reads.
    const Named statements[] = {
        {"world",
         "SELECT name, avatar, score, id_user FROM players ORDER BY score DESC, reached, id_user LIMIT $1::int", 1},
        {"country",
         "SELECT name, avatar, score, id_user FROM players WHERE country = $2 ORDER BY score DESC, reached, id_user "
         "LIMIT $1::int",
         2},
        {"wins",
         "SELECT name, avatar, win, id_user FROM players ORDER BY win DESC, win_reached, id_user LIMIT $1::int", 1}};
    for (const auto& statement : statements) {
      PGresult* result = PQprepare(db_, statement.name, statement.sql, statement.params, nullptr);
      const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
      if (!ok) Fail(error, PQerrorMessage(db_));
      PQclear(result);
      if (!ok) return false;
    }
    return true;
  }

  std::string url_;
  PGconn* db_ = nullptr;
};

class PostgresStore final : public Store {
 public:
  ~PostgresStore() override { PQfinish(db_); }

  // Saves and reads go over two connections, so a read never waits behind a batch being stored.
  bool Open(const std::string& url, std::string& error) {
    // Kept because OpenReaders connects again later.
    url_ = url;
    db_ = PQconnectdb(url.c_str());
    if (PQstatus(db_) != CONNECTION_OK) return Fail(error, PQerrorMessage(db_));
    // The schema comes before the reader, whose statements cannot be prepared while the players
    // table is missing.
    if (!Exec(kSchema, error)) return false;
    return reader_.Open(url, error);
  }

  std::vector<std::unique_ptr<BoardReader>> OpenReaders(int count, std::string& error) override {
    std::vector<std::unique_ptr<BoardReader>> readers;
    for (int i = 0; i < count; ++i) {
      auto reader = std::make_unique<PostgresReader>();
      // All or nothing: one failure drops the readers opened so far, which closes their
      // connections.
      if (!reader->Open(url_, error)) return {};
      readers.push_back(std::move(reader));
    }
    return readers;
  }

  // Rows are written in id_user order, whatever order the posts came in: two processes storing batches at
  // once then lock the rows they share in the same order and wait for each other instead of deadlocking.
  bool Save(std::span<const protocol::ScorePost> posts, int64_t firstReached, std::string& error) override {
    if (!Ready(db_, error)) return false;
    std::vector<size_t> order(posts.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indexes rather than posts, because a post's original position is still needed for its
    // reached value.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return posts[a].idUser < posts[b].idUser; });
    // One statement is atomic by itself. More need a transaction: 1200 posts go as 500, 500 and
    // 200, stored together or not at all.
    const bool several = posts.size() > kRowsPerStatement;
    if (several && !Exec("BEGIN", error)) return false;
    for (size_t start = 0; start < posts.size(); start += kRowsPerStatement) {
      const size_t count = std::min<size_t>(kRowsPerStatement, posts.size() - start);
      std::string sql = kUpsertHead;
      std::vector<std::string> numbers;  // sized first: the parameter pointers below point into it
      numbers.reserve(count * 5);
      for (size_t i = 0; i < count; ++i) {
        const size_t at = order[start + i];
        const auto& post = posts[at];
        // reached counts up in arrival order, not sorted order: with firstReached 1000, the third
        // post gets 1002 wherever its row lands.
        for (int64_t value : {int64_t{post.score}, firstReached + static_cast<int64_t>(at), int64_t{post.win},
                              int64_t{post.lose}, int64_t{post.fail}}) {
          numbers.push_back(std::to_string(value));
        }
      }
      std::vector<const char*> params;
      params.reserve(count * 9);
      for (size_t i = 0; i < count; ++i) {
        const auto& post = posts[order[start + i]];
        if (i) sql += ',';
        // Columns 5 to 10 are numbers; the tenth, win_reached, starts at the same time as reached ($6).
        for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 6}) {
          sql += k == 1 ? "($" : ",$";
          // Row 0 uses $1 to $9, row 1 $10 to $18; the repeated 6 gives row 1 $15 for both reached
          // and win_reached.
          sql += std::to_string(i * 9 + static_cast<size_t>(k));
          if (k >= 5) sql += "::bigint";
        }
        sql += ')';
        const std::string* n = &numbers[i * 5];
        // The order here must match $1 to $9: four texts, then score, reached, win, lose, fail.
        params.insert(params.end(), {post.idUser.c_str(), post.name.c_str(), post.avatar.c_str(), post.country.c_str(),
                                     n[0].c_str(), n[1].c_str(), n[2].c_str(), n[3].c_str(), n[4].c_str()});
      }
      sql += kUpsertTail;
      PGresult* result = PQexecParams(db_, sql.c_str(), static_cast<int>(params.size()), nullptr, params.data(),
                                      nullptr, nullptr, 0);
      const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
      if (!ok) Fail(error, PQerrorMessage(db_));
      PQclear(result);
      if (!ok) {
        if (several) {
          // A separate string keeps the rollback from overwriting the error that caused it.
          // Without the rollback the connection would stay in the aborted transaction and refuse
          // later statements.
          std::string ignored;
          Exec("ROLLBACK", ignored);
        }
        return false;
      }
    }
    return !several || Exec("COMMIT", error);
  }

  bool Read(Board board, std::string_view country, int limit, std::vector<StoredRow>& rows,
            std::string& error) override {
    return reader_.Read(board, country, limit, rows, error);
  }

 private:
  // A dropped connection is reset once per batch; the batch fails if that does not help.
  bool Ready(PGconn* db, std::string& error) {
    if (PQstatus(db) == CONNECTION_OK) return true;
    // Nothing is prepared again here, since Save sends its full SQL each time.
    PQreset(db);
    if (PQstatus(db) != CONNECTION_OK) return Fail(error, PQerrorMessage(db));
    return true;
  }
  bool Exec(const char* sql, std::string& error) {
    PGresult* result = PQexec(db_, sql);
    const auto status = PQresultStatus(result);
    // Both statuses are needed: BEGIN returns no rows, while the schema ends in a SELECT, and
    // PQexec reports only the last result.
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok) Fail(error, PQerrorMessage(db_));
    PQclear(result);
    return ok;
  }
  std::string url_;
  PGconn* db_ = nullptr;    // Save
  PostgresReader reader_;  // Read
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& url, std::string& error) {
  auto store = std::make_unique<PostgresStore>();
  // On failure the half-opened store is destroyed here, closing its connections, and error says
  // why.
  if (!store->Open(url, error)) return nullptr;
  return store;
}

}  // namespace tv::server
