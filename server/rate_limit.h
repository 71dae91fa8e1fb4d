// Token buckets by key (a client address, a device identifier): `rate` requests a second on average,
// up to `burst` at once.
//
// Does not: share counts between server processes (each process limits on its own), or keep more than
// `maxKeys` keys: past that, buckets that have refilled are dropped, then the oldest half.
#pragma once

#include <string>
#include <string_view>
#include <functional>
#include <unordered_map>

namespace tv::server {

class RateLimit {
 public:
  RateLimit(double rate, double burst, size_t maxKeys = 200000) : rate_(rate), burst_(burst), maxKeys_(maxKeys) {}
  // False when the key has no token left; a rate of 0 turns the limit off.
  bool Allow(std::string_view key, double now);
  size_t Keys() const { return buckets_.size(); }

 private:
  struct Bucket {
    double tokens = 0;
    double updated = 0;
  };
  void Trim(double now);
  // Looks keys up by string_view, so a request that finds its bucket allocates nothing.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };

  double rate_;
  double burst_;
  size_t maxKeys_;
  std::unordered_map<std::string, Bucket, KeyHash, std::equal_to<>> buckets_;
};

}  // namespace tv::server
