#pragma once
// MainGameLanguage: the main screen's language pass (ChangeAllLanguage), on the main camera beside
// PageMainGame. It gives every caption of the menu and the first-run bonus box the current
// language's font and text, and the guide's line and the needed-keys label the font (their words
// are set by the guide and the continue dialog). It runs when the main screen is created and after
// every language change.
//
//   {"type": "MainGameLanguage"}                       // in MainGame.json, after PageMainGame
//   mainCamera->SendMessage("ChangeAllLanguage");       // or game::NotifyLanguageChanged()
//
// Does not: change the language, or refresh the other screens (each refreshes when it opens).

#include "platform/scene/component.h"

namespace game {

class MainGameLanguage : public tv::Component {
  TV_COMPONENT(MainGameLanguage)
 public:
  METHODS(ChangeAllLanguage)

  void OnCreate() override;
  void OnDestroy() override;
  void ChangeAllLanguage();

 private:
  int listener_ = 0;
};

}  // namespace game
