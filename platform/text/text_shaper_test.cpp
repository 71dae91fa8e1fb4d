#include "platform/text/text_shaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/text/language_fonts.h"
#include "platform/text/markup.h"
#include "tests/support/alloc_counter.h"

namespace tv::text {
namespace {

class TextShaperTest : public ::testing::Test {
 protected:
  FontLibrary fonts;
  GlyphAtlas atlas{fonts};
  TextShaper shaper{fonts, atlas};
  Font latin = fonts.Find("Noto Sans");
  LanguageFonts arabic = FontsForLanguage(fonts, "SA");

  TextStyle Style(Font f, float width = 10000, float height = 10000) {
    TextStyle s;
    s.font = f;
    s.size = 20;
    s.boxWidth = width;
    s.boxHeight = height;
    return s;
  }
  float Width(Font f, const char* text) {
    TextLayout out;
    TextStyle s = Style(f);
    s.wrap = false;
    shaper.Layout(text, s, out);
    return out.width;
  }
  // Visible characters of each line, left to right on screen, as UTF-8-free code points.
  std::vector<std::u32string> Lines(const char* text, const TextLayout& out) {
    MarkedText t;
    ParseMarkup(text, t);
    std::map<uint32_t, std::vector<const GlyphQuad*>> byLine;
    for (const GlyphQuad& q : out.quads) byLine[q.line].push_back(&q);
    std::vector<std::u32string> lines;
    for (auto& [line, quads] : byLine) {
      std::sort(quads.begin(), quads.end(), [](auto* a, auto* b) { return a->x0 < b->x0; });
      std::u32string s;
      for (const GlyphQuad* q : quads) s += t.chars[q->index];
      lines.push_back(s);
    }
    return lines;
  }
};

TEST_F(TextShaperTest, FontsOfAllLanguagesLoad) {
  for (std::string_view code : kLanguageCodes) {
    LanguageFonts f = FontsForLanguage(fonts, code);
    EXPECT_TRUE(fonts.Ok(f.heading)) << code;
    EXPECT_TRUE(fonts.Ok(f.body)) << code;
  }
}

// Each language's name in its own script must shape with real glyphs, no missing-glyph boxes.
TEST_F(TextShaperTest, LanguageNamesHaveNoMissingGlyphs) {
  const std::pair<const char*, const char*> names[] = {
      {"EN", "English"}, {"RU", "Русский"}, {"FR", "Français"}, {"DE", "Deutsche"},
      {"ES", "Español"}, {"PT", "Português"}, {"SA", "عربى 123"}, {"JP", "日本語"},
      {"KR", "한국어"}, {"CN", "中文"}, {"VN", "Tiếng Việt"},
  };
  for (auto [code, name] : names) {
    for (bool heading : {false, true}) {
      LanguageFonts f = FontsForLanguage(fonts, code);
      TextLayout out;
      shaper.Layout(name, Style(heading ? f.heading : f.body), out);
      EXPECT_FALSE(out.quads.empty()) << code;
      for (const auto& g : shaper.Glyphs()) EXPECT_NE(g.glyph, 0u) << code << " " << name;
    }
  }
}

TEST_F(TextShaperTest, ArabicIsJoinedAndRightToLeft) {
  struct {
    const char* why;
    const char* text;
    size_t glyphs;
  } cases[] = {
      {"five letters, five glyphs", "مرحبا", 5},
      {"two words", "مرحبا بك", 8},
  };
  for (const auto& c : cases) {
    TextLayout out;
    shaper.Layout(c.text, Style(arabic.body), out);
    EXPECT_TRUE(out.rightToLeft) << c.why;
    EXPECT_EQ(shaper.Glyphs().size(), c.glyphs) << c.why;
    // Later letters sit further left.
    for (size_t i = 1; i < out.quads.size(); ++i) {
      const GlyphQuad *a = &out.quads[i - 1], *b = &out.quads[i];
      if (a->index > b->index) std::swap(a, b);
      EXPECT_LT(b->x0, a->x0) << c.why << " glyph " << i;
    }
  }
  // The same letter takes a different (joined) form between two others than alone.
  shaper.Layout("ب", Style(arabic.body), *std::make_unique<TextLayout>());
  const uint32_t alone = shaper.Glyphs().at(0).glyph;
  shaper.Layout("ببب", Style(arabic.body), *std::make_unique<TextLayout>());
  ASSERT_EQ(shaper.Glyphs().size(), 3u);
  EXPECT_NE(shaper.Glyphs()[1].glyph, alone);
}

TEST_F(TextShaperTest, NumbersInArabicReadLeftToRight) {
  const char* text = "العدد 123 هنا";
  TextLayout out;
  shaper.Layout(text, Style(arabic.body), out);
  std::map<uint32_t, float> x;  // character index -> left edge
  for (const GlyphQuad& q : out.quads) x[q.index] = q.x0;
  // characters: 0-4 first word, 6-8 digits, 10-12 last word
  ASSERT_TRUE(x.count(6) && x.count(7) && x.count(8));
  EXPECT_LT(x[6], x[7]);
  EXPECT_LT(x[7], x[8]);
  EXPECT_GT(x[0], x[8]);   // first word to the right of the number
  EXPECT_LT(x[10], x[6]);  // last word to its left
  // Latin digits come from the fallback only if Arabic lacks them; either way they are real glyphs.
  for (const auto& g : shaper.Glyphs()) EXPECT_NE(g.glyph, 0u);
}

TEST_F(TextShaperTest, LinesBreakAtSpacesBetweenCjkAndCutLongWords) {
  struct {
    const char* why;
    const char* text;
    const char* fitting;  // the box is as wide as this text
    std::vector<std::u32string> lines;  // inked characters of each line
  } cases[] = {
      {"break at the last space that fits", "aaa bbb ccc", "aaa bbb", {U"aaabbb", U"ccc"}},
      {"a word longer than the line is cut", "aaaaaaaaaa", "aaaa", {U"aaaa", U"aaaa", U"aa"}},
      {"explicit break", "ab\\ncd", "abcdefgh", {U"ab", U"cd"}},
      {"CJK breaks between characters", "これはテストです", "これは", {U"これは", U"テスト", U"です"}},
      {"closing punctuation never starts a line", "これはテストです。", "これはテストです",
       {U"これはテストで", U"す。"}},
      {"coloured words wrap too", "<color=green>bbb</color> bbb", "bbb", {U"bbb", U"bbb"}},
  };
  for (const auto& c : cases) {
    const bool cjk = c.text[0] & 0x80;
    Font f = cjk ? FontsForLanguage(fonts, "JP").body : latin;
    TextLayout out;
    TextStyle s = Style(f, Width(f, c.fitting) + 0.5f);
    shaper.Layout(c.text, s, out);
    EXPECT_EQ(Lines(c.text, out), c.lines) << c.why;
    EXPECT_EQ(out.lines, static_cast<int>(c.lines.size())) << c.why;
  }
}

TEST_F(TextShaperTest, NoWrapKeepsOneLine) {
  TextLayout out;
  TextStyle s = Style(latin, 10);
  s.wrap = false;
  shaper.Layout("aaa bbb ccc", s, out);
  EXPECT_EQ(out.lines, 1);
  EXPECT_FALSE(out.fits);
}

TEST_F(TextShaperTest, BestFitShrinksUntilTheTextFits) {
  struct {
    const char* why;
    float width, height, minSize;
    bool fits;
  } cases[] = {
      {"roomy box keeps the size", 2000, 200, 8, true},
      {"narrow box shrinks", 120, 60, 6, true},
      {"impossible box stops at the smallest size", 10, 5, 12, false},
  };
  for (const auto& c : cases) {
    TextLayout out;
    TextStyle s = Style(latin, c.width, c.height);
    s.size = 30;
    s.bestFit = true;
    s.minSize = c.minSize;
    shaper.Layout("Collect letters on the road", s, out);
    EXPECT_EQ(out.fits, c.fits) << c.why;
    EXPECT_GE(out.size, c.minSize) << c.why;
    EXPECT_LE(out.size, 30) << c.why;
    if (c.fits) {
      EXPECT_LE(out.height, c.height + 0.5f) << c.why;
      EXPECT_LE(out.width, c.width + 0.5f) << c.why;
    } else {
      EXPECT_EQ(out.size, c.minSize) << c.why;
    }
  }
}

TEST_F(TextShaperTest, AlignmentPlacesLinesInTheBox) {
  struct {
    HAlign h;
    VAlign v;
    float left, top;  // expected offset of the text block, as fractions of the free space
  } cases[] = {
      {HAlign::Left, VAlign::Top, 0, 0},
      {HAlign::Center, VAlign::Middle, 0.5f, 0.5f},
      {HAlign::Right, VAlign::Bottom, 1, 1},
  };
  TextLayout ref;
  shaper.Layout("Hi", Style(latin), ref);
  const float refLeft = ref.quads.front().x0, refTop = ref.quads.front().y0;
  for (const auto& c : cases) {
    TextStyle s = Style(latin, 300, 100);
    s.hAlign = c.h;
    s.vAlign = c.v;
    TextLayout out;
    shaper.Layout("Hi", s, out);
    EXPECT_NEAR(out.quads.front().x0 - refLeft, c.left * (300 - out.width), 1.01f);
    EXPECT_NEAR(out.quads.front().y0 - refTop, c.top * (100 - out.height), 1.01f);
  }
}

TEST_F(TextShaperTest, MissingCharactersShowTheBoxAndFallbackFillsGaps) {
  TextLayout out;
  shaper.Layout("中", Style(latin), out);  // neither Noto Sans nor the symbols behind it has Han characters
  ASSERT_EQ(shaper.Glyphs().size(), 1u);
  EXPECT_EQ(shaper.Glyphs()[0].glyph, 0u);
  EXPECT_EQ(out.quads.size(), 1u);  // the box is drawn

  shaper.Layout("Hoverboard", Style(arabic.body), out);  // Latin letters from the fallback
  for (const auto& g : shaper.Glyphs()) EXPECT_EQ(g.font, fonts.Find("Noto Sans"));
}

// The key hints show arrows in every language: from the language's face, or from the faces behind it.
TEST_F(TextShaperTest, ArrowsOfTheKeyHintsAreRealGlyphsInEveryLanguage) {
  for (std::string_view code : kLanguageCodes) {
    const LanguageFonts f = FontsForLanguage(fonts, code);
    for (Font font : {f.heading, f.body}) {
      TextLayout out;
      shaper.Layout("← → ↑ ↓ / A", Style(font), out);
      for (const auto& g : shaper.Glyphs()) EXPECT_NE(g.glyph, 0u) << code << " " << fonts.Name(font);
    }
  }
}

TEST_F(TextShaperTest, MarkupColoursReachTheQuads) {
  TextLayout out;
  shaper.Layout("a<color=orange>b</color>", Style(latin), out);
  ASSERT_EQ(out.quads.size(), 2u);
  EXPECT_EQ(out.quads[0].color, kDefaultColor);
  EXPECT_EQ(out.quads[1].color, 0xFFA500FFu);
}

TEST_F(TextShaperTest, FailedFontDrawsNothing) {
  Font none = fonts.Find("No Such Family Of Fonts");
  EXPECT_FALSE(fonts.Ok(none));
  EXPECT_EQ(fonts.Find("No Such Family Of Fonts"), none);
  TextLayout out;
  shaper.Layout("text", Style(none), out);
  EXPECT_TRUE(out.quads.empty());
  EXPECT_EQ(shaper.Prewarm(none, "text", 20), 0u);
}

TEST_F(TextShaperTest, PrewarmRasterisesEverythingALayoutNeeds) {
  const char* text = "日本語のテキスト、ゲーム";
  Font jp = FontsForLanguage(fonts, "JP").body;
  EXPECT_GT(shaper.Prewarm(jp, text, 20), 5u);
  const uint64_t version = atlas.Version();
  TextLayout out;
  shaper.Layout(text, Style(jp), out);
  EXPECT_EQ(atlas.Version(), version);
}

// In a run the score and coin texts are laid out again as they count: once the glyphs are in the
// atlas (the loading prewarm) and the text has had its first layout (at load), that costs nothing
// on the heap, the bidi pass included (digits and Latin letters need none), as the text gains
// digits and a colour.
TEST_F(TextShaperTest, ACounterLaidOutAgainAllocatesNothing) {
  if (!tv::testing::kCountsAllocations) GTEST_SKIP() << "sanitizer builds bring their own allocator";
  TextStyle s = Style(latin);
  shaper.Prewarm(latin, "0123456789 Coins x<color=#ffcc00ff>2</color>", s.size);
  TextLayout counter;
  shaper.Layout("0", s, counter);
  const char* counts[] = {"7", "42", "311", "0001234", "Coins 12345", "Coins x<color=#ffcc00ff>2</color> 99999"};
  const long long before = tv::testing::ThreadHeapAllocations();
  for (const char* c : counts) shaper.Layout(c, s, counter);
  EXPECT_EQ(tv::testing::ThreadHeapAllocations() - before, 0);
  EXPECT_EQ(counter.quads.size(), 12u);  // "Coins" "x" "2" "99999": the spaces draw nothing
}

}  // namespace
}  // namespace tv::text
