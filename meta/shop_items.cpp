/*
 * Runs the shop entries: buying single-use items, raising upgrade levels and refreshing the labels
 * that show them. A click reads its price from the label, gets a ShopCounter for its code, tests
 * the cap and then the coins, and only then changes and saves both totals. For upgrades the label
 * is also an output, since UpgradesController writes the next price there, so it must be refreshed
 * after a purchase or the next click would charge the old price. Refusals take over the note line
 * until a delayed ReturnValueTotal restores it.
 */
#include "meta/shop_items.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "localisation/all_languages.h"
#include "meta/page_open_mystery_box.h"
#include "meta/shop_economy.h"
#include "meta/shop_widgets.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace game {

namespace {
constexpr int kMysteryBoxCode = 3;
constexpr float kRefusalSeconds = 1.f;

void LogBadPrice(const char* what, int code) {
  std::fprintf(stderr, "shop: %s %d has a price that is not a number; nothing sold\n", what, code);
}
}  // namespace

void ShowItemTotal(const tv::ObjectRef& text, int codeItem) {
  if (codeItem == kMysteryBoxCode) {
    SetLangText(text, "shopUseRight", LangFont::B);
    return;
  }
  const ShopCounter c = SingleItemCounter(codeItem);
  // A code without a counter shows a total of 0.
  const int total = c.value ? *c.value : 0;
  SetLangString(text, AllLanguages::Text("shopTotal") + " " + LocalDigits(std::to_string(total)), LangFont::B);
}

// --- single-use items ---

void ButtonBuyItem::OnCreate() { originColorNote = TextColor(textNote, originColorNote); }

void ButtonBuyItem::Refuse(const char* key) {
  SetLangText(textNote, key, LangFont::B);
  SetTextColor(textNote, colorNotCoin);
  CancelInvoke("ReturnValueTotal");  // a second refusal gets its full second too
  Invoke("ReturnValueTotal", kRefusalSeconds);
}

// With 3000 coins, 6 score boosters and a price of 2500, one click leaves 500 coins and 7
// boosters. The next is refused for the maximum of 7, though the coins are short as well.
void ButtonBuyItem::ButtonClick() {
  SetLangFont(textNote, LangFont::B);
  PlayButtonSound();
  // Coins and keys, codes 0 and 1, have counters with a cap of 0, which the test for a full
  // counter below would take as full.
  if (codeItem < 2 || codeItem > 5) return;
  const int price = LabelPrice(textCost);
  if (price < 0) return LogBadPrice("item", codeItem);
  ModulesState& m = Modules;
  // For the mystery box the value is null, so the cap test is skipped and only the coins decide.
  const ShopCounter c = SingleItemCounter(codeItem);
  // A full counter says so whatever the coins: more coins would not help.
  if (c.value && *c.value >= c.cap) return Refuse("shopMaxNumber");
  if (m.totalCoin < price) return Refuse("shopNotEnough");
  if (codeItem == kMysteryBoxCode) {
    m.totalCoin -= price;
    m.SaveCoin();
    SetNumber(textCoin, m.totalCoin);
    m.nextPageOpenBox = "ShopItems";  // the box comes back here
    tv::SceneObject* box = m.containOpenBox.get();
    if (!box) return;
    box->SetActive(true);
    Show(m.containShopItem, false);
    if (tv::SceneObject* cam = box->FindChild("MainCamera"))
      if (auto* page = cam->Get<PageOpenMysteryBox>()) page->CallStart();
    return;
  }
  *c.value += 1;
  m.totalCoin -= price;
  m.SaveCoin();
  SetNumber(textCoin, m.totalCoin);
  c.save();
  ShowItemTotal(textNote, codeItem);
}

void ButtonBuyItem::ReturnValueTotal() {
  ShowItemTotal(textNote, codeItem);
  SetTextColor(textNote, originColorNote);
}

void BuyItemController::LoadDataNow() { ShowItemTotal(textTotal, codeItem); }

// --- upgrades ---

void ButtonUpgradesItem::OnCreate() { originColorNote = TextColor(textNote, originColorNote); }

void ButtonUpgradesItem::ButtonClick() {
  SetLangFont(textNote, LangFont::B);
  PlayButtonSound();
  const ShopCounter level = UpgradeLevel(codeItem);
  if (!level.value) return;
  const int price = LabelPrice(textCost);
  if (price < 0) return LogBadPrice("upgrade", codeItem);
  ModulesState& m = Modules;
  // The top level says so whatever the coins: more coins would not help.
  if (*level.value >= level.cap) return ShowError("shopMaxLevel");
  if (m.totalCoin < price) return ShowError("shopNotEnough");
  *level.value += 1;
  m.totalCoin -= price;
  m.SaveCoin();
  SetNumber(textCoin, m.totalCoin);
  level.save();
  tv::SceneObject* parent = object().parent();
  tv::SceneObject* entry = parent ? parent->parent() : nullptr;
  // The controller sits two levels above the button; its refresh writes the next price and moves
  // the bar.
  if (auto* controller = entry ? entry->Get<UpgradesController>() : nullptr) controller->LoadDataNow();
}

void ButtonUpgradesItem::ShowError(const char* key) {
  Show(progressBox, false);
  Show(textNote, true);
  SetLangText(textNote, key, LangFont::B);
  SetTextColor(textNote, colorError);
  CancelInvoke("ReturnValueTotal");
  Invoke("ReturnValueTotal", kRefusalSeconds);
}

void ButtonUpgradesItem::ReturnValueTotal() {
  Show(progressBox, true);
  Show(textNote, false);
  SetText(textNote, "");
  SetTextColor(textNote, originColorNote);
}

// The note starts hidden because it shares its place with the level bar; ShowError and
// ReturnValueTotal swap the two.
void UpgradesController::OnCreate() {
  LoadDataNow();
  Show(textNote, false);
}

void UpgradesController::LoadDataNow() {
  const ShopCounter level = UpgradeLevel(codeItem);
  if (!level.value) return;
  // Prices stay in plain digits: the buy button reads them back.
  SetText(textCost, std::to_string(UpgradePrice(*level.value, maxCost)));
  // Keeps the division below valid if the maximum level is 0. At level 3 of 10 the bar is 0.3 full
  // and the price is 4000.
  const int top = std::max(Modules.maxLevelItem, 1);
  SetFillAmount(progressBox, std::clamp(static_cast<float>(*level.value) / static_cast<float>(top), 0.f, 1.f));
}

// --- button looks ---

void ButtonStatus::Apply(bool on) {
  if (auto* button = object().Get<tv::ui::Selectable>()) button->interactable = on;
  tv::SceneObject* bg = myBackground.get();
  if (auto* g = bg ? bg->Get<tv::ui::Graphic>() : nullptr) g->color = on ? enableColorBackground : disableColorBackground;
  // Text and icon share one pair of colours; a reference that is unset or has no Graphic is
  // skipped.
  for (const tv::ObjectRef* ref : {&myText, &myIcon}) {
    tv::SceneObject* o = ref->get();
    if (auto* g = o ? o->Get<tv::ui::Graphic>() : nullptr) g->color = on ? enableColorText : disableColorText;
  }
}

}  // namespace game
