#pragma once
// The desktop's advert package: our own house adverts, drawn by the game's interface.
//
//   auto* house = static_cast<tv::ads::HouseAdverts*>(
//       world.AddSystem(std::make_unique<tv::ads::HouseAdverts>(world, settings)));
//   tv::ads::SetAdverts(house);                 // the game's advert controller finds it there
//   house->SetFill(tv::ads::HouseFill::Fails);  // tests: every load fails
//
// What the player gets:
// - a banner strip at the top of the screen, changing its slide now and then;
// - interstitials: a full-screen card of the game's runners, hoverboards or modes, with a close
//   button that appears after `interstitialClosableAfter` seconds;
// - the rewarded video: a reel of `reelSeconds` with a visible countdown and a close button at all
//   times; closing before the end forfeits the reward, the end pays it and closes a moment later.
// Loads take a short, realistic time. The fill spares the player: no interstitial for the first
// `sparedInterstitials` loads of an install (the game asks for one before each run, so the first
// runs of a new profile pass without one) and at most one interstitial per
// `interstitialGapSeconds` of play. A failed fill answers FailedToLoad ("no fill"), as a real
// network would. While a full-screen advert is up, presses and the back key are its own (back closes
// it when its close button would). Everything runs on real (unscaled) time, so a paused game still closes its adverts.
// The content is the templates AdBanner, AdInterstitial and AdReel (content/templates).
//
// Does not: make any network call, leave the application, or read the game's state.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/advert_package.h"
#include "platform/scene/world.h"

namespace tv::ads {

// How the house fills: Normal; NeverFills (every load answers "no fill"); Fails (every load fails
// at once with an error); Slow (loads take `slowLoadSeconds`, then fill as usual).
enum class HouseFill { Normal, NeverFills, Fails, Slow };
// "normal", "nofill", "fail", "slow"; false for anything else.
bool ParseHouseFill(std::string_view text, HouseFill* out);

struct HouseAdvertSettings {
  float bannerLoadSeconds = 1.2f;
  float interstitialLoadSeconds = 1.8f;
  float videoLoadSeconds = 2.6f;
  float slowLoadSeconds = 25.f;
  float failSeconds = 0.4f;
  float reelSeconds = 15.f;
  float reelLingerSeconds = 2.5f;  // "reward earned" shows this long, then the reel closes
  float interstitialClosableAfter = 5.f;
  float bannerSlideSeconds = 30.f;
  double interstitialGapSeconds = 180;
  int sparedInterstitials = 3;
  // Where the install's fill record is kept between launches; "" keeps it for this launch only.
  std::string recordFile;
};

class HouseAdverts final : public WorldSystem, public AdvertPackage {
 public:
  explicit HouseAdverts(World& world, HouseAdvertSettings settings = {});
  ~HouseAdverts() override;

  void SetFill(HouseFill fill) { fill_ = fill; }
  HouseFill fill() const { return fill_; }
  const HouseAdvertSettings& settings() const { return settings_; }

  // AdvertPackage
  AdvertHandle CreateBanner(std::string_view unitId, AdSize size, AdPosition position) override;
  AdvertHandle CreateInterstitial(std::string_view unitId) override;
  AdvertHandle RewardBasedVideo() override;
  void SetListener(AdvertHandle advert, AdListener listener) override;
  void Load(AdvertHandle advert, const AdRequest& request, std::string_view unitId = {}) override;
  bool IsLoaded(AdvertHandle advert) const override;
  void Show(AdvertHandle advert) override;
  void Hide(AdvertHandle advert) override;
  void Destroy(AdvertHandle advert) override;

  // The player's close button: closes the full-screen advert when it may be closed; false otherwise.
  bool CloseFullScreen();
  // The full-screen advert on screen (null handle when none) and how long it has been up.
  AdvertHandle fullScreen() const { return fullScreen_; }
  double fullScreenSeconds() const { return now_ - shownAt_; }
  // Interstitial loads answered so far by this install (the fill record).
  int interstitialLoads() const { return interstitialLoads_; }

  void EarlyFrame(float unscaledDt) override;

 private:
  enum class LoadState { Idle, Loading, Loaded };
  struct Slot {
    AdKind kind = AdKind::Banner;
    uint32_t generation = 1;
    bool alive = false;
    std::string unit;
    AdPosition position = AdPosition::Top;
    AdSize size;
    AdListener listener;
    LoadState load = LoadState::Idle;
    double answerAt = 0;
    bool fills = false;
    std::string failure;
    bool bannerVisible = true;
    ObjectRef view;  // the banner on screen
  };
  struct Pending {
    AdvertHandle advert;
    AdEvent event;
    std::string detail;
  };

  Slot* Find(AdvertHandle h);
  const Slot* Find(AdvertHandle h) const;
  AdvertHandle HandleOf(size_t index) const;
  AdvertHandle NewSlot(AdKind kind, std::string_view unit);
  void Post(AdvertHandle h, AdEvent e, std::string detail = {});
  void Answer(size_t index);
  bool InterstitialFills();
  void ReadRecord();
  void WriteRecord() const;
  SceneObject* Overlay();
  void ShowBannerView(Slot& s);
  void OpenFullScreen(AdvertHandle h, AdKind kind);
  void StepFullScreen();
  void FinishFullScreen();

  World& world_;
  HouseAdvertSettings settings_;
  HouseFill fill_ = HouseFill::Normal;
  std::vector<Slot> slots_{1};  // slot 0 is the null handle
  std::vector<Pending> pending_, delivering_;
  AdvertHandle video_;
  double now_ = 0;
  int interstitialLoads_ = 0;
  double lastInterstitialShown_ = -1;
  int nextCard_ = 0;
  int bannerSlide_ = 0;
  double nextSlideAt_ = 0;
  ObjectRef overlay_;
  // The full-screen advert on screen.
  AdvertHandle fullScreen_;
  AdKind fullKind_ = AdKind::Interstitial;
  ObjectRef fullView_;
  double shownAt_ = 0;
  bool rewarded_ = false;
  bool closing_ = false;
};

}  // namespace tv::ads
