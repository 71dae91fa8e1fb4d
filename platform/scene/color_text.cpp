/*
 * Turns colour text into a Color, sending "#" text to the strict hex parser and the rest to one
 * installed lookup function.
 */
#include "platform/scene/color_text.h"

namespace tv {
namespace {

ColorNames g_names = nullptr;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseHexColor(std::string_view s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // Alpha starts at 255 for the six-digit form; "#ffd043" gives 255, 208, 67, 255.
  int v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    const int high = HexDigit(s[1 + i * 2]), low = HexDigit(s[2 + i * 2]);
    if (high < 0 || low < 0) return false;
    v[i] = high * 16 + low;
  }
  out = Color::Bytes(v[0], v[1], v[2], v[3]);
  return true;
}

void SetColorNames(ColorNames names) { g_names = names; }

// Malformed "#" text fails without trying the names. For names, leaving `out` untouched on failure
// is up to the installed function.
bool ParseColorText(std::string_view text, Color& out) {
  if (text.starts_with('#')) return ParseHexColor(text, out);
  return g_names && !text.empty() && g_names(text, out);
}

}  // namespace tv
