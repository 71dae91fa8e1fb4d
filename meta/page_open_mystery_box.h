#pragma once
// PageOpenMysteryBox: the screen that opens mystery boxes one at a time (containOpenBox/MainCamera).
//
//   the run end, boxes found      -> CallStart: a box and its glow, "Tap to open!"
//   the shop, a box bought        -> the same, with Modules.nextPageOpenBox "ShopItems"
//   tap                           -> the box bursts; after timeCreateItem the reward appears and is
//                                    granted and saved; taps wait 1 s
//   tap, boxes left               -> the next box
//   tap, none left                -> the leaderboards ("ShowAchievement") or back to the shop ("ShopItems")
//
// The draw: coins 40 %, keys 20 %, hoverboards 15 %, head starts 15 %, score boosters 10 %, each
// reward template (listItemBonus, in that order) giving its amount range in its ItemBonusInformation.
// Coins come in whole hundreds, at least 100; hoverboards, head starts and boosters stop at their caps
// (the title still shows the amount drawn). The back key taps too.
//
// Does not: save Modules.totalMysteryBox (it only carries one run's boxes here).

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class ItemBonusInformation : public tv::Component {
  TV_COMPONENT(ItemBonusInformation)
 public:
  int codeItem = 0;
  int indexInfo = 0;      // the reward's name in otherNameItemBonus, its line in otherInfoItemBonus
  tv::Vec2 valueItem{0, 0};  // amount range, both ends included
  FIELDS(codeItem, indexInfo, valueItem)
};

class PageOpenMysteryBox : public tv::Component {
  TV_COMPONENT(PageOpenMysteryBox)
 public:
  std::vector<tv::ObjectRef> listItemBonus;
  tv::ObjectRef containItemBonus;
  tv::ObjectRef mysteryBox, effectExplosion, effectAura;
  tv::ObjectRef textKey, textCoin, textBox, textStatus, textTitleItem, textNoteItem;
  float timeCreateItem = 0.5f;
  bool openDone = false;
  bool allowTap = true;
  tv::ObjectRef mysteryBoxUse, effectAuraUse, itemBonus;
  FIELDS(listItemBonus, containItemBonus, mysteryBox, effectExplosion, effectAura, textKey, textCoin, textBox,
         textStatus, textTitleItem, textNoteItem, timeCreateItem, openDone, allowTap, mysteryBoxUse, effectAuraUse,
         itemBonus)
  METHODS(CallStart, TapScene, CreateItemBonus, AllowClickTap)

  void OnFrame(float dt) override;
  void CallStart();
  void TapScene();
  void CreateItemBonus();
  void AllowClickTap() { allowTap = true; }

  // The reward of a roll r (0..99) and a drawn amount, granted and shown: what CreateItemBonus does
  // after its two draws (tests pick them).
  void GrantReward(int r, float drawnAmount);

 private:
  void Leave();
};

}  // namespace game
