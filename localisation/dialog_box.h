#pragma once
// How the localisation's dialogs open and close, and how they take the back key.
//
//   OpenBox(listLanguages);      // activate, animator "TriOpen" (the main screen's helper)
//   CloseBox(object());          // animator "TriClose"; its clip's last event calls DeactiveBox
//   if (BackPressedWhileOpen(*this)) ButtonCloseMessage();   // in OnFrame
//
// A dialog without an animator (a test's, or one built in code) closes at once.

#include <cstdint>

#include "mainscreen/screen_widgets.h"
#include "platform/scene/component.h"

namespace game {

void CloseBox(const tv::ObjectRef& box);

// A dialog component that closes with the back key and hides itself at the end of its closing clip.
class DialogBox : public tv::Component {
  TV_COMPONENT(DialogBox)
 public:
  METHODS(DeactiveBox)
  void OnEnable() override;
  // The closing clip's last event.
  void DeactiveBox();

 protected:
  // The back key was pressed this frame and the dialog was already open before it (the key that
  // opened it does not close it again).
  bool BackPressedWhileOpen() const;

 private:
  int64_t openedFrame_ = -1;
};

}  // namespace game
