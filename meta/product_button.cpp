/*
 * Sells packs by two routes: AddKey trades coins for keys on the spot, while BuyFromStore asks the
 * device's store and credits the pack only in the store's callback. Both take the amount from
 * CoinPackAmount or KeyPackAmount, where 0 means there is no such pack and ends the sale before
 * any total changes. Refusals borrow the note line and schedule ReturnValueTotal to give it back,
 * so OnCreate has to read the line's colour before a refusal can repaint it.
 */
#include "meta/product_button.h"

#include <string>

#include "core/modules.h"
#include "localisation/all_languages.h"
#include "meta/shop_economy.h"
#include "meta/shop_widgets.h"
#include "platform/device/purchases.h"
#include "platform/scene/scene_object.h"

namespace game {

ProductButton* ProductButton::THIS = nullptr;

void ProductButton::OnCreate() {
  THIS = this;
  originColorNote = TextColor(description, originColorNote);
}

void ProductButton::OnDestroy() {
  // A button created later may have taken THIS over; clearing it without the check would drop that
  // newer one.
  if (THIS == this) THIS = nullptr;
}

void ProductButton::OnEnable() {
  SetLangFont(title, LangFont::A);
  SetLangFont(description, LangFont::B);
  SetLangFont(textButton, LangFont::A);
  ReturnValueTotal();
}

void ProductButton::UpdateCoin(int packLevel) {
  const int coins = CoinPackAmount(packLevel);
  if (coins == 0) return;
  Modules.totalCoin += coins;
  Modules.SaveCoin();
  SetNumber(textCoin, Modules.totalCoin);
}

void ProductButton::UpdateKey(int packLevel) {
  const int keys = KeyPackAmount(packLevel);
  if (keys == 0) return;
  Modules.totalKey += keys;
  Modules.SaveKey();
  SetNumber(textKey, Modules.totalKey);
}

void ProductButton::AddKey(int packLevel) {
  const int keys = KeyPackAmount(packLevel);
  if (keys == 0) return;
  PlayButtonSound();
  const int cost = LabelPrice(price);
  if (cost < 0) return;  // a damaged price label sells nothing
  ModulesState& m = Modules;
  if (m.totalCoin < cost) return Refuse("shopNotEnough");
  m.totalKey += keys;
  m.totalCoin -= cost;
  m.SaveKey();
  m.SaveCoin();
  SetNumber(textKey, m.totalKey);
  SetNumber(textCoin, m.totalCoin);
}

void ProductButton::Refuse(const char* key) {
  SetLangText(description, key, LangFont::B);
  SetTextColor(description, colorNotCoin);
  // Drops a restore still pending from an earlier refusal, which would otherwise cut this message
  // short.
  CancelInvoke("ReturnValueTotal");
  Invoke("ReturnValueTotal", 1.f);
}

void ProductButton::ReturnValueTotal() {
  const bool noStore = storePack && !tv::Purchases().Available();
  SetLangText(description, noStore ? "shopStoreUnavailable" : noteKey.c_str(), LangFont::B);
  SetTextColor(description, originColorNote);
}

void ProductButton::ButtonBuyCoins() { BuyFromStore(true); }
void ProductButton::ButtonBuyKeys() { BuyFromStore(false); }

void ProductButton::BuyFromStore(bool coins) {
  if ((coins ? CoinPackAmount(level) : KeyPackAmount(level)) == 0) return;
  PlayButtonSound();
  const std::vector<std::string>& ids = Modules.listProductID;
  const size_t which = coins ? 0 : 1;
  // The store's id is a base name plus the level: coin pack 2 with an empty list asks for
  // "ProductCoinA-2".
  productID = (which < ids.size() ? ids[which] : std::string(coins ? "ProductCoinA" : "ProductKeyA")) + "-" +
              std::to_string(level);
  tv::PurchaseStore& store = tv::Purchases();
  if (!store.Available()) return Refuse("shopStoreUnavailable");
  // The answer may come frames later: reach this button through a handle, never a raw pointer.
  tv::Ref<ProductButton> self(this);
  // Copied now, so that the answer credits the pack that was asked for even if the level field
  // changes meanwhile.
  const int packLevel = level;
  store.Buy(productID, [self, coins, packLevel](const tv::PurchaseResult& r) {
    ProductButton* b = self.get();
    if (!b) return;
    if (!r.ok) return b->Refuse("shopStoreUnavailable");
    if (coins)
      b->UpdateCoin(packLevel);
    else
      b->UpdateKey(packLevel);
  });
}

void InitializePurchaserButton::CreateButton() { Show(itemButton, false); }

}  // namespace game
