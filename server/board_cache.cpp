#include "server/board_cache.h"

#include <algorithm>
#include <string_view>

namespace tv::server {

std::string BoardKey(const BoardQuery& query) {
  std::string key = std::to_string(static_cast<int>(query.board)) + ':' + std::to_string(query.limit);
  if (query.board == Board::country) key.append(":").append(query.country);
  return key;
}

const std::string* BoardCache::Find(const std::string& key, double now) const {
  const auto found = boards_.find(key);
  return found != boards_.end() && found->second.until > now ? &found->second.body : nullptr;
}

void BoardCache::Put(const std::string& key, const BoardQuery& query, std::vector<StoredRow> rows, std::string body,
                     double now) {
  if (!enabled()) return;
  if (boards_.size() >= 4096) boards_.clear();
  boards_[key] = {query, std::move(rows), std::move(body), now + seconds_};
}

void BoardCache::Committed(std::span<const protocol::ScorePost> posts) {
  if (boards_.empty() || posts.empty()) return;
  // The batch by device, and best first overall and by country: what a device not yet on a board
  // could bring to it.
  std::unordered_map<std::string_view, const protocol::ScorePost*> byDevice;
  std::vector<const protocol::ScorePost*> best;
  std::unordered_map<std::string_view, std::vector<const protocol::ScorePost*>> bestByCountry;
  bool anyWin = false;
  byDevice.reserve(posts.size());
  best.reserve(posts.size());
  for (const auto& post : posts) {
    byDevice.emplace(post.idUser, &post);
    best.push_back(&post);
    bestByCountry[post.country].push_back(&post);
    anyWin = anyWin || post.win > 0;
  }
  const auto higher = [](const protocol::ScorePost* a, const protocol::ScorePost* b) { return a->score > b->score; };
  std::sort(best.begin(), best.end(), higher);
  for (auto& [country, list] : bestByCountry) std::sort(list.begin(), list.end(), higher);

  std::erase_if(boards_, [&](const auto& item) {
    const Entry& entry = item.second;
    const BoardQuery& query = entry.query;
    const bool wins = query.board == Board::multiplayer;
    const auto shown = [&](std::string_view id) {
      return std::any_of(entry.rows.begin(), entry.rows.end(), [&](const StoredRow& row) { return row.idUser == id; });
    };
    for (const auto& row : entry.rows) {
      const auto found = byDevice.find(row.idUser);
      if (found == byDevice.end()) continue;
      const protocol::ScorePost& post = *found->second;
      if (post.name != row.name || post.avatar != row.avatar) return true;
      if (wins ? post.win > 0 : post.score > row.value) return true;
      if (query.board == Board::country && post.country != query.country) return true;  // moved away
    }
    // The best post of a device not on the board (the walk passes at most the board's own rows).
    const std::vector<const protocol::ScorePost*>* candidates = &best;
    if (query.board == Board::country) {
      const auto found = bestByCountry.find(query.country);
      if (found == bestByCountry.end()) return false;
      candidates = &found->second;
    }
    const protocol::ScorePost* entering = nullptr;
    for (const auto* post : *candidates) {
      if (!shown(post->idUser)) {
        entering = post;
        break;
      }
    }
    if (!entering) return false;
    // On a short board it adds a row; on a full one only a value above the last row's counts (a tie
    // reached later ranks after it). Wins add up, so any win may lift a device past the last row.
    if (entry.rows.size() < static_cast<size_t>(query.limit)) return true;
    return wins ? anyWin : entering->score > entry.rows.back().value;
  });
}

}  // namespace tv::server
