#pragma once
// MessageListLanguage: the language list opened from the settings dialog; ButtonLanguage: one row.
//
// StartShowMessage lays out one row per language that may be chosen: its flag and its name in its
// own script and face (the template row "Item" is the first, copies follow below it). A row's press
// switches the whole game at once: Modules.indexLanguage, every setting saved, the settings dialog,
// the pause dialog and the main screen refreshed (and every language listener), then the list
// closes. Choosing the current language again does all of it too. The back key closes the list.
//
//   {"type": "MessageListLanguage", "settingBox": "../mesSetting", "contentList": "Panel/List"}
//
// Does not: refresh screens that are not open (each one refreshes when it opens).

#include "localisation/dialog_box.h"

namespace game {

class MessageListLanguage : public DialogBox {
  TV_COMPONENT_DERIVED(MessageListLanguage, DialogBox)
 public:
  tv::ObjectRef settingBox;   // the settings dialog
  tv::ObjectRef pauseBox;     // the pause dialog (refreshed by its UpdateLanguages); none: the main screen's
  tv::ObjectRef contentList;  // holds the template row "Item" with "Avatar" and "Name"
  tv::ObjectRef textTitle;
  float rowHeight = 54;       // canvas units from one row to the next
  FIELDS(settingBox, pauseBox, contentList, textTitle, rowHeight)
  METHODS(StartShowMessage, CallStart, CloseListLanguage)

  void OnFrame(float dt) override;
  void StartShowMessage();
  void CallStart() { StartShowMessage(); }
  void ChangeLanguage(int indexLang);
  void CloseListLanguage();
};

class ButtonLanguage : public tv::Component {
  TV_COMPONENT(ButtonLanguage)
 public:
  int indexLang = 0;
  tv::ObjectRef listLanguageBox;
  FIELDS(indexLang, listLanguageBox)
  METHODS(ClickButton)

  void ClickButton();
};

}  // namespace game
