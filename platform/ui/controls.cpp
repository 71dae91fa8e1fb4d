/*
 * Turns pointer, wheel and typing input into changes of the controls' state and reports them to
 * handlers. Buttons, toggles and input fields act on release, and only if the press began on them
 * and was not cancelled; a slider already follows the pointer from the press on. Where a change is
 * reported, the callback set in code runs first, then CallHandler sends the method named in scene
 * data. Arrange, Step and Refresh carry the resulting state over to anchors, scroll axes and the
 * text view, so they have to be called repeatedly.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/scene/scene_object.h"
#include "platform/text/markup.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"

namespace tv::ui {

// An empty `method` means no scene handler and is silent. Only the target's own components are
// searched, not its children.
void Selectable::CallHandler() {
  if (method.empty()) return;
  // An unset target falls back to this object, while one that was set but no longer resolves gives
  // null and is logged below.
  SceneObject* t = target ? target.get() : &object();
  if (!t) {
    std::fprintf(stderr, "ui: %s: the object for \"%s\" is gone\n", object().Path().c_str(), method.c_str());
    return;
  }
  bool known = false;
  for (const auto& c : t->components()) known = known || c->type().MethodIndex(method) >= 0;
  if (!known) {
    std::fprintf(stderr, "ui: %s: %s has no method \"%s\"\n", object().Path().c_str(), t->Path().c_str(),
                 method.c_str());
    return;
  }
  t->SendMessage(method);
}

void Button::Click() {
  if (onClick) onClick();
  CallHandler();
}

void Button::PointerUp(Vec2, bool inside) {
  const bool was = pressed_;
  // Cleared before Click, so a handler that looks at pressed() already sees the button released.
  pressed_ = false;
  if (was && inside) Click();
}

void Toggle::SetIsOn(bool on) {
  const bool changed = on != isOn;
  isOn = on;
  // Done even when the value is unchanged: OnFirstFrame passes the current `isOn` to bring the
  // checkmark in line without calling any handler.
  if (SceneObject* mark = checkmark.get()) mark->SetActive(on);
  if (changed) {
    if (onValueChanged) onValueChanged(on);
    CallHandler();
  }
}

void Toggle::PointerUp(Vec2, bool inside) {
  const bool was = pressed_;
  pressed_ = false;
  if (was && inside) Click();
}

float Slider::Normalized() const {
  // The comparison also keeps equal limits from dividing by zero; they give 0.
  return maxValue > minValue ? std::clamp((value - minValue) / (maxValue - minValue), 0.f, 1.f) : 0.f;
}

void Slider::SetValue(float v) {
  // NaN is unequal to itself; left in, it would pass through the clamp and differ from `value` on
  // every call.
  if (!(v == v)) v = minValue;  // not-a-number
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  // Compared after clamping and rounding, so a drag that stays on the same step calls no handler.
  if (v == value) return;
  value = v;
  if (onValueChanged) onValueChanged(v);
  CallHandler();
}

void Slider::SetFromPointer(Vec2 p) {
  const UiRect* r = object().Get<UiRect>();
  if (!r) return;
  const UiRectF& rect = r->rect();
  // Canvas y grows downward, so the vertical fraction is flipped. With rect.y 100, height 200 and
  // p.y 150 it is 1 - 0.25 = 0.75; limits 0 and 10 then give 7.5, or 8 with wholeNumbers.
  const float t = vertical ? (rect.h > 0 ? 1 - (p.y - rect.y) / rect.h : 0) : (rect.w > 0 ? (p.x - rect.x) / rect.w : 0);
  SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.f, 1.f));
}

void Slider::PointerDown(Vec2 p) {
  pressed_ = true;
  SetFromPointer(p);
}

void Slider::PointerDrag(Vec2 p, Vec2, float) { SetFromPointer(p); }

void Slider::Arrange() {
  const float t = Normalized();
  if (SceneObject* f = fill.get())
    if (UiRect* r = f->Get<UiRect>()) {
      // Vertical fill grows up from the bottom edge: at t = 0.25 it spans anchors 0.75 to 1, and
      // the handle sits at 0.75.
      r->anchorMin = vertical ? Vec2{0, 1 - t} : Vec2{0, 0};
      r->anchorMax = vertical ? Vec2{1, 1} : Vec2{t, 1};
    }
  if (SceneObject* h = handle.get())
    if (UiRect* r = h->Get<UiRect>()) {
      r->anchorMin = r->anchorMax = vertical ? Vec2{0.5f, 1 - t} : Vec2{t, 0.5f};
    }
}

void ScrollView::PointerDown(Vec2) {
  pressed_ = true;
  x.BeginDrag();
  y.BeginDrag();
}

void ScrollView::PointerDrag(Vec2, Vec2 delta, float dt) {
  // The content follows the finger: moving it up (negative delta) scrolls further down the list.
  if (horizontal) x.Drag(delta.x, dt);
  if (verticalScroll) y.Drag(delta.y, dt);
}

void ScrollView::PointerUp(Vec2, bool) {
  pressed_ = false;
  x.EndDrag();
  y.EndDrag();
}

void ScrollView::Wheel(Vec2 notches) {
  constexpr float kUnitsPerNotch = 60;  // reference units: about two thirds of a board row
  if (verticalScroll) y.Wheel(-notches.y * kUnitsPerNotch);
  // Vertical notches drive x only when there is no sideways turn and no vertical scrolling: a
  // horizontal-only view given {0, -1} gets +60.
  if (horizontal) x.Wheel((notches.x != 0 || verticalScroll ? notches.x : -notches.y) * kUnitsPerNotch);
}

void ScrollView::Step(float dt, Vec2 viewSize, Vec2 contentSize) {
  // Copied on every step, so changes to the public settings reach both axes without further calls.
  for (ScrollAxis* a : {&x, &y}) {
    a->edges = edges;
    a->inertia = inertia;
    a->decelerationRate = decelerationRate;
    a->elasticity = elasticity;
  }
  x.viewSize = viewSize.x;
  x.contentSize = horizontal ? contentSize.x : 0;
  y.viewSize = viewSize.y;
  y.contentSize = verticalScroll ? contentSize.y : 0;
  x.Update(dt);
  y.Update(dt);
}

namespace {
// `sofar` is the text already accepted, which lets a minus stand only first, a decimal point
// appear once, and a name neither start with a space nor hold two in a row.
bool Allowed(InputFilter f, char32_t c, const std::u32string& sofar) {
  const bool digit = c >= U'0' && c <= U'9';
  const bool latin = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  switch (f) {
    case InputFilter::Standard:
      return c >= 0x20 && c != 0x7F;
    case InputFilter::Integer:
      return digit || (c == U'-' && sofar.empty());
    case InputFilter::Decimal:
      return digit || (c == U'-' && sofar.empty()) ||
             (c == U'.' && sofar.find(U'.') == std::u32string::npos);
    case InputFilter::Alphanumeric:
      return digit || latin;
    case InputFilter::Name:
      // Letters of any script, spaces between words, apostrophes and hyphens.
      return (c >= 0x20 && c != 0x7F && !(c >= U'0' && c <= U'9') &&
              std::u32string_view(U"!\"#$%&()*+,./:;<=>?@[\\]^_`{|}~").find(c) == std::u32string_view::npos) &&
             !(c == U' ' && (sofar.empty() || sofar.back() == U' '));
    case InputFilter::Email:
      return digit || latin || std::u32string_view(U"@._-+").find(c) != std::u32string_view::npos;
  }
  return false;
}

// Picks the length by code point range: U+00E9 becomes the two bytes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}
}  // namespace

void InputField::Focus(bool on) {
  // Keeps a repeated Focus(false) from reporting the end of editing twice.
  if (focused_ == on) return;
  focused_ = on;
  if (!on) {
    if (onEndEdit) onEndEdit(text);
    CallHandler();
  }
}

void InputField::Insert(std::string_view utf8) {
  std::u32string have, add;
  text::DecodeUtf8(text, have);
  text::DecodeUtf8(utf8, add);
  for (char32_t c : add) {
    // Counts code points, not bytes. Rejected characters use up no room: Integer text "-5" with
    // "-3.2" inserted becomes "-532".
    if (maxLength > 0 && static_cast<int>(have.size()) >= maxLength) break;
    if (c == U'\uFFFD' || !Allowed(filter, c, have)) continue;
    have.push_back(c);
  }
  text.clear();
  for (char32_t c : have) AppendUtf8(text, c);
}

void InputField::Backspace() {
  if (text.empty()) return;
  // Starts at the last byte and steps back over UTF-8 continuation bytes to the lead byte, so a
  // two-byte character goes as a whole.
  size_t cut = text.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole character
  text.erase(cut);
}

void InputField::PointerUp(Vec2, bool inside) {
  const bool was = pressed_;
  pressed_ = false;
  if (was && inside) focused_ = true;  // the interface tells the platform to start text input
}

void InputField::Refresh(double seconds) {
  if (SceneObject* p = placeholder.get())
    if (p->activeSelf() != text.empty()) p->SetActive(text.empty());
  // Shown for the first half of each second: at 12.3 yes, at 12.7 no.
  const bool caret = focused_ && std::fmod(seconds, 1.0) < 0.5;
  if (caret == caretShown_ && shown_ == text) return;
  shown_ = text;
  caretShown_ = caret;
  if (SceneObject* v = textView.get())
    if (Text* t = v->Get<Text>()) {
      t->richText = false;  // what the player typed is shown as typed, never read as markup
      t->text = caret ? text + "|" : text;
    }
}

}  // namespace tv::ui
