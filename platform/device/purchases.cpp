#include "platform/device/purchases.h"

#include <cstdio>
#include <utility>

namespace tv {

namespace {
std::unique_ptr<PurchaseStore>& Current() {
  static std::unique_ptr<PurchaseStore> store = std::make_unique<NoStoreOnDevice>();
  return store;
}
}  // namespace

void NoStoreOnDevice::Buy(const std::string& productId, std::function<void(const PurchaseResult&)> done) {
  std::fprintf(stderr, "purchase %s: the store is %s\n", productId.c_str(), UnavailableReason().c_str());
  if (done) done(PurchaseResult{productId, false, UnavailableReason()});
}

PurchaseStore& Purchases() { return *Current(); }

void SetPurchaseStore(std::unique_ptr<PurchaseStore> store) {
  Current() = store ? std::move(store) : std::make_unique<NoStoreOnDevice>();
}

}  // namespace tv
