// The desktop has no store: every purchase is refused at once, with the reason, and nothing is paid.
#include <gtest/gtest.h>

#include "platform/device/purchases.h"

namespace tv {
namespace {

TEST(Purchases, TheDesktopStoreRefusesAtOnceAndSaysWhy) {
  SetPurchaseStore(nullptr);
  PurchaseStore& store = Purchases();
  EXPECT_FALSE(store.Available());
  int answers = 0;
  PurchaseResult heard;
  store.Buy("ProductCoinA-0", [&](const PurchaseResult& r) {
    ++answers;
    heard = r;
  });
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(heard.ok);
  EXPECT_EQ(heard.productId, "ProductCoinA-0");
  EXPECT_EQ(heard.reason, "not available on this device");
}

}  // namespace
}  // namespace tv
