/*
 * Exercises the atlas with a real font, so the Noto Sans family must be available to FontLibrary.
 * The tests cover growth that leaves earlier glyphs in place, null answers, and blank glyphs that
 * leave the page untouched.
 */
#include "platform/text/glyph_atlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace tv::text {
namespace {

// Indexes with the atlas's current width, so a glyph copied before growth can be compared with the
// same glyph in a wider page.
std::vector<uint8_t> Copy(const GlyphAtlas& atlas, const AtlasGlyph& g) {
  std::vector<uint8_t> px;
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x) px.push_back(atlas.Pixels()[(g.y + y) * atlas.Width() + g.x + x]);
  return px;
}

TEST(GlyphAtlas, GrowsWithoutMovingGlyphs) {
  FontLibrary fonts;
  Font f = fonts.Find("Noto Sans");
  GlyphAtlas atlas(fonts, 64, 1024);
  const AtlasGlyph first = *atlas.Get(f, 36, 20);
  const std::vector<uint8_t> before = Copy(atlas, first);
  ASSERT_GT(first.w, 0);
  // These 83 glyphs at twice the size need more than the 4096 pixels of the first page.
  for (uint32_t glyph = 37; glyph < 120; ++glyph) ASSERT_NE(atlas.Get(f, glyph, 40), nullptr) << glyph;
  EXPECT_GT(atlas.Width() * atlas.Height(), 64 * 64);
  EXPECT_EQ(Copy(atlas, *atlas.Get(f, 36, 20)), before);
  EXPECT_EQ(atlas.Get(f, 36, 20)->x, first.x);
}

TEST(GlyphAtlas, FullPageOrFailedFontAnswersNull) {
  FontLibrary fonts;
  Font f = fonts.Find("Noto Sans");
  GlyphAtlas atlas(fonts, 32, 32);
  EXPECT_EQ(atlas.Get(f, 36, 200), nullptr);  // larger than the page can ever be
  EXPECT_EQ(atlas.Get(fonts.Find("No Such Family Of Fonts"), 36, 20), nullptr);
  EXPECT_EQ(atlas.Get(Font{}, 36, 20), nullptr);
}

TEST(GlyphAtlas, BlankGlyphsTakeNoSpace) {
  FontLibrary fonts;
  Font f = fonts.Find("Noto Sans");
  GlyphAtlas atlas(fonts);
  // An unchanged version shows that neither the pixels nor the page size were touched.
  const uint64_t v = atlas.Version();
  const AtlasGlyph* space = atlas.Get(f, 3, 20);  // glyph 3 is the space in Noto Sans
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->w, 0);
  EXPECT_EQ(atlas.Version(), v);
}

}  // namespace
}  // namespace tv::text
