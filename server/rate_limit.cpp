#include "server/rate_limit.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

namespace tv::server {

namespace {
constexpr size_t kKeysPerShard = 1024;

// Never 0, the mark of a free slot.
uint64_t HashOf(std::string_view key) { return static_cast<uint64_t>(std::hash<std::string_view>{}(key)) | 1; }
}  // namespace

RateLimit::RateLimit(double rate, double burst, size_t maxKeys)
    : rate_(rate),
      burst_(burst),
      keysPerShard_(std::max<size_t>(1, std::min(maxKeys, kKeysPerShard))),
      slotsPerShard_(std::bit_ceil(2 * keysPerShard_)),
      shards_(std::max<size_t>(1, maxKeys / keysPerShard_)) {}

size_t RateLimit::Keys() const {
  size_t keys = 0;
  for (const auto& shard : shards_) keys += shard.keys;
  return keys;
}

RateLimit::Bucket& RateLimit::Find(Shard& shard, uint64_t hash, std::string_view key) const {
  // Slots from the hash's low bits, shards from its high ones; at most half the slots are used.
  const size_t mask = slotsPerShard_ - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    Bucket& bucket = shard.slots[at];
    if (bucket.hash == 0 || (bucket.hash == hash && bucket.key == key)) return bucket;
  }
}

bool RateLimit::Allow(std::string_view key, double now) {
  if (rate_ <= 0) return true;
  const uint64_t hash = HashOf(key);
  Shard& shard = shards_[(hash >> 32) % shards_.size()];
  if (shard.slots.empty()) shard.slots.resize(slotsPerShard_);
  Bucket* bucket = &Find(shard, hash, key);
  if (bucket->hash == 0) {
    if (shard.keys >= keysPerShard_) {
      Trim(shard, now);
      bucket = &Find(shard, hash, key);
    }
    bucket->hash = hash;
    bucket->key.assign(key);  // into the capacity a dropped key left, mostly
    bucket->tokens = burst_;
    bucket->updated = now;
    ++shard.keys;
  }
  bucket->tokens = std::min(burst_, bucket->tokens + (now - bucket->updated) * rate_);
  bucket->updated = now;
  if (bucket->tokens < 1.0) return false;
  bucket->tokens -= 1.0;
  return true;
}

void RateLimit::Trim(Shard& shard, double now) {
  // A bucket that would be full again carries no information.
  kept_.clear();
  for (Bucket& bucket : shard.slots) {
    if (bucket.hash == 0) continue;
    if (bucket.tokens + (now - bucket.updated) * rate_ < burst_) kept_.push_back(std::move(bucket));
    bucket.hash = 0;
  }
  if (kept_.size() >= keysPerShard_) {
    // Still full: the older half goes.
    auto middle = kept_.begin() + static_cast<long>(kept_.size() / 2);
    std::nth_element(kept_.begin(), middle, kept_.end(),
                     [](const Bucket& a, const Bucket& b) { return a.updated > b.updated; });
    kept_.erase(middle, kept_.end());
  }
  // The kept buckets go back where their hashes lead; the freed slots keep their keys' room.
  shard.keys = kept_.size();
  for (Bucket& bucket : kept_) {
    Bucket& slot = Find(shard, bucket.hash, bucket.key);
    std::swap(slot, bucket);
  }
}

}  // namespace tv::server
