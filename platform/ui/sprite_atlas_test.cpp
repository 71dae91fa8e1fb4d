/*
 * Checks the atlas through its public calls: recipes given as text are loaded and the alpha of
 * chosen pixels is read back from the packed page. Further tests make sure that failed loads give
 * a fitting message and lose nothing, and that the game's own recipe file provides the names the
 * interface expects.
 */
#include "platform/ui/sprite_atlas.h"

#include <gtest/gtest.h>

namespace tv::ui {
namespace {

// Alpha of pixel (x, y) counted from the sprite's corner. Both page sides are powers of two, so uv
// times size gives the corner back exactly and the cast loses nothing. White's uv starts inside
// its square, so this would be offset there.
uint8_t AlphaAt(const SpriteAtlas& a, const Sprite& s, int x, int y) {
  const int px = static_cast<int>(s.uv.x * a.page().width) + x, py = static_cast<int>(s.uv.y * a.page().height) + y;
  return a.page().pixels[(static_cast<size_t>(py) * a.page().width + px) * 4 + 3];
}

TEST(SpriteAtlas, RasterisesShapesWithSoftEdges) {
  SpriteAtlas a;
  std::string error;
  ASSERT_TRUE(a.LoadRecipesFromText(R"({"sprites": [
      {"name": "dot", "size": [20, 20], "shapes": [{"circle": [10, 10, 7.5], "color": "#FF0000"}]},
      {"name": "donut", "size": [20, 20], "shapes": [{"circle": [10, 10, 9]}, {"circle": [10, 10, 4], "clear": true}]},
      {"name": "panel", "size": [32, 32], "border": 12, "shapes": [{"roundrect": [0, 0, 32, 32, 10]}]}]})",
                                    &error))
      << error;
  const Sprite* dot = a.Find("dot");
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(AlphaAt(a, *dot, 10, 10), 255);  // inside
  EXPECT_EQ(AlphaAt(a, *dot, 0, 0), 0);     // outside
  // The samples at 17.125 and 17.375 lie within 7.5 of the centre and those at 17.625 and 17.875
  // do not, so half of them hit and alpha is 128.
  const uint8_t edge = AlphaAt(a, *dot, 17, 10);  // the pixel the circle's edge crosses
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 255);
  EXPECT_EQ(AlphaAt(a, *a.Find("donut"), 10, 10), 0);  // cut out
  EXPECT_EQ(a.Find("panel")->border, 12);
  EXPECT_EQ(AlphaAt(a, *a.Find("panel"), 0, 0), 0);  // rounded corner
  EXPECT_NE(a.Find("white"), nullptr);
  EXPECT_EQ(a.Find("nope"), nullptr);
}

TEST(SpriteAtlas, BadRecipesFailWithAReasonAndKeepWhatWasThere) {
  struct {
    const char* why;
    const char* json;
    const char* mentions;
  } cases[] = {
      {"not JSON", "{", "sprite recipe"},
      {"sprite without a name", R"({"sprites": [{"size": [4, 4]}]})", "name"},
      {"shape of an unknown kind", R"({"sprites": [{"name": "x", "shapes": [{"star": [1]}]}]})", "x shape 0"},
      {"circle with two numbers", R"({"sprites": [{"name": "x", "shapes": [{"circle": [1, 2]}]}]})", "x shape 0"},
      {"bad colour", R"({"sprites": [{"name": "x", "shapes": [{"circle": [1, 2, 3], "color": "mauve"}]}]})", "color"},
      {"absurd size", R"({"sprites": [{"name": "x", "size": [5000, 4]}]})", "size"},
      {"clear that is not true or false",
       R"({"sprites": [{"name": "x", "shapes": [{"circle": [1, 2, 3], "clear": "yes"}]}]})", "clear"},
  };
  // One atlas serves all cases, so anything a failed load disturbed would show up in the lookup of
  // keep.
  SpriteAtlas a;
  std::string error;
  ASSERT_TRUE(a.LoadRecipesFromText(R"({"sprites": [{"name": "keep", "size": [4, 4]}]})", &error));
  for (const auto& c : cases) {
    // Cleared so that a message left by the previous case cannot satisfy this one.
    error.clear();
    EXPECT_FALSE(a.LoadRecipesFromText(c.json, &error)) << c.why;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.why << ": " << error;
    EXPECT_NE(a.Find("keep"), nullptr) << c.why;
  }
  EXPECT_FALSE(a.LoadRecipes("content/ui/no-such-file.json", &error));
}

}  // namespace
}  // namespace tv::ui

namespace tv::ui {
namespace {

TEST(SpriteAtlas, ShippedRecipesHaveEveryIconAndFlag) {
  SpriteAtlas a;
  std::string error;
  // The path is relative, so the test must run from the directory that holds content.
  ASSERT_TRUE(a.LoadRecipes("content/ui/sprites.json", &error)) << error;
  for (const char* name : {"panel", "panel_outline", "coin", "key", "hoverboard", "magnet", "sneakers", "jetpack",
                           "trampoline", "x2", "mystery_box", "head_start", "score_booster", "trophy", "settings",
                           "sound", "music", "back", "play", "pause", "flag_EN", "flag_RU", "flag_FR", "flag_DE",
                           "flag_ES", "flag_PT", "flag_SA", "flag_JP", "flag_KR", "flag_CN", "flag_VN", "arrow_left",
                           "arrow_right", "arrow_up", "arrow_down"})
    EXPECT_NE(a.Find(name), nullptr) << name;
}

}  // namespace
}  // namespace tv::ui
