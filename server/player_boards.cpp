#include "server/player_boards.h"

#include <algorithm>
#include <cstdint>

namespace tv::server {
namespace {

int64_t SaturatingAdd(int64_t a, int64_t b) { return std::min<int64_t>(a + b, INT32_MAX); }

}  // namespace

bool PlayerBoards::Merge(const protocol::ScorePost& post, int64_t reachedAt, PlayerRecord& next) const {
  const auto found = players_.find(std::string_view(post.idUser));
  if (found == players_.end()) {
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

void PlayerBoards::Apply(const std::string& id, const PlayerRecord& record) {
  auto [at, fresh] = players_.try_emplace(id);
  const auto* key = &*at;
  PlayerRecord& stored = at->second;
  if (!fresh) {
    world_.erase({stored.score, stored.reached, key});
    wins_.erase({stored.win, stored.winReached, key});
    if (const auto country = countries_.find(std::string_view(stored.country)); country != countries_.end()) {
      country->second.erase({stored.score, stored.reached, key});
      if (country->second.empty()) countries_.erase(country);
    }
  }
  stored = record;
  world_.insert({stored.score, stored.reached, key});
  wins_.insert({stored.win, stored.winReached, key});
  auto country = countries_.find(std::string_view(stored.country));
  if (country == countries_.end()) country = countries_.try_emplace(stored.country).first;
  country->second.insert({stored.score, stored.reached, key});
}

void PlayerBoards::Read(Board board, std::string_view country, int limit, std::vector<StoredRow>& rows) const {
  rows.clear();
  const Ranking* ranking = board == Board::world ? &world_ : board == Board::multiplayer ? &wins_ : nullptr;
  if (board == Board::country) {
    const auto found = countries_.find(country);
    if (found == countries_.end()) return;
    ranking = &found->second;
  }
  for (const Place& place : *ranking) {
    if (static_cast<int>(rows.size()) >= limit) break;
    const auto& [id, record] = *place.player;
    rows.push_back({record.name, record.avatar, place.value, id});
  }
}

const PlayerRecord* PlayerBoards::Find(std::string_view id) const {
  const auto found = players_.find(id);
  return found == players_.end() ? nullptr : &found->second;
}

}  // namespace tv::server
