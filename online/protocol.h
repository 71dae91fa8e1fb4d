// The wire format of the game's web service, shared by the game and tollvane-server.
//
// Usage:
//   Form form = {{field::table, kTableScores}, {field::limit, kBoardLimit}};
//   std::string body = EncodeForm(form);             // what the game posts
//   std::optional<Form> got = DecodeForm(body);      // what the server reads back
//   BoardParse rows = ParseBoard(answer);            // "name;avatar;score" lines, numbered
//   std::optional<Mission> m = ParseMission(answer); // exactly six ";" fields
//
// Everything here is plain standard C++ and the engine's form encoding: no game state, no I/O.
//
// Does not:
//   - send anything or know any address; the caller joins a base address and a script name;
//   - check a mission's indexes against the game's tables (the caller knows their sizes);
//   - trim, sort or repair an answer: the parsers read the text exactly as it came.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/form.h"

namespace tv::protocol {

// Script paths below the service's base address.
inline constexpr std::string_view kScriptPost = "PostScoreQK.php";
inline constexpr std::string_view kScriptGetWorld = "GetScoreQK.php";
inline constexpr std::string_view kScriptGetCountry = "GetScoreCountryQK.php";
inline constexpr std::string_view kScriptGetMultiplayer = "GetDataMultiplayerQK.php";
inline constexpr std::string_view kScriptGetMissions = "GetMissions.php";
inline constexpr std::string_view kScriptGetChallenge = "GetChallenge.php";
// Below the second host's base address.
inline constexpr std::string_view kScriptChangeLink = "Others/ChangeLink.php";
inline constexpr std::string_view kStoreLinkQuery = "?index=0";
inline constexpr std::string_view kIconGame = "Others/Icons/IconMoltrane.png";

// Values of the "table" field.
inline constexpr std::string_view kTableScores = "useTollvane";
inline constexpr std::string_view kTableMissions = "MissionsKorvi";
inline constexpr std::string_view kTableChallenge = "ChallengeKorvi";

inline constexpr std::string_view kBoardLimit = "30";
inline constexpr std::string_view kAnswerDone = "Done";  // the only answer that means "stored"
inline constexpr std::string_view kAnswerNull = "null";  // no data
inline constexpr std::string_view kNull = "Null";        // an unknown name, avatar, country or device

namespace field {
inline constexpr std::string_view table = "table";
inline constexpr std::string_view idUser = "idUser";
inline constexpr std::string_view name = "name";
inline constexpr std::string_view avatar = "avatar";
inline constexpr std::string_view score = "score";
inline constexpr std::string_view country = "country";
inline constexpr std::string_view win = "win";
inline constexpr std::string_view lose = "lose";
inline constexpr std::string_view fail = "fail";
inline constexpr std::string_view limit = "limit";
}  // namespace field

inline constexpr char kLineBreak = '\n';
inline constexpr char kFieldSeparator = ';';
inline constexpr char kRangeSeparator = ',';
inline constexpr int kMissionFields = 6;
inline constexpr int kChallengeFields = 5;
// The only characters a mission or challenge text may use, separators included: the game keeps the
// one the player took in its scrambled profile, which drops any other character, and a text that
// comes back changed reads as missing, so the mission would vanish at the next launch.
inline constexpr std::string_view kOfferCharacters =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ;-./,";

// Fields in the order they are sent, URL-encoded as the game's HTTP client posts them.
using Form = tv::net::FormFields;
using tv::net::DecodeForm;
using tv::net::EncodeForm;

// The score post, as the game sends it.
struct ScorePost {
  std::string idUser;
  std::string name;
  std::string avatar;
  int32_t score = 0;
  std::string country;
  int32_t win = 0;
  int32_t lose = 0;
  int32_t fail = 0;
};
Form ScorePostForm(const ScorePost& post);
Form WorldBoardForm();
Form CountryBoardForm(std::string_view country);
Form MultiplayerBoardForm();
Form MissionsForm();
Form ChallengeForm();

// An empty value is sent as "Null" (the avatar link, the country).
std::string OrNull(std::string_view value);

// The game's digit parser: result = result * 10 + (c - '0') for every character, in wrapping 32-bit
// arithmetic, with no check at all ("" gives 0, "-5" gives -25).
int32_t ParseDigits(std::string_view text);

// Splits on one character, keeping empty parts ("a;;b" gives three parts).
std::vector<std::string_view> Split(std::string_view text, char separator);

// One shown board line: name ; avatar link ; score, numbered from its line position.
struct BoardRow {
  int number = 0;  // zero-based line position + 1 (empty lines count)
  std::string name;
  std::string avatar;
  std::string score;  // as sent
};
struct BoardParse {
  std::vector<BoardRow> rows;  // the rows read before any broken line
  bool broken = false;         // a non-empty line had fewer than three fields
};
// "null" and "" give no rows; further fields of a line are ignored.
BoardParse ParseBoard(std::string_view body);
// One board line as the server writes it.
std::string BoardLine(std::string_view name, std::string_view avatar, int64_t score);

struct Mission {
  int32_t item = 0;         // position in the mission item table
  int32_t count = 0;        // how many to collect
  int32_t rewardKind = 0;   // position in the reward icon table
  int32_t rewardAmount = 0;
};
// Exactly six ";" fields, else nullopt ("null" and "" too).
std::optional<Mission> ParseMission(std::string_view body);

struct Challenge {
  std::string word;      // one letter per pickup
  int32_t rewardKind = 0;
  int32_t rewardMin = 0;  // inclusive
  int32_t rewardMax = 0;  // exclusive
};
// Exactly five ";" fields and a "min,max" range, else nullopt.
std::optional<Challenge> ParseChallenge(std::string_view body);

// Strict checks the server applies before storing or answering. Each returns false on anything odd.
bool IsValidTable(std::string_view value, std::string_view expected);
bool IsValidDeviceId(std::string_view value);   // 1..64 of [A-Za-z0-9._:-], never "Null"
bool IsValidName(std::string_view value);       // valid UTF-8, 1..32 characters, no ';', no control character
inline constexpr size_t kMaxAvatarBytes = 256;
bool IsValidAvatar(std::string_view value);     // "Null" or an http(s) address of at most 256, no space or ';'
bool IsValidCountry(std::string_view value);    // two capital letters or "Null"
std::optional<int32_t> ParseCount(std::string_view value);  // decimal 0..2147483647, at most 10 digits
std::optional<int32_t> ParseLimit(std::string_view value);  // 1..30

}  // namespace tv::protocol
