/*
 * Keeps the players in sharded hash tables and, for each board, a short sorted list of places
 * pointing into them. A post goes through Merge, which works out the new record without storing
 * it, and then Apply, which stores it and updates the world, wins and country boards. When a list
 * falls below the longest answer while more players could fill it, Refill rebuilds it by a scan.
 * After a bulk load FinishLoad must run before Read, which copies rows out of the lists.
 */
#include "server/player_boards.h"

#include <algorithm>
#include <cstdint>

namespace tv::server {
namespace {

// The sum is made in 64 bits, where two 32-bit counts cannot overflow, and then cut: 2147483647 +
// 1 stays 2147483647.
int64_t SaturatingAdd(int64_t a, int64_t b) { return std::min<int64_t>(a + b, INT32_MAX); }

}  // namespace

bool PlayerBoards::Merge(const protocol::ScorePost& post, int64_t reachedAt, PlayerRecord& next) const {
  const Players& shard = ShardOf(post.idUser);
  const auto found = shard.find(std::string_view(post.idUser));
  if (found == shard.end()) {
    next = {post.name, post.avatar, post.country, post.score, reachedAt, post.win, post.lose, post.fail, reachedAt, 0};
    return true;
  }
  const PlayerRecord& now = found->second;
  if (post.score <= now.score && post.win <= 0 && post.lose <= 0 && post.fail <= 0 && post.name == now.name &&
      post.avatar == now.avatar && post.country == now.country) {
    return false;
  }
  next.name = post.name;
  next.avatar = post.avatar;
  next.country = post.country;
  // Strictly greater, so that repeating a best keeps the earlier time, which decides ties: 300
  // reached at 5 and posted again at 9 still counts from 5.
  next.reached = post.score > now.score ? reachedAt : now.reached;
  next.score = std::max<int64_t>(now.score, post.score);
  next.win = SaturatingAdd(now.win, post.win);
  next.lose = SaturatingAdd(now.lose, post.lose);
  next.fail = SaturatingAdd(now.fail, post.fail);
  next.winReached = post.win > 0 ? reachedAt : now.winReached;
  next.row = now.row;
  return true;
}

PlayerBoards::Place PlayerBoards::PlaceOf(Kind kind, const Entry& player) {
  const PlayerRecord& record = player.second;
  // A country board takes the score branch too, which is why Apply can use one place for both the
  // world and the country.
  return kind == Kind::wins ? Place{record.win, record.winReached, &player} : Place{record.score, record.reached, &player};
}

// A player not kept on the board. Every unkept player ranks below the last kept one, so a place above
// it belongs among the kept; so does any place when this is the board's only unkept player.
void PlayerBoards::Admit(Top& top, const Place& now) {
  const Before before;
  // The count includes the player being admitted, so 1 means nobody else is unkept and the place
  // may go last. With 2 or more, a place below the last kept one might also rank below another
  // unkept player, so it stays out.
  const size_t unkept = top.players - top.places.size();
  if (!top.places.empty() && unkept > 1 && !before(now, top.places.back())) return;
  top.places.insert(std::upper_bound(top.places.begin(), top.places.end(), now, before), now);
  // The place dropped here is the best of the unkept ones, so the list still holds the top of the
  // board.
  if (top.places.size() > kKept) top.places.pop_back();
}

void PlayerBoards::Enter(Top& top, const Place& now) {
  ++top.players;
  Admit(top, now);
}

// A player on the board whose record changed.
void PlayerBoards::Move(Top& top, const Place& now) {
  const Before before;
  auto& places = top.places;
  // Searched by pointer, because the listed place still has the old value and a search by the new
  // one could miss it.
  const auto mine = std::find_if(places.begin(), places.end(), [&](const Place& p) { return p.player == now.player; });
  if (mine != places.end()) {
    // Compared before the erase, which invalidates the iterator. A place that got no worse still
    // belongs among the kept and goes straight back in.
    const bool worse = before(*mine, now);
    places.erase(mine);
    if (!worse) {
      places.insert(std::upper_bound(places.begin(), places.end(), now, before), now);
      return;
    }
    if (places.size() < kShown && places.size() < top.players) return Refill(top);
  }
  Admit(top, now);
}

void PlayerBoards::Leave(Top& top, const Entry* player) {
  // Lowered first, so that the test below compares with those who remain: 5 places left for 5
  // players need no refill.
  --top.players;
  auto& places = top.places;
  const auto mine = std::find_if(places.begin(), places.end(), [&](const Place& p) { return p.player == player; });
  if (mine == places.end()) return;
  places.erase(mine);
  if (places.size() < kShown && places.size() < top.players) Refill(top);
}

// The board's best places from every player: rare (a country's kept players leaving it), and a scan.
void PlayerBoards::Refill(Top& top) {
  std::vector<Place> all;
  for (const auto& shard : players_) {
    for (const auto& player : shard) {
      if (top.kind == Kind::country && player.second.country != top.country) continue;
      all.push_back(PlaceOf(top.kind, player));
    }
  }
  const size_t kept = std::min(kKept, all.size());
  // Only the kept places need to be in order, so the rest of the players are left unsorted.
  std::partial_sort(all.begin(), all.begin() + static_cast<long>(kept), all.end(), Before{});
  top.places.assign(all.begin(), all.begin() + static_cast<long>(kept));
}

PlayerBoards::Top& PlayerBoards::CountryTop(const std::string& country) {
  auto found = countries_.find(std::string_view(country));
  if (found == countries_.end()) found = countries_.emplace(country, Top{Kind::country, country, {}, 0}).first;
  return found->second;
}

void PlayerBoards::Apply(const std::string& id, const PlayerRecord& record) {
  auto [at, fresh] = ShardOf(id).try_emplace(id);
  if (fresh) ++count_;
  const Entry* player = &*at;
  PlayerRecord& stored = at->second;
  const bool moved = !fresh && stored.country != record.country;
  std::string left;
  // Copied before the assignment below overwrites it, as the old board is looked up by this name
  // at the end.
  if (moved) left = stored.country;
  // Stored before the boards change, because both PlaceOf and a Refill read the value from here.
  stored = record;
  const Place place = PlaceOf(Kind::world, *player);
  const Place wins = PlaceOf(Kind::wins, *player);
  fresh ? Enter(world_, place) : Move(world_, place);
  fresh ? Enter(wins_, wins) : Move(wins_, wins);
  Top& country = CountryTop(stored.country);
  // A device that changed country is new to this board, so it must raise the board's player count;
  // Move leaves the count alone.
  fresh || moved ? Enter(country, place) : Move(country, place);
  if (moved) {
    // After the record changed, so a refill of the country it left no longer counts it.
    const auto from = countries_.find(std::string_view(left));
    Leave(from->second, player);
    if (from->second.players == 0) countries_.erase(from);
  }
}

// One sort per board instead of a walk per row: a million players load in a fraction of a second.
void PlayerBoards::FinishLoad() {
  // Load counts the players but touches no board, so the boards' own counts are set here; later
  // admissions and refills depend on them.
  world_.players = wins_.players = count_;
  countries_.clear();
  for (const auto& shard : players_) {
    for (const auto& player : shard) ++CountryTop(player.second.country).players;
  }
  Refill(world_);
  Refill(wins_);
  // The keys are views of the country strings inside players_, which nothing changes while this
  // map exists.
  std::unordered_map<std::string_view, std::vector<Place>> byCountry;
  for (const auto& shard : players_) {
    for (const auto& player : shard) byCountry[player.second.country].push_back(PlaceOf(Kind::country, player));
  }
  for (auto& [name, places] : byCountry) {
    const size_t kept = std::min(kKept, places.size());
    std::partial_sort(places.begin(), places.begin() + static_cast<long>(kept), places.end(), Before{});
    // The lookup finds a board for each name, since the counting pass above created one for each
    // player's country.
    countries_.find(name)->second.places.assign(places.begin(), places.begin() + static_cast<long>(kept));
  }
}

void PlayerBoards::Read(Board board, std::string_view country, int limit, std::vector<StoredRow>& rows) const {
  rows.clear();
  if (board != Board::country) return ReadTop(board == Board::world ? world_ : wins_, limit, rows);
  const auto found = countries_.find(country);
  if (found != countries_.end()) ReadTop(found->second, limit, rows);
}

void PlayerBoards::ReadTop(const Top& top, int limit, std::vector<StoredRow>& rows) const {
  for (const Place& place : top.places) {
    // Tested before a row is added, so a limit of zero or less gives none.
    if (static_cast<int>(rows.size()) >= limit) break;
    const auto& [id, record] = *place.player;
    rows.push_back({record.name, record.avatar, place.value, id});
  }
}

const PlayerRecord* PlayerBoards::Find(std::string_view id) const {
  const Players& shard = ShardOf(id);
  const auto found = shard.find(id);
  return found == shard.end() ? nullptr : &found->second;
}

}  // namespace tv::server
