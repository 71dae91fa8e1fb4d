#include "platform/ui/layout_group.h"

#include <algorithm>

#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"

namespace tv::ui {

float LayoutGroup::Arrange(const UiRectF& own) {
  const float innerMain = vertical ? own.h - paddingTop - paddingBottom : own.w - paddingLeft - paddingRight;
  const float innerCross = vertical ? own.w - paddingLeft - paddingRight : own.h - paddingTop - paddingBottom;
  // First pass: preferred sizes and flexible weights.
  float total = 0, flexible = 0;
  int count = 0;
  for (SceneObject* c : object().children()) {
    if (!c->activeSelf()) continue;
    UiRect* r = c->Get<UiRect>();
    if (!r) continue;
    const LayoutElement* e = c->Get<LayoutElement>();
    if (e && e->ignoreLayout) continue;
    const float pref = vertical ? (e && e->preferredHeight >= 0 ? e->preferredHeight : r->size.y)
                                : (e && e->preferredWidth >= 0 ? e->preferredWidth : r->size.x);
    total += pref;
    flexible += e ? (vertical ? e->flexibleHeight : e->flexibleWidth) : 0;
    ++count;
  }
  if (count > 1) total += spacing * static_cast<float>(count - 1);
  const float extra = std::max(0.f, innerMain - total);
  float at = vertical ? own.y + paddingTop : own.x + paddingLeft;
  for (SceneObject* c : object().children()) {
    if (!c->activeSelf()) continue;
    UiRect* r = c->Get<UiRect>();
    if (!r) continue;
    const LayoutElement* e = c->Get<LayoutElement>();
    if (e && e->ignoreLayout) continue;
    float main = vertical ? (e && e->preferredHeight >= 0 ? e->preferredHeight : r->size.y)
                          : (e && e->preferredWidth >= 0 ? e->preferredWidth : r->size.x);
    const float flex = e ? (vertical ? e->flexibleHeight : e->flexibleWidth) : 0;
    if (flexible > 0) main += extra * flex / flexible;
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
