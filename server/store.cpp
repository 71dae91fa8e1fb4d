/*
 * Chooses the store that matches the scheme of a database address, and folds a batch of posts so
 * that each device appears in it once, as Save requires.
 */
#include "server/store.h"

#include <algorithm>
#include <unordered_map>

namespace tv::server {

std::unique_ptr<Store> OpenStore(std::string_view url, std::string& error) {
  // Only the SQLite address loses its scheme: "sqlite:/data/a.db" opens "/data/a.db", while a
  // PostgreSQL address is passed on whole.
  if (url.starts_with("sqlite:")) return OpenSqliteStore(std::string(url.substr(7)), error);
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) return OpenPostgresStore(std::string(url), error);
  error = "unknown database address (use sqlite:PATH or postgresql://...): " + std::string(url);
  return nullptr;
}

namespace {
int32_t SaturatingAdd(int32_t a, int32_t b) {
  // Two 32-bit values cannot overflow a 64-bit sum, so the cap sees the true total: 2147483647 + 1
  // stays 2147483647.
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}
}  // namespace

std::vector<protocol::ScorePost> MergePosts(std::span<const protocol::ScorePost> posts) {
  std::vector<protocol::ScorePost> merged;
  merged.reserve(posts.size());
  std::unordered_map<std::string_view, size_t> index;
  index.reserve(posts.size());
  for (const auto& post : posts) {
    // For an id seen before, try_emplace changes nothing and yields the position of that device's
    // entry in merged.
    auto [it, fresh] = index.try_emplace(post.idUser, merged.size());
    if (fresh) {
      merged.push_back(post);
      continue;
    }
    auto& into = merged[it->second];
    into.name = post.name;
    into.avatar = post.avatar;
    into.country = post.country;
    into.score = std::max(into.score, post.score);
    into.win = SaturatingAdd(into.win, post.win);
    into.lose = SaturatingAdd(into.lose, post.lose);
    into.fail = SaturatingAdd(into.fail, post.fail);
  }
  return merged;
}

}  // namespace tv::server
