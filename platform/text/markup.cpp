/*
 * Turns UTF-8 text with colour tags into parallel arrays of code points and colours. ParseMarkup
 * scans bytes and lets plain text pile up until a tag or escaped line break, then decodes the
 * whole stretch through AppendUtf8 and adds one colour per code point gained. Scanning bytes works
 * because '<' and the backslash never occur inside a multi-byte UTF-8 sequence.
 */
#include "platform/text/markup.h"

namespace tv::text {

void DecodeUtf8(std::string_view s, std::u32string& out) {
  out.clear();
  AppendUtf8(s, out);
}

// The lead byte gives the number of continuation bytes, and each of those adds six bits: C3 A9
// becomes (3 << 6) | 0x29 = 0xE9. Any error emits one U+FFFD and moves on a single byte, so the
// loop always advances.
void AppendUtf8(std::string_view s, std::u32string& out) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
      cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      extra = 1;
      cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2;
      cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3;
      cp = b0 & 0x07;
    } else {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    if (i + extra >= s.size()) {  // sequence cut off by the end of the text
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest code point allowed for each count of continuation bytes, which rejects overlong
    // forms: C0 AF decodes to 0x2F, below 0x80. Surrogates are refused too.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(U'\uFFFD');
      ++i;  // resynchronise on the next byte
      continue;
    }
    out.push_back(cp);
    i += 1 + extra;
  }
}

namespace {

struct NamedColor {
  std::string_view name;
  uint32_t rgba;
};

// Names must be lower case here, since ColorByName folds only its input.
constexpr NamedColor kNamed[] = {
    {"green", 0x008000FF}, {"lime", 0x00FF00FF},  {"orange", 0xFFA500FF}, {"red", 0xFF0000FF},
    {"white", 0xFFFFFFFF}, {"black", 0x000000FF}, {"yellow", 0xFFFF00FF}, {"blue", 0x0000FFFF},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Needs at <= s.size(); beyond that the unsigned subtraction would wrap.
bool StartsWith(std::string_view s, size_t at, std::string_view prefix) {
  return s.size() - at >= prefix.size() && s.compare(at, prefix.size(), prefix) == 0;
}

}  // namespace

bool ColorByName(std::string_view name, uint32_t& rgba) {
  if (!name.empty() && name[0] == '#') {
    const std::string_view hex = name.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    uint32_t v = 0;
    for (char c : hex) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      v = (v << 4) | static_cast<uint32_t>(d);
    }
    // Six digits get full alpha: #ff8800 becomes 0xFF8800FF.
    rgba = hex.size() == 6 ? (v << 8) | 0xFF : v;
    // #00000000 equals the marker for the text's own colour, so it counts as unknown.
    return rgba != kDefaultColor;
  }
  for (const NamedColor& n : kNamed) {
    if (n.name.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) same = (name[i] | 0x20) == n.name[i];
    if (same) {
      rgba = n.rgba;
      return true;
    }
  }
  return false;
}

void ParseMarkup(std::string_view s, MarkedText& out) {
  out.Clear();
  // Colour stack: small and fixed; deeper nesting keeps the innermost colour it could hold.
  uint32_t stack[16];
  // Bytes from plainStart up to the scan position are pending text. They must be flushed before
  // the depth changes, or they would take the wrong colour.
  int depth = 0;
  size_t plainStart = 0;

  // Decodes straight into the output, whose buffers keep their size between texts: a score text that
  // changes every frame allocates nothing.
  auto flushPlain = [&](size_t end) {
    if (end <= plainStart) return;
    const size_t before = out.chars.size();
    AppendUtf8(s.substr(plainStart, end - plainStart), out.chars);
    const uint32_t color = depth > 0 ? stack[depth - 1] : kDefaultColor;
    out.colors.insert(out.colors.end(), out.chars.size() - before, color);
  };

  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      flushPlain(i);
      out.chars.push_back(U'\n');
      out.colors.push_back(depth > 0 ? stack[depth - 1] : kDefaultColor);
      i += 2;
      plainStart = i;
      continue;
    }
    if (s[i] == '<') {
      if (StartsWith(s, i, "</color>")) {
        flushPlain(i);
        if (depth > 0) --depth;
        i += 8;
        plainStart = i;
        continue;
      }
      if (StartsWith(s, i, "<color=")) {
        const size_t close = s.find('>', i + 7);
        uint32_t rgba = 0;
        if (close != std::string_view::npos) {
          std::string_view name = s.substr(i + 7, close - (i + 7));
          // Quotes around the name are optional, but both ends must match.
          if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
            name = name.substr(1, name.size() - 2);
          if (ColorByName(name, rgba)) {
            flushPlain(i);
            if (depth < 16) {
              stack[depth++] = rgba;
            } else {
              // A 17th open tag replaces the innermost colour without raising depth, so the next
              // closing tag uncovers stack[14].
              stack[15] = rgba;
            }
            i = close + 1;
            plainStart = i;
            continue;
          }
        }
      }
    }
    // A tag that was not accepted also lands here, so its '<' stays in the pending text and is
    // shown.
    ++i;
  }
  flushPlain(s.size());
}

}  // namespace tv::text
