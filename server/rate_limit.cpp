#include "server/rate_limit.h"

#include <algorithm>
#include <vector>

namespace tv::server {

bool RateLimit::Allow(std::string_view key, double now) {
  if (rate_ <= 0) return true;
  auto it = buckets_.find(key);
  if (it == buckets_.end()) {
    if (buckets_.size() >= maxKeys_) Trim(now);
    it = buckets_.emplace(std::string(key), Bucket{burst_, now}).first;
  }
  Bucket& bucket = it->second;
  bucket.tokens = std::min(burst_, bucket.tokens + (now - bucket.updated) * rate_);
  bucket.updated = now;
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

void RateLimit::Trim(double now) {
  // A bucket that would be full again carries no information.
  std::erase_if(buckets_, [&](const auto& entry) {
    return entry.second.tokens + (now - entry.second.updated) * rate_ >= burst_;
  });
  if (buckets_.size() < maxKeys_) return;
  std::vector<double> times;
  times.reserve(buckets_.size());
  for (const auto& entry : buckets_) times.push_back(entry.second.updated);
  auto middle = times.begin() + static_cast<long>(times.size() / 2);
  std::nth_element(times.begin(), middle, times.end());
  const double cut = *middle;
  std::erase_if(buckets_, [&](const auto& entry) { return entry.second.updated <= cut; });
}

}  // namespace tv::server
