// The missions and challenges on offer: a list of each from a data file, one current per UTC day by
// rotation (day number modulo the list's length), the same text all day.
//
// File format (one entry a line, '#' starts a comment line):
//   items 4            how many mission items the game has (indexes 0..3 are valid)
//   rewards 5          how many reward kinds the game has
//   letters ABC...     the letters a challenge word may use
//   mission ID;TITLE;ITEM;COUNT;REWARD;AMOUNT
//   challenge ID;TITLE;WORD;REWARD;MIN,MAX
//
// Does not: reload the file while running, or answer for a day other than the one asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv::server {

class Offers {
 public:
  // Checks every entry; a bad one is an error naming its line, and nothing is loaded.
  bool Load(const std::string& path, std::string& error);
  bool Parse(const std::string& text, std::string& error);

  // The text served on UTC day `day` (days since 1970-01-01), or "" when the list is empty.
  std::string MissionFor(int64_t day) const;
  std::string ChallengeFor(int64_t day) const;

  size_t MissionCount() const { return missions_.size(); }
  size_t ChallengeCount() const { return challenges_.size(); }

 private:
  std::vector<std::string> missions_;
  std::vector<std::string> challenges_;
};

int64_t UtcDay(int64_t unixSeconds);

}  // namespace tv::server
