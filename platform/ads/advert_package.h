#pragma once
// The advert package: banners, interstitials and the rewarded video, as the game asks for them.
//
//   tv::ads::AdvertPackage* ads = tv::ads::Adverts();          // null: this build shows no adverts
//   tv::ads::AdRequest request = ads->BuildRequest();          // one default request, reused
//   tv::ads::AdvertHandle card = ads->CreateInterstitial("unit-id");
//   ads->SetListener(card, [](tv::ads::AdEvent e, std::string_view why) { ... });
//   ads->Load(card, request);
//   ... later, after the Loaded event:  if (ads->IsLoaded(card)) ads->Show(card);
//   tv::ads::AdvertHandle video = ads->RewardBasedVideo();     // the package's single video
//   ads->Load(video, request, "unit-id");                      // Rewarded comes only when watched to the end
//
// Contract the game relies on:
// - Every Load is answered by exactly one Loaded or FailedToLoad event, never from inside Load
//   itself: events arrive later, on the main thread, between frames' steps.
// - Show while nothing is loaded does nothing and sends nothing. A shown advert is used up
//   (IsLoaded turns false); Opening follows the show, Closed follows the player's close.
// - Rewarded comes before Closed, and only when the player watched the video to its end.
// - A handle of a destroyed advert reads as unknown: every operation on it does nothing.
//
// Does not: decide when to show anything (the game's advert controller does), retry a failed load,
// or pause the game while an advert is up.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tv::ads {

enum class AdEvent { Loaded, FailedToLoad, Opening, Started, Closed, Rewarded, LeavingApplication };
std::string_view AdEventName(AdEvent e);

enum class AdKind { Banner, Interstitial, RewardedVideo };
enum class AdPosition { Top, Bottom };

// The standard banner: 320 x 50 device units.
struct AdSize {
  int width = 320;
  int height = 50;
};

// What a load asks for; the default request asks for any advert.
struct AdRequest {
  std::string keywords;
};

// A small value handle: zero is null, the generation turns stale when the advert is destroyed.
struct AdvertHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const AdvertHandle&) const = default;
};

// Receives an advert's events; `detail` says why a load failed ("" otherwise).
using AdListener = std::function<void(AdEvent event, std::string_view detail)>;

class AdvertPackage {
 public:
  virtual ~AdvertPackage() = default;
  virtual AdRequest BuildRequest() { return {}; }
  virtual AdvertHandle CreateBanner(std::string_view unitId, AdSize size, AdPosition position) = 0;
  virtual AdvertHandle CreateInterstitial(std::string_view unitId) = 0;
  // The package's single rewarded-video object; the same handle every time.
  virtual AdvertHandle RewardBasedVideo() = 0;
  // Replaces the advert's listener (an empty one silences it).
  virtual void SetListener(AdvertHandle advert, AdListener listener) = 0;
  // `unitId` is read for the rewarded video only (the others took theirs at creation).
  virtual void Load(AdvertHandle advert, const AdRequest& request, std::string_view unitId = {}) = 0;
  virtual bool IsLoaded(AdvertHandle advert) const = 0;
  virtual void Show(AdvertHandle advert) = 0;
  virtual void Hide(AdvertHandle advert) = 0;
  virtual void Destroy(AdvertHandle advert) = 0;
};

// The package the game uses; null when none is installed (tests of other parts, tools).
AdvertPackage* Adverts();
void SetAdverts(AdvertPackage* package);

}  // namespace tv::ads
