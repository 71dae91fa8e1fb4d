/*
 * Runs the shop screen around its items: it shows the coin, key and score totals, switches between
 * the buy and upgrade panels, and leads on to the main screen or the leaderboards. CallStart
 * refreshes the totals and captions at each opening, and a language listener held from OnCreate to
 * OnDestroy redoes the captions while the shop is showing. The play and home buttons both go
 * through LeaveToMain, then use Modules.statusGame to decide whether a finished run has to be
 * reset.
 */
#include "meta/page_shop_items.h"

#include <string>

#include "core/component_lookup.h"
#include "core/modules.h"
#include "localisation/all_languages.h"
#include "mainscreen/effect_up_score.h"
#include "mainscreen/page_main_game.h"
#include "meta/shop_items.h"
#include "meta/shop_widgets.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"

namespace game {

void PageShopItems::OnCreate() {
  // A language chosen while the shop is open (the settings over it) shows at once.
  tv::Ref<PageShopItems> self(this);
  // The listener holds a Ref rather than a bare pointer and checks it before use. A hidden shop is
  // skipped because CallStart sets every caption again when it opens.
  languageListener_ = AddLanguageListener([self] {
    if (PageShopItems* p = self.get(); p && p->object().activeInHierarchy()) p->ChangeAllLanguage();
  });
}

void PageShopItems::OnDestroy() {
  // A negative id means there is no listener to remove.
  if (languageListener_ >= 0) RemoveLanguageListener(languageListener_);
}

void PageShopItems::OnFrame(float) {
  if (tv::Time::frameCount() == openedFrame_) return;  // the key that opened it
  if (tv::Input::Get().KeyPressed(tv::kKeyBack)) ButtonGoHomeClick();
}

void PageShopItems::CallStart() {
  openedFrame_ = tv::Time::frameCount();
  ChangeAllLanguage();
  UpdateCoins();
  UpdateKeys();
  tv::SceneObject* high = textHighScore.get();
  // With an EffectUpScore on the label the score is handed to that effect; otherwise the number is
  // written directly.
  if (auto* effect = high ? high->Get<EffectUpScore>() : nullptr)
    effect->StartEffect(static_cast<float>(Modules.totalScore));
  else
    SetNumber(textHighScore, Modules.totalScore);
}

// The label does not follow the total by itself: after a change to Modules.totalCoin this has to
// be called again.
void PageShopItems::UpdateCoins() { SetNumber(textCoin, Modules.totalCoin); }
void PageShopItems::UpdateKeys() { SetNumber(textKey, Modules.totalKey); }

void PageShopItems::ButtonBuyItemClick() {
  PlayButtonSound();
  // The two panels are always switched as a pair, so one click leaves just the chosen one showing.
  Show(panelBuyItem, true);
  Show(panelUpgrades, false);
}

void PageShopItems::ButtonUpgradesClick() {
  PlayButtonSound();
  Show(panelBuyItem, false);
  Show(panelUpgrades, true);
}

// Callers run this before they touch PageMainGame, so the main screen is already shown when it is
// reset or told to check the tap.
void PageShopItems::LeaveToMain() {
  Show(Modules.containMainGame, true);
  Show(Modules.containShopItem, false);
}

void PageShopItems::ButtonPlayClick() {
  Modules.PlayAudioClipFree(Modules.audioTapPlay, false);
  // Raised before the page is called, so the flag is already set when ResetGame or CheckTapNow
  // runs.
  Modules.autoTapPlay = true;
  LeaveToMain();
  if (PageMainGame* page = PageMainGame::Main()) {
    // A finished run needs a reset before play; in any other state the main screen is kept and
    // only asked to check the tap.
    if (Modules.statusGame == StatusGame::over)
      page->ResetGame();
    else
      page->CheckTapNow();
  }
}

void PageShopItems::ButtonGoHomeClick() {
  PlayButtonSound();
  LeaveToMain();
  // A run that is not over is left untouched, so going home then only swaps the screens.
  if (PageMainGame* page = PageMainGame::Main(); page && Modules.statusGame == StatusGame::over) page->ResetGame();
}

void PageShopItems::ButtonRankClick() {
  PlayButtonSound();
  tv::SceneObject* holder = Modules.containAchievement.get();
  // Returning here keeps the shop open, so the player is not left without a screen when there is
  // no leaderboard holder.
  if (!holder) return;
  holder->SetActive(true);
  Show(Modules.containShopItem, false);
  tv::SceneObject* cam = holder->FindChild("MainCamera");
  if (cam && HasMethod(cam, "CallStart")) cam->SendMessage("CallStart");
}

void PageShopItems::ChangeAllLanguage() {
  const LangFont A = LangFont::A;
  struct Caption {
    const tv::ObjectRef* text;
    const char* key;
  };
  // Rows point at the label fields, and several labels may share one key, as the A and B pairs do.
  // A new plain caption needs only another row here.
  const Caption captions[] = {{&textBuyItemA, "shopBuyItem"}, {&textBuyItemB, "shopBuyItem"},
                              {&textUpgradeA, "shopUpgrades"}, {&textUpgradeB, "shopUpgrades"},
                              {&textBuyCoins, "shopBuyCoin"},  {&textBuyKeys, "shopBuyKey"},
                              {&textSingleUse, "shopSingleUse"}, {&textPlay, "menuPlay"},
                              {&textHoverboard, "shopHoverboard"}, {&textChestBox, "shopChestBox"},
                              {&textHeadStart, "shopHeadStart"}, {&textScoreBooster, "shopScoreBooster"},
                              {&textJetpack, "shopJetpack"},   {&textSuperSneaker, "shopSneaker"},
                              {&textMagnet, "shopCoinMagnet"}, {&textMultiplier, "shop2xMultiplier"},
                              {&textHoverbike, "shopHoverbike"}, {&textHoverboardU, "shopHoverboard"}};
  for (const Caption& c : captions) SetLangText(*c.text, c.key, A);
  for (const tv::ObjectRef& b : textBuy) SetLangText(b, "shopButtonBuy", A);
  SetLangText(textHoverboardNote, "shopDetailHoverboard", A);
  SetLangText(textChestBoxNote, "shopDetailChestbox", A);
  SetLangText(textHeadStartNote, "shopDetailHeadstart", A);
  SetLangText(textScoreBoosterNote, "shopDetailScoreBooster", A);
  // Each upgrade note is put together from a shared lead and the item's name: the magnet note is
  // the text of "shopDetailUpgrades", a space, then the text of "shopCoinMagnet".
  const Caption upgradeNotes[] = {{&textJetpackNote, "shopJetpack"},       {&textSuperSneakerNote, "shopSneaker"},
                                  {&textMagnetNote, "shopCoinMagnet"},     {&textMultiplierNote, "shop2xMultiplier"},
                                  {&textHoverbikeNote, "shopHoverbike"},   {&textHoverboardUNote, "shopHoverboard"}};
  const std::string& lead = AllLanguages::Text("shopDetailUpgrades");
  for (const Caption& c : upgradeNotes) SetLangString(*c.text, lead + " " + AllLanguages::Text(c.key), A);
  // The item counters are reloaded with the captions, both at opening and on a language change.
  // Entries that are gone or carry no BuyItemController are skipped.
  for (const tv::ObjectRef& entry : listSingleItems) {
    tv::SceneObject* o = entry.get();
    if (auto* counter = o ? o->Get<BuyItemController>() : nullptr) counter->LoadDataNow();
  }
}

}  // namespace game
