/*
 * Holds the one advert package the game shares and turns advert events into readable names.
 */
#include "platform/ads/advert_package.h"

namespace tv::ads {

namespace {
// Not owned: SetAdverts stores just the address, so the installer must keep the package alive
// until it is replaced.
AdvertPackage* g_package = nullptr;
}

std::string_view AdEventName(AdEvent e) {
  switch (e) {
    case AdEvent::Loaded: return "loaded";
    case AdEvent::FailedToLoad: return "failed to load";
    case AdEvent::Opening: return "opening";
    case AdEvent::Started: return "started";
    case AdEvent::Closed: return "closed";
    case AdEvent::Rewarded: return "rewarded";
    case AdEvent::LeavingApplication: return "leaving application";
  }
  return "?";
}

AdvertPackage* Adverts() { return g_package; }
void SetAdverts(AdvertPackage* package) { g_package = package; }

}  // namespace tv::ads
