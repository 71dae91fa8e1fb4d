// Requests own their transfer: letting one go, however it happens, stops it and frees its slot.
#include "platform/net/http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/task.h"
#include "platform/scene/world.h"

namespace tv::net {
namespace {

// A loopback listener that takes connections and never answers.
class SilentServer {
 public:
  SilentServer() {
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
  ~SilentServer() {
    if (peer_ >= 0) ::close(peer_);
    ::close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/GetScoreQK.php"; }
  // Takes the client's connection, pumping the client until it has connected.
  bool Accept(HttpClient& client) {
    for (int i = 0; i < 500 && peer_ < 0; ++i) {
      client.Poll();
      pollfd wait{fd_, POLLIN, 0};
      if (poll(&wait, 1, 10) > 0) peer_ = ::accept(fd_, nullptr, nullptr);
    }
    return peer_ >= 0;
  }
  // True once the client has closed its end (its request read and then nothing but the close).
  bool PeerClosed() {
    char buffer[4096];
    for (int i = 0; i < 200; ++i) {
      pollfd wait{peer_, POLLIN, 0};
      if (poll(&wait, 1, 10) <= 0) continue;
      const ssize_t n = ::recv(peer_, buffer, sizeof buffer, 0);
      if (n <= 0) return true;
    }
    return false;
  }

 private:
  int fd_ = -1;
  int peer_ = -1;
  int port_ = 0;
};

class Waiter : public Component {
  TV_COMPONENT(Waiter)
 public:
  bool answered = false;
};

Task WaitForBoard(HttpClient& client, std::string url, bool& answered) {
  Request request = client.PostForm(url, {{"limit", "30"}});
  co_await request;
  answered = true;
}

struct StopCase {
  const char* why;
  void (*stop)(World& world, SceneObject* screen);
};

TEST(Requests, AStoppedTaskGivesItsSlotBackAndClosesTheTransfer) {
  const StopCase cases[] = {
      {"the screen that waited is hidden", [](World&, SceneObject* screen) { screen->SetActive(false); }},
      {"the screen that waited is destroyed", [](World& world, SceneObject* screen) { world.Destroy(screen); }},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.why);
    World world;
    HttpClient client;
    SilentServer server;
    SceneObject* screen = world.CreateObject("PageLeaderboard");
    auto* waiter = screen->Add<Waiter>();
    waiter->StartTask(WaitForBoard(client, server.url(), waiter->answered));
    ASSERT_TRUE(server.Accept(client));
    world.Step(1 / 60.f);
    ASSERT_EQ(client.SlotsInUse(), 1);
    ASSERT_EQ(client.InFlight(), 1);

    c.stop(world, screen);
    world.Step(1 / 60.f);
    EXPECT_EQ(client.SlotsInUse(), 0);
    EXPECT_EQ(client.InFlight(), 0);
    EXPECT_TRUE(server.PeerClosed()) << "the transfer stayed open";
    // The freed slot serves the next request.
    Request next = client.Get(server.url());
    EXPECT_EQ(client.SlotsInUse(), 1);
  }
}

TEST(Requests, MovedHandlesKeepOneOwner) {
  HttpClient client;
  SilentServer server;
  Request first = client.Get(server.url());
  Request second = std::move(first);
  EXPECT_TRUE(first.IsDone()) << "a moved-from handle reads as done";
  EXPECT_TRUE(first.Text().empty());
  EXPECT_TRUE(second.valid());
  EXPECT_EQ(client.SlotsInUse(), 1);
  Request third = client.Get(server.url());
  third = std::move(second);  // the request third held is let go
  EXPECT_EQ(client.SlotsInUse(), 1);
  EXPECT_EQ(client.InFlight(), 1);
  client.Release(third);
  EXPECT_FALSE(third.valid());
  EXPECT_EQ(client.SlotsInUse(), 0);
}

TEST(Requests, AHandleOutlivingItsClientReadsAsDoneAndEmpty) {
  SilentServer server;
  Request kept;
  {
    HttpClient client;
    kept = client.Get(server.url());
  }
  EXPECT_FALSE(kept.valid());
  EXPECT_TRUE(kept.IsDone());
  EXPECT_TRUE(kept.Error().empty());
  EXPECT_EQ(kept.GetPicture(), nullptr);
}

}  // namespace
}  // namespace tv::net
