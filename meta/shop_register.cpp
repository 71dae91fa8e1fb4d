/*
 * Registers the shop's component types: its page, entries, box screen, packs and cooldowns. Some
 * headers bring several types, such as the five in shop_items.h and the two in product_button.h,
 * and each type has its own call.
 */
#include "meta/shop_register.h"

#include "meta/button_down_item.h"
#include "meta/cooldown_reward.h"
#include "meta/page_open_mystery_box.h"
#include "meta/page_shop_items.h"
#include "meta/product_button.h"
#include "meta/shop_items.h"

namespace game {

void RegisterShopComponents() {
  tv::RegisterComponent<PageShopItems>();
  tv::RegisterComponent<ButtonBuyItem>();
  tv::RegisterComponent<BuyItemController>();
  tv::RegisterComponent<ButtonUpgradesItem>();
  tv::RegisterComponent<UpgradesController>();
  tv::RegisterComponent<ButtonStatus>();
  tv::RegisterComponent<ButtonDownItem>();
  tv::RegisterComponent<ItemBonusInformation>();
  tv::RegisterComponent<PageOpenMysteryBox>();
  tv::RegisterComponent<ProductButton>();
  tv::RegisterComponent<InitializePurchaserButton>();
  tv::RegisterComponent<CooldownKey>();
  tv::RegisterComponent<CooldownSkis>();
}

}  // namespace game
