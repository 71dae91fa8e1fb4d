/*
 * Rasterises glyphs with FreeType on first request and packs their 8-bit coverage into one page
 * held in memory. A lookup goes to the hash map first; on a miss the glyph is rendered, a spot is
 * found on a shelf (a horizontal strip of the page), and its rows are copied in. When neither a
 * shelf nor free height is left, the page doubles one side and the search repeats. The version
 * counter rises with both growth and new pixels, which tells the renderer to upload again.
 */
#include "platform/text/glyph_atlas.h"

#include <algorithm>
#include <cstring>

#include "platform/text/font_internal.h"

namespace tv::text {

namespace {
constexpr int kPad = 1;  // empty pixels around each glyph so linear filtering does not bleed

// The glyph index takes the low 32 bits, the size the next 12 and the font id the rest. Get clamps
// sizes to 4095, the largest value 12 bits hold, so two sizes never share a key.
uint64_t Key(Font font, uint32_t glyph, int size) {
  return (static_cast<uint64_t>(font.id) << 44) | (static_cast<uint64_t>(size & 0xFFF) << 32) | glyph;
}
}  // namespace

GlyphAtlas::GlyphAtlas(FontLibrary& fonts, int initialSize, int maxSize)
    : fonts_(fonts), width_(initialSize), height_(initialSize), maxSize_(std::max(initialSize, maxSize)) {
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  glyphs_.reserve(1024);
}

void GlyphAtlas::Grow() {
  // Widen first while taller than wide, so the page stays near square.
  const int newW = width_ < height_ ? width_ * 2 : width_;
  const int newH = width_ < height_ ? height_ : height_ * 2;
  std::vector<uint8_t> bigger(static_cast<size_t>(newW) * newH, 0);
  // Rows are copied one by one because a wider page has a longer stride.
  for (int y = 0; y < height_; ++y)
    std::memcpy(&bigger[static_cast<size_t>(y) * newW], &pixels_[static_cast<size_t>(y) * width_], width_);
  pixels_.swap(bigger);
  width_ = newW;
  height_ = newH;
  ++version_;
}

// A shelf may be at most about half again as tall as the request: h = 20 accepts shelves of 20 to
// 32. After growth in width, old shelves gain room at their right end, so they are searched again.
bool GlyphAtlas::Place(int w, int h, int& outX, int& outY) {
  for (;;) {
    // Best shelf: tall enough, least wasted height.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_)
      if (s.height >= h && s.x + w <= width_ && (!best || s.height < best->height) && s.height <= h * 3 / 2 + 2)
        best = &s;
    if (best) {
      outX = best->x;
      outY = best->y;
      best->x += w;
      return true;
    }
    if (nextShelfY_ + h <= height_ && w <= width_) {
      shelves_.push_back({nextShelfY_, h, w});
      outX = 0;
      outY = nextShelfY_;
      nextShelfY_ += h;
      return true;
    }
    if (width_ >= maxSize_ && height_ >= maxSize_) return false;
    Grow();
  }
}

// The pointer stays valid as more glyphs arrive: entries are never erased, and unordered_map keeps
// their addresses when it rehashes.
const AtlasGlyph* GlyphAtlas::Get(Font font, uint32_t glyph, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 4095);
  const uint64_t key = Key(font, glyph, pixelSize);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

  FontEntry* e = fonts_.impl().Usable(font);
  if (!e) return nullptr;
  if (e->sizeSet != pixelSize) {
    if (FT_Set_Pixel_Sizes(e->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
    e->sizeSet = pixelSize;
  }
  AtlasGlyph g;
  if (FT_Load_Glyph(e->face, glyph, FT_LOAD_TARGET_LIGHT) != 0 ||
      FT_Render_Glyph(e->face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
    // A broken glyph draws as nothing rather than stopping the text.
    return &glyphs_.emplace(key, g).first->second;
  }
  const FT_Bitmap& bm = e->face->glyph->bitmap;
  g.left = static_cast<int16_t>(e->face->glyph->bitmap_left);
  g.top = static_cast<int16_t>(e->face->glyph->bitmap_top);
  if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    int x = 0, y = 0;
    if (!Place(w + kPad, h + kPad, x, y)) return nullptr;
    // pixels_ and width_ are read only after Place, which may have replaced both.
    for (int row = 0; row < h; ++row)
      std::memcpy(&pixels_[static_cast<size_t>(y + row) * width_ + x], bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch, w);
    g.x = static_cast<int16_t>(x);
    g.y = static_cast<int16_t>(y);
    g.w = static_cast<int16_t>(w);
    g.h = static_cast<int16_t>(h);
    ++version_;
  }
  return &glyphs_.emplace(key, g).first->second;
}

}  // namespace tv::text
