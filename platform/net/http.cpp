/*
 * Runs HTTP transfers on libcurl's multi interface and hands out handles to numbered slots.
 * PostForm and Get both end in Start, which takes a slot, sets up its easy handle and adds it to
 * the multi handle; Poll moves transfers on and marks finished slots done, and the Request
 * accessors reach their slot through Find. Letting a handle go runs Drop and then Free, which
 * stops a running transfer and returns the slot. A handle counts only while its slot number and
 * generation both match, and all handles share an Owner whose pointer goes null with the client.
 */
#include "platform/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <optional>

namespace tv::net {
namespace {

constexpr size_t kMaxResponseBytes = 8u << 20;

// The accessors return references, so a handle without a slot needs a string that outlives the
// call.
const std::string& Empty() {
  static const std::string empty;
  return empty;
}

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

}  // namespace

// Slots are held by pointer because curl keeps the addresses of the response, the error buffer and
// the slot itself, which must not move when slots_ grows. The picture fields are mutable so that
// the const GetPicture can fill them on first use.
struct HttpClient::Slot {
  CURL* easy = nullptr;
  uint32_t generation = 0;
  bool inUse = false;
  bool done = false;
  std::string body;  // the posted form; curl reads it in place
  std::string response;
  std::string error;
  long status = 0;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  mutable bool pictureTried = false;
  mutable std::optional<Picture> picture;
};

struct Request::Owner {
  HttpClient* client;
};

HttpClient::HttpClient() : owner_(std::make_shared<Request::Owner>(Request::Owner{this})) {
  static CurlGlobal global;
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  owner_->client = nullptr;  // requests still held read as done and empty from now on
  for (auto& slot : slots_) {
    if (slot->easy) {
      curl_multi_remove_handle(static_cast<CURLM*>(multi_), slot->easy);
      curl_easy_cleanup(slot->easy);
    }
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient& HttpClient::Main() {
  static HttpClient client;
  return client;
}

static size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* response = static_cast<std::string*>(user);
  const size_t bytes = size * count;
  if (response->size() + bytes > kMaxResponseBytes) return 0;  // curl fails the transfer
  response->append(data, bytes);
  return bytes;
}

Request HttpClient::PostForm(const std::string& url, const FormFields& fields, double timeLimitSeconds) {
  const std::string body = EncodeForm(fields);
  return Start(url, &body, timeLimitSeconds);
}

Request HttpClient::Get(const std::string& url, double timeLimitSeconds) {
  return Start(url, nullptr, timeLimitSeconds);
}

// A null body means a GET. Failures to start come back as a handle that is already done and
// carries an error, so callers handle them like any failed transfer.
Request HttpClient::Start(const std::string& url, const std::string* body, double timeLimitSeconds) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back(std::make_unique<Slot>());
  }
  Slot& slot = *slots_[index];
  // Raised here and again in Free: a first use is generation 1, its release makes 2 and the next
  // use 3, so an old handle with 1 no longer matches.
  slot.generation += 1;
  slot.inUse = true;
  ++inUse_;
  slot.done = false;
  slot.response.clear();
  slot.error.clear();
  slot.status = 0;
  slot.errorBuffer[0] = '\0';
  slot.pictureTried = false;
  slot.picture.reset();
  if (!slot.easy) slot.easy = curl_easy_init();
  CURL* easy = slot.easy;
  // Drops the options of the slot's previous request, such as its POST body, but keeps open
  // connections for reuse. Every option has to be set again below.
  curl_easy_reset(easy);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &slot.response);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, slot.errorBuffer);
  // Lets Poll get from a finished easy handle back to its slot.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &slot);
  // curl reads a timeout of 0 as no limit, so zero and negative limits are raised to 100 ms. The
  // default of 30 s gives 30000 ms, with connecting capped at 10000.
  const long limitMs = static_cast<long>(std::max(0.1, timeLimitSeconds) * 1000);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limitMs);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(limitMs, 10000L));
  if (body) {
    slot.body = *body;
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, slot.body.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(slot.body.size()));
  } else {
    slot.body.clear();
    // Pictures may sit behind a redirect; a few hops at most, and never off http(s).
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  }
  // An offline request still takes a slot until it is let go, but is not counted in inFlight_.
  if (offline_) {
    slot.done = true;
    slot.error = "offline";
  } else if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    slot.done = true;
    slot.error = "could not start the request";
  } else {
    ++inFlight_;
  }
  return Request(owner_, index, slot.generation);
}

void HttpClient::Poll() {
  if (inFlight_ == 0) return;
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    Slot* slot = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&slot));
    curl_multi_remove_handle(multi, message->easy_handle);
    --inFlight_;
    if (!slot) continue;
    slot->done = true;
    curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &slot->status);
    if (message->data.result != CURLE_OK) {
      slot->error = slot->errorBuffer[0] ? slot->errorBuffer : curl_easy_strerror(message->data.result);
      slot->response.clear();
    }
  }
}

void HttpClient::Release(Request& request) {
  if (request.client() == this) request.Drop();
}

// A stale or repeated release fails the generation check and does nothing. Requests that never
// started are already done, so inFlight_ is lowered only for transfers that raised it. The easy
// handle stays with the slot for its next use.
void HttpClient::Free(uint32_t index, uint32_t generation) {
  if (index >= slots_.size()) return;
  Slot* slot = slots_[index].get();
  if (!slot->inUse || slot->generation != generation) return;
  if (!slot->done) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), slot->easy);
    --inFlight_;
  }
  slot->inUse = false;
  slot->generation += 1;
  --inUse_;
  slot->response.clear();
  // clear alone keeps the capacity, which could leave up to 8 MiB with an idle slot.
  slot->response.shrink_to_fit();
  slot->body.clear();
  slot->body.shrink_to_fit();
  slot->picture.reset();
  freeSlots_.push_back(index);
}

int HttpClient::InFlight() const { return inFlight_; }
int HttpClient::SlotsInUse() const { return inUse_; }

HttpClient::Slot* HttpClient::Find(const Request& request) const {
  if (request.client() != this || request.slot_ >= slots_.size()) return nullptr;
  Slot* slot = slots_[request.slot_].get();
  return slot->inUse && slot->generation == request.generation_ ? slot : nullptr;
}

// Moving owner_ leaves the other handle's pointer null, so its copied slot number can no longer
// reach the client.
Request::Request(Request&& other) noexcept
    : owner_(std::move(other.owner_)), slot_(other.slot_), generation_(other.generation_) {}

Request& Request::operator=(Request&& other) noexcept {
  if (this != &other) {
    // Lets go of the request held so far; overwritten without this, its slot would stay in use.
    Drop();
    owner_ = std::move(other.owner_);
    slot_ = other.slot_;
    generation_ = other.generation_;
  }
  return *this;
}

Request::~Request() { Drop(); }

HttpClient* Request::client() const { return owner_ ? owner_->client : nullptr; }

void Request::Drop() {
  if (HttpClient* c = client()) c->Free(slot_, generation_);
  owner_.reset();
}

bool Request::valid() const { return client() && client()->Find(*this); }

bool Request::IsDone() const {
  HttpClient* c = client();
  if (!c) return true;
  HttpClient::Slot* slot = c->Find(*this);
  if (!slot) return true;
  // Waiting on a request moves it on, even where nothing else polls the client this frame.
  if (!slot->done) c->Poll();
  return slot->done;
}

const std::string& Request::Error() const {
  const HttpClient::Slot* slot = client() ? client()->Find(*this) : nullptr;
  return slot ? slot->error : Empty();
}

// Empty while the transfer runs, so a partial body is never seen. The reference points into the
// slot and is good only while the request is held.
const std::string& Request::Text() const {
  const HttpClient::Slot* slot = client() ? client()->Find(*this) : nullptr;
  return slot && slot->done ? slot->response : Empty();
}

// An HTTP status such as 404 is no transfer failure: Error stays empty, and only this tells.
long Request::Status() const {
  const HttpClient::Slot* slot = client() ? client()->Find(*this) : nullptr;
  return slot ? slot->status : 0;
}

const Picture* Request::GetPicture() const {
  const HttpClient::Slot* slot = client() ? client()->Find(*this) : nullptr;
  if (!slot || !slot->done || !slot->error.empty()) return nullptr;
  // Marked before decoding, so a body that is no picture is tried once and not on each call. The
  // returned pointer lasts until the slot is freed.
  if (!slot->pictureTried) {
    slot->pictureTried = true;
    Picture picture = DecodePicture(slot->response);
    if (!picture.empty()) slot->picture = std::move(picture);
  }
  return slot->picture ? &*slot->picture : nullptr;
}

}  // namespace tv::net
