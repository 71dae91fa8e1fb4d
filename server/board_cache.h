// Board answers kept for reuse: each for at most `seconds` (other processes sharing the database are
// seen that late at most), and dropped at once when a batch this process committed may have changed
// it, so a player told "Done" sees the post on the next read. A batch that cannot touch a board (its
// scores below the board's last row, its devices not on it) leaves the board in place: under a steady
// flow of posts most boards keep being reused.
//
// Usage:
//   BoardCache cache(1.0);
//   if (const std::string* body = cache.Find(key, now)) answer(*body);
//   cache.Put(key, {Board::world, "", 30}, rows, body, now);
//   cache.Committed(mergedPosts);  // after each commit, before its "Done" goes out
//
// Does not: share anything between processes, or keep more than a few thousand boards (past that it
// starts over empty).
#pragma once

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "online/protocol.h"
#include "server/store.h"

namespace tv::server {

struct BoardQuery {
  Board board = Board::world;
  std::string country;  // the country board's, else empty
  int limit = 0;
};

// The text a query is cached under.
std::string BoardKey(const BoardQuery& query);

class BoardCache {
 public:
  explicit BoardCache(double seconds) : seconds_(seconds) {}
  bool enabled() const { return seconds_ > 0; }
  const std::string* Find(const std::string& key, double now) const;
  void Put(const std::string& key, const BoardQuery& query, std::vector<StoredRow> rows, std::string body,
           double now);
  // Drops every board the committed posts (merged: one per device) may have changed.
  void Committed(std::span<const protocol::ScorePost> posts);
  size_t size() const { return boards_.size(); }

 private:
  struct Entry {
    BoardQuery query;
    std::vector<StoredRow> rows;
    std::string body;
    double until = 0;
  };
  double seconds_;
  std::unordered_map<std::string, Entry> boards_;
};

}  // namespace tv::server
