#pragma once
// ProductButton: a pack in the shop's layout. Key packs sell for coins everywhere; coin and key packs
// for real money go through the device's store (platform/device/purchases.h) and are credited only
// when the store says they were paid. The desktop has no store: the note line says so for a second.
//
//   {"type": "ProductButton", "level": 1, "price": "Price", "description": "Note", ...}
//   its button: {"type": "Button", "method": "ButtonAddKey"}      // 100 keys for the coins in "price"
//               {"type": "Button", "method": "ButtonBuyCoins"}    // coin pack `level`, from the store
//
// Packs: coins 25000 / 50000 / 75000 / 100000 (levels 0-3), keys 50 / 100 / 150 (levels 0-2). Too
// few coins for a key pack shows "Not enough banana" in colorNotCoin on the note line for one second,
// and nothing changes; a total equal to the price is enough.
//
// InitializePurchaserButton hides its control (a store button that has no store to show).
//
// Does not: remember purchases (the totals are the record), or retry a refused store purchase.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class ProductButton : public tv::Component {
  TV_COMPONENT(ProductButton)
 public:
  static ProductButton* THIS;  // the last pack button that started

  std::string Name;
  int level = 0;  // the pack this button sells (the layout's setting for its no-argument handlers)
  tv::ObjectRef title, description, price, modification, textButton, textCoin, textKey;
  tv::ObjectRef image, iconSale;
  tv::Color colorNotCoin{1, 0, 0, 1};
  // The note line's own text, and whether the pack is sold for real money through the device's store
  // (then, on a device without one, the note says so instead).
  std::string noteKey = "shopNoteKeyPack";
  bool storePack = false;
  FIELDS(Name, level, title, description, price, modification, textButton, textCoin, textKey, image, iconSale,
         colorNotCoin, noteKey, storePack)
  METHODS(ReturnValueTotal, ButtonAddKey, ButtonBuyCoins, ButtonBuyKeys)

  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

  void UpdateCoin(int packLevel);
  void UpdateKey(int packLevel);
  void AddKey(int packLevel);
  // The note line back to its own text, in the layout's colour.
  void ReturnValueTotal();
  void AddCoin(int) {}
  void UpdateData(const std::string&) {}

  void ButtonAddKey() { AddKey(level); }
  // Real-money packs: asked of the store, credited on its "paid".
  void ButtonBuyCoins();
  void ButtonBuyKeys();

 private:
  void Refuse(const char* key);
  void BuyFromStore(bool coins);
  std::string productID;
  tv::Color originColorNote{1, 1, 1, 1};
};

class InitializePurchaserButton : public tv::Component {
  TV_COMPONENT(InitializePurchaserButton)
 public:
  tv::ObjectRef itemButton;
  FIELDS(itemButton)
  METHODS(CreateButton)
  void CreateButton();
};

}  // namespace game
