/*
 * Builds the forms the game posts to the web service, reads the text answers and holds the field
 * checks. The form builders return their fields in a fixed order that begins with the table name.
 * ParseBoard, ParseMission and ParseChallenge cut a body with Split, whose parts are views into
 * it, and copy out what they keep. ParseDigits takes any character while ParseCount refuses what
 * is no decimal count, so the two are not interchangeable. No state is kept between calls, so they
 * can come in any order.
 */
#include "online/protocol.h"

namespace tv::protocol {
namespace {

// Number of characters of valid UTF-8 text, or -1 (overlong forms, surrogates and stray bytes refused).
int Utf8Length(std::string_view text) {
  int count = 0;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    uint32_t code = 0;
    if (c < 0x80) {
      code = c;
    } else if (c >= 0xC2 && c <= 0xDF) {
      // C0 and C1 match no branch, as they could only begin overlong forms; that is why the range
      // check below skips two-byte characters.
      extra = 1, code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, code = c & 0x07;
    } else {
      return -1;
    }
    // The last byte needed sits at i + extra. A lone C3 gives 0 + 1 >= 1 and is refused before the
    // loop reads past the end.
    if (i + static_cast<size_t>(extra) >= text.size() && extra > 0) return -1;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return -1;
      // Each following byte adds six bits: C3 AB gives 0x03, then (0x03 << 6) | 0x2B = 0xEB.
      code = (code << 6) | (next & 0x3F);
    }
    // Well-formed bytes can still spell a refused value: E0 80 80 decodes to 0, below 0x800, and
    // F4 90 80 80 to 0x110000.
    if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF))) {
      return -1;
    }
    i += 1 + extra;
    ++count;
  }
  return count;
}

}  // namespace

// IsValidAvatar and IsValidCountry accept "Null" but refuse an empty value, so an unset field has
// to pass through here.
std::string OrNull(std::string_view value) { return value.empty() ? std::string(kNull) : std::string(value); }

Form ScorePostForm(const ScorePost& post) {
  return {{std::string(field::table), std::string(kTableScores)},
          {std::string(field::idUser), post.idUser},
          {std::string(field::name), post.name},
          {std::string(field::avatar), OrNull(post.avatar)},
          {std::string(field::score), std::to_string(post.score)},
          {std::string(field::country), OrNull(post.country)},
          {std::string(field::win), std::to_string(post.win)},
          {std::string(field::lose), std::to_string(post.lose)},
          {std::string(field::fail), std::to_string(post.fail)}};
}

Form WorldBoardForm() {
  return {{std::string(field::table), std::string(kTableScores)}, {std::string(field::limit), std::string(kBoardLimit)}};
}

// The country is appended to the world form, so it is the last field.
Form CountryBoardForm(std::string_view country) {
  Form form = WorldBoardForm();
  form.emplace_back(std::string(field::country), OrNull(country));
  return form;
}

Form MultiplayerBoardForm() { return WorldBoardForm(); }
Form MissionsForm() { return {{std::string(field::table), std::string(kTableMissions)}}; }
Form ChallengeForm() { return {{std::string(field::table), std::string(kTableChallenge)}}; }

int32_t ParseDigits(std::string_view text) {
  uint32_t result = 0;  // unsigned so that the wrap-around is defined
  // A character below '0' counts as negative: in "-5" the '-' is 45 - 48 = -3, then -3 * 10 + 5 =
  // -25.
  for (char c : text) result = result * 10u + static_cast<uint32_t>(static_cast<int32_t>(c) - '0');
  return static_cast<int32_t>(result);
}

// The parts point into the text, which must outlive them. There is at least one part, even for an
// empty text.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    // After a trailing separator start equals the text's size, which substr allows, so the last
    // part is empty: "a;" gives "a" and "".
    start = at + 1;
  }
}

BoardParse ParseBoard(std::string_view body) {
  BoardParse parse;
  if (body.empty() || body == kAnswerNull) return parse;
  const auto lines = Split(body, kLineBreak);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Skipped lines still advance i, so in "\na;Null;30" the only row gets number 2.
    if (lines[i].empty()) continue;
    const auto fields = Split(lines[i], kFieldSeparator);
    if (fields.size() < 3) {
      parse.broken = true;
      break;
    }
    parse.rows.push_back({static_cast<int>(i) + 1, std::string(fields[0]), std::string(fields[1]), std::string(fields[2])});
  }
  return parse;
}

std::string BoardLine(std::string_view name, std::string_view avatar, int64_t score) {
  std::string line;
  // Room for two separators and a score of up to 14 characters; a longer one only makes the string
  // grow.
  line.reserve(name.size() + avatar.size() + 16);
  line.append(name).append(1, kFieldSeparator).append(avatar).append(1, kFieldSeparator).append(std::to_string(score));
  return line;
}

std::optional<Mission> ParseMission(std::string_view body) {
  if (body.empty() || body == kAnswerNull) return std::nullopt;
  const auto fields = Split(body, kFieldSeparator);
  if (fields.size() != kMissionFields) return std::nullopt;
  // Fields 0 and 1 count towards the six but are not kept. The digits are unchecked ("x" reads as
  // 120 - 48 = 72), so the caller must check an index before using it.
  return Mission{ParseDigits(fields[2]), ParseDigits(fields[3]), ParseDigits(fields[4]), ParseDigits(fields[5])};
}

std::optional<Challenge> ParseChallenge(std::string_view body) {
  if (body.empty() || body == kAnswerNull) return std::nullopt;
  const auto fields = Split(body, kFieldSeparator);
  if (fields.size() != kChallengeFields) return std::nullopt;
  const auto range = Split(fields[4], kRangeSeparator);
  if (range.size() != 2) return std::nullopt;
  return Challenge{std::string(fields[2]), ParseDigits(fields[3]), ParseDigits(range[0]), ParseDigits(range[1])};
}

bool IsValidTable(std::string_view value, std::string_view expected) { return value == expected; }

bool IsValidDeviceId(std::string_view value) {
  // "Null" would pass the character test below, so it needs a refusal of its own.
  if (value.empty() || value.size() > 64 || value == kNull) return false;
  for (char c : value) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == ':' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool IsValidName(std::string_view value) {
  // Counts characters, not bytes, so a valid name can take up to 128 bytes. Malformed text gives
  // -1 and fails here, which lets the loops below rely on valid UTF-8.
  const int length = Utf8Length(value);
  if (length < 1 || length > 32) return false;
  for (char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == static_cast<unsigned char>(kFieldSeparator)) return false;
  }
  // C1 controls (U+0080..U+009F) and the line and paragraph separators would break a line on some readers.
  for (size_t i = 0; i + 1 < value.size(); ++i) {
    // In valid UTF-8, C2 and E2 occur only as first bytes, so a match cannot straddle two
    // characters.
    const auto a = static_cast<unsigned char>(value[i]);
    const auto b = static_cast<unsigned char>(value[i + 1]);
    if (a == 0xC2 && b >= 0x80 && b <= 0x9F) return false;
    if (a == 0xE2 && b == 0x80 && i + 2 < value.size()) {
      const auto c = static_cast<unsigned char>(value[i + 2]);
      if (c == 0xA8 || c == 0xA9) return false;
    }
  }
  return true;
}

// Every client downloads the avatar as a picture, so only "Null" or a web address will do: http or https,
// something after the scheme, visible ASCII only (no space, no control character, no ';').
bool IsValidAvatar(std::string_view value) {
  if (value == kNull) return true;
  if (value.size() > kMaxAvatarBytes) return false;
  const size_t scheme = value.starts_with("https://") ? 8 : value.starts_with("http://") ? 7 : 0;
  if (scheme == 0 || value.size() == scheme) return false;
  for (char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7F || c == static_cast<unsigned char>(kFieldSeparator)) return false;
  }
  return true;
}

// Checks the form only: "ZZ" passes, whether or not such a country exists.
bool IsValidCountry(std::string_view value) {
  if (value == kNull) return true;
  return value.size() == 2 && value[0] >= 'A' && value[0] <= 'Z' && value[1] >= 'A' && value[1] <= 'Z';
}

std::optional<int32_t> ParseCount(std::string_view value) {
  // Ten digits reach at most 9999999999, which fits 64 bits, so the sum cannot overflow before the
  // range check. Leading zeros count as digits.
  if (value.empty() || value.size() > 10) return std::nullopt;
  int64_t result = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    result = result * 10 + (c - '0');
  }
  if (result > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(result);
}

std::optional<int32_t> ParseLimit(std::string_view value) {
  auto limit = ParseCount(value);
  // The upper bound equals kBoardLimit, the limit the game's own board forms send.
  if (!limit || *limit < 1 || *limit > 30) return std::nullopt;
  return limit;
}

}  // namespace tv::protocol
