#include "server/rate_limit.h"

#include <algorithm>
#include <vector>

namespace tv::server {

namespace {
constexpr size_t kKeysPerShard = 1024;
}  // namespace

RateLimit::RateLimit(double rate, double burst, size_t maxKeys)
    : rate_(rate),
      burst_(burst),
      keysPerShard_(std::max<size_t>(1, std::min(maxKeys, kKeysPerShard))),
      shards_(std::max<size_t>(1, maxKeys / keysPerShard_)) {}

size_t RateLimit::Keys() const {
  size_t keys = 0;
  for (const auto& shard : shards_) keys += shard.size();
  return keys;
}

bool RateLimit::Allow(std::string_view key, double now) {
  if (rate_ <= 0) return true;
  Buckets& buckets = shards_[KeyHash{}(key) % shards_.size()];
  auto it = buckets.find(key);
  if (it == buckets.end()) {
    if (buckets.size() >= keysPerShard_) Trim(buckets, now);
    it = buckets.emplace(std::string(key), Bucket{burst_, now}).first;
  }
  Bucket& bucket = it->second;
  bucket.tokens = std::min(burst_, bucket.tokens + (now - bucket.updated) * rate_);
  bucket.updated = now;
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

void RateLimit::Trim(Buckets& buckets, double now) const {
  // A bucket that would be full again carries no information.
  std::erase_if(buckets, [&](const auto& entry) {
    return entry.second.tokens + (now - entry.second.updated) * rate_ >= burst_;
  });
  if (buckets.size() < keysPerShard_) return;
  std::vector<double> times;
  times.reserve(buckets.size());
  for (const auto& entry : buckets) times.push_back(entry.second.updated);
  auto middle = times.begin() + static_cast<long>(times.size() / 2);
  std::nth_element(times.begin(), middle, times.end());
  const double cut = *middle;
  std::erase_if(buckets, [&](const auto& entry) { return entry.second.updated <= cut; });
}

}  // namespace tv::server
