#pragma once
// The interface toolkit's engine: lays out every canvas, routes pointer presses to widgets and
// produces the frame's draw list.
//
//   auto* ui = static_cast<UiSystem*>(world.AddSystem(std::make_unique<UiSystem>(world)));
//   ui->LoadSprites("content/ui/sprites.json", &error);
//   ui->PrewarmLanguage("JP", textsOfJapanese, sizes);   // at load: no glyph rasterised in a run
//   ui->PrewarmLoadedTexts("JP", "0123456789");          // or: every loaded text, and the digits
//   each frame, after Input::BeginFrame and before the world's frame:
//     ui->HandleInput(input, screenW, screenH, dt);  // marks the presses it used consumedByUi; the
//                                                      // widgets get canvas units of their own canvas
//   when drawing:
//     const DrawList& list = ui->Build(screenW, screenH);  // see draw_list.h; the renderer finds
//                                                          // the system with world.GetSystem<UiSystem>()
//   text input: HandleInput gives the focused input field the frame's typed text (Input::text()),
//     Backspace, and Enter or back to end editing, and tells the devices through
//     Input::SetTextEntry that a field wants typing.
//
// A press goes to the topmost element that catches presses (a Graphic with raycastTarget, not
// under a CanvasGroup with blocksRaycasts off); if that element or one of its parents is an
// interactable Selectable, the interface takes the whole gesture (press, holds, release are
// consumedByUi). Anything else reaches the game's touch area untouched. Hit testing uses the
// layout of the frame last drawn: what the player saw.
//
// Does not: draw (the renderer does), own the scene, or read devices.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/world.h"
#include "platform/text/font_library.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/text_shaper.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/image_fill.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/sprite_atlas.h"

namespace tv {
class Input;
}

namespace tv::ui {

class Canvas;
class UiRect;
class Selectable;
class InputField;
class Graphic;

// Geometry sink the graphics write into while the draw list is built.
class UiBuilder {
 public:
  UiBuilder(DrawList& list, SpriteAtlas& sprites, text::FontLibrary& fonts, text::GlyphAtlas& glyphs,
            text::TextShaper& shaper, UiTexturePage& glyphPage)
      : list_(list), sprites_(sprites), fonts_(fonts), glyphs_(glyphs), shaper_(shaper), glyphPage_(glyphPage) {}

  SpriteAtlas& sprites() { return sprites_; }
  text::FontLibrary& fonts() { return fonts_; }
  text::TextShaper& shaper() { return shaper_; }
  float scale() const { return scale_; }  // pixels per canvas unit

  // Adds a quad (corners clockwise from the top-left) on a page; colour straight RGBA.
  void Quad(const UiTexturePage* page, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
            float v1, Color c);
  void Fan(const UiTexturePage* page, const FillShape& shape, Color c);
  void Glyphs(const text::TextLayout& layout, float originX, float originY, Color c);
  uint32_t vertexCount() const { return static_cast<uint32_t>(list_.vertices.size()); }
  std::span<UiVertex> VerticesFrom(uint32_t first) {
    return {list_.vertices.data() + first, list_.vertices.size() - first};
  }

 private:
  friend class UiSystem;
  void Use(const UiTexturePage* page);
  DrawList& list_;
  SpriteAtlas& sprites_;
  text::FontLibrary& fonts_;
  text::GlyphAtlas& glyphs_;
  text::TextShaper& shaper_;
  UiTexturePage& glyphPage_;
  ScissorRect scissor_;
  float scale_ = 1;
};

class UiSystem : public WorldSystem {
 public:
  static constexpr uint32_t kGlyphPageId = 1;
  explicit UiSystem(World& world);
  ~UiSystem() override;

  bool LoadSprites(const std::string& path, std::string* error);
  SpriteAtlas& sprites() { return sprites_; }
  text::FontLibrary& fonts() { return *fonts_; }
  text::GlyphAtlas& glyphs() { return *glyphs_; }
  text::TextShaper& shaper() { return *shaper_; }
  // Rasterises the glyphs of a language's texts at the usual sizes (canvas units at the last scale).
  size_t PrewarmLanguage(std::string_view code, std::string_view allTexts, std::span<const float> sizes);
  // The same for every Text under the world's roots, shown or hidden, and for `extra` characters
  // (what a score or a counter will show), at each text's size, in its own font and the language's
  // (for when it is switched to the language), and gives each text room for its own layout; answers
  // how many glyphs it added. The request stays:
  // a scene loaded later gets the same at its first layout, so the scene a loading screen leads to
  // is ready before it is played. It walks the whole world: at load only.
  size_t PrewarmLoadedTexts(std::string_view code, std::string_view extra);
  // The texts under `root`, shown or hidden (a template's too), in their own font and the language's,
  // at their size and, for a best-fit text, at every whole size it may shrink to down to its
  // minimum: texts whose box is only known when shown, such as the slides of an advert's strip.
  size_t PrewarmTexts(const SceneObject& root, std::string_view code);

  // Lays out every canvas at or under `root` as it will look once shown, though `root` or one of its
  // parents is hidden: each text shapes its words now, at the size of the screen last built, so a
  // screen kept hidden until a busy moment opens without shaping any. Draws nothing, answers no press.
  // Call it at load, or when the texts of a hidden screen have changed. A `root` with no canvas of its
  // own is a part of the canvas above it, laid out even if it is switched off itself (a button that
  // shows later), with the rest of that canvas.
  void LayOutHidden(SceneObject& root);

  void HandleInput(Input& input, int screenWidth, int screenHeight, float dt);
  const DrawList& Build(int screenWidth, int screenHeight);
  const DrawList& drawList() const { return list_; }

  // The topmost interactable element at a screen pixel in the last drawn frame, or null.
  Selectable* HitTest(Vec2 pixel);

  // The button the keys' focus is on while it shows, else null.
  Selectable* navFocus() const { return navShown_ ? navFocus_.get() : nullptr; }

  bool wantsTextInput() const;
  void TextInput(std::string_view utf8);
  void Backspace();
  void EndTextInput();

 private:
  struct Node {
    SceneObject* object;
    int parent;  // index in nodes_, -1 at a canvas
    UiRectF rect;  // canvas units
    UiRectF clip;  // canvas units; presses outside it miss
    float scale;  // pixels per unit of its canvas
    bool raycast;  // a Graphic that catches presses, not passed through by a group
    bool interactable;  // every group above allows it
    Selectable* selectable;
    float alpha;  // of the groups above: a faded-out dialog's buttons take no focus
  };
  void FindCanvases();
  void Visit(SceneObject* obj, const UiRectF& parentRect, int parentNode, float alpha, bool interactable,
             bool blocks, const UiRectF& clip);
  void ReleaseCapture();
  size_t PrewarmWorld(std::string_view code, std::string_view extra);
  // HitTest that also tells the pixels per canvas unit of the element hit.
  Selectable* Hit(Vec2 pixel, float& scale);
  // Focus navigation (ui_focus.cpp). Reachable: a click at the node's centre lands on its button;
  // `centre` in pixels.
  bool Reachable(const Node& n, Vec2& centre);
  // An entry of a list scrolled out of view, whose list a click could reach.
  bool ReachableByScrolling(const Node& n, Vec2& centre);
  int ListOf(const Node& n) const;  // the index of the scroll view it is in, or -1
  void ScrollIntoView(const Node& n);
  const Node* FocusNode();
  // The arrows and Enter of this frame; answers whether Enter clicked the focus.
  bool Navigate(Input& input);
  void MoveFocus(int key);
  void DrawFocus();

  World& world_;
  std::unique_ptr<text::FontLibrary> fonts_;
  std::unique_ptr<text::GlyphAtlas> glyphs_;
  std::unique_ptr<text::TextShaper> shaper_;
  SpriteAtlas sprites_;
  UiTexturePage glyphPage_;
  DrawList list_;
  std::unique_ptr<UiBuilder> builder_;
  std::vector<Ref<Canvas>> canvases_;
  size_t canvasScanObjects_ = static_cast<size_t>(-1);
  std::vector<Node> nodes_;
  float canvasScale_ = 1;
  DrawList hiddenList_;  // what LayOutHidden draws, thrown away
  std::unique_ptr<UiBuilder> hiddenBuilder_;  // LayOutHidden's, made at its first call
  std::vector<Canvas*> hiddenCanvases_;
  bool layingOutHidden_ = false;
  SceneObject* hiddenPart_ = nullptr;  // the switched-off part LayOutHidden was asked for
  std::string prewarmCode_, prewarmExtra_, prewarmedScene_;  // the standing prewarm request

  Ref<Selectable> captured_;
  float captureScale_ = 1;  // pixels per unit of the captured element's canvas
  Vec2 pressAt_, lastAt_;
  bool movedFar_ = false;
  Ref<InputField> focused_;
  Ref<Selectable> navFocus_;
  bool navShown_ = false;
  bool eatTapRelease_ = false;  // the release of the key's tap that clicked the focus
};

}  // namespace tv::ui
