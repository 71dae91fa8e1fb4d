#pragma once
// PageShopItems: the item shop (containShopItem/MainCamera), with its two tabs, "BUY ITEMS" (single-use
// items, the mystery box, key and coin packs) and "UPGRADES" (the six power-ups, ten levels each).
//
//   menu "SHOP" / the box screen / the leaderboards -> CallStart: texts, totals, every counter
//   ButtonBuyItemClick / ButtonUpgradesClick        -> the tab (the last one shown stays on reopening)
//   ButtonPlayClick    -> back to the main screen, which starts a run at once
//   ButtonGoHomeClick  -> back to the menu (also the back key)
//   ButtonRankClick    -> the leaderboards
//
// The entries themselves buy (shop_items.h) and open (button_down_item.h).
//
// Does not: keep any state of its own: every total lives in the game state and is saved at once.

#include <vector>

#include "platform/scene/component.h"

namespace game {

class PageShopItems : public tv::Component {
  TV_COMPONENT(PageShopItems)
 public:
  tv::ObjectRef textKey, textCoin, textHighScore;
  tv::ObjectRef panelBuyItem, panelUpgrades;
  tv::ObjectRef textBuyItemA, textBuyItemB, textUpgradeA, textUpgradeB, textBuyCoins, textBuyKeys, textSingleUse,
      textPlay;
  std::vector<tv::ObjectRef> textBuy;
  tv::ObjectRef textHoverboard, textHoverboardNote, textChestBox, textChestBoxNote, textHeadStart, textHeadStartNote,
      textScoreBooster, textScoreBoosterNote, textJetpack, textJetpackNote, textSuperSneaker, textSuperSneakerNote,
      textMagnet, textMagnetNote, textMultiplier, textMultiplierNote, textHoverbike, textHoverbikeNote,
      textHoverboardU, textHoverboardUNote;
  std::vector<tv::ObjectRef> listSingleItems;
  FIELDS(textKey, textCoin, textHighScore, panelBuyItem, panelUpgrades, textBuyItemA, textBuyItemB, textUpgradeA,
         textUpgradeB, textBuyCoins, textBuyKeys, textSingleUse, textPlay, textBuy, textHoverboard,
         textHoverboardNote, textChestBox, textChestBoxNote, textHeadStart, textHeadStartNote, textScoreBooster,
         textScoreBoosterNote, textJetpack, textJetpackNote, textSuperSneaker, textSuperSneakerNote, textMagnet,
         textMagnetNote, textMultiplier, textMultiplierNote, textHoverbike, textHoverbikeNote, textHoverboardU,
         textHoverboardUNote, listSingleItems)
  METHODS(CallStart, UpdateCoins, UpdateKeys, ButtonBuyItemClick, ButtonUpgradesClick, ButtonPlayClick,
          ButtonGoHomeClick, ButtonRankClick, ChangeAllLanguage)

  void OnCreate() override;
  void OnDestroy() override;
  void OnFrame(float dt) override;

  void CallStart();
  void UpdateCoins();
  void UpdateKeys();
  void ButtonBuyItemClick();
  void ButtonUpgradesClick();
  void ButtonPlayClick();
  void ButtonGoHomeClick();
  void ButtonRankClick();
  void ChangeAllLanguage();

 private:
  void LeaveToMain();
  int languageListener_ = -1;
  int64_t openedFrame_ = -1;
};

}  // namespace game
