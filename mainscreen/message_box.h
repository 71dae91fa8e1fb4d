#pragma once
// Animation-event helpers on dialogs and effects: the closing clip's last event hides its dialog
// (DeactiveBox), the opening clip's first one plays the dialog sound (PlayAudioShow).
//
//   {"type": "DeactiveMessageBox"}          // beside the dialog's Animator
//   {"type": "DisableMe"}                   // an effect that hides itself when its clip ends
//   {"type": "AutoDisableMe", "imageCheck": "Avatar"}   // a "loading" cover that goes once a picture arrives
//
// Does not: start any animation itself.

#include "platform/scene/component.h"

namespace game {

class DeactiveMessageBox : public tv::Component {
  TV_COMPONENT(DeactiveMessageBox)
 public:
  void DeactiveBox();
  void PlayAudioShow();
  METHODS(DeactiveBox, PlayAudioShow)
};

class DisableMe : public tv::Component {
  TV_COMPONENT(DisableMe)
 public:
  void DisableObjects();
  METHODS(DisableObjects)
};

class AutoDisableMe : public tv::Component {
  TV_COMPONENT(AutoDisableMe)
 public:
  tv::ObjectRef imageCheck;  // a UI image; its object hides this one once it shows a picture
  FIELDS(imageCheck)
  void OnFixedStep() override;
};

}  // namespace game
