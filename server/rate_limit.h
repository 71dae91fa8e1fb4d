// Token buckets by key (a client address, a device identifier): `rate` requests a second on average,
// up to `burst` at once.
//
// Does not: share counts between server processes (each process limits on its own), or keep more than
// `maxKeys` keys: the keys are spread over small tables, and a full one drops its buckets that have
// refilled, then its oldest half, so the trim never holds up the loop for more than a few microseconds.
// Each table is one flat array (keys kept in place, found by their hash in a probe or two): a request
// from a known key, or a new key once its table has been in use, allocates nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv::server {

class RateLimit {
 public:
  RateLimit(double rate, double burst, size_t maxKeys = 200000);
  // False when the key has no token left; a rate of 0 turns the limit off.
  bool Allow(std::string_view key, double now);
  size_t Keys() const;

 private:
  struct Bucket {
    uint64_t hash = 0;  // 0: a free slot
    double tokens = 0;
    double updated = 0;
    std::string key;
  };
  struct Shard {
    std::vector<Bucket> slots;  // made on the shard's first key; twice its keys, a power of two
    size_t keys = 0;
  };
  // The key's slot, or the free slot where it belongs.
  Bucket& Find(Shard& shard, uint64_t hash, std::string_view key) const;
  void Trim(Shard& shard, double now);

  double rate_;
  double burst_;
  size_t keysPerShard_;
  size_t slotsPerShard_;
  std::vector<Shard> shards_;
  std::vector<Bucket> kept_;  // Trim's scratch
};

}  // namespace tv::server
