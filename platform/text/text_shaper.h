#pragma once
// Turns a marked-up string into positioned glyph quads inside a box: the text engine of the interface.
//
//   TextShaper shaper(fonts, atlas);
//   TextStyle style;
//   style.font = body; style.size = 28; style.boxWidth = 300; style.boxHeight = 80;
//   style.wrap = true; style.bestFit = true; style.minSize = 14;
//   TextLayout out;
//   shaper.Layout("Tap <color=green>PLAY</color>\nto start", style, out);
//   for (const GlyphQuad& q : out.quads) ...   // pixels relative to the box's top-left, y down
//
//   shaper.Prewarm(body, allTextsOfTheLanguage, 28);   // at load: no rasterising later in a run
//
// What it does: colour markup and line breaks (markup.h); bidirectional order (Arabic right to left
// with numbers and Latin words left to right inside it); shaping with HarfBuzz (joined Arabic,
// Vietnamese stacked marks, CJK); a character the font lacks comes from the font's fallback, and a
// character neither has shows the font's missing-glyph box; wrapping at spaces and between CJK
// characters (not before closing punctuation), words longer than the line are cut; best fit shrinks
// the size in whole pixels until the text fits the box.
//
// Does not:
//   - clip: text that does not fit even at the smallest size overflows (out.fits is false);
//   - hyphenate, justify or lay out vertical text;
//   - keep state between calls apart from reusable buffers: lay out again when text, style or box
//     change, not every frame.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/text/font_library.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/markup.h"

struct hb_buffer_t;

namespace tv::text {

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

struct TextStyle {
  Font font;
  float size = 24;  // pixel size of the em
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  float lineSpacing = 1;  // multiple of the font's line height
  bool wrap = true;
  bool bestFit = false;
  float minSize = 10;  // smallest size best fit may choose
  float boxWidth = 0;
  float boxHeight = 0;
  bool markup = true;  // false: the text is shown exactly as written (typed by the player)
};

struct GlyphQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box pixels, y down
  int16_t ax = 0, ay = 0, aw = 0, ah = 0;  // atlas pixel rectangle
  uint32_t color = kDefaultColor;  // 0xRRGGBBAA from markup, or kDefaultColor
  uint32_t index = 0;  // the character (cluster start) in the visible text this glyph shows
  uint32_t line = 0;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  float size = 0;  // size used, after best fit
  int lines = 0;
  float width = 0;  // widest line
  float height = 0;
  bool fits = true;
  bool rightToLeft = false;  // first paragraph's base direction
};

class TextShaper {
 public:
  TextShaper(FontLibrary& fonts, GlyphAtlas& atlas);
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  void Layout(std::string_view markup, const TextStyle& style, TextLayout& out);

  // Shapes `text` (markup allowed) and rasterises its glyphs at `size`; answers how many distinct
  // glyphs the text uses.
  size_t Prewarm(Font font, std::string_view text, float size);

  // The shaped glyphs of the last Layout or Prewarm, runs in reading order, each run's glyphs in
  // visual order (a right-to-left run comes reversed), for checks.
  struct Glyph {
    Font font;
    uint32_t glyph = 0;
    uint32_t cluster = 0;  // index of the first character of the cluster
    float advance = 0, xOffset = 0, yOffset = 0;  // in ems
  };
  const std::vector<Glyph>& Glyphs() const { return glyphs_; }

 private:
  struct Run {
    uint32_t begin, end;  // characters
    uint32_t glyphBegin, glyphEnd;
    uint8_t level;
  };
  struct Line {
    uint32_t begin, end;  // characters, trailing spaces trimmed
    uint32_t paragraph;
    float width;  // ems
  };
  struct Paragraph {
    uint32_t begin, end;
    uint32_t runBegin, runEnd;
    bool rtl;
  };

  void Shape(Font font);
  void ShapeParagraph(uint32_t begin, uint32_t end);
  void BreakLines(float maxWidthEms, bool wrap);
  void Emit(const TextStyle& style, int pixelSize, TextLayout& out);

  FontLibrary& fonts_;
  GlyphAtlas& atlas_;
  MarkedText marked_;
  std::vector<Glyph> glyphs_;
  std::vector<Run> runs_;
  std::vector<Paragraph> paragraphs_;
  std::vector<Line> lines_;
  std::vector<float> charAdvance_;  // ems per character
  std::vector<uint8_t> breakBefore_;
  std::vector<uint8_t> levels_;
  std::vector<Font> charFont_;
  std::vector<uint32_t> visualRuns_;
  std::vector<uint32_t> scripts_;
  std::vector<uint32_t> bidiTypes_;
  std::vector<uint32_t> brackets_;
  hb_buffer_t* buffer_ = nullptr;
};

}  // namespace tv::text
