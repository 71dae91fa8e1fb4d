#pragma once
// The item shop's entries: single-use items bought for coins, and the six power-up upgrades.
//
//   entry "ItemScoreBooster"            BuyItemController {codeItem 5, textTotal}
//     AllElements/ButBuy                ButtonBuyItem {codeItem 5, textCost "2500", textNote, textCoin}
//   entry "UpgradeMagnet"               UpgradesController {codeItem 2, progressBox, textCost, textNote}
//     AllElements/ButBuy                ButtonUpgradesItem {codeItem 2, ...}: its grandparent holds the
//                                       UpgradesController it refreshes after a purchase
//
// A purchase is immediate: coins are taken, the counter or level rises, both are saved. A refusal
// ("Not enough banana", "Maximum number", "Maximum level") shows on the entry's note line in its
// refusal colour for one second; a full counter or the top level is said first, since more coins
// would not help. Prices are read back from the price label (the layout sets the items'
// prices; an upgrade's label is written by its controller from the level).
//
// Does not: spend items in a run (the run's item buttons do), or open the mystery box itself (the
// box screen does, see page_open_mystery_box.h).

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class ButtonBuyItem : public tv::Component {
  TV_COMPONENT(ButtonBuyItem)
 public:
  int codeItem = 0;
  tv::ObjectRef textCost, textNote, textCoin;
  tv::Color colorNotCoin{1, 0, 0, 1};
  tv::Color originColorNote{1, 1, 1, 1};
  FIELDS(codeItem, textCost, textNote, textCoin, colorNotCoin, originColorNote)
  METHODS(ButtonClick, ReturnValueTotal)

  void OnCreate() override;
  void ButtonClick();
  // Back from a refusal: the counter line ("Total: n", or the box's note) in the note's own colour.
  void ReturnValueTotal();

 private:
  void Refuse(const char* key);
};

class BuyItemController : public tv::Component {
  TV_COMPONENT(BuyItemController)
 public:
  int codeItem = 0;
  tv::ObjectRef textTotal;
  FIELDS(codeItem, textTotal)
  METHODS(LoadDataNow)

  void LoadDataNow();
};

// "Total: n" for an item code, or "Use right after purchase" for the mystery box.
void ShowItemTotal(const tv::ObjectRef& text, int codeItem);

class ButtonUpgradesItem : public tv::Component {
  TV_COMPONENT(ButtonUpgradesItem)
 public:
  int codeItem = 0;
  tv::ObjectRef progressBox, textCost, textNote, textCoin;
  tv::Color colorError{1, 0, 0, 1};
  tv::Color originColorNote{1, 1, 1, 1};
  FIELDS(codeItem, progressBox, textCost, textNote, textCoin, colorError, originColorNote)
  METHODS(ButtonClick, ReturnValueTotal)

  void OnCreate() override;
  void ButtonClick();
  // The refusal takes the level bar's place for one second.
  void ShowError(const char* key);
  void ReturnValueTotal();
};

class UpgradesController : public tv::Component {
  TV_COMPONENT(UpgradesController)
 public:
  int codeItem = 0;
  tv::ObjectRef progressBox, textCost, textNote;
  float maxCost = 256000;
  FIELDS(codeItem, progressBox, textCost, textNote, maxCost)
  METHODS(LoadDataNow)

  void OnCreate() override;
  // The next level's price and the level bar (level / max level).
  void LoadDataNow();
};

// A button's two looks: enabled (interactable, its colours) and disabled (not interactable, greyed).
class ButtonStatus : public tv::Component {
  TV_COMPONENT(ButtonStatus)
 public:
  tv::ObjectRef myBackground, myText, myIcon;
  tv::Color enableColorBackground{1, 1, 1, 1}, disableColorBackground{0.6f, 0.6f, 0.6f, 1};
  tv::Color enableColorText{1, 1, 1, 1}, disableColorText{0.7f, 0.7f, 0.7f, 1};
  FIELDS(myBackground, myText, myIcon, enableColorBackground, disableColorBackground, enableColorText,
         disableColorText)
  METHODS(Enable, Disable)

  void Enable() { Apply(true); }
  void Disable() { Apply(false); }

 private:
  void Apply(bool on);
};

}  // namespace game
