/*
 * Switches the owning object off, either when a method is called or, for the cover, from a fixed
 * step that polls the watched image until its sprite is set.
 */
#include "mainscreen/message_box.h"

#include "core/modules.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/graphics.h"

namespace game {

void DeactiveMessageBox::DeactiveBox() { object().SetActive(false); }

void DeactiveMessageBox::PlayAudioShow() { Modules.PlayAudioClipFree(Modules.audioShowMessage, false); }

void DisableMe::DisableObjects() { object().SetActive(false); }

void AutoDisableMe::OnFixedStep() {
  tv::SceneObject* o = imageCheck.get();
  auto* image = o ? o->Get<tv::ui::Image>() : nullptr;
  if (image && !image->sprite.empty()) object().SetActive(false);
}

}  // namespace game
