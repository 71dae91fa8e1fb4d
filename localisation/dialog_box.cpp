/*
 * Closes dialogs through their animator or directly, and uses the frame number saved on enabling
 * to ignore a back press in that same frame.
 */
#include "localisation/dialog_box.h"

#include "platform/anim/animator.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"

namespace game {

void CloseBox(const tv::ObjectRef& box) {
  tv::SceneObject* o = box.get();
  // A box that is gone or already hidden is left alone.
  if (!o || !o->activeSelf()) return;
  if (auto* a = o->Get<tv::Animator>())
    a->SetTrigger("TriClose");
  else
    o->SetActive(false);
}

void DialogBox::DeactiveBox() { object().SetActive(false); }

void DialogBox::OnEnable() { openedFrame_ = tv::Time::frameCount(); }

bool DialogBox::BackPressedWhileOpen() const {
  return tv::Time::frameCount() != openedFrame_ && tv::Input::Get().KeyPressed(tv::kKeyBack);
}

}  // namespace game
