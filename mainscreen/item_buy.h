#pragma once
// The run's item buttons: one for the head start (a hoverbike ride) and one for the score booster,
// shown while the player owns some, stacked at the bottom left with the head start lowest.
//
//   play begins -> PageMainGame::CreateButtonItemBuys(): the buttons, and the head start locked until
//                  the runner has open sky above (SetAllowHoverbike)
//   a tap       -> ButtonItemBuy::ClickButton(): one used, its count shown; the last one closes the
//                  button and the one above drops into its place (AddForeDown, the close clip's event)
//   its key     -> the same: tv::kKeyHeadStart or tv::kKeyScoreBooster, which a keyboard's or pad's
//                  bound key queues (its name shows on the button's KeyHint, see DeviceHints)
//
// In the guide the score booster does nothing and the head start only at the guide's head-start step,
// which finishes the guide.
// Does not: sell anything (the shop does), or act outside play.

#include <string>

#include "platform/scene/component.h"

namespace game {

class ButtonItemBuy : public tv::Component {
  TV_COMPONENT(ButtonItemBuy)
 public:
  std::string codeItem;  // "headStart" or "scoreBooster"
  FIELDS(codeItem)
  METHODS(ClickButton, AddForeDown, RemoveGuide, HideButton)

  void ClickButton();
  void AddForeDown();
  void RemoveGuide();
  void HideButton();  // the close clip's end
  void OnFrame(float dt) override;
  // Whether a press now would use one: in play, not closing, the head start unlocked (and in the
  // guide only at its step), the booster outside the guide.
  bool Usable() const;

  // Where the button settles in its column (local y); a button above a closed one drops to its place.
  float targetY = 0;

 private:
  bool closing_ = false;
};

}  // namespace game
