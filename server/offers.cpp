/*
 * Reads the offers file line by line, checks each entry against the limits declared above it, and
 * picks the entry for a day by its number. Load hands Parse to the file reader as a callback.
 * Parse gathers the entries in local lists and replaces the members only after the last line has
 * passed, so a failed parse leaves the former lists as they were. MissionFor and ChallengeFor
 * index those lists by the day number that UtcDay derives from a Unix time.
 */
#include "server/offers.h"

#include <cstdio>
#include <optional>
#include <sstream>

#include "online/protocol.h"
#include "server/read_file.h"

namespace tv::server {
namespace {

// At most nine digits, because 999999999 still fits a 32-bit int and std::stoi then cannot throw.
// An empty text, a sign or a space is refused.
bool IsNumber(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The game keeps a taken mission or challenge in its profile, which cannot hold every character: an
// entry with one it would drop must never be served. Names the entry and the first such character.
std::optional<std::string> UnkeptCharacter(std::string_view entry) {
  const size_t at = entry.find_first_not_of(protocol::kOfferCharacters);
  if (at == std::string_view::npos) return std::nullopt;
  const auto c = static_cast<unsigned char>(entry[at]);
  // A space is named in words, since it would be easy to miss between quotes. Other printable
  // characters are quoted, and the rest are shown in hex: a tab gives byte 0x09.
  char shown[16] = "a space";
  if (c > 0x20 && c < 0x7f) {
    std::snprintf(shown, sizeof shown, "'%c'", c);
  } else if (c != ' ') {
    std::snprintf(shown, sizeof shown, "byte 0x%02X", c);
  }
  // The text before the first separator names the entry; without a separator find returns npos and
  // the whole entry is shown.
  return "'" + std::string(entry.substr(0, entry.find(protocol::kFieldSeparator))) + "' has " + shown +
         ", which the game's profile cannot keep (use only digits, letters and ;-./,)";
}

}  // namespace

int64_t UtcDay(int64_t unixSeconds) {
  // Integer division rounds towards zero, so times before 1970 are shifted to round down: -1
  // becomes -86400 / 86400 = -1, and -86401 becomes -172800 / 86400 = -2.
  return unixSeconds >= 0 ? unixSeconds / 86400 : (unixSeconds - 86399) / 86400;
}

bool Offers::Load(const std::string& path, std::string& error) {
  return LoadFile(path, "offers file", [this](const std::string& text, std::string& why) { return Parse(text, why); }, error);
}

bool Offers::Parse(const std::string& text, std::string& error) {
  std::vector<std::string> missions, challenges;
  // -1 stands for not declared yet. The tests below ask for at least 1, so a declared 0 blocks the
  // entries just the same.
  int items = -1, rewards = -1;
  std::string letters;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Returns false so that a check can report and leave in one statement. The line number counts
  // blank and comment lines too, and so matches what an editor shows.
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    // getline leaves the carriage return of a file with CRLF line ends, which would otherwise
    // become part of the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (word == "items" || word == "rewards") {
      if (!IsNumber(rest)) return fail(word + " needs a number");
      (word == "items" ? items : rewards) = std::stoi(rest);
    } else if (word == "letters") {
      letters = rest;
    } else if (word == "mission") {
      if (items < 1 || rewards < 1) return fail("'items' and 'rewards' must come before the first mission");
      if (const auto unkept = UnkeptCharacter(rest)) return fail("mission " + *unkept);
      const auto fields = protocol::Split(rest, protocol::kFieldSeparator);
      if (fields.size() != protocol::kMissionFields) return fail("a mission has six ';' fields");
      for (int i = 2; i < 6; ++i) {
        if (!IsNumber(fields[static_cast<size_t>(i)])) return fail("mission fields 3 to 6 are plain numbers");
      }
      // The result is dereferenced without a test, so the field count and the digits have to be
      // checked before this call.
      const auto mission = protocol::ParseMission(rest);
      if (mission->item >= items) return fail("mission item index past the item table");
      if (mission->count < 1) return fail("a mission needs at least one item");
      if (mission->rewardKind >= rewards) return fail("reward kind past the reward table");
      missions.push_back(rest);
    } else if (word == "challenge") {
      if (rewards < 1 || letters.empty()) return fail("'rewards' and 'letters' must come before the first challenge");
      if (const auto unkept = UnkeptCharacter(rest)) return fail("challenge " + *unkept);
      const auto fields = protocol::Split(rest, protocol::kFieldSeparator);
      if (fields.size() != protocol::kChallengeFields) return fail("a challenge has five ';' fields");
      if (fields[2].empty()) return fail("empty challenge word");
      for (char c : fields[2]) {
        if (letters.find(c) == std::string::npos) return fail(std::string("letter '") + c + "' has no pickup");
      }
      const auto range = protocol::Split(fields[4], protocol::kRangeSeparator);
      if (!IsNumber(fields[3]) || range.size() != 2 || !IsNumber(range[0]) || !IsNumber(range[1])) {
        return fail("challenge fields 4 and 5 are a number and MIN,MAX");
      }
      const auto challenge = protocol::ParseChallenge(rest);
      if (challenge->rewardKind >= rewards) return fail("reward kind past the reward table");
      // Equal ends are refused as well: 5,6 passes and 5,5 does not.
      if (challenge->rewardMax <= challenge->rewardMin) return fail("reward range needs MIN < MAX");
      challenges.push_back(rest);
    } else {
      return fail("unknown entry '" + word + "'");
    }
  }
  missions_ = std::move(missions);
  challenges_ = std::move(challenges);
  return true;
}

std::string Offers::MissionFor(int64_t day) const {
  // This also keeps the remainder below from dividing by zero.
  if (missions_.empty()) return {};
  const auto n = static_cast<int64_t>(missions_.size());
  // The remainder takes the sign of the day, so n is added and the sum reduced again: with three
  // missions, day -1 gives -1 and then index 2, while day 4 gives 1 both times.
  return missions_[static_cast<size_t>(((day % n) + n) % n)];
}

std::string Offers::ChallengeFor(int64_t day) const {
  if (challenges_.empty()) return {};
  const auto n = static_cast<int64_t>(challenges_.size());
  return challenges_[static_cast<size_t>(((day % n) + n) % n)];
}

}  // namespace tv::server
