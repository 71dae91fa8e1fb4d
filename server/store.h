// Where the players' records live: one row per device, behind one interface for SQLite and PostgreSQL.
// Save and Read use connections of their own, so one thread may save while another reads; Save calls
// must not overlap each other, nor Read calls each other. OpenReaders gives more read connections, for
// a database across the network whose reads must not hold up the loop.
//
// Usage:
//   std::string error;
//   auto store = OpenStore("sqlite:/path/scores.db", error);   // or "postgresql://user@host/db"
//   store->Save(posts, firstReached, error);                    // one transaction for the whole batch
//   store->Read(Board::world, "", 30, rows, error);             // best first
//
// Does not:
//   - check fields (the service does that before anything reaches a store);
//   - merge two posts of one device inside a batch (MergePosts does, before Save);
//   - retry: a failed Save or Read reports its error and the caller answers "not stored" / "null".
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "online/protocol.h"

namespace tv::server {

enum class Board { world, country, multiplayer };

struct StoredRow {
  std::string name;
  std::string avatar;
  int64_t value = 0;  // best score, or total wins on the multiplayer board
  std::string idUser;
};

struct BoardRead {
  Board board = Board::world;
  std::string country;  // the country board's
  int limit = 0;
  // Filled in by the read.
  bool ok = false;
  std::vector<StoredRow> rows;
  std::string error;
};

// Reads boards over a connection of its own; one thread at a time.
class BoardReader {
 public:
  virtual ~BoardReader() = default;
  // At most `limit` rows, best first; ties go to whoever reached the value first.
  virtual bool Read(Board board, std::string_view country, int limit, std::vector<StoredRow>& rows,
                    std::string& error) = 0;
  // Several reads at once; a database across the network answers them in one round trip.
  virtual void ReadAll(std::span<BoardRead> reads) {
    for (auto& read : reads) read.ok = Read(read.board, read.country, read.limit, read.rows, read.error);
  }
};

class Store : public BoardReader {
 public:
  // Keeps the higher of the stored and posted score (with the time it was first reached), adds the duel
  // counters (saturating at the 32-bit maximum) and takes the posted name, avatar and country.
  // posts[i] reached its score at firstReached + i, so ties inside one batch go to the earlier post.
  // All posts are stored or none; ids must be unique within the batch. A post that would change nothing
  // writes nothing.
  virtual bool Save(std::span<const protocol::ScorePost> posts, int64_t firstReached, std::string& error) = 0;
  // Readers with connections of their own, for reads on other threads while Read and Save go on; none
  // when the store's own Read is quick enough to run on the answering loop (a local file).
  virtual std::vector<std::unique_ptr<BoardReader>> OpenReaders(int count, std::string& error) {
    (void)count;
    (void)error;
    return {};
  }
};

// "sqlite:PATH" (the file and its folder are created on first start) or "postgresql://..." / "postgres://...".
std::unique_ptr<Store> OpenStore(std::string_view url, std::string& error);
std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string& error);
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, std::string& error);

// Folds posts of the same device into one, in the order of each device's first post: the highest score,
// summed counters, the last name, avatar and country. The result is what sequential saves would have left.
std::vector<protocol::ScorePost> MergePosts(std::span<const protocol::ScorePost> posts);

}  // namespace tv::server
