#include "server/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "server/request_head.h"

namespace tv::server {
namespace {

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

uint64_t Tag(uint32_t slot, uint32_t generation) { return (static_cast<uint64_t>(generation) << 32) | slot; }

// Watched descriptors are tagged just below the listening socket's tag; a connection's tag would need
// both its generation and its slot near 2^32 to get there.
constexpr uint64_t kListenTag = UINT64_MAX;
constexpr uint64_t kWatchTagBase = UINT64_MAX - 1024;

}  // namespace

struct HttpServer::Connection {
  int fd = -1;
  uint32_t generation = 0;
  std::string in;
  std::string out;
  size_t outSent = 0;
  std::string client;
  bool loopback = false;
  bool waiting = false;         // a request is with the handler; read no further one yet
  bool closeAfterWrite = false;
  bool keepAlive = true;        // of the request being answered
  bool watchingWrite = false;
  bool continueSent = false;
  bool headDone = false;        // the pending request's head is whole; its body is on its way
  bool flushQueued = false;     // listed in toFlush_ for the end of the turn
  bool peerDone = false;        // the client shut its side: nothing more to read
  double lastActivity = 0;
  double requestStart = 0;      // when the first byte of the pending request came
};

HttpServer::HttpServer(HttpLimits limits) : limits_(limits) {}

HttpServer::~HttpServer() {
  for (auto& connection : connections_) {
    if (connection.fd >= 0) ::close(connection.fd);
  }
  if (listenFd_ >= 0) ::close(listenFd_);
  if (epollFd_ >= 0) ::close(epollFd_);
}

bool HttpServer::Listen(std::string_view hostPort, std::string& error) {
  std::string host, port;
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
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int rc = getaddrinfo(host.empty() ? nullptr : host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    error = "cannot resolve " + std::string(hostPort) + ": " + gai_strerror(rc);
    return false;
  }
  int fd = -1;
  for (addrinfo* at = found; at && fd < 0; at = at->ai_next) {
    fd = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
    if (fd < 0) continue;
    const int on = 1;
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
  event.events = EPOLLIN;
  event.data.u64 = kListenTag;
  epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &event);
  return true;
}

void HttpServer::Watch(int fd, std::function<void()> onReadable) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = kWatchTagBase + watched_.size();
  watched_.push_back(std::move(onReadable));
  epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event);
}

std::string HttpServer::Address() const { return address_; }

void HttpServer::Run(const std::atomic<bool>& stop, const Handler& handler, const TurnEnd& turnEnd) {
  handler_ = &handler;
  std::vector<epoll_event> events(256);
  double lastSweep = Now();
  while (!stop.load()) {
    const int count = epoll_wait(epollFd_, events.data(), static_cast<int>(events.size()), 200);
    inTurn_ = true;
    for (int i = 0; i < count; ++i) {
      const uint64_t tag = events[static_cast<size_t>(i)].data.u64;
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
      if (slot >= connections_.size() || connections_[slot].generation != generation || connections_[slot].fd < 0) {
        continue;
      }
      const uint32_t flags = events[static_cast<size_t>(i)].events;
      if (flags & (EPOLLERR | EPOLLHUP)) {
        Close(slot);
        continue;
      }
      if (flags & EPOLLOUT) OnWritable(slot);
      if ((flags & EPOLLIN) && connections_[slot].fd >= 0) OnReadable(slot);
    }
    turnEnd();
    const double now = Now();
    if (now - lastSweep >= 1.0) {
      SweepTimeouts(now);
      lastSweep = now;
    }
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
  while (true) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // EAGAIN, or out of descriptors: the backlog holds the rest
    if (openConnections_ >= limits_.maxConnections) {
      ::close(fd);
      continue;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    uint32_t slot;
    if (!freeSlots_.empty()) {
      slot = freeSlots_.back();
      freeSlots_.pop_back();
    } else {
      slot = static_cast<uint32_t>(connections_.size());
      connections_.emplace_back();
    }
    Connection& c = connections_[slot];
    const uint32_t generation = c.generation + 1;
    c = Connection{};
    c.fd = fd;
    c.generation = generation;
    c.lastActivity = Now();
    char text[INET6_ADDRSTRLEN] = {};
    if (peer.ss_family == AF_INET6) {
      const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&peer);
      inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
      c.loopback = IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
    } else {
      const auto* v4 = reinterpret_cast<const sockaddr_in*>(&peer);
      inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
      c.loopback = (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    c.client = text;
    ++openConnections_;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = Tag(slot, generation);
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event);
  }
}

void HttpServer::OnReadable(uint32_t slot) {
  Connection& c = connections_[slot];
  char buffer[16 * 1024];
  const ssize_t got = ::recv(c.fd, buffer, sizeof buffer, 0);
  if (got == 0 && !c.peerDone) {
    // The client has sent all it will (it may still read): answer what it asked, then close.
    c.peerDone = true;
    epoll_event event{};
    event.events = c.watchingWrite ? EPOLLOUT : 0u;
    event.data.u64 = Tag(slot, c.generation);
    epoll_ctl(epollFd_, EPOLL_CTL_MOD, c.fd, &event);
    if (!c.waiting) CloseAfterWrite(slot);
    return;
  }
  if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    Close(slot);
    return;
  }
  if (got < 0 || c.closeAfterWrite) return;  // a refusal is on its way out: nothing more is read
  const double now = Now();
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
    const size_t total = head.headBytes + head.contentLength;
    if (c.in.size() < total) {
      c.headDone = true;
      if (head.expectContinue && !c.continueSent) {
        c.continueSent = true;
        c.out += "HTTP/1.1 100 Continue\r\n\r\n";
        Flush(slot);
      }
      return;
    }
    HttpRequest request;
    request.method = head.method;
    request.path = head.path;
    request.query = head.query;
    request.body = std::string_view(c.in).substr(head.headBytes, head.contentLength);
    request.client = c.client;
    request.loopback = c.loopback;
    c.keepAlive = head.keepAlive;
    c.waiting = true;
    const uint32_t generation = c.generation;
    std::optional<HttpResponse> response = (*handler_)(request, ConnectionId{slot, generation});
    // The handler has copied what it keeps; the request's bytes can go.
    Connection& after = connections_[slot];
    if (after.generation != generation || after.fd < 0) return;
    after.in.erase(0, total);
    after.continueSent = false;
    after.headDone = false;
    after.requestStart = after.in.empty() ? 0 : Now();
    if (!response) return;  // answered later through Respond
    after.waiting = false;
    Send(slot, *response, !after.keepAlive);
  }
}

void HttpServer::Respond(ConnectionId id, const HttpResponse& response) {
  if (id.slot >= connections_.size()) return;
  Connection& c = connections_[id.slot];
  if (c.generation != id.generation || c.fd < 0 || !c.waiting) return;
  c.waiting = false;
  Send(id.slot, response, !c.keepAlive);
  if (connections_[id.slot].fd < 0 || connections_[id.slot].generation != id.generation) return;
  ProcessInput(id.slot);
  Connection& after = connections_[id.slot];
  if (after.fd >= 0 && after.generation == id.generation && after.peerDone && !after.waiting) {
    CloseAfterWrite(id.slot);
  }
}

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
    Flush(slot);
  } else if (!c.flushQueued) {
    c.flushQueued = true;
    toFlush_.push_back({slot, c.generation});
  }
}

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
    c.waiting = false;
  }
  FlushNowOrAtTurnEnd(slot);
}

void HttpServer::Flush(uint32_t slot) {
  Connection& c = connections_[slot];
  while (c.outSent < c.out.size()) {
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
  if (wantWrite != c.watchingWrite) {
    epoll_event event{};
    event.events = (c.peerDone ? 0u : EPOLLIN) | (wantWrite ? EPOLLOUT : 0u);
    event.data.u64 = Tag(slot, c.generation);
    epoll_ctl(epollFd_, EPOLL_CTL_MOD, c.fd, &event);
    c.watchingWrite = wantWrite;
  }
}

void HttpServer::OnWritable(uint32_t slot) {
  connections_[slot].lastActivity = Now();
  Flush(slot);
}

void HttpServer::Close(uint32_t slot) {
  Connection& c = connections_[slot];
  if (c.fd < 0) return;
  epoll_ctl(epollFd_, EPOLL_CTL_DEL, c.fd, nullptr);
  ::close(c.fd);
  c.fd = -1;
  c.in = {};
  c.out = {};
  c.waiting = false;
  --openConnections_;
  freeSlots_.push_back(slot);
}

void HttpServer::SweepTimeouts(double now) {
  for (uint32_t slot = 0; slot < connections_.size(); ++slot) {
    Connection& c = connections_[slot];
    if (c.fd < 0 || c.waiting) continue;
    if (!c.in.empty() && now - c.requestStart > limits_.requestSeconds) {
      Send(slot, {408, "null"}, true);
    } else if (now - c.lastActivity > limits_.idleSeconds) {
      Close(slot);
    }
  }
}

}  // namespace tv::server
