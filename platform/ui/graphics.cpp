/*
 * Turns a graphic's pixel rectangle into quads or fans on the UiBuilder, tinted by the colour
 * passed in. Image takes its sprite from the shared atlas, while RawImage owns its pixels and
 * exposes them as a page of its own. Text keeps its last layout and replays it until an input
 * changes. Gradient works afterwards, on vertices already made. The text scale is one value shared
 * by every Text.
 */
#include "platform/ui/graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/text/language_fonts.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/ui_system.h"

namespace tv::ui {

namespace {
// Clamping comes before the cast because an out-of-range value would wrap in a byte. Rounding to
// nearest lets a byte divided by 255 come back unchanged; 0.5 gives 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }
}  // namespace

void Image::Build(UiBuilder& ui, const UiRectF& px, Color c) {
  const Sprite* s = sprite.empty() ? nullptr : ui.sprites().Find(sprite);
  if (!s) s = &ui.sprites().White();  // an unknown name draws as plain colour, not as nothing
  const UiTexturePage* page = &ui.sprites().page();
  UiRectF r = px;
  if (preserveAspect && s->width > 0 && s->height > 0) {
    const float aspect = static_cast<float>(s->width) / static_cast<float>(s->height);
    // Shrinks the longer side and centres the result. A 100 x 50 sprite (aspect 2) in a 300 x 100
    // rectangle becomes 200 wide, moved right by 50.
    if (r.w / std::max(r.h, 1e-3f) > aspect) {
      const float w = r.h * aspect;
      r = {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
    } else {
      const float h = r.w / aspect;
      r = {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
    }
  }
  if (fillMethod != FillMethod::None) {
    FillShape shape;
    FillImage(r, s->uv, fillMethod, fillOrigin, fillClockwise, fillAmount, shape);
    ui.Fan(page, shape, c);
    return;
  }
  if (s->border > 0) {
    // Nine slices: corners keep their size (in canvas units of the sprite's pixels), edges stretch.
    const float b = std::min({static_cast<float>(s->border) * ui.scale() * 0.5f, r.w * 0.5f, r.h * 0.5f});
    // The uv inset covers the whole border even when b was cut down, so corners shrink in a small
    // rectangle and are not cropped. Border 32 at scale 2 in a 40 x 100 rectangle gives b = 20;
    // the middle column is then empty and the loop skips it.
    const float bu = s->uv.w * static_cast<float>(s->border) / static_cast<float>(s->width);
    const float bv = s->uv.h * static_cast<float>(s->border) / static_cast<float>(s->height);
    const float xs[4] = {r.x, r.x + b, r.x + r.w - b, r.x + r.w};
    const float ys[4] = {r.y, r.y + b, r.y + r.h - b, r.y + r.h};
    const float us[4] = {s->uv.x, s->uv.x + bu, s->uv.x + s->uv.w - bu, s->uv.x + s->uv.w};
    const float vs[4] = {s->uv.y, s->uv.y + bv, s->uv.y + s->uv.h - bv, s->uv.y + s->uv.h};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
          ui.Quad(page, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], c);
    return;
  }
  ui.Quad(page, r.x, r.y, r.x + r.w, r.y + r.h, s->uv.x, s->uv.y, s->uv.x + s->uv.w, s->uv.y + s->uv.h, c);
}

void RawImage::OnCreate() {
  if (!hasPicture()) ShowPlaceholder();
}

void RawImage::SetPicture(int width, int height, std::span<const uint8_t> rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    ShowPlaceholder();
    return;
  }
  // Fill pixels_ before calling UsePixels: assign may move the buffer, and the page keeps a raw
  // pointer into it.
  pixels_.assign(rgba.begin(), rgba.end());
  UsePixels(width, height);
}

void RawImage::ShowPlaceholder() {
  UiSystem* ui = placeholder.empty() ? nullptr : object().world().GetSystem<UiSystem>();
  const Sprite* s = ui ? ui->sprites().Find(placeholder) : nullptr;
  if (!s) {
    pixels_.clear();
    UsePixels(0, 0);
    return;
  }
  ui->sprites().CopyPixels(*s, pixels_);
  UsePixels(s->width, s->height);
}

// The id is taken once and kept for later pictures, so a change shows only through version, which
// must grow on each call, also when the picture goes away.
void RawImage::UsePixels(int width, int height) {
  static uint32_t nextId = 1000;
  if (page_.id == 0) page_.id = nextId++;
  page_.format = PixelFormat::Rgba8;
  page_.width = width;
  page_.height = height;
  // Null is what hasPicture tests. It depends on width because a cleared vector may still return a
  // non-null data pointer.
  page_.pixels = width > 0 ? pixels_.data() : nullptr;
  ++page_.version;
}

void RawImage::Build(UiBuilder& ui, const UiRectF& r, Color c) {
  if (!hasPicture()) return;  // no picture yet: draws nothing, like an empty frame
  ui.Quad(&page_, r.x, r.y, r.x + r.w, r.y + r.h, uvMin.x, uvMin.y, uvMax.x, uvMax.y, c);
}

text::Font Text::ResolveFont(text::FontLibrary& fonts) {
  // An override returns before the cache is touched, so clearing it brings the earlier resolved
  // font back without a new lookup. A lookup that found nothing is tried again on the next call.
  if (fontOverride_) return fontOverride_;
  // Resolve the font only when its name changed: finding it builds a key string.
  if (!resolved_ || resolvedFamily_ != font || resolvedLanguage_ != language || resolvedBold_ != bold) {
    if (!language.empty()) {
      const text::LanguageFonts lf = text::FontsForLanguage(fonts, language);
      resolved_ = bold ? lf.heading : lf.body;
    } else {
      resolved_ = fonts.Find(font, bold);
    }
    resolvedFamily_ = font;
    resolvedLanguage_ = language;
    resolvedBold_ = bold;
  }
  return resolved_;
}

namespace {
float textScale = 1;
}  // namespace

// Zero, negative and not-a-number all fall back to 1.
void SetTextScale(float scale) { textScale = scale > 0 ? scale : 1; }
float TextScale() { return textScale; }

void Text::Build(UiBuilder& ui, const UiRectF& px, Color c) {
  text::TextStyle style;
  style.font = ResolveFont(ui.fonts());
  style.size = fontSize * ui.scale() * textScale;
  style.minSize = minSize * ui.scale();
  style.hAlign = alignment;
  style.vAlign = verticalAlignment;
  style.lineSpacing = lineSpacing;
  style.wrap = wrap;
  style.bestFit = bestFit;
  // Rounding keeps sub-pixel changes from forcing a new layout: widths 100.2 and 100.4 both give
  // 100.
  style.boxWidth = std::round(px.w);
  style.boxHeight = std::round(px.h);
  style.markup = richText;
  // Position and colour are left out, so moving or fading a text reuses its layout. A style field
  // set above must also be compared here, or changing it would keep showing the old layout.
  const bool same = laidOut_ && laidText_ == text && laidStyle_.font == style.font && laidStyle_.size == style.size &&
                    laidStyle_.minSize == style.minSize && laidStyle_.hAlign == style.hAlign &&
                    laidStyle_.vAlign == style.vAlign && laidStyle_.lineSpacing == style.lineSpacing &&
                    laidStyle_.wrap == style.wrap && laidStyle_.bestFit == style.bestFit &&
                    laidStyle_.boxWidth == style.boxWidth && laidStyle_.boxHeight == style.boxHeight &&
                    laidStyle_.markup == style.markup;
  if (!same) {
    ui.shaper().Layout(text, style, layout_);
    laidText_ = text;
    laidStyle_ = style;
    laidOut_ = true;
  }
  ui.Glyphs(layout_, std::round(px.x), std::round(px.y), c);
}

void Gradient::ModifyVertices(std::span<UiVertex> vertices, const UiRectF& px) {
  for (UiVertex& v : vertices) {
    // With y = 100 and h = 200, a vertex at 150 gets t = 0.25, a quarter of the way to bottom. A
    // rectangle without height takes the top colour.
    const float t = px.h > 0 ? std::clamp((v.y - px.y) / px.h, 0.f, 1.f) : 0;
    const Color g = Lerp(top, bottom, t);
    v.r = Byte(v.r / 255.f * g.r);
    v.g = Byte(v.g / 255.f * g.g);
    v.b = Byte(v.b / 255.f * g.b);
    v.a = Byte(v.a / 255.f * g.a);
  }
}

}  // namespace tv::ui
