// Asynchronous HTTP for the game: form posts and plain GETs on libcurl's multi interface, progressed by
// a non-blocking Poll once per frame. A request is a small handle with a done flag, an error text, the
// response text and the response decoded as a picture.
//
// Usage:
//   tv::net::HttpClient client;                          // or tv::net::HttpClient::Main()
//   tv::net::Request r = client.PostForm(url, {{"table", "useTollvane"}, {"limit", "30"}});
//   client.Poll();                                       // each frame (IsDone polls too)
//   co_await r;                                          // a Task waits on IsDone()
//   if (r.Error().empty()) use(r.Text());                // a transport failure leaves Text() empty
//   const tv::net::Picture* p = r.GetPicture();          // decoded once, on first ask
//   client.Release(r);                                   // or just let r go: the same, see below
//
// A Request owns its transfer: it can be moved, not copied, and when the last owner lets it go
// (its task stopped because the screen that waited was hidden or destroyed, a scope left) the
// transfer is stopped and its slot, body buffer included, goes back to the client. A released,
// moved-from or default handle reads as done and empty; so does one whose client is gone.
//
// Every request has a time limit (30 s unless given): a dead server ends in an error, never in a
// request that stays open for ever.
//
// Does not:
//   - block: Poll and IsDone return at once; name resolution runs on curl's resolver thread;
//   - retry, follow redirects of posts, or speak anything but http and https;
//   - keep more than 8 MiB of a response (the request fails instead);
//   - work across threads: use it from the main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/form.h"
#include "platform/net/picture.h"

namespace tv::net {

class HttpClient;

class Request {
 public:
  Request() = default;
  Request(Request&& other) noexcept;
  Request& operator=(Request&& other) noexcept;
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  ~Request();

  bool valid() const;
  // True once finished, failed or timed out; a null or released handle reads as done.
  bool IsDone() const;
  const std::string& Error() const;  // "" unless the transfer failed
  const std::string& Text() const;   // the body; "" on failure
  long Status() const;               // the HTTP status, 0 without an answer
  const Picture* GetPicture() const;  // nullptr unless the body decodes as PNG or JPEG

 private:
  friend class HttpClient;
  struct Owner;  // the client while it lives; null after
  Request(std::shared_ptr<Owner> owner, uint32_t slot, uint32_t generation)
      : owner_(std::move(owner)), slot_(slot), generation_(generation) {}
  HttpClient* client() const;
  void Drop();  // gives the slot back, if it still holds one
  std::shared_ptr<Owner> owner_;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The game's client, made on first use.
  static HttpClient& Main();

  // application/x-www-form-urlencoded, fields URL-encoded from UTF-8 in the given order.
  Request PostForm(const std::string& url, const FormFields& fields, double timeLimitSeconds = 30);
  Request Get(const std::string& url, double timeLimitSeconds = 30);
  // Moves transfers on and collects finished ones; never waits.
  void Poll();
  // Stops the transfer if it still runs and frees its slot; the handle then reads as done and empty.
  void Release(Request& request);
  // Offline, every new request is done at once with the error "offline" and nothing leaves the machine
  // (a replayed run must not post its score again). Transfers already running go on.
  void SetOffline(bool on) { offline_ = on; }
  bool offline() const { return offline_; }
  int InFlight() const;      // transfers running
  int SlotsInUse() const;    // requests held, running or finished

 private:
  friend class Request;
  struct Slot;
  Request Start(const std::string& url, const std::string* body, double timeLimitSeconds);
  Slot* Find(const Request& request) const;
  void Free(uint32_t index, uint32_t generation);

  std::shared_ptr<Request::Owner> owner_;
  void* multi_ = nullptr;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<uint32_t> freeSlots_;
  int inFlight_ = 0;
  int inUse_ = 0;
  bool offline_ = false;
};


}  // namespace tv::net
