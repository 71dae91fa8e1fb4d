/*
 * Builds the page as one string: a fixed head, then each section appended to the same buffer in
 * page order. The answers arrive as text joined by separators; Split cuts them into views, and a
 * section checks the field count before it indexes them. Text from the answers passes through
 * EscapeHtml on its way into the buffer. An empty answer, or an offer of the wrong shape, becomes
 * a short notice, so the tags stay balanced.
 */
#include "server/board_page.h"

#include <array>
#include <vector>

namespace tv::server {
namespace {

// The parts are views into `text`, which must outlive them. Empty parts are kept ("a;;b" gives
// three) and empty text gives one empty part, so the result never has zero parts.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool NoData(std::string_view answer) { return answer.empty() || answer == "null"; }

// The reward kinds the game knows, by their index in the offers.
std::string RewardName(std::string_view kind) {
  static constexpr std::array<std::string_view, 5> kNames = {"coins", "keys", "hoverboards", "head starts",
                                                             "score boosters"};
  // Only a single digit below the table's size may index it: "1" gives "keys", while "7" or "12"
  // falls through to the escaped text.
  if (kind.size() == 1 && kind[0] >= '0' && kind[0] < static_cast<char>('0' + kNames.size())) {
    return std::string(kNames[static_cast<size_t>(kind[0] - '0')]);
  }
  return "of reward " + EscapeHtml(kind);
}

// One past the last reward a challenge can give: the range's maximum is exclusive.
std::string LastOfRange(std::string_view max) {
  long long value = 0;
  for (char c : max) {
    // The size test comes before the multiplication, so `value` stays near ten trillion at most
    // and cannot overflow. Text that is too long or not a number is shown as it came, escaped.
    if (c < '0' || c > '9' || value > 1'000'000'000'000LL) return EscapeHtml(max);
    value = value * 10 + (c - '0');
  }
  // An empty maximum or "0" gives 0, not -1.
  return std::to_string(value > 0 ? value - 1 : 0);
}

void AppendBoard(std::string& html, std::string_view heading, std::string_view answer) {
  html += "<section><h2>";
  html += EscapeHtml(heading);
  html += "</h2>\n";
  if (NoData(answer)) {
    html += "<p class=\"empty\">No scores yet today.</p></section>\n";
    return;
  }
  html += "<ol class=\"board\">\n";
  const auto lines = Split(answer, '\n');
  for (size_t i = 0; i < lines.size(); ++i) {
    // Skipped lines still advance `i`, so a row's number is its line's place in the answer. The
    // empty part after a trailing newline ends up here too.
    if (lines[i].empty()) continue;
    const auto fields = Split(lines[i], ';');
    if (fields.size() < 3) break;  // a short line ends the board, as it does in the game
    html += "<li value=\"" + std::to_string(i + 1) + "\"><span class=\"name\">";
    html += EscapeHtml(fields[0]);
    html += "</span><span class=\"score\">";
    // Field 1, the avatar, is passed over.
    html += EscapeHtml(fields[2]);
    html += "</span></li>\n";
  }
  html += "</ol></section>\n";
}

void AppendMission(std::string& html, std::string_view text) {
  html += "<section><h2>Today's mission</h2>\n";
  const auto f = Split(text, ';');
  if (NoData(text) || f.size() != 6) {
    html += "<p class=\"empty\">No mission today.</p></section>\n";
    return;
  }
  // "M01;Pretzel-rush;0;20;0;500" reads "Pretzel-rush: collect 20 in a run. Reward: 500 coins."
  html += "<p><b>" + EscapeHtml(f[1]) + "</b>: collect " + EscapeHtml(f[3]) + " in a run. Reward: " +
          EscapeHtml(f[5]) + " " + RewardName(f[4]) + ".</p></section>\n";
}

void AppendChallenge(std::string& html, std::string_view text) {
  html += "<section><h2>Today's challenge</h2>\n";
  const auto f = Split(text, ';');
  // The last field is split only when there are five; otherwise `range` stays empty and the check
  // below rejects the text without reading past the end.
  const auto range = f.size() == 5 ? Split(f[4], ',') : std::vector<std::string_view>{};
  if (NoData(text) || f.size() != 5 || range.size() != 2) {
    html += "<p class=\"empty\">No challenge today.</p></section>\n";
    return;
  }
  // "3,8" with reward 1 reads "3 to 7 keys". LastOfRange and RewardName return text already
  // escaped; escaping it again would show entities to the reader.
  html += "<p><b>" + EscapeHtml(f[1]) + "</b>: spell <span class=\"word\">" + EscapeHtml(f[2]) +
          "</span> with letter pickups. Reward: " + EscapeHtml(range[0]) + " to " + LastOfRange(range[1]) + " " +
          RewardName(f[3]) + ".</p></section>\n";
}

// Leaves main, body and html open; RenderBoardsPage closes them after the last section.
constexpr std::string_view kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Tollvane boards</title>
<style>
body{margin:0;background:#16202e;color:#f2f4f8;font:16px/1.4 sans-serif}
main{max-width:34em;margin:0 auto;padding:1em}
h1{font-size:1.6em;margin:.2em 0 .6em;color:#ffd23f}
h2{font-size:1.15em;margin:.2em 0 .4em;color:#8fd3ff}
section{background:#1f2c3f;border-radius:.6em;padding:.6em 1em;margin-bottom:1em}
ol.board{margin:0;padding-left:2.6em}
ol.board li{padding:.25em 0;border-bottom:1px solid #2e4058}
ol.board li:last-child{border-bottom:0}
.name{display:inline-block;max-width:70%;overflow-wrap:anywhere}
.score{float:right;font-weight:bold;font-variant-numeric:tabular-nums}
.empty{color:#a9b4c4}
.word{letter-spacing:.2em;font-weight:bold}
form{margin:0 0 1em}
input{font:inherit;width:3em;text-transform:uppercase}
</style>
</head>
<body><main>
<h1>Tollvane boards</h1>
)";

}  // namespace

// One pass over the input, so the ampersands it writes are not escaped again. Bytes of multi-byte
// UTF-8 characters match no case and pass unchanged.
std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string RenderBoardsPage(const BoardsPage& page) {
  std::string html(kHead);
  AppendBoard(html, "World", page.world);
  // The country goes in raw because AppendBoard escapes its heading.
  if (!page.country.empty()) AppendBoard(html, "Country: " + page.country, page.countryBoard);
  // The style's uppercase changes only how the input looks: "de" typed here is sent as "de".
  html += "<form method=\"get\" action=\"" + std::string(kBoardsPagePath) +
          "\"><label>Country board: <input name=\"country\" maxlength=\"2\" value=\"" + EscapeHtml(page.country) +
          "\"></label> <button>Show</button></form>\n";
  AppendMission(html, page.mission);
  AppendChallenge(html, page.challenge);
  html += "</main></body>\n</html>\n";
  return html;
}

}  // namespace tv::server
