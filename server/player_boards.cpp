#include "server/player_boards.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace tv::server {
namespace {

int64_t SaturatingAdd(int64_t a, int64_t b) { return std::min<int64_t>(a + b, INT32_MAX); }

}  // namespace

bool PlayerBoards::Merge(const protocol::ScorePost& post, int64_t reachedAt, PlayerRecord& next) const {
  const Players& shard = ShardOf(post.idUser);
  const auto found = shard.find(std::string_view(post.idUser));
  if (found == shard.end()) {
    next = {post.name, post.avatar, post.country, post.score, reachedAt, post.win, post.lose, post.fail, reachedAt};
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
  next.reached = post.score > now.score ? reachedAt : now.reached;
  next.score = std::max<int64_t>(now.score, post.score);
  next.win = SaturatingAdd(now.win, post.win);
  next.lose = SaturatingAdd(now.lose, post.lose);
  next.fail = SaturatingAdd(now.fail, post.fail);
  next.winReached = post.win > 0 ? reachedAt : now.winReached;
  return true;
}

// Moves the device to its new place, if that is among the kept ones. A place that got worse (which
// the merge never makes, but a row loaded anew might) is found again among every player.
template <class Key>
void PlayerBoards::Improve(Top& top, const Place& now, Key key) {
  const Before before;
  auto mine = std::find_if(top.begin(), top.end(), [&](const Place& place) { return place.player == now.player; });
  if (mine != top.end()) {
    const bool worse = before(*mine, now);
    top.erase(mine);
    if (worse && top.size() + 1 == kKept) {
      // Another player may now belong on the board: the best one not yet on it.
      std::optional<Place> next;
      for (const auto& shard : players_) {
        for (const auto& player : shard) {
          const Place place = key(player);
          if (std::find_if(top.begin(), top.end(), [&](const Place& p) { return p.player == place.player; }) !=
              top.end()) {
            continue;
          }
          if (!next || before(place, *next)) next = place;
        }
      }
      if (next) top.insert(std::upper_bound(top.begin(), top.end(), *next, before), *next);
      return;
    }
  }
  if (top.size() >= kKept && !before(now, top.back())) return;
  top.insert(std::upper_bound(top.begin(), top.end(), now, before), now);
  if (top.size() > kKept) top.pop_back();
}

void PlayerBoards::Apply(const std::string& id, const PlayerRecord& record) {
  auto [at, fresh] = ShardOf(id).try_emplace(id);
  if (fresh) ++count_;
  const auto* key = &*at;
  PlayerRecord& stored = at->second;
  if (!fresh) {
    if (const auto country = countries_.find(std::string_view(stored.country)); country != countries_.end()) {
      country->second.erase({stored.score, stored.reached, key});
      if (country->second.empty()) countries_.erase(country);
    }
  }
  stored = record;
  Improve(world_, {stored.score, stored.reached, key},
          [](const auto& player) { return Place{player.second.score, player.second.reached, &player}; });
  Improve(wins_, {stored.win, stored.winReached, key},
          [](const auto& player) { return Place{player.second.win, player.second.winReached, &player}; });
  auto country = countries_.find(std::string_view(stored.country));
  if (country == countries_.end()) country = countries_.try_emplace(stored.country).first;
  country->second.insert({stored.score, stored.reached, key});
}

// One sort per board instead of a tree walk per row: a million players load in a fraction of the time.
void PlayerBoards::FinishLoad() {
  const Before before;
  std::vector<Place> world, wins;
  std::unordered_map<std::string, std::vector<Place>, Hash, std::equal_to<>> countries;
  world.reserve(count_);
  wins.reserve(count_);
  for (const auto& shard : players_) {
    for (const auto& player : shard) {
      const PlayerRecord& record = player.second;
      world.push_back({record.score, record.reached, &player});
      wins.push_back({record.win, record.winReached, &player});
      countries[record.country].push_back(world.back());
    }
  }
  for (auto [all, top] : {std::pair{&world, &world_}, std::pair{&wins, &wins_}}) {
    const size_t kept = std::min(kKept, all->size());
    std::partial_sort(all->begin(), all->begin() + static_cast<long>(kept), all->end(), before);
    top->assign(all->begin(), all->begin() + static_cast<long>(kept));
  }
  countries_.clear();
  for (auto& [country, places] : countries) {
    std::sort(places.begin(), places.end(), before);
    countries_.emplace(country, Ranking(places.begin(), places.end()));
  }
}

void PlayerBoards::Read(Board board, std::string_view country, int limit, std::vector<StoredRow>& rows) const {
  rows.clear();
  if (board != Board::country) return ReadTop(board == Board::world ? world_ : wins_, limit, rows);
  const auto found = countries_.find(country);
  if (found == countries_.end()) return;
  for (const Place& place : found->second) {
    if (static_cast<int>(rows.size()) >= limit) break;
    const auto& [id, record] = *place.player;
    rows.push_back({record.name, record.avatar, place.value, id});
  }
}

void PlayerBoards::ReadTop(const Top& top, int limit, std::vector<StoredRow>& rows) const {
  for (const Place& place : top) {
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
