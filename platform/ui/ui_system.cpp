#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/input/input.h"
#include "platform/text/language_fonts.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_group.h"

namespace tv::ui {

namespace {
constexpr float kDragToScroll = 8;  // canvas units a press may wander before a scroll view takes it

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

// --- builder -----------------------------------------------------------------------------------

void UiBuilder::Use(const UiTexturePage* page) {
  const uint32_t id = page ? page->id : 0;
  const uint32_t at = static_cast<uint32_t>(list_.indices.size());
  if (!list_.batches.empty()) {
    UiBatch& b = list_.batches.back();
    const bool sameScissor = b.scissor.enabled == scissor_.enabled &&
                             (!b.scissor.enabled || (b.scissor.x == scissor_.x && b.scissor.y == scissor_.y &&
                                                     b.scissor.width == scissor_.width &&
                                                     b.scissor.height == scissor_.height));
    if (b.texture == id && sameScissor) return;
    if (b.indexCount == 0) {
      b.texture = id;
      b.scissor = scissor_;
      b.firstIndex = at;
      if (page && !list_.Page(id)) list_.pages.push_back(page);
      return;
    }
  }
  list_.batches.push_back({id, at, 0, scissor_});
  if (page && !list_.Page(id)) list_.pages.push_back(page);
}

void UiBuilder::Quad(const UiTexturePage* page, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                     float v1, Color c) {
  Use(page);
  const uint32_t base = static_cast<uint32_t>(list_.vertices.size());
  const uint8_t r = Byte(c.r), g = Byte(c.g), b = Byte(c.b), a = Byte(c.a);
  list_.vertices.push_back({x0, y0, u0, v0, r, g, b, a});
  list_.vertices.push_back({x1, y0, u1, v0, r, g, b, a});
  list_.vertices.push_back({x1, y1, u1, v1, r, g, b, a});
  list_.vertices.push_back({x0, y1, u0, v1, r, g, b, a});
  for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) list_.indices.push_back(base + k);
  list_.batches.back().indexCount += 6;
}

void UiBuilder::Fan(const UiTexturePage* page, const FillShape& s, Color c) {
  if (s.count < 3) return;
  Use(page);
  const uint32_t base = static_cast<uint32_t>(list_.vertices.size());
  const uint8_t r = Byte(c.r), g = Byte(c.g), b = Byte(c.b), a = Byte(c.a);
  for (int i = 0; i < s.count; ++i) list_.vertices.push_back({s.points[i].x, s.points[i].y, s.points[i].u, s.points[i].v, r, g, b, a});
  for (int i = 1; i + 1 < s.count; ++i) {
    list_.indices.push_back(base);
    list_.indices.push_back(base + static_cast<uint32_t>(i));
    list_.indices.push_back(base + static_cast<uint32_t>(i + 1));
  }
  list_.batches.back().indexCount += static_cast<uint32_t>(3 * (s.count - 2));
}

void UiBuilder::Glyphs(const text::TextLayout& layout, float ox, float oy, Color c) {
  if (layout.quads.empty()) return;
  // The page may have grown since the layout: glyph pixels never move, so uv follows the size now.
  glyphPage_.width = glyphs_.Width();
  glyphPage_.height = glyphs_.Height();
  glyphPage_.pixels = glyphs_.Pixels();
  glyphPage_.version = glyphs_.Version();
  const float iw = 1.f / static_cast<float>(glyphs_.Width()), ih = 1.f / static_cast<float>(glyphs_.Height());
  for (const text::GlyphQuad& q : layout.quads) {
    Color qc = c;
    if (q.color != text::kDefaultColor)
      qc = {((q.color >> 24) & 255) / 255.f, ((q.color >> 16) & 255) / 255.f, ((q.color >> 8) & 255) / 255.f,
            (q.color & 255) / 255.f * c.a};
    Quad(&glyphPage_, ox + q.x0, oy + q.y0, ox + q.x1, oy + q.y1, q.ax * iw, q.ay * ih, (q.ax + q.aw) * iw,
         (q.ay + q.ah) * ih, qc);
  }
}

// --- system ------------------------------------------------------------------------------------

UiSystem::UiSystem(World& world)
    : world_(world),
      fonts_(std::make_unique<text::FontLibrary>()),
      glyphs_(std::make_unique<text::GlyphAtlas>(*fonts_)),
      shaper_(std::make_unique<text::TextShaper>(*fonts_, *glyphs_)) {
  glyphPage_.id = kGlyphPageId;
  glyphPage_.format = PixelFormat::Alpha8;
  builder_ = std::make_unique<UiBuilder>(list_, sprites_, *fonts_, *glyphs_, *shaper_, glyphPage_);
  list_.vertices.reserve(16384);
  list_.indices.reserve(24576);
  list_.batches.reserve(256);
  list_.pages.reserve(16);
  nodes_.reserve(1024);
}

UiSystem::~UiSystem() = default;

bool UiSystem::LoadSprites(const std::string& path, std::string* error) { return sprites_.LoadRecipes(path, error); }

size_t UiSystem::PrewarmLanguage(std::string_view code, std::string_view allTexts, std::span<const float> sizes) {
  const text::LanguageFonts f = text::FontsForLanguage(*fonts_, code);
  size_t n = 0;
  for (float s : sizes) {
    n += shaper_->Prewarm(f.heading, allTexts, s * canvasScale_);
    n += shaper_->Prewarm(f.body, allTexts, s * canvasScale_);
  }
  return n;
}

size_t UiSystem::PrewarmLoadedTexts(std::string_view code, std::string_view extra) {
  prewarmCode_.assign(code);
  prewarmExtra_.assign(extra);
  prewarmedScene_ = world_.activeScene();
  return PrewarmWorld(code, extra);
}

size_t UiSystem::PrewarmWorld(std::string_view code, std::string_view extra) {
  const size_t before = glyphs_->GlyphCount();
  std::vector<Text*> texts;
  for (SceneObject* root : world_.roots()) root->GetAllInChildren(texts, true);
  const text::LanguageFonts lf = text::FontsForLanguage(*fonts_, code);
  std::vector<std::pair<uint32_t, float>> extraDone;  // (font, size) pairs
  for (Text* t : texts) {
    t->ReserveLayout();
    const float px = t->fontSize * canvasScale_ * TextScale();
    // Its own font as it stands, and the language's for when it is switched to the language.
    for (text::Font f : {t->ResolveFont(*fonts_), lf.heading, lf.body}) {
      shaper_->Prewarm(f, t->text, px);
      const std::pair<uint32_t, float> key{f.id, px};
      if (std::find(extraDone.begin(), extraDone.end(), key) != extraDone.end()) continue;
      extraDone.push_back(key);
      // Shaping looks at neighbours: a digit after a letter ("x2") may take another form than a
      // score's digits alone, so the characters go both together and one by one.
      shaper_->Prewarm(f, extra, px);
      for (size_t i = 0, j = 0; i < extra.size(); i = j) {
        for (j = i + 1; j < extra.size() && (static_cast<unsigned char>(extra[j]) & 0xC0) == 0x80;) ++j;
        shaper_->Prewarm(f, extra.substr(i, j - i), px);
      }
    }
  }
  return glyphs_->GlyphCount() - before;
}

size_t UiSystem::PrewarmTexts(const SceneObject& root, std::string_view code) {
  const size_t before = glyphs_->GlyphCount();
  std::vector<Text*> texts;
  root.GetAllInChildren(texts, true);
  const text::LanguageFonts lf = text::FontsForLanguage(*fonts_, code);
  for (Text* t : texts) {
    // The whole pixel sizes layout may pick, as it rounds them.
    // The player's larger text scales a text's size but not its minimum, as layout does.
    const int largest = std::max(1, static_cast<int>(std::lround(t->fontSize * canvasScale_ * TextScale())));
    const int smallest =
        t->bestFit ? std::clamp(static_cast<int>(std::lround(t->minSize * canvasScale_)), 1, largest) : largest;
    for (text::Font f : {t->ResolveFont(*fonts_), lf.heading, lf.body})
      for (int px = smallest; px <= largest; ++px) shaper_->Prewarm(f, t->text, static_cast<float>(px));
  }
  return glyphs_->GlyphCount() - before;
}

void UiSystem::FindCanvases() {
  if (world_.objectCount() == canvasScanObjects_) {
    bool alive = true;
    for (const Ref<Canvas>& c : canvases_) alive = alive && c;
    if (alive) return;
  }
  canvasScanObjects_ = world_.objectCount();
  canvases_.clear();
  // Depth-first, not below a canvas: nested canvases draw as part of their parent.
  auto scan = [&](auto&& self, SceneObject* o) -> void {
    if (Canvas* c = o->Get<Canvas>()) {
      canvases_.push_back(Ref<Canvas>(c));
      return;
    }
    for (SceneObject* child : o->children()) self(self, child);
  };
  for (SceneObject* root : world_.roots()) scan(scan, root);
  std::stable_sort(canvases_.begin(), canvases_.end(),
                   [](const Ref<Canvas>& a, const Ref<Canvas>& b) { return a->sortOrder < b->sortOrder; });
}

void UiSystem::Visit(SceneObject* obj, const UiRectF& parentRect, int parentNode, float alpha, bool interactable,
                     bool blocks, const UiRectF& clip) {
  // A hidden layout goes past parents that are hidden, not past what is switched off itself.
  if (!obj->activeInHierarchy() && !(layingOutHidden_ && (obj->activeSelf() || obj == hiddenPart_))) return;
  UiRect* rt = nullptr;
  Graphic* graphic = nullptr;
  CanvasGroup* group = nullptr;
  Selectable* sel = nullptr;
  LayoutGroup* layout = nullptr;
  Slider* slider = nullptr;
  ScrollView* scroll = nullptr;
  InputField* field = nullptr;
  bool effects = false;
  for (const auto& c : obj->components()) {
    Component* p = c.get();
    if (!p->enabled()) continue;
    if (auto* x = dynamic_cast<UiRect*>(p)) rt = x;
    else if (auto* g = dynamic_cast<Graphic*>(p)) graphic = graphic ? graphic : g;
    else if (auto* cg = dynamic_cast<CanvasGroup*>(p)) group = cg;
    else if (auto* s = dynamic_cast<Selectable*>(p)) {
      sel = s;
      slider = dynamic_cast<Slider*>(s);
      scroll = dynamic_cast<ScrollView*>(s);
      field = dynamic_cast<InputField*>(s);
    } else if (auto* l = dynamic_cast<LayoutGroup*>(p)) layout = l;
    else if (dynamic_cast<MeshEffect*>(p)) effects = true;
  }
  if (group) {
    if (group->ignoreParentGroups) {
      alpha = 1;
      interactable = blocks = true;
    }
    alpha *= std::clamp(group->alpha, 0.f, 1.f);
    interactable = interactable && group->interactable;
    blocks = blocks && group->blocksRaycasts;
  }
  if (slider) slider->Arrange();
  if (field) field->Refresh(world_.clock().unscaledSinceStart);

  UiRectF rect = parentRect;
  if (rt) {
    if (rt->followTransform) {
      const Vec3 p = obj->transform().localPosition();
      rt->offset = {p.x, -p.y};
    }
    rect = rt->drivenByLayout ? rt->layoutRect : ResolveRect(parentRect, rt->placement());
    rt->drivenByLayout = false;  // a layout group sets it again each frame while it owns the child
  }
  if (layout) {
    const float total = layout->Arrange(rect);
    if (layout->fitContent) {
      (layout->vertical ? rect.h : rect.w) = total;
      layout->Arrange(rect);
    }
  }
  if (rt) rt->rect_ = rect;

  const float scale = builder_->scale_;
  const int self = static_cast<int>(nodes_.size());
  const bool live = interactable && (!sel || sel->interactable);
  nodes_.push_back({obj, parentNode, rect, clip, scale, graphic && graphic->raycastTarget && blocks, live, sel, alpha});

  if (graphic && alpha > 0) {
    Color c = graphic->color;
    if (sel == nullptr) c = Mul(c, graphic->tint);
    c.a *= alpha;
    // A selectable tints its own graphic (or its target's, below) by state.
    if (sel && !sel->targetGraphic)
      c = Mul(c, !live ? sel->disabledColor : sel->pressed() ? sel->pressedColor : sel->normalColor);
    if (parentNode >= 0 && nodes_[parentNode].selectable && nodes_[parentNode].selectable->targetGraphic.get() == obj) {
      Selectable* ps = nodes_[parentNode].selectable;
      c = Mul(c, !nodes_[parentNode].interactable ? ps->disabledColor
                 : ps->pressed()                 ? ps->pressedColor
                                                 : ps->normalColor);
    }
    const uint32_t first = builder_->vertexCount();
    const UiRectF px = rect.Scaled(scale);
    graphic->Build(*builder_, px, c);
    if (effects && builder_->vertexCount() > first)
      for (const auto& comp : obj->components())
        if (auto* e = dynamic_cast<MeshEffect*>(comp.get()); e && e->enabled())
          e->ModifyVertices(builder_->VerticesFrom(first), px);
  }

  UiRectF childClip = clip;
  const ScissorRect saved = builder_->scissor_;
  SceneObject* content = scroll ? scroll->content.get() : nullptr;
  if (scroll) {
    childClip = clip.Intersect(rect);
    const UiRectF px = childClip.Scaled(scale);
    builder_->scissor_ = {true, static_cast<int>(std::floor(px.x)), static_cast<int>(std::floor(px.y)),
                          static_cast<int>(std::ceil(px.w)), static_cast<int>(std::ceil(px.h))};
  }
  for (SceneObject* child : obj->children()) {
    if (child == content) {
      // The content is laid out at its anchors, then moved by the scroll position.
      UiRectF shifted = rect;
      shifted.x -= scroll->x.position;
      shifted.y -= scroll->y.position;
      Visit(child, shifted, self, alpha, interactable, blocks, childClip);
    } else {
      Visit(child, rect, self, alpha, interactable, blocks, childClip);
    }
  }
  builder_->scissor_ = saved;
}

void UiSystem::LayOutHidden(SceneObject& root) {
  if (list_.screenWidth <= 0 || list_.screenHeight <= 0) return;  // no frame built yet: the first one lays out
  // The outermost canvases only, as a frame does: nested ones draw as part of their parent.
  std::vector<Canvas*>& canvases = hiddenCanvases_;  // kept, like the builder: a second layout allocates nothing
  canvases.clear();
  auto scan = [&](auto&& self, SceneObject* o) -> void {
    if (Canvas* c = o->Get<Canvas>()) {
      canvases.push_back(c);
      return;
    }
    for (SceneObject* child : o->children()) self(self, child);
  };
  scan(scan, &root);
  // A part of a canvas asked for by itself (a button shown later): the canvas it draws on, with that
  // part let through though it is switched off itself.
  SceneObject* part = nullptr;
  if (canvases.empty()) {
    for (SceneObject* p = root.parent(); p && canvases.empty(); p = p->parent())
      if (Canvas* c = p->Get<Canvas>()) canvases.push_back(c);
    part = &root;
  }
  if (canvases.empty()) return;
  // Into a draw list of its own, with the nodes that hit tests read put back as they were.
  hiddenList_.Clear();
  hiddenList_.screenWidth = list_.screenWidth;
  hiddenList_.screenHeight = list_.screenHeight;
  if (!hiddenBuilder_)
    hiddenBuilder_ = std::make_unique<UiBuilder>(hiddenList_, sprites_, *fonts_, *glyphs_, *shaper_, glyphPage_);
  std::unique_ptr<UiBuilder>& builder = hiddenBuilder_;
  builder_.swap(builder);
  const size_t nodes = nodes_.size();
  const float scale = canvasScale_;
  layingOutHidden_ = true;
  hiddenPart_ = part;
  for (Canvas* c : canvases) {
    if (!c->enabled()) continue;
    c->scale = ScaleCanvas(list_.screenWidth, list_.screenHeight, c->referenceSize, c->match);
    canvasScale_ = builder_->scale_ = c->scale.scale;
    builder_->scissor_ = {};
    const UiRectF screen{0, 0, c->scale.width, c->scale.height};
    Visit(&c->object(), screen, -1, 1, true, true, screen);
  }
  layingOutHidden_ = false;
  hiddenPart_ = nullptr;
  canvasScale_ = scale;
  nodes_.resize(nodes);
  builder_.swap(builder);
}

const DrawList& UiSystem::Build(int screenWidth, int screenHeight) {
  list_.Clear();
  nodes_.clear();
  list_.screenWidth = screenWidth;
  list_.screenHeight = screenHeight;
  FindCanvases();
  for (const Ref<Canvas>& ref : canvases_) {
    Canvas* c = ref.get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    c->scale = ScaleCanvas(screenWidth, screenHeight, c->referenceSize, c->match);
    canvasScale_ = c->scale.scale;
    builder_->scale_ = c->scale.scale;
    builder_->scissor_ = {};
    const UiRectF screen{0, 0, c->scale.width, c->scale.height};
    Visit(&c->object(), screen, -1, 1, true, true, screen);
  }
  DrawFocus();
  // A scene loaded since the request gets its glyphs before its first frame of play.
  if (!prewarmCode_.empty() && world_.activeScene() != prewarmedScene_) {
    prewarmedScene_ = world_.activeScene();
    PrewarmWorld(prewarmCode_, prewarmExtra_);
  }
  return list_;
}

Selectable* UiSystem::HitTest(Vec2 pixel) {
  float scale = 1;
  return Hit(pixel, scale);
}

Selectable* UiSystem::Hit(Vec2 pixel, float& scale) {
  for (size_t i = nodes_.size(); i-- > 0;) {
    const Node& n = nodes_[i];
    if (!n.raycast || n.object->destroyed()) continue;
    const Vec2 p{pixel.x / n.scale, pixel.y / n.scale};
    if (!n.rect.Contains(p) || !n.clip.Contains(p)) continue;
    // The topmost target decides: the nearest interactable selectable at or above it, else nothing.
    scale = n.scale;
    for (int k = static_cast<int>(i); k >= 0; k = nodes_[k].parent)
      if (nodes_[k].selectable) return nodes_[k].interactable ? nodes_[k].selectable : nullptr;
    return nullptr;
  }
  return nullptr;
}

void UiSystem::ReleaseCapture() {
  captured_ = Ref<Selectable>();
  movedFar_ = false;
}

void UiSystem::HandleInput(Input& input, int /*screenWidth*/, int /*screenHeight*/, float dt) {
  const bool enterTaken = Navigate(input);
  for (PointerEvent& e : input.pointerEvents()) {
    // Enter clicked the focused button: the tap the key brings beside it is not a press of its own.
    if (e.phase == PointerPhase::Press) eatTapRelease_ = enterTaken && !e.placed;
    if (eatTapRelease_ && !captured_.get()) {
      e.consumedByUi = true;
      if (e.phase == PointerPhase::Release) eatTapRelease_ = false;
      continue;
    }
    // Pixels become units of the canvas the pressed element lives under (each canvas scales by its own
    // reference size and match), fixed for the whole gesture.
    float scale = captureScale_;
    Selectable* hit = nullptr;
    if (e.phase == PointerPhase::Press) hit = Hit(e.position, scale);
    const Vec2 p{e.position.x / scale, e.position.y / scale};
    switch (e.phase) {
      case PointerPhase::Press: {
        if (Selectable* s = captured_.get()) s->PointerCancel();
        ReleaseCapture();
        if (InputField* f = focused_.get(); f && f != hit) {
          f->Focus(false);
          focused_ = Ref<InputField>();
        }
        if (!hit) break;
        e.consumedByUi = true;
        captured_ = Ref<Selectable>(hit);
        captureScale_ = scale;
        pressAt_ = lastAt_ = p;
        hit->PointerDown(p);
        break;
      }
      case PointerPhase::Hold: {
        Selectable* s = captured_.get();
        if (!s) break;
        e.consumedByUi = true;
        const Vec2 delta = p - lastAt_;
        lastAt_ = p;
        if (!s->IsScrollView() && !movedFar_ && (p - pressAt_).Length() > kDragToScroll) {
          movedFar_ = true;
          // A drag that starts on a button inside a list scrolls the list instead.
          for (SceneObject* o = s->object().parent(); o; o = o->parent())
            if (ScrollView* sv = o->Get<ScrollView>(); sv && sv->interactable) {
              s->PointerCancel();
              captured_ = Ref<Selectable>(sv);
              sv->PointerDown(p);
              sv->PointerDrag(p, p - pressAt_, dt);
              s = nullptr;
              break;
            }
        }
        if (s && delta != Vec2{}) s->PointerDrag(p, delta, dt);
        break;
      }
      case PointerPhase::Release: {
        Selectable* s = captured_.get();
        if (!s) break;
        e.consumedByUi = true;
        const bool inside = HitTest(e.position) == s;
        s->PointerUp(p, inside);
        if (auto* f = dynamic_cast<InputField*>(s); f && f->focused()) focused_ = Ref<InputField>(f);
        ReleaseCapture();
        break;
      }
    }
  }
  // Input scripts click buttons by their object path.
  for (const std::string& path : input.clicks()) {
    SceneObject* o = world_.Find(path);
    if (!o || !o->activeInHierarchy()) {
      std::fprintf(stderr, "ui: click %s: no such active object\n", path.c_str());
      continue;
    }
    if (auto* b = o->Get<Button>(); b && b->interactable) {
      b->Click();
    } else if (auto* t = o->Get<Toggle>(); t && t->interactable) {
      t->Click();
    } else {
      std::fprintf(stderr, "ui: click %s: no interactable button there\n", path.c_str());
    }
  }
  // The wheel scrolls the list under the pointer.
  for (const WheelEvent& w : input.wheelEvents()) {
    Selectable* hit = HitTest(w.position);
    for (SceneObject* o = hit ? &hit->object() : nullptr; o; o = o->parent())
      if (ScrollView* sv = o->Get<ScrollView>(); sv && sv->interactable) {
        sv->Wheel(w.notches);
        break;
      }
  }
  // The focused field takes what was typed; Enter or the back key ends the editing, and the game
  // does not see that back key. A field hidden or switched off meanwhile stops taking text.
  if (InputField* f = focused_.get(); f && !(f->object().activeInHierarchy() && f->interactable)) EndTextInput();
  if (focused_.get()) {
    if (!input.text().empty()) TextInput(input.text());
    for (int key : input.keys())
      if (key == kKeyBackspace) Backspace();
    if (input.KeyPressed(kKeyEnter) || input.KeyPressed(kKeyBack)) {
      EndTextInput();
      input.DropKey(kKeyBack);
    }
  }
  input.SetTextEntry(wantsTextInput());
  // Scroll views move on; sizes from the last layout.
  for (const Node& n : nodes_) {
    auto* sv = dynamic_cast<ScrollView*>(n.selectable);
    if (!sv || n.object->destroyed()) continue;
    Vec2 contentSize{};
    if (SceneObject* c = sv->content.get())
      if (UiRect* r = c->Get<UiRect>()) contentSize = {r->rect().w, r->rect().h};
    sv->Step(dt, {n.rect.w, n.rect.h}, contentSize);
  }
}

bool UiSystem::wantsTextInput() const { return focused_.get() != nullptr; }

void UiSystem::TextInput(std::string_view utf8) {
  if (InputField* f = focused_.get()) f->Insert(utf8);
}

void UiSystem::Backspace() {
  if (InputField* f = focused_.get()) f->Backspace();
}

void UiSystem::EndTextInput() {
  if (InputField* f = focused_.get()) f->Focus(false);
  focused_ = Ref<InputField>();
}

}  // namespace tv::ui
