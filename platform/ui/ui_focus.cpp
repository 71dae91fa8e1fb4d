// The keys' and pad's focus between runs: which buttons it may rest on, how an arrow moves it, and
// the outline that shows it.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/input/input.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_system.h"

namespace tv::ui {

namespace {
constexpr Color kFocusRing{1.f, 0.84f, 0.12f, 1.f};
constexpr float kSeen = 0.05f;  // a group faded below this hides its buttons from the focus
constexpr Color kFocusShade{0.04f, 0.04f, 0.1f, 0.8f};  // around the ring, so it shows on light and dark

bool Focusable(Selectable* s) {
  return dynamic_cast<Button*>(s) || dynamic_cast<Toggle*>(s) || dynamic_cast<InputField*>(s);
}

bool IsNavKey(int key) { return key >= kKeyNavLeft && key <= kKeyNavDown; }
}  // namespace

bool UiSystem::Reachable(const Node& n, Vec2& centre) {
  if (!n.selectable || !n.interactable || n.alpha < kSeen || n.object->destroyed() || !Focusable(n.selectable))
    return false;
  const UiRectF px = n.rect.Scaled(n.scale);
  centre = {px.x + px.w * 0.5f, px.y + px.h * 0.5f};
  if (centre.x < 0 || centre.y < 0 || centre.x >= static_cast<float>(list_.screenWidth) ||
      centre.y >= static_cast<float>(list_.screenHeight))
    return false;
  // What a click there would press: not a button under a dialog, nor one scrolled out of its list.
  return HitTest(centre) == n.selectable;
}

int UiSystem::ListOf(const Node& n) const {
  for (int k = n.parent; k >= 0; k = nodes_[k].parent)
    if (dynamic_cast<ScrollView*>(nodes_[k].selectable)) return k;
  return -1;
}

bool UiSystem::ReachableByScrolling(const Node& n, Vec2& centre) {
  if (!n.selectable || !n.interactable || n.alpha < kSeen || n.object->destroyed() || !Focusable(n.selectable))
    return false;
  const int list = ListOf(n);
  if (list < 0 || !nodes_[list].interactable) return false;
  // The list itself must be where a click would land: the middle of what it shows hits one of its own.
  const Node& l = nodes_[list];
  const UiRectF view = l.rect.Intersect(l.clip).Scaled(l.scale);
  Selectable* hit = HitTest({view.x + view.w * 0.5f, view.y + view.h * 0.5f});
  bool ours = false;
  for (SceneObject* o = hit ? &hit->object() : nullptr; o && !ours; o = o->parent()) ours = o == l.object;
  if (!ours) return false;
  const UiRectF px = n.rect.Scaled(n.scale);
  centre = {px.x + px.w * 0.5f, px.y + px.h * 0.5f};
  return true;
}

void UiSystem::ScrollIntoView(const Node& n) {
  const int list = ListOf(n);
  if (list < 0) return;
  auto* sv = static_cast<ScrollView*>(nodes_[list].selectable);
  const UiRectF view = nodes_[list].rect.Intersect(nodes_[list].clip);
  // Its whole rectangle in view, with a little of the next entry's gap; the axis keeps to its range.
  constexpr float kMargin = 8;
  auto bring = [&](ScrollAxis& axis, float lo, float hi, float viewLo, float viewHi) {
    if (hi - lo > viewHi - viewLo) hi = lo + (viewHi - viewLo);  // taller than the view: its start
    if (lo < viewLo) axis.Wheel(lo - viewLo - kMargin);
    else if (hi > viewHi) axis.Wheel(hi - viewHi + kMargin);
  };
  if (sv->verticalScroll) bring(sv->y, n.rect.y, n.rect.y + n.rect.h, view.y, view.y + view.h);
  if (sv->horizontal) bring(sv->x, n.rect.x, n.rect.x + n.rect.w, view.x, view.x + view.w);
}

const UiSystem::Node* UiSystem::FocusNode() {
  Selectable* s = navFocus_.get();
  if (!s) return nullptr;
  for (const Node& n : nodes_) {
    if (n.selectable != s) continue;
    Vec2 c;
    return Reachable(n, c) ? &n : nullptr;
  }
  return nullptr;
}

void UiSystem::MoveFocus(int key) {
  const Node* from = navShown_ ? FocusNode() : nullptr;
  const Node* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  if (!from) {
    // The first press: the button nearest the middle of the screen, which on a dialog is its answer.
    const Vec2 mid{list_.screenWidth * 0.5f, list_.screenHeight * 0.5f};
    for (const Node& n : nodes_) {
      Vec2 c;
      if (!Reachable(n, c)) continue;
      const float d = (c - mid).Length();
      if (d < bestScore) bestScore = d, best = &n;
    }
  } else {
    Vec2 at;
    Reachable(*from, at);
    const Vec2 dir = key == kKeyNavLeft ? Vec2{-1, 0} : key == kKeyNavRight ? Vec2{1, 0}
                     : key == kKeyNavUp ? Vec2{0, -1} : Vec2{0, 1};
    const UiRectF a = from->rect.Scaled(from->scale);
    // Along a list the arrows walk its entries to its end before they leave it.
    const int fromList = ListOf(*from);
    const auto* fromView = fromList >= 0 ? static_cast<ScrollView*>(nodes_[fromList].selectable) : nullptr;
    const bool walkList = fromView && (dir.x != 0 ? fromView->horizontal : fromView->verticalScroll);
    for (const Node& n : nodes_) {
      if (n.selectable == from->selectable) continue;
      Vec2 c;
      if (!Reachable(n, c) && !ReachableByScrolling(n, c)) continue;
      const Vec2 v = c - at;
      const float along = v.x * dir.x + v.y * dir.y;
      // Sideways, the gap between the two buttons: none when they share a row (or a column).
      const UiRectF b = n.rect.Scaled(n.scale);
      const float across = dir.x != 0 ? std::max(0.f, std::max(a.y, b.y) - std::min(a.y + a.h, b.y + b.h))
                                      : std::max(0.f, std::max(a.x, b.x) - std::min(a.x + a.w, b.x + b.w));
      // Ahead, and within about 70 degrees of the direction. One in the same row (or column) comes
      // first, the nearest of them; else a step sideways costs more than one ahead.
      if (along < 1 || across > along * 2.75f) continue;
      const float offset = std::fabs(v.x * dir.y - v.y * dir.x);
      float score = across == 0 ? along + 0.25f * offset : 1e6f + along + 2 * across + 0.25f * offset;
      if (walkList && ListOf(n) != fromList) score += 1e7f;
      if (score < bestScore) bestScore = score, best = &n;
    }
    if (!best) return;  // nothing that way: the focus stays
  }
  if (!best) return;
  navFocus_ = Ref<Selectable>(best->selectable);
  navShown_ = true;
  ScrollIntoView(*best);
}

bool UiSystem::Navigate(Input& input) {
  bool pointer = false;
  for (const PointerEvent& e : input.pointerEvents()) pointer = pointer || (e.phase == PointerPhase::Press && e.placed);
  // A mouse or a finger, a run in play or a field taking typing: no focus.
  if (pointer || !input.navigation() || input.lastDevice() == InputDevice::Touch || focused_.get()) {
    navShown_ = false;
    navFocus_ = Ref<Selectable>();
    return false;
  }
  // Its button gone (a new screen, a dialog over it): the next arrow finds one where the player is now.
  if (navShown_ && !FocusNode()) {
    navShown_ = false;
    navFocus_ = Ref<Selectable>();
  }
  // No key, or the keys belong to a remap row waiting for its new one: nothing moves.
  if (input.keys().empty() || input.keyCapture()) return false;
  bool enter = false;
  for (int key : input.keys()) {
    if (IsNavKey(key)) MoveFocus(key);
    else if (key == kKeyEnter) enter = navShown_;
  }
  if (!enter) return false;
  const Node* n = FocusNode();
  if (!n) return false;
  Vec2 c;
  Reachable(*n, c);
  const Vec2 p{c.x / n->scale, c.y / n->scale};
  Selectable* s = n->selectable;
  if (Selectable* held = captured_.get()) held->PointerCancel();
  ReleaseCapture();
  s->PointerDown(p);
  s->PointerUp(p, true);
  if (auto* f = dynamic_cast<InputField*>(s); f && f->focused()) focused_ = Ref<InputField>(f);
  input.DropKey(kKeyEnter);
  return true;
}

void UiSystem::DrawFocus() {
  const Node* n = navShown_ ? FocusNode() : nullptr;
  if (!n) return;
  const UiRectF r = n->rect.Scaled(n->scale);
  const float t = std::max(2.f, std::round(3 * n->scale));
  builder_->scissor_ = {};
  auto ring = [&](float x0, float y0, float x1, float y1, Color c) {
    builder_->Quad(nullptr, x0, y0, x1, y0 + t, 0, 0, 1, 1, c);
    builder_->Quad(nullptr, x0, y1 - t, x1, y1, 0, 0, 1, 1, c);
    builder_->Quad(nullptr, x0, y0 + t, x0 + t, y1 - t, 0, 0, 1, 1, c);
    builder_->Quad(nullptr, x1 - t, y0 + t, x1, y1 - t, 0, 0, 1, 1, c);
  };
  const float x0 = r.x - 2 * t, y0 = r.y - 2 * t, x1 = r.x + r.w + 2 * t, y1 = r.y + r.h + 2 * t;
  ring(x0 - t, y0 - t, x1 + t, y1 + t, kFocusShade);
  ring(x0, y0, x1, y1, kFocusRing);
  ring(x0 + t, y0 + t, x1 - t, y1 - t, kFocusShade);
}

}  // namespace tv::ui
