#pragma once
// What the interface draws: images, pictures and texts, each filling its object's rectangle.
//
//   auto* img = obj->Add<Image>();   img->sprite = "coin";  img->fillMethod = FillMethod::Radial;
//   img->fillAmount = 0.4f;          // a cooldown ring
//   auto* txt = obj->Add<Text>();    txt->text = "Tap <color=green>PLAY</color>";
//   txt->SetFont(languageFonts.heading);   // or scene data: "font": "Noto Sans", "bold": true,
//                                          // or "language": "SA" for that language's font
//   auto* pic = obj->Add<RawImage>(); pic->SetPicture(w, h, rgbaBytes);   // a downloaded avatar
//                                     // scene data: "placeholder": "avatar" until one arrives
//   obj->Add<Gradient>();            // a mesh effect: top and bottom colours over the vertices
//
// Image draws a sprite of the sprite atlas (sprite "" is plain colour), nine-sliced when the
// sprite has a border and is not filled. Text lays out again only when its text, font, size or
// rectangle changed; in a steady frame it only copies its quads.
//
// Does not: draw outside the frame's UiSystem::Build, load pictures from files, or animate.

#include "platform/anim/animatable.h"
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/text/font_library.h"
#include "platform/text/text_shaper.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/image_fill.h"

TV_ENUM(tv::ui::FillMethod, None, Horizontal, Vertical, Radial)
TV_ENUM(tv::ui::FillOrigin, Left, Right, Bottom, Top)
TV_ENUM(tv::text::HAlign, Left, Center, Right)
TV_ENUM(tv::text::VAlign, Top, Middle, Bottom)

namespace tv::ui {

class UiBuilder;

// Animatable: "color" (4) and "alpha" (1); an Image adds "fillAmount" (1).
class Graphic : public Component, public Animatable {
  TV_COMPONENT(Graphic)
 public:
  int FindAnimProperty(std::string_view name, int& width) override;
  void GetAnimProperty(int slot, float* values) override;
  void SetAnimProperty(int slot, const float* values) override;
  Color color;
  bool raycastTarget = true;  // catches presses (a label usually does not need to)
  FIELDS(color, raycastTarget)

  // Tint of a button's state for this frame, multiplied with color.
  Color tint;
  virtual void Build(UiBuilder& /*ui*/, const UiRectF& /*pixels*/, Color /*color*/) {}
};

class Image : public Graphic {
  TV_COMPONENT_DERIVED(Image, Graphic)
 public:
  int FindAnimProperty(std::string_view name, int& width) override;
  void GetAnimProperty(int slot, float* values) override;
  void SetAnimProperty(int slot, const float* values) override;
  std::string sprite;
  FillMethod fillMethod = FillMethod::None;
  FillOrigin fillOrigin = FillOrigin::Left;
  bool fillClockwise = true;
  float fillAmount = 1;
  bool preserveAspect = false;
  FIELDS(sprite, fillMethod, fillOrigin, fillClockwise, fillAmount, preserveAspect)

  void Build(UiBuilder& ui, const UiRectF& pixels, Color color) override;
};

class RawImage : public Graphic {
  TV_COMPONENT_DERIVED(RawImage, Graphic)
 public:
  Vec2 uvMin{0, 0};
  Vec2 uvMax{1, 1};
  // A sprite copied in as the picture until code sets one, and again when a set one is unusable:
  // the default avatar a board row shows before (or instead of) the player's picture.
  std::string placeholder;
  FIELDS(uvMin, uvMax, placeholder)

  void OnCreate() override;  // takes the placeholder in at load, not in a frame
  // Copies a decoded RGBA picture, rows top to bottom; an empty or inconsistent picture puts the
  // placeholder back (nothing is drawn without one).
  void SetPicture(int width, int height, std::span<const uint8_t> rgba);
  bool hasPicture() const { return page_.pixels != nullptr; }
  const UiTexturePage& page() const { return page_; }
  void Build(UiBuilder& ui, const UiRectF& pixels, Color color) override;

 private:
  void ShowPlaceholder();
  void UsePixels(int width, int height);  // pixels_ holds the picture; 0 x 0 for none
  std::vector<uint8_t> pixels_;
  UiTexturePage page_;
};

// Every Text drawn a share larger than its fontSize (the player's larger-text option), 1 by default.
// A text that fits its box by bestFit still fits; the change shows at the next frame.
void SetTextScale(float scale);
float TextScale();

class Text : public Graphic {
  TV_COMPONENT_DERIVED(Text, Graphic)
 public:
  Text() { raycastTarget = false; }
  std::string text;
  std::string font = "Noto Sans";  // family name
  bool bold = false;
  std::string language;  // a language code ("SA", "JP", ...) picks that language's font instead
  float fontSize = 24;  // canvas units
  text::HAlign alignment = text::HAlign::Center;
  text::VAlign verticalAlignment = text::VAlign::Middle;
  float lineSpacing = 1;
  bool wrap = true;
  bool bestFit = false;
  float minSize = 10;
  bool richText = true;  // colour markup and "\n" breaks; off for text the player typed
  FIELDS(text, font, bold, language, fontSize, alignment, verticalAlignment, lineSpacing, wrap, bestFit, minSize,
         richText)

  // Font given by code (the per-language fonts); wins over `font` and `language` until cleared with {}.
  void SetFont(text::Font f) { fontOverride_ = f; }
  // The font it draws with: the one set by code, else its language's, else `font` by name.
  text::Font ResolveFont(text::FontLibrary& fonts);
  const text::TextLayout& layout() const { return layout_; }
  // Room for the layout of its current text, made now: a hidden text first shown mid-run (an
  // advert's next slide) lays out without growing its buffers.
  void ReserveLayout() {
    layout_.quads.reserve(text.size());
    laidText_.reserve(text.size());
  }
  void Build(UiBuilder& ui, const UiRectF& pixels, Color color) override;

 private:
  text::Font fontOverride_;
  text::Font resolved_;
  std::string resolvedFamily_, resolvedLanguage_;
  bool resolvedBold_ = false;
  text::TextLayout layout_;
  // What the cached layout was made from.
  std::string laidText_;
  text::TextStyle laidStyle_;
  bool laidOut_ = false;
};

// Receives the vertices a graphic on the same object just produced, to bend or colour them.
class MeshEffect : public Component {
  TV_COMPONENT(MeshEffect)
 public:
  virtual void ModifyVertices(std::span<UiVertex> /*vertices*/, const UiRectF& /*pixels*/) {}
};

// Vertical colour gradient: vertex colours are multiplied by top..bottom across the rectangle.
class Gradient : public MeshEffect {
  TV_COMPONENT_DERIVED(Gradient, MeshEffect)
 public:
  Color top{1, 1, 1, 1};
  Color bottom{1, 1, 1, 1};
  FIELDS(top, bottom)
  void ModifyVertices(std::span<UiVertex> vertices, const UiRectF& pixels) override;
};

}  // namespace tv::ui
