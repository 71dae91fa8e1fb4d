// The game's web service: the six form-post scripts, the store-link redirect, the game icon and the
// reverse-geocoding answer that finds the player's country,
// on top of an HttpServer and a Store.
//
// Usage:
//   Service service(*store, offers, settings);
//   service.Attach(server);
//   server.Run(stop, [&](auto& request, auto id) { return service.Handle(request, id); },
//              [&] { service.EndTurn(); });
//   service.Finish();  // stores and answers what is left
//
// A post is checked on the loop, queued, and handed at the end of the loop turn to a writer thread,
// which stores all the posts it has been given since its last commit in one transaction and wakes the
// loop; only then is the post answered "Done". Posts are stored in the order they arrived, so a device's
// later post never lands before its earlier one. Board reads run on the loop, from the store's own
// memory (or, for a database across the network, on a few threads of their own, so the loop never
// waits for one); their answers are kept for a second at most, and dropped as soon as the loop learns
// of a commit of this process that may have changed them.
//
// Does not:
//   - store anything that failed a check (the answer names the bad field and nothing changes);
//   - let a client's text reach SQL except as a bound parameter (that is the Store's contract);
//   - share rate-limit counts between processes.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "online/protocol.h"
#include "server/board_cache.h"
#include "server/board_page.h"
#include "server/countries.h"
#include "server/http_server.h"
#include "server/offers.h"
#include "server/rate_limit.h"
#include "server/read_pool.h"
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
  // Board answers are reused this long (and until this process commits a post that may change them):
  // other processes sharing the database are seen at most this late. 0 reads every board afresh.
  double boardCacheSeconds = 1.0;
  // Threads (each with its own database connection) that read boards off the loop, for a store across
  // the network; a local file's reads stay on the loop.
  int boardReaders = 4;
  // The turn length the threads that answer players ask the kernel for (the loop's thread asks in
  // main, the writer and the board readers here): a short turn gets them a processor sooner when they
  // wake on a busy machine. 0 leaves the kernel's own.
  std::chrono::microseconds threadSlice{300};
  std::function<int64_t()> clock;  // unix seconds; the system clock when empty
  // The reverse-geocoding table; none: every position is answered ZERO_RESULTS.
  const Countries* countries = nullptr;
};

class Service {
 public:
  Service(Store& store, const Offers& offers, ServiceSettings settings);
  // Stops the writer once it has stored what it was handed.
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Answers go out through `server`, whose loop the writer wakes; call once, before Run.
  void Attach(HttpServer& server);
  std::optional<HttpResponse> Handle(const HttpRequest& request, ConnectionId id);
  // Hands the posts of this loop turn to the writer; call after each turn.
  void EndTurn();
  // Waits until every post queued or handed over is stored and answered; call after Run has returned.
  void Finish();

 private:
  struct Queued {
    ConnectionId id;
    protocol::ScorePost post;
  };
  struct Stored {
    std::vector<ConnectionId> ids;
    std::vector<protocol::ScorePost> posts;  // as saved: merged, one per device
    bool ok = false;
  };
  struct PendingRead {
    std::string key;
    BoardQuery query;
    uint64_t epoch = 0;  // commitEpoch_ when the read was handed to the pool
    std::vector<ConnectionId> waiters;
    std::vector<std::pair<uint64_t, int>> pages;  // boards pages waiting for it: page ticket, board slot
  };
  // A boards page waiting for board reads off the loop.
  struct PendingPage {
    ConnectionId id;
    BoardsPage page;
    int missing = 0;
    bool head = false;
  };
  void Write();         // the writer thread
  void AnswerStored();  // on the loop
  struct Route {
    std::string_view path;
    std::string_view method;
    std::string_view refusal;  // the body of the 405 a request with another method gets
    std::optional<HttpResponse> (Service::*answer)(const HttpRequest&, ConnectionId);
  };
  static const std::array<Route, 10> kRoutes;
  std::optional<HttpResponse> AnswerPost(const HttpRequest& request, ConnectionId id);
  std::optional<HttpResponse> AnswerWorld(const HttpRequest& request, ConnectionId id);
  std::optional<HttpResponse> AnswerCountry(const HttpRequest& request, ConnectionId id);
  std::optional<HttpResponse> AnswerMultiplayer(const HttpRequest& request, ConnectionId id);
  std::optional<HttpResponse> AnswerMission(const HttpRequest& request, ConnectionId id);
  std::optional<HttpResponse> AnswerChallenge(const HttpRequest& request, ConnectionId id);
  std::optional<HttpResponse> AnswerStoreLink(const HttpRequest& request, ConnectionId id);
  std::optional<HttpResponse> AnswerIcon(const HttpRequest& request, ConnectionId id);
  std::optional<HttpResponse> AnswerBoardsPage(const HttpRequest& request, ConnectionId id);
  static HttpResponse PageResponse(const BoardsPage& page, bool head);
  // A board answer from the cache or the store, on the loop; "null" when the read fails.
  std::string ReadOnLoop(const BoardQuery& query, const std::string& key, double now);
  // Hands a read to the pool, or joins one already on its way; returns its ticket.
  uint64_t SubmitRead(BoardQuery query, std::string key);
  std::optional<HttpResponse> AnswerGeocode(const HttpRequest& request, ConnectionId id);
  std::optional<HttpResponse> Post(const protocol::Form& form, ConnectionId id);
  std::optional<HttpResponse> ReadBoard(Board board, std::string_view formText, ConnectionId id);
  static std::string BoardBody(const std::vector<StoredRow>& rows);
  void AnswerReads(bool wait);  // on the loop: answers the reads the pool has finished
  HttpResponse Offer(std::string_view body, std::string_view table, const std::function<std::string(int64_t)>& forDay);
  double Now() const;
  // The first of `count` consecutive "reached" times, each later than any handed out before.
  int64_t NextReached(size_t count);

  Store& store_;
  const Offers& offers_;
  ServiceSettings settings_;
  RateLimit addressLimit_;
  RateLimit deviceLimit_;
  std::vector<Queued> queue_;  // this turn's posts, on the loop

  // Shared with the writer.
  std::mutex mutex_;
  std::condition_variable work_;  // the writer waits for posts
  std::condition_variable idle_;  // Finish waits for the writer
  std::vector<Queued> handed_;    // waiting for the writer, in arrival order
  std::vector<Stored> stored_;    // committed (or failed), waiting to be answered
  bool writing_ = false;
  bool stopping_ = false;
  int wakeFd_ = -1;  // an eventfd the writer bumps after each batch
  HttpServer* server_ = nullptr;
  std::thread writer_;

  BoardCache boardCache_;
  std::unique_ptr<ReadPool> readPool_;  // when the store's reads would hold up the loop
  std::unordered_map<uint64_t, PendingRead> pendingReads_;  // by ticket
  std::unordered_map<std::string, uint64_t> pendingByKey_;  // reads handed over since the last commit
  std::vector<ReadPool::Done> readsDone_;
  std::unordered_map<uint64_t, PendingPage> pendingPages_;  // by page ticket
  uint64_t nextTicket_ = 1;
  uint64_t commitEpoch_ = 0;  // commits answered so far
  int64_t lastReached_ = 0;  // the writer's
  std::string icon_;
};

}  // namespace tv::server
