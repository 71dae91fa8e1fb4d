// The public boards page: today's world board, one country's board, and the day's mission and
// challenge, as a small HTML page of its own (inline CSS, no script, readable on a phone).
//
// Usage:
//   BoardsPage page;
//   page.world = worldAnswer;            // the very text a board request of the game gets back
//   page.country = "DE"; page.countryBoard = countryAnswer;
//   page.mission = missionText; page.challenge = challengeText;
//   std::string html = RenderBoardsPage(page);
//
// Every field a player wrote (names) and every field the answers carry is escaped before it reaches
// the page, so a name holding markup shows as text.
//
// Does not: read any store (the service hands it the answers), show avatars (links players chose), or
// sort: rows keep the order the board answer gives.
#pragma once

#include <string>
#include <string_view>

namespace tv::server {

inline constexpr std::string_view kBoardsPagePath = "boards";

struct BoardsPage {
  std::string world;         // a board answer: "name;avatar;score" lines, or "null"
  std::string country;       // a two-letter code, or empty for no country board
  std::string countryBoard;  // the country's board answer
  std::string mission;       // "ID;TITLE;ITEM;COUNT;REWARD;AMOUNT", or empty / "null"
  std::string challenge;     // "ID;TITLE;WORD;REWARD;MIN,MAX", or empty / "null"
};

std::string RenderBoardsPage(const BoardsPage& page);

// Text made safe inside HTML elements and quoted attribute values.
std::string EscapeHtml(std::string_view text);

}  // namespace tv::server
