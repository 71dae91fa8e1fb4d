// Requests own their transfer: letting one go, however it happens, stops it and frees its slot.
#include "platform/net/http.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/task.h"
#include "platform/scene/world.h"
#include "tests/support/loopback_listener.h"

namespace tv::net {
namespace {

// A loopback listener that takes connections and never answers.
using SilentServer = tv::testing::LoopbackListener;
constexpr const char* kBoard = "/GetScoreQK.php";

class Waiter : public Component {
  TV_COMPONENT(Waiter)
 public:
  bool answered = false;
};

// The request is a local of the coroutine, so destroying a stopped task runs its destructor and
// frees the slot. The address is taken by value to live in the coroutine's frame; the client and
// the flag are references and must outlast the wait.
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
    // Declared first and so destroyed last: if an ASSERT ends the test early, a request still held
    // by the task outlives the client, which its null owner allows for.
    World world;
    HttpClient client;
    SilentServer server;
    SceneObject* screen = world.CreateObject("PageLeaderboard");
    auto* waiter = screen->Add<Waiter>();
    waiter->StartTask(WaitForBoard(client, server.url(kBoard), waiter->answered));
    // The client is polled from inside the wait, since the connection only gets made while curl is
    // driven.
    ASSERT_TRUE(server.Accept([&] { client.Poll(); }));
    world.Step(1 / 60.f);
    // Shows that a transfer really is open before the stop; without it the zeros below would prove
    // nothing.
    ASSERT_EQ(client.SlotsInUse(), 1);
    ASSERT_EQ(client.InFlight(), 1);

    c.stop(world, screen);
    world.Step(1 / 60.f);
    EXPECT_EQ(client.SlotsInUse(), 0);
    EXPECT_EQ(client.InFlight(), 0);
    // Checked from the server's end, as the counters could reach zero with the socket still open.
    EXPECT_TRUE(server.PeerClosed()) << "the transfer stayed open";
    // The freed slot serves the next request.
    Request next = client.Get(server.url(kBoard));
    EXPECT_EQ(client.SlotsInUse(), 1);
  }
}

TEST(Requests, MovedHandlesKeepOneOwner) {
  HttpClient client;
  SilentServer server;
  Request first = client.Get(server.url(kBoard));
  Request second = std::move(first);
  EXPECT_TRUE(first.IsDone()) << "a moved-from handle reads as done";
  EXPECT_TRUE(first.Text().empty());
  EXPECT_TRUE(second.valid());
  EXPECT_EQ(client.SlotsInUse(), 1);
  Request third = client.Get(server.url(kBoard));
  // Two slots are in use before this line and one after: the assignment stops third's own
  // transfer, then takes over second's.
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
    // The inner scope destroys the client while its transfer is still running. When kept goes
    // later, it finds no client and frees nothing.
    HttpClient client;
    kept = client.Get(server.url(kBoard));
  }
  EXPECT_FALSE(kept.valid());
  EXPECT_TRUE(kept.IsDone());
  EXPECT_TRUE(kept.Error().empty());
  EXPECT_EQ(kept.GetPicture(), nullptr);
}

}  // namespace
}  // namespace tv::net
