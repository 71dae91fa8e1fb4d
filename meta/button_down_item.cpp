/*
 * Moves an entry's height between its closed and open values, a bit on each fixed step. A tap goes
 * through ButtonDown or ButtonUp, which only set the direction and reset the step counter;
 * OnFixedStep then does the moving, and SetHeight passes each new height on to the fade of the
 * details. mesRun is the lock: while it is set both starts are refused, and statusOpen changes
 * only when the run ends.
 */
#include "meta/button_down_item.h"

#include <algorithm>

#include "core/modules.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/layout_group.h"

namespace game {

namespace {
tv::ui::ScrollView* ScrollOf(const tv::ObjectRef& ref) {
  tv::SceneObject* o = ref.get();
  return o ? o->Get<tv::ui::ScrollView>() : nullptr;
}
tv::ui::LayoutElement* ElementOf(const tv::ObjectRef& ref) {
  tv::SceneObject* o = ref.get();
  return o ? o->Get<tv::ui::LayoutElement>() : nullptr;
}
}  // namespace

void ButtonDownItem::OnCreate() {
  if (tv::ui::ScrollView* s = ScrollOf(myScrollrect)) {
    originElas = s->elasticity;
    originDeceler = s->decelerationRate;
  }
  // With the defaults this is (160 - 80) / 10 = 8 units a step. A timeRun of zero or less divides
  // by 1 instead.
  stepRun = (maxHeightItem - minHeightItem) / static_cast<float>(timeRun > 0 ? timeRun : 1);
  tv::SceneObject* parent = object().parent();
  if (tv::SceneObject* entry = parent ? parent->parent() : nullptr) layoutEdit = entry;
  ShowDetails();
}

float ButtonDownItem::height() const {
  tv::ui::LayoutElement* e = ElementOf(layoutEdit);
  return e ? e->preferredHeight : minHeightItem;
}

void ButtonDownItem::SetHeight(float h) {
  if (tv::ui::LayoutElement* e = ElementOf(layoutEdit)) e->preferredHeight = h;
  ShowDetails();
}

void ButtonDownItem::ShowDetails() {
  const float span = maxHeightItem - minHeightItem;
  // Halfway, at height 120 of 80 to 160, open is 0.5. A span of zero or less skips the division
  // and counts as fully open.
  const float open = span > 0 ? std::clamp((height() - minHeightItem) / span, 0.f, 1.f) : 1.f;
  for (const tv::ObjectRef& ref : listDetails) {
    tv::SceneObject* o = ref.get();
    if (!o) continue;
    o->SetActive(open > 0.01f);
    if (auto* group = o->Get<tv::ui::CanvasGroup>()) group->alpha = open;
  }
}

void ButtonDownItem::ButtonClick() {
  Modules.PlayAudioClipFree(Modules.audioButton, false);
  if (statusOpen)
    ButtonUp();
  else
    ButtonDown();
}

void ButtonDownItem::ButtonDown() {
  if (mesRun) return;
  runTime = 0;
  typeRun = 1;
  mesRun = true;
  TurnOffEffectScroll();
  const tv::Input& in = tv::Input::Get();
  const float screenH = in.screenSize().y;
  // The pointer's y runs down from the top; pointWorld is a height above the screen's bottom.
  const float tapY = screenH > 0 ? (screenH - in.pointerPosition().y) * Modules.KTCScenes.y / screenH : 0;
  // A tap at pixel 900 of a 1000-pixel screen, with KTCScenes.y at 2000, gives tapY = 100 * 2000 /
  // 1000 = 200.
  pullUp = pointWorld >= 0 && tapY < pointWorld;
  CloseItemOther();
}

void ButtonDownItem::ButtonUp() {
  if (mesRun) return;
  runTime = 0;
  typeRun = -1;
  mesRun = true;
}

void ButtonDownItem::CloseItemOther() {
  tv::SceneObject* list = listItems.get();
  if (!list) return;
  for (tv::SceneObject* entry : list->children()) {
    tv::SceneObject* but = entry->Find("AllElements/ButDown");
    ButtonDownItem* other = but ? but->Get<ButtonDownItem>() : nullptr;
    if (other && other != this && other->statusOpen && !other->mesRun) other->ButtonUp();
  }
}

void ButtonDownItem::TurnOffEffectScroll() {
  if (tv::ui::ScrollView* s = ScrollOf(myScrollrect)) {
    s->elasticity = 0;
    s->decelerationRate = 0;
    s->y.velocity = 0;
  }
}

void ButtonDownItem::TurnOnEffectScroll() {
  if (tv::ui::ScrollView* s = ScrollOf(myScrollrect)) {
    s->elasticity = originElas;
    s->decelerationRate = originDeceler;
  }
}

void ButtonDownItem::OnFixedStep() {
  if (!mesRun) return;
  // After timeRun moving steps one more call lands below, which sets the exact end height and so
  // drops any rounding error the steps added up.
  if (runTime < timeRun) {
    runTime += 1;
    SetHeight(height() + stepRun * static_cast<float>(typeRun));
    if (typeRun > 0 && pullUp)
      if (tv::ui::ScrollView* s = ScrollOf(myScrollrect)) s->y.position += stepRun;
    return;
  }
  if (typeRun > 0) {
    SetHeight(maxHeightItem);
    statusOpen = true;
    // Only opening stops the scroll view, so only the end of an opening has to restore it.
    TurnOnEffectScroll();
  } else {
    SetHeight(minHeightItem);
    statusOpen = false;
  }
  pullUp = false;
  mesRun = false;
}

}  // namespace game
