// The game's web service: the six form-post scripts, the store-link redirect and the game icon,
// on top of an HttpServer and a Store.
//
// Usage:
//   Service service(*store, offers, settings);
//   server.Run(stop, [&](auto& request, auto id) { return service.Handle(request, id); },
//              [&] { service.CommitPosts(server); });
//
// A post is checked, queued and answered "Done" only once the batch it is in has been committed; all
// posts that arrive in one turn of the loop share one transaction. Board answers are kept for a second at
// most, and never past this process's next commit.
//
// Does not:
//   - store anything that failed a check (the answer names the bad field and nothing changes);
//   - let a client's text reach SQL except as a bound parameter (that is the Store's contract);
//   - share rate-limit counts between processes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "online/protocol.h"
#include "server/http_server.h"
#include "server/offers.h"
#include "server/rate_limit.h"
#include "server/store.h"

namespace tv::server {

struct ServiceSettings {
  std::string storeLink = "https://tollvane.example/store";  // where Others/ChangeLink.php?index=0 leads
  double addressRate = 100;   // requests a second per client address (0 = no limit)
  double addressBurst = 200;
  bool limitLoopback = false;  // loopback clients (a local game, the tests, the benchmark) skip the address limit
  double devicePostRate = 0.5;  // posts a second per device
  double devicePostBurst = 10;
  size_t maxBatch = 2000;       // posts in one transaction
  // Board answers are reused this long (and until this process commits): other processes sharing the
  // database are seen at most this late.
  double boardCacheSeconds = 1.0;
  std::function<int64_t()> clock;  // unix seconds; the system clock when empty
};

class Service {
 public:
  Service(Store& store, const Offers& offers, ServiceSettings settings);

  std::optional<HttpResponse> Handle(const HttpRequest& request, ConnectionId id);
  // Commits the queued posts and answers them; call after each loop turn.
  void CommitPosts(HttpServer& server);
  size_t QueuedPosts() const { return queue_.size(); }

 private:
  struct Queued {
    ConnectionId id;
    protocol::ScorePost post;
  };
  std::optional<HttpResponse> Post(const protocol::Form& form, ConnectionId id);
  HttpResponse ReadBoard(Board board, const protocol::Form& form);
  double Now() const;
  int64_t NextReached();

  Store& store_;
  const Offers& offers_;
  ServiceSettings settings_;
  RateLimit addressLimit_;
  RateLimit deviceLimit_;
  std::vector<Queued> queue_;
  struct CachedBoard {
    std::string body;
    double until = 0;
  };
  std::map<std::string, CachedBoard> boardCache_;
  int64_t lastReached_ = 0;
  std::string icon_;
};

}  // namespace tv::server
