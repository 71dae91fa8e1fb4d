// The game's side of its web service: the endpoint addresses, the request task that polls an answer,
// the score post with its statusPost rule, and the picture download cut to 128 x 128.
//
// Usage (inside a component's task):
//   game::SetServiceAddress("http://127.0.0.1:8080/");          // from --server, once at start
//   StartTask(game::PostScoreTask(client, deviceId, statusPost)); // statusPost: the component's flag
//   StartTask(game::RequestTask(client, Modules.linkGet, tv::protocol::WorldBoardForm(),
//                                   Modules.requestTime, Modules.maxTime,
//                                   [this](const std::string& body) { Build(tv::protocol::ParseBoard(body)); }));
//   StartTask(game::DownloadPictureTask(client, row.avatar, [img] { return img.alive(); },
//                                           [img](const tv::net::Picture& p) { img->Show(p); }));
//
// Does not:
//   - retry: a failed post leaves statusPost false and the caller decides when to post again;
//   - sort or repair answers (see online/protocol.h for the parsers);
//   - keep a task alive for ever: every request has a time limit, so even the wait after the polling
//     budget ends (kRequestTimeLimit for posts, kPictureTimeLimit for pictures).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "online/protocol.h"
#include "platform/net/http.h"
#include "platform/scene/task.h"

namespace game {

// Upper bounds on one transfer; the polling budget (maxTime) only ends the polling.
inline constexpr double kRequestTimeLimit = 30.0;
inline constexpr double kPictureTimeLimit = 30.0;
// Where the game looks when no --server is given: the local tollvane-server (scripts/serve).
inline constexpr std::string_view kDefaultServiceAddress = "http://127.0.0.1:8080/";

struct Endpoints {
  std::string linkPost, linkGet, linkGetCountry, linkGetDataMultiplayer, linkGetMissions, linkGetChallenge;
  std::string linkChange, linkStoreGame, linkIconGame;
};
// `base` is the service's address; `second` the host of the store link and icon ("" = the same).
Endpoints MakeEndpoints(std::string_view base, std::string_view second = {});
// Writes the addresses into the game state (Modules.link*).
void SetServiceAddress(std::string_view base, std::string_view second = {});

// The score post as the game sends it: the best score rounded half to even, "Null" for an empty
// avatar or country.
tv::protocol::ScorePost MakeScorePost(const std::string& deviceId, const std::string& name, const std::string& avatar,
                                  float totalScore, const std::string& country, int win, int lose, int fail);
// What a post's answer does: "Done" exactly sets statusPost and clears the duel counters; any other
// body clears statusPost. Returns whether the post was stored.
bool ApplyPostAnswer(std::string_view body, bool& statusPost, int& winNow, int& loseNow, int& failNow);

// Posts `form` to `url`, polls every `requestTime` seconds up to `maxTime`, then waits for the request
// to end (at most its time limit) and hands the body to `onAnswer` ("" on any failure).
tv::Task RequestTask(tv::net::HttpClient& client, std::string url, tv::protocol::Form form, float requestTime,
                     float maxTime, std::function<void(const std::string&)> onAnswer,
                     double timeLimit = kRequestTimeLimit);

// The score post from the game state: a device whose identifier is "Null" skips the post and counts as
// posted. `statusPost` must outlive the task (it is a field of the component that owns the task).
tv::Task PostScoreTask(tv::net::HttpClient& client, std::string deviceId, bool& statusPost);

// Downloads a picture; shows its lower-left 128 x 128 at most through `show` when there was no error,
// the address is not "Null", it decoded, and `targetAlive` still says yes.
tv::Task DownloadPictureTask(tv::net::HttpClient& client, std::string url, std::function<bool()> targetAlive,
                         std::function<void(const tv::net::Picture&)> show);

}  // namespace game
