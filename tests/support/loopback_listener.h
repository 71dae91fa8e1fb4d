// A web server of the smallest kind for tests of the game's requests: a listener on a free loopback
// port that takes a connection and answers only when told to, or never.
//
//   tv::testing::LoopbackListener server;
//   world.StartTask(RequestTask(client, server.url("/PostScoreQK.php"), ...));
//   ... frames ...
//   server.Answer("Done");                    // 200 with that body, on the waiting connection
//   ASSERT_TRUE(server.Accept([&] { client.Poll(); }));   // or: take it and stay silent
//   EXPECT_TRUE(server.PeerClosed());         // the client let the transfer go
//
// Does not read the request nor serve more than one connection; the real server has its own tests.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace tv::testing {

class LoopbackListener {
 public:
  LoopbackListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 4);
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~LoopbackListener() {
    if (peer_ >= 0) ::close(peer_);
    ::close(fd_);
  }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int port() const { return port_; }
  // The address of `path` ("/..." ) on this listener.
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Takes the client's connection, waiting up to about 5 s; `pump` runs between looks, for a client
  // that only connects while it is polled.
  bool Accept(const std::function<void()>& pump = {}) {
    for (int i = 0; i < 500 && peer_ < 0; ++i) {
      if (pump) pump();
      pollfd wait{fd_, POLLIN, 0};
      if (poll(&wait, 1, 10) > 0) peer_ = ::accept(fd_, nullptr, nullptr);
    }
    return peer_ >= 0;
  }
  // Answers the connection (taken now if it was not yet) with 200 and `body`.
  void Answer(const std::string& body) {
    if (!Accept()) return;
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    ::send(peer_, reply.data(), reply.size(), MSG_NOSIGNAL);
  }
  // True once the client has closed its end (its request read and then nothing but the close),
  // looking for about 2 s.
  bool PeerClosed() {
    char buffer[4096];
    for (int i = 0; i < 200; ++i) {
      pollfd wait{peer_, POLLIN, 0};
      if (poll(&wait, 1, 10) <= 0) continue;
      if (::recv(peer_, buffer, sizeof buffer, 0) <= 0) return true;
    }
    return false;
  }

 private:
  int fd_ = -1;
  int peer_ = -1;
  int port_ = 0;
};

}  // namespace tv::testing
