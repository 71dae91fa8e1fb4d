#pragma once
// The interface's pictures, drawn by the game itself from vector recipes and packed into one page.
//
//   SpriteAtlas sprites;
//   std::string error;
//   if (!sprites.LoadRecipes("content/ui/sprites.json", &error)) log(error);   // missing: still usable
//   const Sprite* coin = sprites.Find("coin");     // null for an unknown name
//   // coin->uv: its place in sprites.page(); coin->border: nine-slice margins in pixels (panels)
//
// Recipe file: {"sprites": [{"name": "coin", "size": [64, 64], "border": 0, "shapes": [...]}]}; a
// shape is one of
//   {"circle": [cx, cy, r]}               {"ring": [cx, cy, r, width]}
//   {"rect": [x, y, w, h]}                {"roundrect": [x, y, w, h, radius]}
//   {"polygon": [[x, y], ...]}            {"line": [[x, y], ...], "width": w}   (round caps and joins)
// with "color": "#RRGGBB" or "#RRGGBBAA" (default white) and "clear": true to cut the shape out of
// what is below. Coordinates are pixels of the sprite, y down. Edges are anti-aliased (16 samples
// per pixel). The sprite "white" always exists: a plain white square for untextured panels.
//
// Does not: load image files, or change after loading (the page's version stays put once built).

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/draw_list.h"
#include "platform/ui/rect_layout.h"

namespace tv::ui {

struct Sprite {
  std::string name;
  int width = 0, height = 0;  // pixels
  int border = 0;  // nine-slice margin, pixels; 0: stretched whole
  UiRectF uv;  // normalised, in the page
  int x = 0, y = 0;  // top-left pixel in the page
};

class SpriteAtlas {
 public:
  static constexpr uint32_t kPageId = 2;
  SpriteAtlas();

  bool LoadRecipes(const std::string& path, std::string* error);
  bool LoadRecipesFromText(std::string_view json, std::string* error);

  const Sprite* Find(std::string_view name) const;
  // The sprite's own pixels (RGBA, rows top to bottom), e.g. to stand in for a picture.
  void CopyPixels(const Sprite& sprite, std::vector<uint8_t>& rgba) const;
  const Sprite& White() const { return sprites_.front(); }
  const UiTexturePage& page() const { return page_; }
  size_t size() const { return sprites_.size(); }

 private:
  void Pack(std::vector<std::vector<uint8_t>>& images);
  std::vector<Sprite> sprites_;
  std::vector<uint8_t> pixels_;
  UiTexturePage page_;
};

}  // namespace tv::ui
