#pragma once
// A CPU-side page of rasterised glyphs (8-bit coverage) that grows on demand.
//
//   GlyphAtlas atlas(fonts);
//   const AtlasGlyph* g = atlas.Get(font, glyphIndex, 24);   // rasterised on first use, then cached
//   // g->x, g->y, g->w, g->h: pixel rectangle in the page; g->left, g->top: bitmap offset from the pen
//   upload(atlas.Pixels(), atlas.Width(), atlas.Height()) when atlas.Version() changed
//
// Glyph positions are whole pixels of the page and never move: when the page grows, the old rows are
// copied into the larger page, so uv = position / current size stays right for glyphs placed before.
// Pre-warm the glyphs of the current language at load (TextShaper::Prewarm) so that a run never
// rasterises or grows the page.
//
// Does not:
//   - evict: a full page (at its largest size) answers null and the glyph is simply not drawn;
//   - draw colour glyphs or outlines: coverage only, tinted by the vertex colour.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/text/font_library.h"

namespace tv::text {

struct AtlasGlyph {
  int16_t x = 0, y = 0;  // top-left in the page
  int16_t w = 0, h = 0;  // 0 x 0 for blank glyphs such as a space
  int16_t left = 0;  // bitmap's left edge right of the pen
  int16_t top = 0;  // bitmap's top edge above the baseline
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(FontLibrary& fonts, int initialSize = 512, int maxSize = 4096);

  // Null when the font failed or the page is full.
  const AtlasGlyph* Get(Font font, uint32_t glyph, int pixelSize);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const uint8_t* Pixels() const { return pixels_.data(); }
  uint64_t Version() const { return version_; }  // grows with each change of pixels or size
  size_t GlyphCount() const { return glyphs_.size(); }

 private:
  struct Shelf {
    int y, height, x;
  };
  bool Place(int w, int h, int& outX, int& outY);
  void Grow();

  FontLibrary& fonts_;
  int width_, height_, maxSize_;
  std::vector<uint8_t> pixels_;
  std::vector<Shelf> shelves_;
  int nextShelfY_ = 0;
  uint64_t version_ = 1;
  std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
};

}  // namespace tv::text
