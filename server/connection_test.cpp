// One hostile client against everyone else: idle connections by the thousand, heads sent byte by byte,
// a process out of descriptors. Loopback only; every wait is bounded.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/http_server.h"
#include "server/test_support.h"

namespace tv::server::test {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kBoardRead =
    "POST /GetScoreQK.php HTTP/1.1\r\nHost: x\r\nContent-Length: 26\r\nConnection: close\r\n\r\n"
    "table=useTollvane&limit=30";

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Waits up to `seconds` for the server to end a connection; true when it did (or reset it). With
// `until`, stops waiting (false) as soon as what was read holds it.
bool ClosedWithin(int fd, double seconds, std::string* got = nullptr, std::string_view until = {}) {
  const auto start = Clock::now();
  while (SecondsSince(start) < seconds) {
    if (got && !until.empty() && got->find(until) != std::string::npos) return false;
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, 20) <= 0) continue;
    char buffer[512];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return true;
    if (got) got->append(buffer, static_cast<size_t>(n));
  }
  return false;
}

void CloseAll(std::vector<int>& fds) {
  for (int fd : fds) ::close(fd);
  fds.clear();
}

// An HttpServer on its own thread answering every request "ok".
class LoopServer {
 public:
  explicit LoopServer(HttpLimits limits) : server_(limits) {
    std::string error;
    listening_ = server_.Listen("127.0.0.1:0", error);
    thread_ = std::thread([this] {
      const HttpServer::Handler handler = [](const HttpRequest&, ConnectionId) {
        return std::optional<HttpResponse>(HttpResponse{200, "ok"});
      };
      server_.Run(stop_, handler, [] {});
    });
  }
  ~LoopServer() {
    stop_ = true;
    thread_.join();
  }
  int port() const { return std::atoi(server_.Address().substr(server_.Address().rfind(':') + 1).c_str()); }
  bool listening() const { return listening_; }

 private:
  HttpServer server_;
  bool listening_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(Connections, SilentOrSlowHeadsAreClosedWhileKeptAliveOnesStay) {
  HttpLimits limits;
  limits.headSeconds = 0.3;
  limits.requestSeconds = 3.0;  // well apart from the head's, so a late sweep cannot close both at once
  limits.idleSeconds = 60.0;  // far past the test: a kept-alive connection must outlive the slow ones
  LoopServer server(limits);
  ASSERT_TRUE(server.listening());
  // Taken before connecting: the server's clocks start later, so the body's close comes at least
  // the request's time after this.
  const auto start = Clock::now();
  const int silent = Connect(server.port());
  const int slowHead = Connect(server.port());
  const int slowBody = Connect(server.port());
  const int kept = Connect(server.port());
  ASSERT_TRUE(silent >= 0 && slowHead >= 0 && slowBody >= 0 && kept >= 0);
  const std::string part = "POST /a HTTP/1.1\r\nHost: x\r\nContent-Le";
  const std::string head = "POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nabc";
  const std::string whole = "GET /a HTTP/1.1\r\nHost: x\r\n\r\n";
  ::send(slowHead, part.data(), part.size(), MSG_NOSIGNAL);
  ::send(slowBody, head.data(), head.size(), MSG_NOSIGNAL);
  ::send(kept, whole.data(), whole.size(), MSG_NOSIGNAL);

  // Deadlines are generous: a loaded machine runs the server's sweep late, never early.
  std::string answer;
  EXPECT_TRUE(ClosedWithin(silent, 10.0, &answer)) << "a connection that sends nothing";
  EXPECT_TRUE(answer.empty()) << "it asked nothing, so it is told nothing: " << answer;
  answer.clear();
  EXPECT_TRUE(ClosedWithin(slowHead, 10.0, &answer)) << "part of a head";
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 408");
  pollfd body{slowBody, POLLIN, 0};
  EXPECT_EQ(poll(&body, 1, 0), 0) << "a whole head waiting for its body has the request's time, not the head's";
  answer.clear();
  EXPECT_TRUE(ClosedWithin(slowBody, 10.0, &answer));
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 408");
  EXPECT_GE(SecondsSince(start), limits.requestSeconds) << "a whole head has the request's time for its body";
  answer.clear();
  EXPECT_FALSE(ClosedWithin(kept, 10.0, &answer, "\r\n\r\nok")) << "a kept-alive connection waits for its next request";
  EXPECT_NE(answer.find("\r\n\r\nok"), std::string::npos) << answer;
  ::send(kept, whole.data(), whole.size(), MSG_NOSIGNAL);
  answer.clear();
  EXPECT_FALSE(ClosedWithin(kept, 10.0, &answer, "\r\n\r\nok"));
  EXPECT_NE(answer.find("\r\n\r\nok"), std::string::npos) << "and is answered again: " << answer;
  for (int fd : {silent, slowHead, slowBody, kept}) ::close(fd);
}

// Thousands of idle connections from one address: the server keeps only that address's share and
// answers another client meanwhile. The flood comes in waves smaller than the listen backlog, each
// sent once the server has dealt with the last, so no handshake is dropped and retried later by the
// kernel (a retried one would look held, or still connecting, for seconds on a busy machine).
TEST(Connections, IdleConnectionsFromOneAddressLeaveRoomForOthers) {
  constexpr int kShare = 256;  // one address's share at this descriptor limit
  constexpr int kWave = 200;
  const int count = std::min(5000, RaiseOpenFiles() - 200);
  TempDir dir;
  ServerProcess server("sqlite:" + dir.path() + "/scores.db");
  ASSERT_TRUE(server.ok()) << server.failure();
  ASSERT_EQ(Post(server.port(), "PostScoreQK.php",
                 "table=useTollvane&idUser=d1&name=Ann&avatar=Null&score=5&country=Null&win=0&lose=0&fail=0")
                .body,
            "Done");
  std::vector<int> idle;
  std::vector<bool> closed;
  int held = 0, connecting = 0;
  // Counts the flood's connections the server still holds (or has yet to take from the backlog) and
  // those whose handshake is unfinished; the ones it closed are set aside.
  const auto tally = [&] {
    held = connecting = 0;
    for (size_t i = 0; i < idle.size(); ++i) {
      if (closed[i]) continue;
      char byte;
      const ssize_t n = ::recv(idle[i], &byte, 1, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != ENOTCONN)) {
        closed[i] = true;
        continue;
      }
      sockaddr_storage peer{};
      socklen_t length = sizeof peer;
      ++(getpeername(idle[i], reinterpret_cast<sockaddr*>(&peer), &length) == 0 ? held : connecting);
    }
  };
  // One deadline for the whole flood: a server that keeps more than the share makes every wave wait
  // it out once, then the waves go on without waiting and the count below tells.
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  const auto settle = [&] {
    do {
      tally();
      if (connecting == 0 && held <= kShare) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (Clock::now() < deadline);
  };
  while (static_cast<int>(idle.size()) < count) {
    for (int i = 0; i < kWave && static_cast<int>(idle.size()) < count; ++i) {
      const int fd = ConnectFrom("127.0.0.2", server.port());
      ASSERT_GE(fd, 0) << "connection " << idle.size();
      idle.push_back(fd);
      closed.push_back(false);
    }
    settle();
    if (idle.size() == kWave * 5u) {
      EXPECT_EQ(SendRaw(server.port(), kBoardRead).body, "Ann;Null;5") << "another client, mid-flood";
    }
  }
  EXPECT_EQ(connecting, 0);
  EXPECT_LE(held, kShare) << "connections past the address's share are refused, of " << count;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(SendRaw(server.port(), kBoardRead).body, "Ann;Null;5") << "another client, request " << i;
  }
  CloseAll(idle);
}

// Under `ulimit -n 256`, 300 idle connections from many addresses: the server sizes itself below the
// limit, stays quiet, and still answers a new client.
TEST(Connections, UnderASmallDescriptorLimitIdleConnectionsNeitherSpinNorShutOthersOut) {
  TempDir dir;
  ServerProcess server("sqlite:" + dir.path() + "/scores.db", {}, 256);
  ASSERT_TRUE(server.ok()) << server.failure();
  std::vector<int> idle;
  for (int i = 0; i < 300; ++i) {
    const std::string from = "127.0.0." + std::to_string(2 + i / 10);
    const int fd = ConnectFrom(from.c_str(), server.port());
    ASSERT_GE(fd, 0);
    idle.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const double before = CpuSeconds(server.pid());
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const double share = (CpuSeconds(server.pid()) - before) / SecondsSince(start);
  EXPECT_LT(share, 0.05) << "the server's share of one core while 300 connections wait";
  const Answer answer = SendRaw(server.port(), kBoardRead);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "null");
  CloseAll(idle);
}

std::atomic<bool> gChildStop{false};

// A server whose descriptors run out under it (the store or the system took them): it neither spins
// on the connections it cannot take nor stops answering.
TEST(Connections, OutOfDescriptorsTheServerNeitherSpinsNorStopsAnswering) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    const rlimit limit{64, 64};
    setrlimit(RLIMIT_NOFILE, &limit);
    signal(SIGTERM, [](int) { gChildStop = true; });
    HttpServer server;
    std::string error;
    if (!server.Listen("127.0.0.1:0", error)) _exit(1);
    // Fill the table, then give a handful back: the server can take only a few connections.
    std::vector<int> taken;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) taken.push_back(fd);
    for (int i = 0; i < 5 && !taken.empty(); ++i) {
      ::close(taken.back());
      taken.pop_back();
    }
    const std::string address = server.Address();
    if (::write(ready[1], address.data(), address.size()) < 0) _exit(1);
    ::close(ready[1]);
    const HttpServer::Handler handler = [](const HttpRequest&, ConnectionId) {
      return std::optional<HttpResponse>(HttpResponse{200, "ok"});
    };
    server.Run(gChildStop, handler, [] {});
    _exit(0);
  }
  ::close(ready[1]);
  char text[128] = {};
  pollfd wait{ready[0], POLLIN, 0};
  ASSERT_EQ(poll(&wait, 1, 10000), 1);
  ASSERT_GT(::read(ready[0], text, sizeof text - 1), 0);
  ::close(ready[0]);
  const std::string address = text;
  const int port = std::atoi(address.substr(address.rfind(':') + 1).c_str());
  std::vector<int> idle;
  for (int i = 0; i < 30; ++i) {
    const std::string from = "127.0.0." + std::to_string(2 + i);
    idle.push_back(ConnectFrom(from.c_str(), port));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const double before = CpuSeconds(child);
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double share = (CpuSeconds(child) - before) / SecondsSince(start);
  EXPECT_LT(share, 0.05) << "the server's share of one core with no descriptor left";
  for (int i = 0; i < 3; ++i) {
    const Answer answer = SendRaw(port, "GET /a HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(answer.body, "ok") << "a new client is answered, request " << i;
  }
  CloseAll(idle);
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace tv::server::test
