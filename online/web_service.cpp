/*
 * Builds the service's addresses, posts scores and fetches answers and pictures as coroutine
 * tasks. SetServiceAddress fills the links in Modules and has to run before a task that reads
 * them. PostScoreTask gathers the score data from Modules and the save store, sends it through
 * RequestTask and lets ApplyPostAnswer settle the flag and counters. Pictures take a separate path
 * that checks whether their target still exists before showing anything.
 */
#include "online/web_service.h"

#include <algorithm>
#include <cmath>

#include "core/modules.h"
#include "core/save_load_data.h"

namespace game {
namespace {

std::string Join(std::string_view base, std::string_view path) {
  std::string url(base);
  if (!url.empty() && url.back() != '/') url += '/';
  url += path;
  return url;
}

tv::net::FormFields Fields(const tv::protocol::Form& form) { return tv::net::FormFields(form.begin(), form.end()); }

}  // namespace

// The second host affects just linkChange and linkIconGame. linkStoreGame is a bare query meant to
// be appended to linkChange, so it gets no host.
Endpoints MakeEndpoints(std::string_view base, std::string_view second) {
  const std::string_view host = second.empty() ? base : second;
  Endpoints e;
  e.linkPost = Join(base, tv::protocol::kScriptPost);
  e.linkGet = Join(base, tv::protocol::kScriptGetWorld);
  e.linkGetCountry = Join(base, tv::protocol::kScriptGetCountry);
  e.linkGetDataMultiplayer = Join(base, tv::protocol::kScriptGetMultiplayer);
  e.linkGetMissions = Join(base, tv::protocol::kScriptGetMissions);
  e.linkGetChallenge = Join(base, tv::protocol::kScriptGetChallenge);
  e.linkChange = Join(host, tv::protocol::kScriptChangeLink);
  e.linkStoreGame = std::string(tv::protocol::kStoreLinkQuery);
  e.linkIconGame = Join(host, tv::protocol::kIconGame);
  return e;
}

void SetServiceAddress(std::string_view base, std::string_view second) {
  Endpoints e = MakeEndpoints(base, second);
  Modules.linkPost = std::move(e.linkPost);
  Modules.linkGet = std::move(e.linkGet);
  Modules.linkGetCountry = std::move(e.linkGetCountry);
  Modules.linkGetDataMultiplayer = std::move(e.linkGetDataMultiplayer);
  Modules.linkGetMissions = std::move(e.linkGetMissions);
  Modules.linkGetChallenge = std::move(e.linkGetChallenge);
  Modules.linkChange = std::move(e.linkChange);
  Modules.linkStoreGame = std::move(e.linkStoreGame);
  Modules.linkIconGame = std::move(e.linkIconGame);
}

tv::protocol::ScorePost MakeScorePost(const std::string& deviceId, const std::string& name, const std::string& avatar,
                                  float totalScore, const std::string& country, int win, int lose, int fail) {
  // nearbyint rounds in the current mode, which is to nearest with halves to even.
  const double rounded = std::nearbyint(static_cast<double>(totalScore));
  // Clamping comes before the cast because converting an out-of-range double to int32_t is
  // undefined. Both limits are exact in double, so a total of 3e9 becomes 2147483647.
  const auto score = static_cast<int32_t>(std::clamp(rounded, -2147483648.0, 2147483647.0));
  return {deviceId, name, tv::protocol::OrNull(avatar), score, tv::protocol::OrNull(country), win, lose, fail};
}

// On any other answer the counters keep their values, so the next post can carry the same duels
// again.
bool ApplyPostAnswer(std::string_view body, bool& statusPost, int& winNow, int& loseNow, int& failNow) {
  if (body != tv::protocol::kAnswerDone) {
    statusPost = false;
    return false;
  }
  statusPost = true;
  winNow = loseNow = failNow = 0;
  return true;
}

// The address, form and callback are taken by value because the coroutine outlives the call that
// made it. The client is a reference and must outlive the task.
tv::Task RequestTask(tv::net::HttpClient& client, std::string url, tv::protocol::Form form, float requestTime,
                     float maxTime, std::function<void(const std::string&)> onAnswer, double timeLimit) {
  tv::net::Request request = client.PostForm(url, Fields(form), timeLimit);
  float waited = 0;
  // Adds up the requested pauses, not measured time: 0.1 s steps with a 10 s budget give about 100
  // polls.
  while (!request.IsDone() && waited < maxTime) {
    waited += requestTime;
    co_await tv::Seconds(requestTime);
  }
  co_await request;  // however long it takes, up to the request's own time limit
  const std::string body = request.Error().empty() ? request.Text() : std::string();
  // The body has been copied out by now, so the callback does not depend on the released request.
  client.Release(request);
  onAnswer(body);
}

tv::Task PostScoreTask(tv::net::HttpClient& client, std::string deviceId, bool& statusPost) {
  if (deviceId == tv::protocol::kNull) {
    statusPost = true;
    co_return;
  }
  const std::string country = SaveLoadData::LoadData("CodeCountry", true);
  const tv::protocol::ScorePost post = MakeScorePost(deviceId, Modules.fbName, Modules.fbLinkAvatar, Modules.totalScore,
                                                 country, Modules.winNow, Modules.loseNow, Modules.failNow);
  std::string answer;
  // Capturing answer by reference works because this coroutine's frame stays suspended, and alive,
  // until RequestTask has finished.
  co_await RequestTask(client, Modules.linkPost, tv::protocol::ScorePostForm(post), Modules.requestTime, Modules.maxTime,
                       [&answer](const std::string& body) { answer = body; });
  ApplyPostAnswer(answer, statusPost, Modules.winNow, Modules.loseNow, Modules.failNow);
}

// Polls without a budget of its own; the transfer's time limit bounds the wait.
tv::Task DownloadPictureTask(tv::net::HttpClient& client, std::string url, std::function<bool()> targetAlive,
                         std::function<void(const tv::net::Picture&)> show) {
  tv::net::Request request = client.Get(url, kPictureTimeLimit);
  while (!request.IsDone() && request.Error().empty()) co_await tv::Seconds(0.1f);
  // targetAlive is asked after the wait, since the target may have been destroyed meanwhile. An
  // empty targetAlive shows nothing.
  if (request.Error().empty() && url != tv::protocol::kNull && targetAlive && targetAlive()) {
    // The picture is reached through a pointer from the request, so it is cut and shown before
    // Release.
    if (const tv::net::Picture* picture = request.GetPicture()) show(tv::net::LowerLeftRegion(*picture, 128, 128));
  }
  client.Release(request);
}

}  // namespace game
