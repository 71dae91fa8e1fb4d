// Token buckets by key (a client address, a device identifier): `rate` requests a second on average,
// up to `burst` at once.
//
// Does not: share counts between server processes (each process limits on its own), or keep more than
// `maxKeys` keys: the keys are spread over small tables, and a full one drops its buckets that have
// refilled, then its oldest half, so the trim never holds up the loop for more than a few microseconds.
#pragma once

#include <string>
#include <string_view>
#include <functional>
#include <unordered_map>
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
    double tokens = 0;
    double updated = 0;
  };
  // Looks keys up by string_view, so a request that finds its bucket allocates nothing.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using Buckets = std::unordered_map<std::string, Bucket, KeyHash, std::equal_to<>>;
  void Trim(Buckets& buckets, double now) const;

  double rate_;
  double burst_;
  size_t keysPerShard_;
  std::vector<Buckets> shards_;
};

}  // namespace tv::server
