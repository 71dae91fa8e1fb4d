#pragma once
// The game's one owner of advertising: the banner from start-up, the interstitial between runs and
// the rewarded video that pays a bonus through a callback.
//
//   // the run reset: load an interstitial for the end of the run, not shown when it arrives
//   if (auto* ads = game::ADSController::Instance) ads->RequestInterstitial(false);
//   // the run end: show it if it came
//   ads->ShowInterstitial();
//   // a free-reward button: show a video now, or as soon as one loads
//   ads->RequestRewardBasedVideo(true, [](bool earned) { if (earned) GrantKeys(); });
//
// The callback hears false when a video finishes loading or fails to load (a waiting screen can stop
// waiting), and true only when the player watched to the end. Grant on true, ignore false. It may run
// long after the request (a slow load, a 15 s video): capture handles (tv::Ref), not raw pointers. A request
// while a load is on its way only takes the newest auto-show wish and callback: one load, and the
// latest caller hears its results.
// Each advert kind keeps an AdsState: None -> (request) Loading -> Loaded or Error; Loaded -> (show)
// None; Error or None -> (request) Loading again. No timed retries.
// Scene files and `click` reach the argument-less forms by name: RequestInterstitial (no auto-show),
// ShowInterstitial, ShowRewardBasedVideo, and the banner's four operations.
//
// Does not: wait for an advert (nothing here blocks the game), count runs or pace the adverts
// (the advert package fills as it likes), or pay rewards itself.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ads/advert_package.h"
#include "platform/scene/component.h"

namespace game {

enum class AdsState : int32_t { None = 0, Created = 1, Loading = 2, Loaded = 3, Error = 4 };

}  // namespace game

TV_ENUM(game::AdsState, None, Created, Loading, Loaded, Error)

namespace game {

class ADSController : public tv::Component {
  TV_COMPONENT(ADSController)
 public:
  // The live controller; null while there is none.
  static ADSController* Instance;

  // Advert unit identifiers: settings of the scene, the operator's values.
  std::string bannerAndroid, interstitialAndroid, rewardAndroid;
  std::string bannerIOS, interstitialIOS, rewardIOS;
  bool interstitialAutoShow = false;
  AdsState interstitialState = AdsState::None;
  bool rewardVideoAutoShow = false;
  AdsState rewardState = AdsState::None;
  std::function<void(bool)> callBack;
  FIELDS(bannerAndroid, interstitialAndroid, rewardAndroid, bannerIOS, interstitialIOS, rewardIOS, interstitialAutoShow,
         interstitialState, rewardVideoAutoShow, rewardState)

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

  void RequestBanner();
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  void RequestInterstitial(bool autoShow);
  void RequestInterstitial() { RequestInterstitial(false); }
  void ShowInterstitial();
  void DestroyInterstitial();
  void RequestRewardBasedVideo(bool autoShow, std::function<void(bool)> cb);
  void ShowRewardBasedVideo();
  METHODS(RequestBanner, ShowBanner, HideBanner, DestroyBanner, RequestInterstitial, ShowInterstitial,
          DestroyInterstitial, ShowRewardBasedVideo)

 private:
  void OnBannerEvent(tv::ads::AdEvent e);
  void OnInterstitialEvent(tv::ads::AdvertHandle h, tv::ads::AdEvent e);
  void OnVideoEvent(tv::ads::AdEvent e);
  const std::string& UnitId(const std::string& android, const std::string& ios) const;

  tv::ads::AdvertPackage* package_ = nullptr;
  tv::ads::AdRequest adRequest;
  tv::ads::AdvertHandle bannerView, interstitial, rewardBasedVideo;
  tv::ads::AdvertHandle interstitialShowing_;  // shown and not closed yet
};

void RegisterServiceComponents();

}  // namespace game
