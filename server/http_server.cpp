/*
 * Serves HTTP/1.1 from one epoll loop that watches the listening socket, the caller's descriptors
 * and the clients. OnReadable gathers bytes in a connection's in buffer, ProcessInput cuts whole
 * requests from it for the handler, and Send puts the answer in out, at once or later through
 * Respond. During a turn Send queues the connection, and FlushQueued writes after turnEnd has run.
 * Connections sit in reused slots, and a generation number tells a slot's successive users apart.
 * Listen has to succeed before Watch or Run, since it creates the epoll descriptor both use.
 */
#include "server/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "server/request_head.h"

namespace tv::server {
namespace {

// Seconds on the steady clock: good for differences between two calls, and unmoved when the wall
// clock is set.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string_view StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
  }
}

// Generation in the upper half, slot in the lower: slot 5 of generation 2 gives 2 * 2^32 + 5 =
// 8589934597. Run takes it apart the same way.
uint64_t Tag(uint32_t slot, uint32_t generation) { return (static_cast<uint64_t>(generation) << 32) | slot; }

// Watched descriptors are tagged just below the listening socket's tag; a connection's tag would need
// both its generation and its slot near 2^32 to get there.
constexpr uint64_t kListenTag = UINT64_MAX;
// Leaves room for 1024 watched descriptors, indexes 0 to 1023; index 1024 would equal kListenTag.
constexpr uint64_t kWatchTagBase = UINT64_MAX - 1024;

// Descriptors kept back from connections: standard streams, the loop's own, the store's files and
// connections. A quarter of a small limit, at most 64.
int ReservedDescriptors(int limit) { return std::min(64, limit / 4); }

// A failed query and an unlimited setting both count as 2^20, and larger limits are cut to that,
// which keeps the cast to int in range.
int DescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1 << 20;
  return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
}

// Accepting again is tried this long after the server found itself out of descriptors with nothing
// it could close.
constexpr double kListenPauseSeconds = 0.1;

}  // namespace

// Call it before making an HttpServer, whose constructor sizes itself by the limit it finds then.
// The limit is read again at the end, so a refused raise shows in the result.
int RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  return DescriptorLimit();
}

// One slot's state. An fd of -1 marks the slot as free; Accept resets all the rest except the
// generation, which it carries on from the previous user.
struct HttpServer::Connection {
  int fd = -1;
  uint32_t generation = 0;
  std::string in;
  std::string out;
  // How much of out the kernel has taken. Flush sets it back to 0 together with emptying out.
  size_t outSent = 0;
  std::string client;
  bool loopback = false;
  bool waiting = false;         // a request is with the handler; read no further one yet
  bool closeAfterWrite = false;
  // Kept here because Respond may come after the request's head has been erased from in.
  bool keepAlive = true;        // of the request being answered
  bool watchingWrite = false;
  // A body may arrive in several pieces, each leading through ProcessInput again; this keeps the
  // interim answer to one per request.
  bool continueSent = false;
  bool headDone = false;        // the pending request's head is whole; its body is on its way
  bool served = false;          // a request has been read whole: the connection is kept alive between them
  bool flushQueued = false;     // listed in toFlush_ for the end of the turn
  bool peerDone = false;        // the client shut its side: nothing more to read
  double lastActivity = 0;
  double requestStart = 0;      // when the first byte of the pending request came
};

// With a descriptor limit of 1024 and the default limits, 64 are reserved, so the total becomes
// 960 and one address may hold 960 / 8 = 120. Both stay at least 1.
HttpServer::HttpServer(HttpLimits limits) : limits_(limits) {
  const int descriptors = DescriptorLimit();
  limits_.maxConnections = std::max(1, std::min(limits_.maxConnections, descriptors - ReservedDescriptors(descriptors)));
  limits_.maxPerAddress = std::max(1, std::min(limits_.maxPerAddress, limits_.maxConnections / 8));
  // Opened now, while descriptors are still to be had, so that AcceptWithoutDescriptors has one to
  // give up later.
  spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

HttpServer::~HttpServer() {
  for (auto& connection : connections_) {
    if (connection.fd >= 0) ::close(connection.fd);
  }
  if (spareFd_ >= 0) ::close(spareFd_);
  if (listenFd_ >= 0) ::close(listenFd_);
  if (epollFd_ >= 0) ::close(epollFd_);
}

bool HttpServer::Listen(std::string_view hostPort, std::string& error) {
  std::string host, port;
  // An IPv6 address has colons of its own, so the brackets mark where it ends: "[::1]:80" gives
  // host "::1" and port "80". Without brackets the last colon divides host from port.
  if (!hostPort.empty() && hostPort.front() == '[') {
    const size_t close = hostPort.find(']');
    if (close == std::string_view::npos || close + 1 >= hostPort.size() || hostPort[close + 1] != ':') {
      error = "bad listen address: " + std::string(hostPort);
      return false;
    }
    host = std::string(hostPort.substr(1, close - 1));
    port = std::string(hostPort.substr(close + 2));
  } else {
    const size_t colon = hostPort.rfind(':');
    if (colon == std::string_view::npos) {
      error = "bad listen address (HOST:PORT): " + std::string(hostPort);
      return false;
    }
    host = std::string(hostPort.substr(0, colon));
    port = std::string(hostPort.substr(colon + 1));
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // With AI_PASSIVE and no host, as in ":8080", the socket is bound to the wildcard address.
  // AI_NUMERICSERV wants the port in digits, not a service name.
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int rc = getaddrinfo(host.empty() ? nullptr : host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    error = "cannot resolve " + std::string(hostPort) + ": " + gai_strerror(rc);
    return false;
  }
  int fd = -1;
  // Tries the resolved addresses in turn until one listens. A failed attempt leaves its message in
  // error even if a later address works, so the caller must go by the return value.
  for (addrinfo* at = found; at && fd < 0; at = at->ai_next) {
    fd = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
    if (fd < 0) continue;
    const int on = 1;
    // Lets a restarted server bind its port while old connections from it are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, at->ai_addr, at->ai_addrlen) != 0 || ::listen(fd, 1024) != 0) {
      error = "cannot listen on " + std::string(hostPort) + ": " + std::strerror(errno);
      ::close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd < 0) {
    if (error.empty()) error = "cannot listen on " + std::string(hostPort);
    return false;
  }
  listenFd_ = fd;
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  // Asks for the address really bound, as port 0 lets the system choose one.
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
  char text[INET6_ADDRSTRLEN] = {};
  int boundPort = 0;
  if (bound.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&bound);
    inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    boundPort = ntohs(v6->sin6_port);
    address_ = "http://[" + std::string(text) + "]:" + std::to_string(boundPort) + "/";
  } else {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&bound);
    inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    boundPort = ntohs(v4->sin_port);
    address_ = "http://" + std::string(text) + ":" + std::to_string(boundPort) + "/";
  }
  epollFd_ = epoll_create1(EPOLL_CLOEXEC);
  epoll_event event{};
  // Without EPOLLET the events are level-triggered: whatever is left unaccepted or unread is
  // reported again on the next turn. Accept and OnReadable rely on this when they stop early.
  event.events = EPOLLIN;
  event.data.u64 = kListenTag;
  epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &event);
  return true;
}

void HttpServer::Watch(int fd, std::function<void()> onReadable) {
  epoll_event event{};
  event.events = EPOLLIN;
  // The tag carries the callback's index in watched_, so entries must keep their places once
  // added.
  event.data.u64 = kWatchTagBase + watched_.size();
  watched_.push_back(std::move(onReadable));
  epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event);
}

std::string HttpServer::Address() const { return address_; }

// A turn handles its events, runs turnEnd, checks deadlines, reopens a paused listening socket and
// then writes the queued answers. A wait that times out or is interrupted is a turn without
// events, and turnEnd still runs.
void HttpServer::Run(const std::atomic<bool>& stop, const Handler& handler, const TurnEnd& turnEnd) {
  handler_ = &handler;
  std::vector<epoll_event> events(256);
  double lastSweep = Now();
  // Deadlines are checked a few times within the shortest of them.
  const double sweepEvery = std::clamp(std::min(limits_.headSeconds, limits_.idleSeconds) / 4, 0.02, 1.0);
  const int waitMs = static_cast<int>(std::min(200.0, sweepEvery * 1000));
  while (!stop.load()) {
    const int count = epoll_wait(epollFd_, events.data(), static_cast<int>(events.size()), waitMs);
    inTurn_ = true;
    for (int i = 0; i < count; ++i) {
      const uint64_t tag = events[static_cast<size_t>(i)].data.u64;
      // Tested before the watched range, because the listening tag also lies above kWatchTagBase.
      if (tag == kListenTag) {
        Accept();
        continue;
      }
      if (tag >= kWatchTagBase) {
        watched_[tag - kWatchTagBase]();
        continue;
      }
      const auto slot = static_cast<uint32_t>(tag & 0xFFFFFFFFu);
      const auto generation = static_cast<uint32_t>(tag >> 32);
      // An earlier event of the same batch may have closed this connection, and Accept may have
      // given its slot to a newcomer; the event must not reach that one.
      if (slot >= connections_.size() || connections_[slot].generation != generation || connections_[slot].fd < 0) {
        continue;
      }
      const uint32_t flags = events[static_cast<size_t>(i)].events;
      // epoll reports these two even when they were not asked for, so they also reach a connection
      // whose interest is 0.
      if (flags & (EPOLLERR | EPOLLHUP)) {
        Close(slot);
        continue;
      }
      if (flags & EPOLLOUT) OnWritable(slot);
      // OnWritable may just have closed the connection, hence the second look at fd.
      if ((flags & EPOLLIN) && connections_[slot].fd >= 0) OnReadable(slot);
    }
    // Runs before the flush, so answers it gives through Respond leave in the same write as the
    // handlers'.
    turnEnd();
    const double now = Now();
    if (now - lastSweep >= sweepEvery) {
      SweepTimeouts(now);
      lastSweep = now;
    }
    if (listenPausedUntil_ > 0 && now >= listenPausedUntil_) {
      listenPausedUntil_ = 0;
      epoll_event event{};
      event.events = EPOLLIN;
      event.data.u64 = kListenTag;
      epoll_ctl(epollFd_, EPOLL_CTL_MOD, listenFd_, &event);
    }
    // Cleared after the sweep, so that its 408 answers are queued and go out just below.
    inTurn_ = false;
    FlushQueued();
  }
  handler_ = nullptr;
}

void HttpServer::FlushQueued() {
  // A connection that closed meanwhile, or whose slot a newer one took, is skipped by its generation.
  for (size_t i = 0; i < toFlush_.size(); ++i) {
    const ConnectionId id = toFlush_[i];
    Connection& c = connections_[id.slot];
    if (c.generation != id.generation || c.fd < 0) continue;
    c.flushQueued = false;
    Flush(id.slot);
  }
  toFlush_.clear();
}

void HttpServer::Accept() {
  // A bounded number per turn, so a flood of connections leaves room for the requests of others.
  for (int accepted = 0; accepted < 512; ++accepted) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // An interrupted call, or a client that left before being accepted, says nothing about the
      // others in the backlog.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // Out of descriptors: make room by closing idle connections, else turn the newcomer away;
        // leaving it in the backlog would wake the loop for it at once, for ever.
        if (EvictIdle() || AcceptWithoutDescriptors()) continue;
        // The backlog is still full and would be reported on each turn, so the socket is left
        // alone for a moment.
        PauseListening(Now());
      }
      return;  // EAGAIN: nothing more waits
    }
    char text[INET6_ADDRSTRLEN] = {};
    bool loopback = false;
    if (peer.ss_family == AF_INET6) {
      const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&peer);
      inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
      loopback = IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
    } else {
      const auto* v4 = reinterpret_cast<const sockaddr_in*>(&peer);
      inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
      loopback = (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    // An address at its share is refused at once: it hurts only itself.
    const auto held = perAddress_.find(text);
    // The share is tested first, so an address that has used it up cannot cause others' idle
    // connections to be evicted.
    if ((held != perAddress_.end() && held->second >= limits_.maxPerAddress) ||
        (openConnections_ >= limits_.maxConnections && !EvictIdle())) {
      ::close(fd);
      continue;
    }
    ++perAddress_[text];  // looked up again: an eviction may have dropped the address's entry
    const int on = 1;
    // Sends a short answer straight away instead of holding it until earlier data is acknowledged.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    uint32_t slot;
    if (!freeSlots_.empty()) {
      slot = freeSlots_.back();
      freeSlots_.pop_back();
    } else {
      slot = static_cast<uint32_t>(connections_.size());
      // Growing the vector may move its elements, so no Connection reference may be held across
      // Accept.
      connections_.emplace_back();
    }
    Connection& c = connections_[slot];
    // Read before the reset below wipes it. The higher number makes ids and tags of the slot's
    // previous user fail their checks.
    const uint32_t generation = c.generation + 1;
    c = Connection{};
    c.fd = fd;
    c.generation = generation;
    c.lastActivity = Now();
    c.loopback = loopback;
    c.client = text;
    ++openConnections_;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = Tag(slot, generation);
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event);
  }
}

// Candidates are open connections with no request at the handler, no unsent output and no place in
// toFlush_. This scans all the slots, which is why several are closed in one go.
bool HttpServer::EvictIdle() {
  idle_.clear();
  for (uint32_t slot = 0; slot < connections_.size(); ++slot) {
    const Connection& c = connections_[slot];
    if (c.fd >= 0 && !c.waiting && c.out.empty() && !c.flushQueued) idle_.emplace_back(c.lastActivity, slot);
  }
  if (idle_.empty()) return false;
  // With a total of 960, up to 60 are closed at once; a total below 16 still gives 1.
  const size_t count = std::min(idle_.size(), static_cast<size_t>(std::max(1, limits_.maxConnections / 16)));
  // Brings the count oldest activity times to the front without sorting the rest. The list isn't
  // empty here, so count - 1 is a valid position.
  std::nth_element(idle_.begin(), idle_.begin() + static_cast<long>(count - 1), idle_.end());
  for (size_t i = 0; i < count; ++i) Close(idle_[i].second);
  return true;
}

// Frees the spare descriptor, uses it to take one connection off the backlog and close it, then
// opens the spare again. If that last step fails, spareFd_ stays -1, the next call returns false
// and Accept pauses listening instead.
bool HttpServer::AcceptWithoutDescriptors() {
  if (spareFd_ < 0) return false;
  ::close(spareFd_);
  spareFd_ = -1;
  const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd >= 0) ::close(fd);
  spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  return fd >= 0;
}

void HttpServer::PauseListening(double now) {
  // A pause under way keeps its end time; repeated calls do not push it back.
  if (listenPausedUntil_ > 0) return;
  listenPausedUntil_ = now + kListenPauseSeconds;
  epoll_event event{};
  // The socket stays registered with no interest, so Run can bring it back with EPOLL_CTL_MOD;
  // meanwhile newcomers wait in the backlog.
  event.events = 0;
  event.data.u64 = kListenTag;
  epoll_ctl(epollFd_, EPOLL_CTL_MOD, listenFd_, &event);
}

// Reads once per event, up to 16 KiB, so a client sending a lot takes turns with the others.
void HttpServer::OnReadable(uint32_t slot) {
  Connection& c = connections_[slot];
  char buffer[16 * 1024];
  const ssize_t got = ::recv(c.fd, buffer, sizeof buffer, 0);
  if (got == 0 && !c.peerDone) {
    // The client has sent all it will (it may still read): answer what it asked, then close.
    c.peerDone = true;
    epoll_event event{};
    // A socket at end of input counts as readable all the time; keeping EPOLLIN would wake the
    // loop without pause.
    event.events = c.watchingWrite ? EPOLLOUT : 0u;
    event.data.u64 = Tag(slot, c.generation);
    epoll_ctl(epollFd_, EPOLL_CTL_MOD, c.fd, &event);
    // With a request still at the handler, Respond does the closing after its answer.
    if (!c.waiting) CloseAfterWrite(slot);
    return;
  }
  if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    Close(slot);
    return;
  }
  if (got < 0 || c.closeAfterWrite) return;  // a refusal is on its way out: nothing more is read
  const double now = Now();
  // Set by the first byte alone, so a client that trickles bytes cannot push its deadline back.
  if (c.in.empty()) c.requestStart = now;
  c.lastActivity = now;
  // Past one whole request plus its headers nothing honest arrives at once; refuse instead of buffering.
  if (c.in.size() + static_cast<size_t>(got) > 2 * (limits_.maxHeaderBytes + limits_.maxBodyBytes)) {
    Send(slot, {413, "null"}, true);
    return;
  }
  c.in.append(buffer, static_cast<size_t>(got));
  ProcessInput(slot);
}

// Takes as many whole requests from in as it holds. It stops while one is unanswered, which keeps
// answers in the order of the requests.
void HttpServer::ProcessInput(uint32_t slot) {
  while (true) {
    Connection& c = connections_[slot];
    if (c.fd < 0 || c.waiting || c.closeAfterWrite || c.in.empty()) return;
    const HeadParse parse = ParseRequestHead(c.in, {limits_.maxHeaderBytes, limits_.maxBodyBytes});
    if (parse.result == HeadResult::incomplete) return;
    if (parse.result == HeadResult::refused) {
      Send(slot, {parse.status, "null"}, true);
      return;
    }
    const RequestHead& head = parse.head;
    // A head of 100 bytes and a body of 20 make 120; whatever follows belongs to the next request
    // and stays in in.
    const size_t total = head.headBytes + head.contentLength;
    if (c.in.size() < total) {
      // From here SweepTimeouts measures this request against requestSeconds instead of
      // headSeconds.
      c.headDone = true;
      if (head.expectContinue && !c.continueSent) {
        c.continueSent = true;
        c.out += "HTTP/1.1 100 Continue\r\n\r\n";
        // Written now and not at the end of the turn, since the client may hold its body back
        // until it sees this line. Flush may close the connection, so c isn't used afterwards.
        Flush(slot);
      }
      return;
    }
    HttpRequest request;
    request.method = head.method;
    request.path = head.path;
    request.query = head.query;
    // Like method, path and query, a view that is good during the handler call; in must not change
    // until the handler returns.
    request.body = std::string_view(c.in).substr(head.headBytes, head.contentLength);
    request.client = c.client;
    request.loopback = c.loopback;
    c.keepAlive = head.keepAlive;
    c.waiting = true;
    c.served = true;
    const uint32_t generation = c.generation;
    std::optional<HttpResponse> response = (*handler_)(request, ConnectionId{slot, generation});
    // The handler has copied what it keeps; the request's bytes can go.
    Connection& after = connections_[slot];
    if (after.generation != generation || after.fd < 0) return;
    after.in.erase(0, total);
    after.continueSent = false;
    after.headDone = false;
    // Bytes of a following request get a fresh start time, so the time spent in the handler isn't
    // charged to the client.
    after.requestStart = after.in.empty() ? 0 : Now();
    if (!response) return;  // answered later through Respond
    after.waiting = false;
    Send(slot, *response, !after.keepAlive);
  }
}

// The id names a connection, not a request, so each open request must be answered exactly once. An
// answer for a closed or reused slot, or with no request open, is dropped.
void HttpServer::Respond(ConnectionId id, const HttpResponse& response) {
  if (id.slot >= connections_.size()) return;
  Connection& c = connections_[id.slot];
  if (c.generation != id.generation || c.fd < 0 || !c.waiting) return;
  c.waiting = false;
  Send(id.slot, response, !c.keepAlive);
  // Outside a turn Send writes at once and may already have closed the connection.
  if (connections_[id.slot].fd < 0 || connections_[id.slot].generation != id.generation) return;
  // Requests that came in during the wait are already in in, and no further event would announce
  // them.
  ProcessInput(id.slot);
  Connection& after = connections_[id.slot];
  // The client shut its side during the wait and OnReadable left the closing to this point. If
  // ProcessInput has just handed over another request, the closing waits for that answer too.
  if (after.fd >= 0 && after.generation == id.generation && after.peerDone && !after.waiting) {
    CloseAfterWrite(id.slot);
  }
}

// Unsent output still goes out; a partly received request is abandoned, because closeAfterWrite
// stops ProcessInput. With nothing to send, the flush closes straight away.
void HttpServer::CloseAfterWrite(uint32_t slot) {
  Connection& c = connections_[slot];
  if (c.closeAfterWrite) return;
  c.closeAfterWrite = true;
  c.waiting = false;
  FlushNowOrAtTurnEnd(slot);
}

void HttpServer::FlushNowOrAtTurnEnd(uint32_t slot) {
  Connection& c = connections_[slot];
  if (!inTurn_) {
    // Flush may close the connection, so callers must look at the slot again before using it
    // further.
    Flush(slot);
  } else if (!c.flushQueued) {
    c.flushQueued = true;
    toFlush_.push_back({slot, c.generation});
  }
}

// Appends to out, behind answers not yet sent, so several pipelined answers can leave in one
// write. Content-Length tells a client on a kept-alive connection where the body ends.
void HttpServer::Send(uint32_t slot, const HttpResponse& response, bool close) {
  Connection& c = connections_[slot];
  c.out.append("HTTP/1.1 ").append(std::to_string(response.status)).append(" ").append(StatusText(response.status));
  c.out.append("\r\nContent-Type: ").append(response.contentType);
  c.out.append("\r\nContent-Length: ").append(std::to_string(response.body.size()));
  if (!response.location.empty()) c.out.append("\r\nLocation: ").append(response.location);
  if (close) c.out.append("\r\nConnection: close");
  c.out.append("\r\n\r\n").append(response.body);
  if (close) {
    c.closeAfterWrite = true;
    // A later Respond for this connection is then dropped, and SweepTimeouts, which passes over
    // waiting connections, can time it out.
    c.waiting = false;
  }
  FlushNowOrAtTurnEnd(slot);
}

void HttpServer::Flush(uint32_t slot) {
  Connection& c = connections_[slot];
  while (c.outSent < c.out.size()) {
    // MSG_NOSIGNAL turns a write to a vanished peer into an error return; the default SIGPIPE
    // would end the process.
    const ssize_t sent = ::send(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      if (errno == EINTR) continue;
      Close(slot);
      return;
    }
    c.outSent += static_cast<size_t>(sent);
  }
  if (c.outSent == c.out.size()) {
    c.out.clear();
    c.outSent = 0;
    if (c.closeAfterWrite) {
      // Let the peer read the answer before the connection goes.
      ::shutdown(c.fd, SHUT_WR);
      Close(slot);
      return;
    }
  }
  const bool wantWrite = !c.out.empty();
  // Asks for EPOLLOUT while output is left over and no longer: a socket with room is writable
  // nearly all the time and would keep waking the loop. Comparing first saves a system call when
  // nothing changes.
  if (wantWrite != c.watchingWrite) {
    epoll_event event{};
    event.events = (c.peerDone ? 0u : EPOLLIN) | (wantWrite ? EPOLLOUT : 0u);
    event.data.u64 = Tag(slot, c.generation);
    epoll_ctl(epollFd_, EPOLL_CTL_MOD, c.fd, &event);
    c.watchingWrite = wantWrite;
  }
}

void HttpServer::OnWritable(uint32_t slot) {
  // Room in the socket means the peer is still taking data, so a slow but steady reader isn't
  // closed as idle.
  connections_[slot].lastActivity = Now();
  Flush(slot);
}

void HttpServer::Close(uint32_t slot) {
  Connection& c = connections_[slot];
  // Makes a second call harmless; without it the slot would enter freeSlots_ twice and two
  // connections would share it.
  if (c.fd < 0) return;
  epoll_ctl(epollFd_, EPOLL_CTL_DEL, c.fd, nullptr);
  ::close(c.fd);
  c.fd = -1;
  c.in = {};
  c.out = {};
  c.waiting = false;
  --openConnections_;
  // The entry goes with the address's last connection, so the map doesn't grow with addresses long
  // gone.
  if (auto count = perAddress_.find(c.client); count != perAddress_.end() && --count->second <= 0) {
    perAddress_.erase(count);
  }
  freeSlots_.push_back(slot);
}

void HttpServer::SweepTimeouts(double now) {
  for (uint32_t slot = 0; slot < connections_.size(); ++slot) {
    Connection& c = connections_[slot];
    // While the handler has the request, the delay isn't the client's, so no deadline applies.
    if (c.fd < 0 || c.waiting) continue;
    if (c.closeAfterWrite) {
      // Its last answer is on its way; a peer that stopped reading it is not waited for longer.
      if (now - c.lastActivity > limits_.idleSeconds) Close(slot);
      continue;
    }
    // With the default limits, a silent newcomer is closed after 5 seconds. A partial head gets
    // 408 after 5 seconds from its first byte, and a whole head whose body is missing after 10. A
    // connection kept alive between requests is closed after 30.
    if (c.in.empty() && !c.served && now - c.lastActivity > limits_.headSeconds) {
      Close(slot);  // connected and sent nothing
    } else if (!c.in.empty() && !c.headDone && now - c.requestStart > limits_.headSeconds) {
      Send(slot, {408, "null"}, true);  // part of a head, too slowly
    } else if (!c.in.empty() && now - c.requestStart > limits_.requestSeconds) {
      Send(slot, {408, "null"}, true);
    } else if (now - c.lastActivity > limits_.idleSeconds) {
      Close(slot);
    }
  }
}

}  // namespace tv::server
