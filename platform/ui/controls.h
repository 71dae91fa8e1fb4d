#pragma once
// The interactive elements: buttons, toggles, sliders, scroll views and text input.
//
// Handlers are bound by method name in scene data: a press calls METHODS entry `method` on every
// component of the object `target` (the button's own object when target is empty):
//   {"type": "Button", "target": "MainGame/PageMainGame", "method": "ClickPlayGame"}
// Code may set `onClick` (and the like) as well; both run.
//
// A Selectable tints its target graphic (its own Graphic when none is set) normal, pressed or
// disabled, and reacts only while interactable here and in every CanvasGroup above it.
// A ScrollView moves its `content` child inside its own rectangle, which clips what it draws; a drag
// that starts on a button inside it becomes a scroll once the finger has moved 8 units.
//
// Does not: group toggles (the keys' focus between buttons is UiSystem's); the input field has one line and
// edits at the end (typing, backspace), which is what the game's name fields need.

#include <functional>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/math.h"
#include "platform/ui/scroll_motion.h"

namespace tv::ui {

enum class InputFilter : int { Standard, Integer, Decimal, Alphanumeric, Name, Email };

}  // namespace tv::ui

TV_ENUM(tv::ui::ScrollEdges, Elastic, Clamped, Unrestricted)
TV_ENUM(tv::ui::InputFilter, Standard, Integer, Decimal, Alphanumeric, Name, Email)

namespace tv::ui {

class Selectable : public Component {
  TV_COMPONENT(Selectable)
 public:
  bool interactable = true;
  ObjectRef targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  ObjectRef target;  // object whose components receive `method`
  std::string method;
  FIELDS(interactable, targetGraphic, normalColor, pressedColor, disabledColor, target, method)

  bool pressed() const { return pressed_; }
  // Pointer in canvas units; `inside`: the release is over this element.
  virtual void PointerDown(Vec2 /*p*/) { pressed_ = true; }
  virtual void PointerDrag(Vec2 /*p*/, Vec2 /*delta*/, float /*dt*/) {}
  virtual void PointerUp(Vec2 /*p*/, bool /*inside*/) { pressed_ = false; }
  virtual void PointerCancel() { pressed_ = false; }
  virtual bool IsScrollView() const { return false; }

 protected:
  // Calls `method` on the target; one log line when nothing there has it.
  void CallHandler();
  bool pressed_ = false;
};

class Button : public Selectable {
  TV_COMPONENT_DERIVED(Button, Selectable)
 public:
  std::function<void()> onClick;
  void Click();  // what a completed press does; also the input script's "click PATH"
  void PointerUp(Vec2 p, bool inside) override;
};

class Toggle : public Selectable {
  TV_COMPONENT_DERIVED(Toggle, Selectable)
 public:
  bool isOn = true;
  ObjectRef checkmark;  // shown while on
  FIELDS(isOn, checkmark)
  std::function<void(bool)> onValueChanged;
  void SetIsOn(bool on);
  void Click() { SetIsOn(!isOn); }
  void PointerUp(Vec2 p, bool inside) override;
  void OnFirstFrame() override { SetIsOn(isOn); }
};

class Slider : public Selectable {
  TV_COMPONENT_DERIVED(Slider, Selectable)
 public:
  float value = 0;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool vertical = false;  // bottom to top when vertical, left to right otherwise
  ObjectRef fill;  // UiRect stretched from the start to the value
  ObjectRef handle;  // UiRect placed at the value
  FIELDS(value, minValue, maxValue, wholeNumbers, vertical, fill, handle)
  std::function<void(float)> onValueChanged;

  void SetValue(float v);
  float Normalized() const;
  void PointerDown(Vec2 p) override;
  void PointerDrag(Vec2 p, Vec2 delta, float dt) override;
  // Places fill and handle; called by the interface each frame before layout.
  void Arrange();

 private:
  void SetFromPointer(Vec2 p);
};

class ScrollView : public Selectable {
  TV_COMPONENT_DERIVED(ScrollView, Selectable)
 public:
  ObjectRef content;
  bool horizontal = false;
  bool verticalScroll = true;
  ScrollEdges edges = ScrollEdges::Elastic;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float elasticity = 0.1f;
  FIELDS(content, horizontal, verticalScroll, edges, inertia, decelerationRate, elasticity)

  ScrollAxis x, y;  // x.position, y.position: how far the content is scrolled
  bool IsScrollView() const override { return true; }
  void PointerDown(Vec2 p) override;
  void PointerDrag(Vec2 p, Vec2 delta, float dt) override;
  void PointerUp(Vec2 p, bool inside) override;
  void PointerCancel() override { PointerUp({}, false); }
  // A turn of the mouse wheel (Input's WheelEvent notches): a vertical view moves toward its top for
  // +y; a horizontal-only one takes the vertical wheel too, as desktop lists do.
  void Wheel(Vec2 notches);
  // Moves the axes by their inertia and springs; sizes come from the last layout.
  void Step(float dt, Vec2 viewSize, Vec2 contentSize);
};

class InputField : public Selectable {
  TV_COMPONENT_DERIVED(InputField, Selectable)
 public:
  std::string text;
  int maxLength = 0;  // characters; 0 = no limit
  InputFilter filter = InputFilter::Standard;
  ObjectRef textView;  // object with the Text that shows `text`
  ObjectRef placeholder;  // shown while the text is empty
  FIELDS(text, maxLength, filter, textView, placeholder)
  std::function<void(const std::string&)> onEndEdit;

  bool focused() const { return focused_; }
  void Focus(bool on);
  // Typed text (UTF-8) as the platform's text input delivers it; filtered and cut to maxLength.
  void Insert(std::string_view utf8);
  void Backspace();
  void PointerUp(Vec2 p, bool inside) override;
  // Copies the text to the text view (each frame, cheap when unchanged), with a caret blinking at its
  // end while the field has the focus; `seconds` is unscaled time, so it blinks in a paused game too.
  void Refresh(double seconds);

 private:
  bool focused_ = false;
  bool caretShown_ = false;
  std::string shown_;
};

}  // namespace tv::ui
