#pragma once
// LangLabel: a text that a scene or template file names by key, shown in the current language.
//
//   {"type": "Text", "text": "MEET THE CREW", "fontSize": 30},
//   {"type": "LangLabel", "key": "adsCardCrewTitle"}
//   {"type": "LangLabel", "key": "shopPackage", "item": 2}
//
// Each time its object is shown, and at every language change while it is shown, the object's Text
// gets the language's face (in the weight the file gave it) and the key's text. On a countdown (AdCountdown) it sets the countdown's
// format instead, whose "{s}" the countdown fills with the seconds.
//
// Does not: format numbers or markup of its own, or touch a Text on another object.

#include <string>

#include "platform/scene/component.h"

namespace game {

class LangLabel : public tv::Component {
  TV_COMPONENT(LangLabel)
 public:
  std::string key;
  int item = -1;  // an item of a list key, -1 for a plain key
  FIELDS(key, item)

  void OnEnable() override;
  void OnDisable() override;
  void Refresh();

 private:
  int listener_ = 0;
};

}  // namespace game
