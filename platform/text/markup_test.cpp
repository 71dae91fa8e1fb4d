/*
 * Table-driven checks of the markup parser and the UTF-8 decoder. Parsed output is rendered back
 * into two plain strings, one for characters and one for colours, so that each case reads as a
 * single row.
 */
#include "platform/text/markup.h"

#include <gtest/gtest.h>

namespace tv::text {
namespace {

constexpr uint32_t G = 0x008000FF, O = 0xFFA500FF, L = 0x00FF00FF, D = kDefaultColor;

// Renders colours as one letter per visible character: g/o/l for the names, '.' for the default.
std::string ColorMap(const MarkedText& t) {
  std::string s;
  // A colour outside the four expected ones becomes '?', which appears in no expected string and
  // so fails the case.
  for (uint32_t c : t.colors) s += c == G ? 'g' : c == O ? 'o' : c == L ? 'l' : c == D ? '.' : '?';
  return s;
}

std::string Visible(const MarkedText& t) {
  std::string s;
  for (char32_t c : t.chars) s += c < 0x80 ? static_cast<char>(c) : '#';
  return s;
}

// The colors string holds one letter per visible character, line breaks included: an orange a,
// break, b gives ooo.
struct MarkupCase {
  const char* why;
  const char* input;
  const char* visible;
  const char* colors;
};

const MarkupCase kCases[] = {
    {"plain text passes through", "Tap to play", "Tap to play", "..........."},
    {"named colour spans its text", "a<color=green>bc</color>d", "abcd", ".gg."},
    {"all three names of the game", "<color=green>x</color><color=orange>y</color><color=lime>z</color>", "xyz", "gol"},
    {"nested colours restore the outer one", "<color=green>a<color=orange>b</color>c</color>", "abc", "gog"},
    {"unclosed tag colours the rest", "Get <color=lime>HOVERBOARD", "Get HOVERBOARD", "....llllllllll"},
    {"stray closing tag is dropped", "ab</color>c", "abc", "..."},
    {"unknown colour stays as written", "<color=nope>x", "<color=nope>x", "............."},
    {"other angle brackets are text", "a < b <b>", "a < b <b>", "........."},
    {"tag cut off at the end is text", "ok <color=green", "ok <color=green", "..............."},
    {"escaped and real line breaks", "a\\nb\nc", "a\nb\nc", "....."},
    {"break inside colour keeps colour", "<color=orange>a\\nb</color>", "a\nb", "ooo"},
    {"hex colour", "<color=#00FF00>x</color>", "x", "l"},
};

TEST(Markup, ParsesColoursAndBreaks) {
  // Reused across the cases, so output left over from an earlier parse would show up as a failure.
  MarkedText t;
  for (const MarkupCase& c : kCases) {
    ParseMarkup(c.input, t);
    EXPECT_EQ(Visible(t), c.visible) << c.why;
    EXPECT_EQ(ColorMap(t), c.colors) << c.why;
  }
}

TEST(Markup, BrokenUtf8BecomesReplacementCharacters) {
  // The number of replacement characters pins down how decoding resumes: E6 97 gives two, because
  // the decoder steps one byte after the cut-off lead and then meets a lone continuation byte. The
  // literal holding 80 is split before its b, since b is a hex digit and would extend the escape.
  struct {
    const char* why;
    std::string input;
    std::u32string expect;
  } cases[] = {
      {"two-byte letter", "\xC3\xA9", U"é"},
      {"Arabic letter", "\xD8\xB9", U"ع"},
      {"lone continuation byte", "a\x80" "b", U"a\uFFFDb"},
      {"sequence cut by the end", "a\xE6\x97", U"a\uFFFD\uFFFD"},
      {"overlong form of '/'", "\xC0\xAF", U"\uFFFD\uFFFD"},
  };
  std::u32string out;
  for (const auto& c : cases) {
    DecodeUtf8(c.input, out);
    EXPECT_EQ(out, c.expect) << c.why;
  }
}

}  // namespace
}  // namespace tv::text
