/*
 * Lays out marked-up text as positioned glyph quads. Layout parses the text, Shape chooses fonts,
 * scripts and break points and has HarfBuzz shape each paragraph, BreakLines cuts the result into
 * lines, and Emit places the glyphs at a pixel size using the atlas. Advances are kept in ems, so
 * trying another size means breaking lines again but not shaping again. The stages hand data on
 * through member vectors indexed by character or glyph, so they must run in this order, and a
 * shaper works on one text at a time.
 */
#include "platform/text/text_shaper.h"

#include <fribidi.h>

#include <algorithm>
#include <cmath>

#include "platform/text/font_internal.h"

namespace tv::text {

namespace {

// U+3000 is the wide ideographic space. The no-break space is left out, so it offers no break by
// being a space and is not trimmed at a line's end.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

// A line may break next to these characters without a space, Korean syllables included.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool OneOf(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// Closing punctuation and small kana never start a line; opening brackets never end one.
bool NoBreakBefore(char32_t c) {
  return OneOf(c, U"、。，．・：；？！ー」』）】〕〉》〗〙〛’”!%),.:;?]}ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々");
}
bool NoBreakAfter(char32_t c) { return OneOf(c, U"「『（【〔〈《〖〘〚‘“([{"); }

}  // namespace

TextShaper::TextShaper(FontLibrary& fonts, GlyphAtlas& atlas)
    : fonts_(fonts), atlas_(atlas), buffer_(hb_buffer_create()) {}

TextShaper::~TextShaper() { hb_buffer_destroy(buffer_); }

void TextShaper::Shape(Font font) {
  glyphs_.clear();
  runs_.clear();
  paragraphs_.clear();
  const std::u32string& chars = marked_.chars;
  const size_t n = chars.size();
  // The per-character arrays are sized before the font check, so they match the text even when the
  // font is unusable. In that case no paragraphs, runs or glyphs exist.
  charAdvance_.assign(n, 0.f);
  breakBefore_.assign(n, 0);
  levels_.assign(n, 0);
  charFont_.assign(n, font);
  scripts_.assign(n, HB_SCRIPT_COMMON);
  if (!fonts_.Ok(font)) return;

  // Font per character: the font itself, else the first of its fallbacks (the fallback's own
  // fallback after it, a few deep) that has it, else the font (its missing-glyph box). A combining
  // mark stays with the font of the letter it sits on.
  constexpr int kFallbackDepth = 3;
  Font fallbacks[kFallbackDepth];
  int fallbackCount = 0;
  // The depth limit also ends a chain that loops among the fallbacks without coming back to the
  // starting font.
  for (Font f = fonts_.Fallback(font); f && !(f == font) && fallbackCount < kFallbackDepth; f = fonts_.Fallback(f))
    fallbacks[fallbackCount++] = f;
  hb_unicode_funcs_t* ufuncs = hb_unicode_funcs_get_default();
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = chars[i];
    if (c == U'\n') continue;
    const bool mark = hb_unicode_general_category(ufuncs, c) == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK;
    // Runs split where the font changes, so a mark in another font would be shaped apart from its
    // letter and could not attach to it.
    if (mark && i > 0) {
      charFont_[i] = charFont_[i - 1];
    } else if (!fonts_.HasChar(font, c)) {
      for (int k = 0; k < fallbackCount; ++k)
        if (fonts_.HasChar(fallbacks[k], c)) {
          charFont_[i] = fallbacks[k];
          break;
        }
    }
    scripts_[i] = hb_unicode_script(ufuncs, c);
  }
  // Common and inherited characters (spaces, digits, punctuation, marks) take the script around them.
  auto neutral = [](uint32_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
  };
  // The forward pass hands each neutral character the script before it. Only neutrals ahead of the
  // first real script remain for the backward pass: in a text of digits followed by Arabic, the
  // digits become Arabic there. A text with no real script stays Common.
  uint32_t last = HB_SCRIPT_COMMON;
  for (size_t i = 0; i < n; ++i) {
    if (neutral(scripts_[i])) {
      scripts_[i] = last;
    } else {
      last = scripts_[i];
    }
  }
  last = HB_SCRIPT_COMMON;
  for (size_t i = n; i-- > 0;) {
    if (neutral(scripts_[i])) {
      scripts_[i] = last;
    } else {
      last = scripts_[i];
    }
  }

  // breakBefore_[i] means that a line may start at character i. Spaces never start one, they stay
  // at the end of the line before: in "ab cd" only the c is marked. A hyphen allows a break after
  // itself.
  for (size_t i = 1; i < n; ++i) {
    const char32_t prev = chars[i - 1], cur = chars[i];
    bool can = false;
    if (IsSpace(cur) || cur == U'\n' || prev == U'\n') {
      can = false;
    } else if (IsSpace(prev)) {
      can = true;
    } else if ((IsCjk(prev) || IsCjk(cur)) && !NoBreakBefore(cur) && !NoBreakAfter(prev)) {
      can = true;
    } else if (prev == U'-' && !NoBreakBefore(cur)) {
      can = true;
    }
    breakBefore_[i] = can ? 1 : 0;
  }

  uint32_t begin = 0;
  // Runs one step past the text to close the last paragraph. Newlines belong to no paragraph: "a"
  // plus a newline gives one with the letter and an empty one, and an empty text gives one empty
  // paragraph.
  for (uint32_t i = 0; i <= n; ++i) {
    if (i == n || chars[i] == U'\n') {
      ShapeParagraph(begin, i);
      begin = i + 1;
    }
  }
}

// Finds the bidi levels of the paragraph, then cuts it into runs that share level, font and
// script, since HarfBuzz shapes one direction, font and script at a time. An empty paragraph is
// still recorded, without runs.
void TextShaper::ShapeParagraph(uint32_t begin, uint32_t end) {
  Paragraph p{begin, end, static_cast<uint32_t>(runs_.size()), 0, false};
  const uint32_t n = end - begin;
  const std::u32string& chars = marked_.chars;
  if (n > 0) {
    static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
    const auto* text = reinterpret_cast<const FriBidiChar*>(chars.data() + begin);
    bidiTypes_.resize(n);
    brackets_.resize(n);
    auto* types = reinterpret_cast<FriBidiCharType*>(bidiTypes_.data());
    auto* brackets = reinterpret_cast<FriBidiBracketType*>(brackets_.data());
    static_assert(sizeof(FriBidiCharType) == sizeof(uint32_t) && sizeof(FriBidiBracketType) == sizeof(uint32_t));
    static_assert(sizeof(FriBidiLevel) == sizeof(uint8_t));
    fribidi_get_bidi_types(text, static_cast<FriBidiStrIndex>(n), types);
    // With nothing right to left in it (no Arabic or Hebrew letter, Arabic digit or direction
    // control), a paragraph is left to right throughout: every level is 0. Most texts are, the score
    // among them, and the full pass allocates.
    bool anyRtl = false;
    for (uint32_t k = 0; k < n && !anyRtl; ++k) {
      const FriBidiCharType t = types[k];
      anyRtl = FRIBIDI_IS_RTL(t) || FRIBIDI_IS_ARABIC(t) || FRIBIDI_IS_EXPLICIT(t) || FRIBIDI_IS_ISOLATE(t);
    }
    FriBidiParType base = FRIBIDI_PAR_LTR;
    if (anyRtl) {
      fribidi_get_bracket_types(text, static_cast<FriBidiStrIndex>(n), types, brackets);
      base = FRIBIDI_PAR_ON;  // direction from the first strong character
      auto* lv = reinterpret_cast<FriBidiLevel*>(levels_.data() + begin);
      // Zero means failure; the paragraph is then treated as left to right.
      if (fribidi_get_par_embedding_levels_ex(types, brackets, static_cast<FriBidiStrIndex>(n), &base, lv) == 0) {
        std::fill(levels_.begin() + begin, levels_.begin() + end, uint8_t{0});
        base = FRIBIDI_PAR_LTR;
      }
    } else {
      std::fill(levels_.begin() + begin, levels_.begin() + end, uint8_t{0});
    }
    // FriBidi has replaced the neutral base with the direction it resolved.
    p.rtl = FRIBIDI_IS_RTL(base);
  }

  FontLibrary::Impl& lib = fonts_.impl();
  uint32_t i = begin;
  while (i < end) {
    const uint32_t start = i;
    const uint8_t level = levels_[i];
    const Font f = charFont_[i];
    const uint32_t script = scripts_[i];
    while (i < end && levels_[i] == level && charFont_[i] == f && scripts_[i] == script) ++i;

    Run run{start, i, static_cast<uint32_t>(glyphs_.size()), 0, level};
    FontEntry* e = lib.Usable(f);
    hb_buffer_clear_contents(buffer_);
    // The whole text is passed with the run marked as a range, so HarfBuzz sees the neighbouring
    // characters and can pick joined Arabic forms at a run's edge. Cluster values are then indexes
    // into the whole text, which the later stages rely on.
    hb_buffer_add_utf32(buffer_, reinterpret_cast<const uint32_t*>(chars.data()), static_cast<int>(chars.size()),
                        start, static_cast<int>(i - start));
    hb_buffer_set_direction(buffer_, (level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, static_cast<hb_script_t>(script));
    // Direction and script are already set, so this fills in the language.
    hb_buffer_guess_segment_properties(buffer_);
    hb_shape(e->hb, buffer_, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
    // Scales positions to ems: an advance of 500 at 1000 units per em becomes 0.5, or 12 pixels at
    // size 24.
    const float em = 1.f / e->metrics.unitsPerEm;
    for (unsigned g = 0; g < count; ++g) {
      Glyph out{f, info[g].codepoint, info[g].cluster, pos[g].x_advance * em, pos[g].x_offset * em,
                pos[g].y_offset * em};
      glyphs_.push_back(out);
      // Glyphs of one cluster add up on its first character. After an fi ligature, f holds the
      // full width and i holds zero.
      if (out.cluster < charAdvance_.size()) charAdvance_[out.cluster] += out.advance;
    }
    run.glyphEnd = static_cast<uint32_t>(glyphs_.size());
    runs_.push_back(run);
  }
  p.runEnd = static_cast<uint32_t>(runs_.size());
  paragraphs_.push_back(p);
}

// Greedy line breaking; maxWidth and the line widths are in ems, not pixels.
void TextShaper::BreakLines(float maxWidth, bool wrap) {
  lines_.clear();
  const std::u32string& chars = marked_.chars;
  // Trailing spaces are cut off so that they do not shift centred or right-aligned text. Their
  // glyphs fall outside the line's range and Emit skips them.
  auto push = [&](uint32_t para, uint32_t b, uint32_t e) {
    while (e > b && IsSpace(chars[e - 1])) --e;
    float w = 0;
    for (uint32_t k = b; k < e; ++k) w += charAdvance_[k];
    lines_.push_back({b, e, para, w});
  };
  for (uint32_t pi = 0; pi < paragraphs_.size(); ++pi) {
    const Paragraph& p = paragraphs_[pi];
    // A lastBreak of 0 stands for none, as a usable break always lies after start.
    uint32_t start = p.begin, lastBreak = 0;
    float x = 0;
    for (uint32_t i = p.begin; i < p.end; ++i) {
      if (i > start && breakBefore_[i]) lastBreak = i;
      const float w = charAdvance_[i];
      // The small factor absorbs rounding from dividing the box width by the size. Zero-width
      // characters never trigger a cut, which keeps ligatures and marks whole here, and spaces may
      // run past the edge.
      if (wrap && i > start && w > 0 && x + w > maxWidth * 1.0001f && !IsSpace(chars[i])) {
        // Without a break point the word itself is cut at i. With widths of 1 and a limit of 5,
        // "abc def" overflows at e, is cut before d, and the first line is trimmed to abc.
        const uint32_t cut = lastBreak > start ? lastBreak : i;
        push(pi, start, cut);
        start = cut;
        lastBreak = 0;
        x = 0;
        // Characters between the cut and i were already scanned, so their widths start the new
        // line.
        for (uint32_t k = start; k < i; ++k) x += charAdvance_[k];
      }
      x += w;
    }
    // Also runs for an empty paragraph, so blank lines keep their height.
    push(pi, start, p.end);
  }
}

// Turns em-based lines into pixel quads measured from the box's top left, with y pointing down.
void TextShaper::Emit(const TextStyle& style, int px, TextLayout& out) {
  out.quads.clear();
  // A text's first layout happens at load: room then for a counter or a short caption to grow into,
  // so a score or coin count that gains a digit in a run does not allocate (longer texts grow as
  // vectors do).
  constexpr size_t kRoomAtFirst = 16;
  if (out.quads.capacity() < kRoomAtFirst) out.quads.reserve(kRoomAtFirst);
  const FontMetrics& m = fonts_.Metrics(style.font);
  const float scale = static_cast<float>(px) / m.unitsPerEm;
  const float asc = m.ascender * scale, desc = m.descender * scale;
  const float lineHeight = (asc - desc + m.lineGap * scale) * style.lineSpacing;
  const int n = static_cast<int>(lines_.size());
  // Line spacing counts between lines, not after the last. With asc 20, desc -5, no gap and
  // spacing 1.2, a line step is 30 and three lines take 25 + 60 = 85.
  const float textHeight = n > 0 ? (asc - desc) + static_cast<float>(n - 1) * lineHeight : 0.f;
  float top = 0;
  // Text taller than the box gets a negative top and sticks out equally at both ends.
  if (style.vAlign == VAlign::Middle) top = (style.boxHeight - textHeight) * 0.5f;
  if (style.vAlign == VAlign::Bottom) top = style.boxHeight - textHeight;

  out.size = static_cast<float>(px);
  out.lines = n;
  out.height = textHeight;
  out.width = 0;
  out.rightToLeft = !paragraphs_.empty() && paragraphs_[0].rtl;
  for (int li = 0; li < n; ++li) {
    const Line& line = lines_[li];
    const Paragraph& p = paragraphs_[line.paragraph];
    const float width = line.width * static_cast<float>(px);
    out.width = std::max(out.width, width);
    float x = 0;
    if (style.hAlign == HAlign::Center) x = (style.boxWidth - width) * 0.5f;
    if (style.hAlign == HAlign::Right) x = style.boxWidth - width;
    const float baseline = std::round(top + asc + static_cast<float>(li) * lineHeight);

    // Runs on this line, then reversed level by level from the highest (the bidi rule L2).
    visualRuns_.clear();
    uint8_t maxLevel = 0, minOdd = 255;
    for (uint32_t r = p.runBegin; r < p.runEnd; ++r) {
      // A run may span several lines; it is listed for each, and the cluster test below picks the
      // glyphs that belong.
      if (runs_[r].end <= line.begin || runs_[r].begin >= line.end) continue;
      visualRuns_.push_back(r);
      maxLevel = std::max(maxLevel, runs_[r].level);
      if (runs_[r].level & 1) minOdd = std::min(minOdd, runs_[r].level);
    }
    // Levels 0, 1, 2, 1 for runs A B C D: level 2 reverses C alone, level 1 reverses B C D, giving
    // A D C B. Without an odd level minOdd stays 255 and nothing is reversed.
    for (int level = maxLevel; level >= minOdd && level > 0; --level) {
      for (size_t a = 0; a < visualRuns_.size();) {
        if (runs_[visualRuns_[a]].level < level) {
          ++a;
          continue;
        }
        size_t b = a;
        while (b < visualRuns_.size() && runs_[visualRuns_[b]].level >= level) ++b;
        std::reverse(visualRuns_.begin() + static_cast<ptrdiff_t>(a), visualRuns_.begin() + static_cast<ptrdiff_t>(b));
        a = b;
      }
    }

    // HarfBuzz returns a right-to-left run's glyphs already in visual order, so they are walked
    // forwards in both directions.
    for (uint32_t r : visualRuns_) {
      const Run& run = runs_[r];
      for (uint32_t gi = run.glyphBegin; gi < run.glyphEnd; ++gi) {
        const Glyph& g = glyphs_[gi];
        if (g.cluster < line.begin || g.cluster >= line.end) continue;
        const AtlasGlyph* ag = atlas_.Get(g.font, g.glyph, px);
        if (ag && ag->w > 0) {
          GlyphQuad q;
          // Edges are rounded to whole pixels to match the bitmap, while x keeps its fraction so
          // rounding errors do not add up along the line.
          q.x0 = std::round(x + g.xOffset * static_cast<float>(px)) + ag->left;
          q.y0 = std::round(baseline - g.yOffset * static_cast<float>(px)) - ag->top;
          q.x1 = q.x0 + ag->w;
          q.y1 = q.y0 + ag->h;
          q.ax = ag->x;
          q.ay = ag->y;
          q.aw = ag->w;
          q.ah = ag->h;
          // A ligature takes the colour of its first character.
          q.color = marked_.colors[g.cluster];
          q.index = g.cluster;
          q.line = static_cast<uint32_t>(li);
          out.quads.push_back(q);
        }
        // The pen moves on even for blank glyphs and for those the atlas could not supply.
        x += g.advance * static_cast<float>(px);
      }
    }
  }
  // Wrapped text is judged by height alone; half a pixel of overshoot is tolerated.
  out.fits = textHeight <= style.boxHeight + 0.5f && (style.wrap || out.width <= style.boxWidth + 0.5f);
}

void TextShaper::Layout(std::string_view markup, const TextStyle& style, TextLayout& out) {
  if (style.markup) {
    ParseMarkup(markup, marked_);
  } else {
    DecodeUtf8(markup, marked_.chars);
    // Emit looks up a colour by character index, so plain text needs a full array too.
    marked_.colors.assign(marked_.chars.size(), kDefaultColor);
  }
  Shape(style.font);
  if (!fonts_.Ok(style.font)) {
    out.quads.clear();
    out.lines = 0;
    out.width = out.height = 0;
    out.fits = true;
    out.size = style.size;
    return;
  }
  const bool wrap = style.wrap && style.boxWidth > 0;
  const int maxSize = std::max(1, static_cast<int>(std::lround(style.size)));
  int size = maxSize;
  if (style.bestFit) {
    const FontMetrics& m = fonts_.Metrics(style.font);
    const float lineEms = (m.ascender - m.descender + m.lineGap) / m.unitsPerEm * style.lineSpacing;
    const float bodyEms = (m.ascender - m.descender) / m.unitsPerEm;
    // Breaks the text at size s and measures it. This leaves lines_ set for the last size tried,
    // which is why the lines are broken again below.
    auto fits = [&](int s) {
      BreakLines(style.boxWidth / static_cast<float>(s), wrap);
      float widest = 0;
      for (const Line& l : lines_) widest = std::max(widest, l.width);
      const float h = lines_.empty() ? 0.f
                                     : (bodyEms + static_cast<float>(lines_.size() - 1) * lineEms) * static_cast<float>(s);
      return h <= style.boxHeight + 0.5f && widest * static_cast<float>(s) <= style.boxWidth + 0.5f;
    };
    // Largest whole size that fits; fitting only gets easier as the size falls.
    int lo = std::clamp(static_cast<int>(std::lround(style.minSize)), 1, maxSize), hi = maxSize;
    // The full size is tried first, so text that fits needs no search.
    if (!fits(hi)) {
      while (lo < hi) {
        // Rounds up so that lo = mid always makes progress: with 10 and 11 left, rounding down
        // would try 10 for ever. If sizes up to 13 fit in 10 to 20, the probes are 15, 12, 13, 14
        // and the result is 13.
        const int mid = (lo + hi + 1) / 2;
        if (fits(mid)) {
          lo = mid;
        } else {
          hi = mid - 1;
        }
      }
      // When nothing fits, this is the minimum size, and Emit sets out.fits from the result.
      size = lo;
    }
  }
  BreakLines(wrap ? style.boxWidth / static_cast<float>(size) : 0.f, wrap);
  Emit(style, size, out);
}

// Shapes the text instead of looking up single characters, so ligatures and joined forms are
// rasterised too. The size is rounded as in Layout, which makes the cache keys match; smaller
// sizes picked by best fit are not covered. Returns the number of distinct font and glyph pairs,
// including those the atlas had no room for, and overwrites the shaper's working state.
size_t TextShaper::Prewarm(Font font, std::string_view text, float size) {
  ParseMarkup(text, marked_);
  Shape(font);
  const int px = std::max(1, static_cast<int>(std::lround(size)));
  std::vector<uint64_t> seen;
  seen.reserve(glyphs_.size());
  for (const Glyph& g : glyphs_) {
    atlas_.Get(g.font, g.glyph, px);
    seen.push_back((static_cast<uint64_t>(g.font.id) << 32) | g.glyph);
  }
  // Sorting brings duplicates together, as std::unique drops only adjacent ones.
  std::sort(seen.begin(), seen.end());
  return static_cast<size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
}

}  // namespace tv::text
