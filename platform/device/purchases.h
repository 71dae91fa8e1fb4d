#pragma once
// Packs bought with real money go through the device's store, behind this one interface. The
// desktop has no store: its implementation says so, honestly, and never credits anything.
//
//   tv::PurchaseStore& store = tv::Purchases();
//   if (!store.Available()) ShowNote(store.UnavailableReason());
//   store.Buy("ProductCoinA", [](const tv::PurchaseResult& r) { if (r.ok) CreditPack(r.productId); });
//
// A mobile build plugs its store in with SetPurchaseStore; tests plug in a scripted one. The answer
// comes through the callback, possibly in a later frame; a store that cannot sell answers at once
// with ok false and its reason.
//
// Does not: remember what was bought (the caller credits and saves the pack), retry, or charge
// anything on the desktop.

#include <functional>
#include <memory>
#include <string>

namespace tv {

struct PurchaseResult {
  std::string productId;
  bool ok = false;     // paid: the caller credits the pack
  std::string reason;  // why not, when not ok (plain English, for the log)
};

class PurchaseStore {
 public:
  virtual ~PurchaseStore() = default;
  // Whether this device can sell anything at all.
  virtual bool Available() const = 0;
  virtual std::string UnavailableReason() const = 0;
  virtual void Buy(const std::string& productId, std::function<void(const PurchaseResult&)> done) = 0;
};

// The desktop's: nothing to buy from, every request refused at once.
class NoStoreOnDevice : public PurchaseStore {
 public:
  bool Available() const override { return false; }
  std::string UnavailableReason() const override { return "not available on this device"; }
  void Buy(const std::string& productId, std::function<void(const PurchaseResult&)> done) override;
};

// The store in use (the desktop's until one is set).
PurchaseStore& Purchases();
// Replaces it; null puts the desktop's back.
void SetPurchaseStore(std::unique_ptr<PurchaseStore> store);

}  // namespace tv
