/*
 * Drives a banner, an interstitial and a rewarded video through the package that
 * tv::ads::Adverts() returns. OnCreate must run first, as it fetches the package and builds the
 * request the loads share; OnFirstFrame then listens to the video and asks for a banner. Requests
 * start loads, and events come back through listeners that log them and, for interstitial and
 * video, set the state to Loaded or Error. With autoShow, an advert is shown when it has loaded,
 * or at once if it already was. Without a package nothing is shown.
 */
#include "services/ads_controller.h"

#include <cstdio>

#include "platform/scene/verbose.h"
#include "services/call_notifications.h"

namespace game {

using tv::ads::AdEvent;

ADSController* ADSController::Instance = nullptr;

namespace {
void Log(const char* line) { tv::VerboseLine("%s", line); }
}  // namespace

void ADSController::OnCreate() {
  Instance = this;
  package_ = tv::ads::Adverts();
  if (package_) adRequest = package_->BuildRequest();
}

void ADSController::OnFirstFrame() {
  if (!package_) return;
  rewardBasedVideo = package_->RewardBasedVideo();
  package_->SetListener(rewardBasedVideo, [this](AdEvent e, std::string_view) { OnVideoEvent(e); });
  RequestBanner();
}

void ADSController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  // The package outlives this controller: nothing of it may call back here any more.
  if (package_ && tv::ads::Adverts() == package_) {
    // Runs only while Adverts() still returns the same package, so a stale pointer is not used.
    // The empty listener replaces the one that captured this.
    package_->SetListener(rewardBasedVideo, {});
    package_->Destroy(bannerView);
    package_->Destroy(interstitial);
    package_->Destroy(interstitialShowing_);
  }
  package_ = nullptr;
}

// Returns a reference to one of its arguments, so the caller's strings must outlive the result.
const std::string& ADSController::UnitId(const std::string& android, const std::string& ios) const {
#if defined(__APPLE__)
  (void)android;
  return ios;
#else
  (void)ios;
  return android;
#endif
}

// --- banner --------------------------------------------------------------------------------------

void ADSController::RequestBanner() {
  if (!package_) return;
  package_->Destroy(bannerView);  // one banner at a time
  bannerView = package_->CreateBanner(UnitId(bannerAndroid, bannerIOS), tv::ads::AdSize{}, tv::ads::AdPosition::Top);
  // The listener is in place before Load, so an event raised during loading is not missed.
  package_->SetListener(bannerView, [this](AdEvent e, std::string_view) { OnBannerEvent(e); });
  package_->Load(bannerView, adRequest);
}

void ADSController::ShowBanner() {
  if (package_) package_->Show(bannerView);
}

void ADSController::HideBanner() {
  if (package_) package_->Hide(bannerView);
}

void ADSController::DestroyBanner() {
  if (!package_) return;
  package_->Destroy(bannerView);
  bannerView = {};
}

void ADSController::OnBannerEvent(AdEvent e) {
  switch (e) {
    case AdEvent::Loaded: Log("Banner: Đã load xong"); break;
    case AdEvent::FailedToLoad: Log("Banner: Lỗi khi load"); break;
    case AdEvent::Opening: Log("Banner: Đã hiển thị"); break;
    case AdEvent::Closed: Log("Banner: Đã đóng"); break;
    case AdEvent::LeavingApplication: Log("Banner: Rời khỏi ứng dụng"); break;
    default: break;
  }
}

// --- interstitial --------------------------------------------------------------------------------

void ADSController::RequestInterstitial(bool autoShow) {
  if (interstitialState == AdsState::Loaded && autoShow) {
    ShowInterstitial();
    return;
  }
  // While a load is running, or with an advert ready, a further call only changes
  // interstitialAutoShow, so the latest caller decides whether it is shown.
  if (package_ && interstitialState != AdsState::Loading && !package_->IsLoaded(interstitial)) {
    // The spent or failed one goes, so adverts do not pile up in the package; one still on screen
    // goes when the player closes it.
    if (interstitial != interstitialShowing_) package_->Destroy(interstitial);
    const tv::ads::AdvertHandle h = package_->CreateInterstitial(UnitId(interstitialAndroid, interstitialIOS));
    interstitial = h;
    // The handle is captured so that an event can be matched to its advert after interstitial has
    // moved on to a newer one.
    package_->SetListener(h, [this, h](AdEvent e, std::string_view) { OnInterstitialEvent(h, e); });
    package_->Load(interstitial, adRequest);
    interstitialState = AdsState::Loading;
  }
  interstitialAutoShow = autoShow;
}

void ADSController::ShowInterstitial() {
  if (!package_ || !package_->IsLoaded(interstitial)) return;
  package_->Show(interstitial);
  interstitialShowing_ = interstitial;
  // Back to None, so the next request loads a fresh advert instead of trying to show the spent
  // one.
  interstitialState = AdsState::None;
  interstitialAutoShow = false;
}

void ADSController::DestroyInterstitial() {
  if (!package_) return;
  package_->Destroy(interstitial);
  interstitial = {};
}

void ADSController::OnInterstitialEvent(tv::ads::AdvertHandle h, AdEvent e) {
  if (h != interstitial && e != AdEvent::Closed) return;  // an earlier one, replaced since
  switch (e) {
    case AdEvent::Loaded:
      Log("Interstitial: Đã load xong");
      interstitialState = AdsState::Loaded;
      if (interstitialAutoShow) ShowInterstitial();
      break;
    case AdEvent::FailedToLoad:
      Log("Interstitial: Load lỗi");
      interstitialState = AdsState::Error;
      break;
    case AdEvent::Opening: Log("Interstitial: Đã show"); break;
    case AdEvent::Closed:
      Log("Interstitial: Đã đóng");
      if (h == interstitialShowing_) interstitialShowing_ = {};
      // If A is on screen and B has been requested meanwhile, closing A destroys it here. With no
      // newer one, A stays until the next request destroys it.
      if (h != interstitial) package_->Destroy(h);
      break;
    case AdEvent::LeavingApplication: Log("Interstitial: Rời khỏi ứng dụng"); break;
    default: break;
  }
}

// --- rewarded video ------------------------------------------------------------------------------

void ADSController::RequestRewardBasedVideo(bool autoShow, std::function<void(bool)> cb) {
  // Replaces the earlier callback even when the new one is empty or a load is already running, so
  // only the latest caller is told.
  callBack = std::move(cb);
  if (rewardState == AdsState::Loaded && autoShow) {
    ShowRewardBasedVideo();
    return;
  }
  if (rewardState != AdsState::Loading) {
    if (package_) package_->Load(rewardBasedVideo, adRequest, UnitId(rewardAndroid, rewardIOS));
    rewardState = AdsState::Loading;
  }
  rewardVideoAutoShow = autoShow;
}

void ADSController::ShowRewardBasedVideo() {
  if (!package_ || !package_->IsLoaded(rewardBasedVideo)) return;
  package_->Show(rewardBasedVideo);
  rewardVideoAutoShow = false;
  rewardState = AdsState::None;
}

void ADSController::OnVideoEvent(AdEvent e) {
  // The callback is copied before the call: a caller may request again from inside it.
  auto call = [this](bool earned) {
    // False is passed both for a finished load and for a failed one, and true only for the reward;
    // rewardState, set before the call, tells the first two apart.
    if (auto cb = callBack) cb(earned);
  };
  switch (e) {
    case AdEvent::Loaded:
      Log("Reward Based Video: Đã load xong");
      rewardState = AdsState::Loaded;
      call(false);
      // The flag is read after the callback. If the callback requests again with autoShow, the
      // video is shown there and the flag cleared, so it is not shown twice.
      if (rewardVideoAutoShow) ShowRewardBasedVideo();
      break;
    case AdEvent::FailedToLoad:
      Log("Reward Based Video: Load lỗi");
      rewardState = AdsState::Error;
      call(false);
      break;
    case AdEvent::Opening: Log("Reward Based Video: Đã mở"); break;
    case AdEvent::Started: Log("Reward Based Video: Đã bắt đầu chạy"); break;
    case AdEvent::Rewarded:
      Log("Reward Based Video: Đã xem hoàn thành = Xử lý trả thưởng");
      call(true);
      break;
    case AdEvent::Closed: Log("Reward Based Video: Đã đóng"); break;
    case AdEvent::LeavingApplication: Log("Reward Based Video: Rời khỏi ứng dụng"); break;
  }
}

void RegisterServiceComponents() {
  tv::RegisterComponent<ADSController>();
  RegisterNotificationComponents();
}

}  // namespace game
