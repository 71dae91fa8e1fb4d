// A small HTTP/1.1 server on one epoll loop: keep-alive, strict size and time limits, answers that may
// come later (a post is answered only once its batch is committed).
//
// Usage:
//   HttpServer server(limits);
//   server.Listen("127.0.0.1:8080", error);
//   server.Watch(wakeFd, [&] { /* another thread has answers: server.Respond(c, ...) */ });
//   server.Run(stop, [&](const HttpRequest& r, ConnectionId c) -> std::optional<HttpResponse> {...},
//              [&] { /* end of a loop turn: hand over the turn's work */ });
//
// Answers made during a loop turn are sent together at its end, one write per connection.
//
// Does not:
//   - speak TLS, chunked bodies or HTTP/2 (a chunked request is refused with 411);
//   - run handlers on other threads: everything happens on the thread that calls Run (other threads
//     wake it through a watched descriptor);
//   - keep a response for a connection that closed meanwhile (Respond drops it).
//
// One client cannot shut others out: each address may hold only a share of the connections, a
// connection must deliver its request head within a few seconds, the total stays below the process's
// descriptor limit, and a server at its total, or out of descriptors, closes its longest-idle
// connections to take new ones (or, with nothing idle to close, accepts and closes the newcomer)
// instead of leaving them in the backlog and waking up for them again and again.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tv::server {

struct HttpRequest {
  std::string_view method;
  std::string_view path;   // without the leading '/' and without the query
  std::string_view query;  // after '?', may be empty
  std::string_view body;
  std::string_view client;  // the peer's address, for rate limits
  bool loopback = false;
};

struct HttpResponse {
  int status = 200;
  std::string body;
  std::string_view contentType = "text/plain; charset=utf-8";
  std::string location;  // for redirects
};

// Names one connection; a slot reused by a later connection has another generation.
struct ConnectionId {
  uint32_t slot = 0;
  uint32_t generation = 0;
};

struct HttpLimits {
  size_t maxHeaderBytes = 8 * 1024;
  size_t maxBodyBytes = 8 * 1024;
  // Both are lowered to fit the descriptor limit the server finds when it is made: the total to the
  // limit less a reserve for the store's files, the share of one address to an eighth of the total.
  int maxConnections = 16384;
  int maxPerAddress = 256;
  double idleSeconds = 30.0;     // keep-alive connection with nothing going on between requests
  double headSeconds = 5.0;      // from the connection (or the request's first byte) to its whole head
  double requestSeconds = 10.0;  // a request must arrive whole within this
};

// Raises the soft limit on open descriptors to the hard one; returns the limit now in force.
int RaiseDescriptorLimit();

class HttpServer {
 public:
  using Handler = std::function<std::optional<HttpResponse>(const HttpRequest&, ConnectionId)>;
  using TurnEnd = std::function<void()>;

  explicit HttpServer(HttpLimits limits = {});
  // After sizing to the descriptor limit.
  const HttpLimits& limits() const { return limits_; }
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // "HOST:PORT", "[::1]:PORT"; port 0 picks a free one.
  bool Listen(std::string_view hostPort, std::string& error);
  std::string Address() const;  // "http://HOST:PORT/"

  // Serves until `stop` turns true; `turnEnd` runs after each batch of events (and at least once a
  // second). A handler that returns nullopt must Respond later.
  void Run(const std::atomic<bool>& stop, const Handler& handler, const TurnEnd& turnEnd);
  // Answers a request its handler left open; outside Run the answer is written at once.
  void Respond(ConnectionId id, const HttpResponse& response);
  // Calls `onReadable` on the loop whenever `fd` (an eventfd, a pipe) is readable; the callback must
  // drain it. The descriptor stays the caller's.
  void Watch(int fd, std::function<void()> onReadable);

 private:
  struct Connection;
  void Accept();
  void OnReadable(uint32_t slot);
  void OnWritable(uint32_t slot);
  void ProcessInput(uint32_t slot);
  void Send(uint32_t slot, const HttpResponse& response, bool close);
  void Flush(uint32_t slot);
  void FlushNowOrAtTurnEnd(uint32_t slot);
  void FlushQueued();
  void CloseAfterWrite(uint32_t slot);
  void Close(uint32_t slot);
  void SweepTimeouts(double now);
  // Closes the longest-idle connections (no request in progress, nothing to send): a slice of the
  // total at once, so a flood of new connections costs one scan per slice rather than one per
  // connection. False when none is idle.
  bool EvictIdle();
  bool AcceptWithoutDescriptors();
  void PauseListening(double now);

  HttpLimits limits_;
  int listenFd_ = -1;
  int epollFd_ = -1;
  std::string address_;
  std::vector<Connection> connections_;
  std::vector<uint32_t> freeSlots_;
  int openConnections_ = 0;
  std::unordered_map<std::string, int> perAddress_;  // open connections by client address
  std::vector<std::pair<double, uint32_t>> idle_;    // EvictIdle's scratch: last activity, slot
  int spareFd_ = -1;             // given up to accept (and close) a connection when descriptors run out
  double listenPausedUntil_ = 0;  // nonzero while the listening socket is out of the loop
  const Handler* handler_ = nullptr;
  bool inTurn_ = false;                // answers wait for the end of the turn
  std::vector<ConnectionId> toFlush_;  // connections with answers of this turn
  std::vector<std::function<void()>> watched_;
};

}  // namespace tv::server
