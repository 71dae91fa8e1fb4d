#include "platform/ui/layout_group.h"

#include <algorithm>

#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"

namespace tv::ui {

namespace {

// A child the group places: shown, with a rectangle, and not asking to be left out.
bool LaidOut(SceneObject* c, UiRect*& r, const LayoutElement*& e) {
  if (!c->activeSelf()) return false;
  r = c->Get<UiRect>();
  if (!r) return false;
  e = c->Get<LayoutElement>();
  return !(e && e->ignoreLayout);
}

// A child's size along the group's direction, before the spare room is shared out, and its share
// of that room.
float Preferred(bool vertical, const UiRect& r, const LayoutElement* e) {
  if (vertical) return e && e->preferredHeight >= 0 ? e->preferredHeight : r.size.y;
  return e && e->preferredWidth >= 0 ? e->preferredWidth : r.size.x;
}
float Flexible(bool vertical, const LayoutElement* e) { return e ? (vertical ? e->flexibleHeight : e->flexibleWidth) : 0; }

}  // namespace

float LayoutGroup::Arrange(const UiRectF& own) {
  const float innerMain = vertical ? own.h - paddingTop - paddingBottom : own.w - paddingLeft - paddingRight;
  const float innerCross = vertical ? own.w - paddingLeft - paddingRight : own.h - paddingTop - paddingBottom;
  // First pass: preferred sizes and flexible weights.
  float total = 0, flexible = 0;
  int count = 0;
  for (SceneObject* c : object().children()) {
    UiRect* r = nullptr;
    const LayoutElement* e = nullptr;
    if (!LaidOut(c, r, e)) continue;
    total += Preferred(vertical, *r, e);
    flexible += Flexible(vertical, e);
    ++count;
  }
  if (count > 1) total += spacing * static_cast<float>(count - 1);
  const float extra = std::max(0.f, innerMain - total);
  float at = vertical ? own.y + paddingTop : own.x + paddingLeft;
  for (SceneObject* c : object().children()) {
    UiRect* r = nullptr;
    const LayoutElement* e = nullptr;
    if (!LaidOut(c, r, e)) continue;
    float main = Preferred(vertical, *r, e);
    if (flexible > 0) main += extra * Flexible(vertical, e) / flexible;
    const float ownCross = vertical ? r->size.x : r->size.y;
    const float cross = controlCrossSize ? innerCross : ownCross;
    const float crossStart = (vertical ? own.x + paddingLeft : own.y + paddingTop) + (innerCross - cross) * crossAlign;
    r->drivenByLayout = true;
    r->layoutRect = vertical ? UiRectF{crossStart, at, cross, main} : UiRectF{at, crossStart, main, cross};
    at += main + spacing;
  }
  return total + (vertical ? paddingTop + paddingBottom : paddingLeft + paddingRight);
}

}  // namespace tv::ui
