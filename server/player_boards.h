// Every stored player in memory, with the three boards kept in order: the world's and each country's
// by best score, the duels' by wins. A local store answers board reads from here, so its table needs
// no board index, and a new device costs the writer one row instead of a row and three index entries.
// Each board keeps only its best places, twice the longest board a client may ask for: a device's
// place only ever improves (best scores and wins only grow), so the kept places stay the best ones.
// Only a device leaving a country (or a row loaded anew with less) makes room that an unkept player
// may need to fill; once a board is down to the longest answer it is sorted afresh from every player.
//
// Usage:
//   PlayerBoards boards;
//   boards.Load(id, record);                             // each stored row, at start ...
//   boards.FinishLoad();                                 // ... then the boards are put in order once
//   PlayerRecord next;
//   if (boards.Merge(post, reachedAt, next)) { ... }     // what the post leaves; false: it changes nothing
//   boards.Apply(post.idUser, next);                     // once it is stored
//   boards.Read(Board::world, "", 30, rows);             // best first
//
// The merge is the store's rule: the higher score (with the time it was first reached), duel counters
// added up and saturating at the 32-bit maximum, the posted name, avatar and country. Ties go to whoever
// reached the value first, then to the lower id (byte order), as the table's own ordering would.
//
// Does not: lock (the owner does: one thread writes, readers hold the owner's lock), or see another
// process's changes to the table it was loaded from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "online/protocol.h"
#include "server/store.h"

namespace tv::server {

struct PlayerRecord {
  std::string name;
  std::string avatar;
  std::string country;
  int64_t score = 0;
  int64_t reached = 0;  // when the best score was first reached
  int64_t win = 0;
  int64_t lose = 0;
  int64_t fail = 0;
  int64_t winReached = 0;  // when the last win was posted (or the device was first stored)
  int64_t row = 0;         // where the store keeps it; 0 until it is stored
};

class PlayerBoards {
 public:
  PlayerBoards() = default;
  PlayerBoards(const PlayerBoards&) = delete;
  PlayerBoards& operator=(const PlayerBoards&) = delete;

  // A stored row, at start (ids unique); the boards show it once FinishLoad has run.
  void Load(std::string id, PlayerRecord record) {
    ShardOf(id).emplace(std::move(id), std::move(record));
    ++count_;
  }
  void FinishLoad();
  // What `post`, reached at `reachedAt`, leaves of the device's record; false when it would leave the
  // record as it is (no new best, no duel counted, the same name, avatar and country).
  bool Merge(const protocol::ScorePost& post, int64_t reachedAt, PlayerRecord& next) const;
  // Stores the record and moves the device on its boards.
  void Apply(const std::string& id, const PlayerRecord& record);
  // At most `limit` rows, best first.
  void Read(Board board, std::string_view country, int limit, std::vector<StoredRow>& rows) const;
  const PlayerRecord* Find(std::string_view id) const;
  void Reserve(size_t players) {
    for (auto& shard : players_) shard.reserve(players / kShards + 1);
  }
  size_t size() const { return count_; }

 private:
  struct Place {
    int64_t value;
    int64_t reached;
    const std::pair<const std::string, PlayerRecord>* player;  // players_'s, which stays where it is
  };
  struct Before {
    bool operator()(const Place& a, const Place& b) const {
      if (a.value != b.value) return a.value > b.value;
      if (a.reached != b.reached) return a.reached < b.reached;
      return a.player->first < b.player->first;
    }
  };
  using Entry = std::pair<const std::string, PlayerRecord>;
  static constexpr size_t kShown = 30;  // the longest board a client may ask for
  static constexpr size_t kKept = 2 * kShown;
  enum class Kind { world, wins, country };
  struct Top {
    Kind kind = Kind::world;
    std::string country;  // a country board's
    std::vector<Place> places;  // the best of the board's players, best first: at most kKept
    size_t players = 0;         // on the board, kept or not
  };
  static Place PlaceOf(Kind kind, const Entry& player);
  void Enter(Top& top, const Place& now);
  void Move(Top& top, const Place& now);
  void Leave(Top& top, const Entry* player);
  void Admit(Top& top, const Place& now);
  void Refill(Top& top);
  Top& CountryTop(const std::string& country);
  void ReadTop(const Top& top, int limit, std::vector<StoredRow>& rows) const;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  using Players = std::unordered_map<std::string, PlayerRecord, Hash, std::equal_to<>>;
  // Players spread over many small tables, so that a table growing (which moves all it holds at once)
  // holds up a commit for a fraction of a millisecond instead of tens of them at a million players.
  static constexpr size_t kShards = 256;
  Players& ShardOf(std::string_view id) { return players_[Hash{}(id) % kShards]; }
  const Players& ShardOf(std::string_view id) const { return players_[Hash{}(id) % kShards]; }
  std::array<Players, kShards> players_;
  size_t count_ = 0;
  Top world_{Kind::world};
  Top wins_{Kind::wins};
  std::unordered_map<std::string, Top, Hash, std::equal_to<>> countries_;
};

}  // namespace tv::server
