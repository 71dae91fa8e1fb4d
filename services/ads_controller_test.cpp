// The advert controller's load states and the rewarded video's callback, against a package whose
// events the test delivers by hand; then the whole path through the house adverts.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/ads/house_adverts.h"
#include "platform/ads/house_views.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/register.h"
#include "services/ads_controller.h"

namespace game {
namespace {

using tv::ads::AdEvent;
using tv::ads::AdvertHandle;

// Loads and shows are counted; a load is answered only when the test says so.
class FakePackage final : public tv::ads::AdvertPackage {
 public:
  // One record for each handle given out. Destroying only sets a flag and nothing is erased, so
  // Count still includes destroyed adverts while Get hides them.
  struct Advert {
    tv::ads::AdKind kind;
    tv::ads::AdListener listener;
    bool loaded = false;
    int loads = 0, shows = 0;
    bool destroyed = false;
  };
  AdvertHandle CreateBanner(std::string_view, tv::ads::AdSize, tv::ads::AdPosition) override {
    return Add(tv::ads::AdKind::Banner);
  }
  AdvertHandle CreateInterstitial(std::string_view) override { return Add(tv::ads::AdKind::Interstitial); }
  AdvertHandle RewardBasedVideo() override {
    // Made at the first call and returned again after that, so all video requests add to the same
    // load and show counts.
    if (!video) video = Add(tv::ads::AdKind::RewardedVideo);
    return video;
  }
  void SetListener(AdvertHandle h, tv::ads::AdListener l) override {
    if (Advert* a = Get(h)) a->listener = std::move(l);
  }
  void Load(AdvertHandle h, const tv::ads::AdRequest&, std::string_view) override {
    // Only counts the call. It neither marks the advert loaded nor calls the listener, so the
    // controller stays in Loading until the test uses Send.
    if (Advert* a = Get(h)) ++a->loads;
  }
  bool IsLoaded(AdvertHandle h) const override {
    auto it = adverts.find(h.index);
    return it != adverts.end() && !it->second.destroyed && it->second.loaded;
  }
  void Show(AdvertHandle h) override {
    Advert* a = Get(h);
    if (!a || !a->loaded) return;
    // A show uses the advert up: a second Show without a new Loaded event is not counted.
    a->loaded = false;
    ++a->shows;
  }
  void Hide(AdvertHandle) override {}
  void Destroy(AdvertHandle h) override {
    if (Advert* a = Get(h)) a->destroyed = true;
  }

  // The package answers: Loaded also marks the advert loaded.
  void Send(AdvertHandle h, AdEvent e) {
    Advert* a = Get(h);
    ASSERT_NE(a, nullptr);
    // Marked before the listener runs, because with auto-show the controller shows the advert from
    // inside that call, and Show ignores an advert that is not loaded.
    if (e == AdEvent::Loaded) a->loaded = true;
    if (a->listener) a->listener(e, {});
  }
  Advert* Get(AdvertHandle h) {
    // Looks up by index alone. An unknown or destroyed advert gives null, which the tests use to
    // check that the controller destroyed one.
    auto it = adverts.find(h.index);
    return it == adverts.end() || it->second.destroyed ? nullptr : &it->second;
  }
  AdvertHandle LastOf(tv::ads::AdKind kind) const {
    AdvertHandle last;
    // The map runs in index order and Add hands out rising indices, so the last match is the
    // newest advert of that kind, destroyed or not. With no match the handle stays empty.
    for (const auto& [index, a] : adverts)
      if (a.kind == kind) last = {index, 1};
    return last;
  }
  int Count(tv::ads::AdKind kind) const {
    int n = 0;
    for (const auto& [index, a] : adverts) n += a.kind == kind;
    return n;
  }
  AdvertHandle video;
  std::map<uint32_t, Advert> adverts;

 private:
  AdvertHandle Add(tv::ads::AdKind kind) {
    // Starts at 1 and never repeats within one package, since records are not erased.
    const auto index = static_cast<uint32_t>(adverts.size() + 1);
    adverts[index] = Advert{kind, {}};
    return {index, 1};
  }
};

class AdsControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before Fresh, whose first frame already has the controller asking for its adverts.
    tv::ads::SetAdverts(&package);
    Fresh();
  }
  // A new controller on a new package.
  void Fresh() {
    // Null on the first call from SetUp, when there is no controller yet. The package below is
    // overwritten in place, so the pointer given to SetAdverts still refers to it.
    if (ads) world.Destroy(&ads->object());
    package = FakePackage{};
    ads = world.CreateObject("ADSController")->Add<ADSController>();
    world.Step(1 / 60.f);  // its first frame takes the video and asks for the banner
  }
  void TearDown() override { tv::ads::SetAdverts(nullptr); }

  // A callback that writes down what it hears.
  std::function<void(bool)> Hear(std::vector<bool>& into) {
    // The vector is held by reference, so it must live as long as the test goes on sending video
    // events.
    return [&into](bool earned) { into.push_back(earned); };
  }
  FakePackage::Advert& Video() { return *package.Get(package.video); }

  // Declared before the world, so it is destroyed after it: a controller torn down with the world
  // still has its package.
  FakePackage package;
  tv::World world;
  ADSController* ads = nullptr;
};

TEST_F(AdsControllerTest, StartsWithTheBannerAndTheVideoHandlers) {
  EXPECT_EQ(ADSController::Instance, ads);
  EXPECT_EQ(package.Count(tv::ads::AdKind::Banner), 1);
  EXPECT_EQ(package.Get(package.LastOf(tv::ads::AdKind::Banner))->loads, 1);
  EXPECT_TRUE(static_cast<bool>(Video().listener));
}

// The second request arrives in Loading, so it adds no load and only replaces the callback and the
// auto-show wish. Loaded then tells the second caller false and shows the video, which takes the
// state to None, and Rewarded tells it true. The first caller hears nothing at all.
TEST_F(AdsControllerTest, TwoVideoRequestsBeforeTheLoadIssueOneLoadAndTheSecondCallerHearsIt) {
  std::vector<bool> first, second;
  ads->RequestRewardBasedVideo(false, Hear(first));
  ads->RequestRewardBasedVideo(true, Hear(second));
  EXPECT_EQ(Video().loads, 1);
  EXPECT_EQ(ads->rewardState, AdsState::Loading);
  package.Send(package.video, AdEvent::Loaded);
  EXPECT_EQ(Video().shows, 1) << "the latest request asked for auto-show";
  EXPECT_EQ(ads->rewardState, AdsState::None);
  package.Send(package.video, AdEvent::Rewarded);
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, (std::vector<bool>{false, true}));
}

// Loads and shows are totals for the whole row, the earlier request included. In the row that
// retries after a failure, the first request loads once and fails, and the second loads again,
// which makes 2. In the first row the loaded video is reused, so loads stays 1.
TEST_F(AdsControllerTest, VideoRequestsAnswerAsTheStatesSay) {
  struct Case {
    const char* why;
    std::vector<AdEvent> before;  // the package's answers before the request under test
    bool autoShow;
    std::vector<AdEvent> after;
    int loads, shows;
    AdsState state;
    // The load's false in the first row goes to the earlier request's callback, so the request
    // under test hears only true.
    std::vector<bool> heard;  // by the request under test
  } cases[] = {
      {"a loaded video with auto-show plays at once, without a false first", {AdEvent::Loaded}, true,
       {AdEvent::Rewarded}, 1, 1, AdsState::None, {true}},
      {"closed before the end: the load's false and nothing more", {}, true, {AdEvent::Loaded, AdEvent::Closed}, 1, 1,
       AdsState::None, {false}},
      {"a failed load says false and leaves Error", {}, false, {AdEvent::FailedToLoad}, 1, 0, AdsState::Error,
       {false}},
      {"after a failure the next request loads again", {AdEvent::FailedToLoad}, false, {}, 2, 0, AdsState::Loading,
       {}},
      {"loaded without auto-show: it waits to be shown", {}, false, {AdEvent::Loaded}, 1, 0, AdsState::Loaded,
       {false}},
  };
  for (const Case& c : cases) {
    // Each row needs its own controller: the state a row ends in, such as Loaded or Error, would
    // change what the next request does.
    Fresh();
    std::vector<bool> earlier, heard;
    // Without earlier events no earlier request is made, so the request under test meets the None
    // state and not Loading.
    if (!c.before.empty()) {
      ads->RequestRewardBasedVideo(false, Hear(earlier));
      for (AdEvent e : c.before) package.Send(package.video, e);
    }
    ads->RequestRewardBasedVideo(c.autoShow, Hear(heard));
    for (AdEvent e : c.after) package.Send(package.video, e);
    EXPECT_EQ(Video().loads, c.loads) << c.why;
    EXPECT_EQ(Video().shows, c.shows) << c.why;
    EXPECT_EQ(ads->rewardState, c.state) << c.why;
    EXPECT_EQ(heard, c.heard) << c.why;
  }
}

// The video is still Loading and no interstitial was ever requested. Both shows must leave the
// state as it is and the callback silent.
TEST_F(AdsControllerTest, ShowingWithNothingLoadedDoesNothingAndCallsNoOne) {
  std::vector<bool> heard;
  ads->RequestRewardBasedVideo(false, Hear(heard));
  ads->ShowRewardBasedVideo();
  ads->ShowInterstitial();
  EXPECT_EQ(Video().shows, 0);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(ads->rewardState, AdsState::Loading);
}

TEST_F(AdsControllerTest, AnInterstitialLoadedWithoutAutoShowWaitsForTheEndOfTheRun) {
  ads->RequestInterstitial(false);  // the run reset
  const AdvertHandle card = package.LastOf(tv::ads::AdKind::Interstitial);
  EXPECT_EQ(ads->interstitialState, AdsState::Loading);
  package.Send(card, AdEvent::Loaded);
  EXPECT_EQ(ads->interstitialState, AdsState::Loaded);
  EXPECT_EQ(package.Get(card)->shows, 0);
  // In the Loaded state a request creates nothing new, so the count stays at 1 and the same card
  // is shown afterwards.
  ads->RequestInterstitial(false);  // another reset keeps the loaded one
  EXPECT_EQ(package.Count(tv::ads::AdKind::Interstitial), 1);
  ads->ShowInterstitial();  // the run end's check
  EXPECT_EQ(package.Get(card)->shows, 1);
  EXPECT_EQ(ads->interstitialState, AdsState::None);
  EXPECT_FALSE(ads->interstitialAutoShow);
}

TEST_F(AdsControllerTest, InterstitialRequestsFollowTheirStates) {
  // Auto-show asked for while loading: it shows on arrival.
  ads->RequestInterstitial(false);
  // Raises the auto-show wish on the load already under way, so the single Loaded event is enough
  // to show the card.
  ads->RequestInterstitial(true);
  AdvertHandle card = package.LastOf(tv::ads::AdKind::Interstitial);
  EXPECT_EQ(package.Count(tv::ads::AdKind::Interstitial), 1) << "one load while loading";
  package.Send(card, AdEvent::Loaded);
  EXPECT_EQ(package.Get(card)->shows, 1);
  EXPECT_EQ(ads->interstitialState, AdsState::None);

  // The next request, with the first still on screen, makes a new one and leaves the first up.
  ads->RequestInterstitial(false);
  const AdvertHandle next = package.LastOf(tv::ads::AdKind::Interstitial);
  EXPECT_NE(next, card);
  EXPECT_NE(package.Get(card), nullptr) << "not destroyed while the player sees it";
  package.Send(card, AdEvent::Closed);
  EXPECT_EQ(package.Get(card), nullptr) << "gone once closed";
  EXPECT_EQ(ads->interstitialState, AdsState::Loading) << "the old one's close leaves the new load alone";

  // A failed load: Error, and the next request tries a fresh one.
  package.Send(next, AdEvent::FailedToLoad);
  EXPECT_EQ(ads->interstitialState, AdsState::Error);
  ads->RequestInterstitial(false);
  EXPECT_EQ(ads->interstitialState, AdsState::Loading);
  EXPECT_EQ(package.Get(next), nullptr);
  // Count includes destroyed adverts, so 3 means three were created: the shown card, the failed
  // one and the retry.
  EXPECT_EQ(package.Count(tv::ads::AdKind::Interstitial), 3);
}

TEST_F(AdsControllerTest, ScenesReachTheArgumentLessFormsByName) {
  EXPECT_TRUE(ads->CallMethod("RequestInterstitial"));
  EXPECT_FALSE(ads->interstitialAutoShow);
  EXPECT_EQ(ads->interstitialState, AdsState::Loading);
  // The interstitial is still Loading here, so the expected true does not depend on an advert
  // being shown.
  EXPECT_TRUE(ads->CallMethod("ShowInterstitial"));
}

// The game's language label rides on the advert templates; this test loads them without it.
class LangLabel : public tv::Component {
  TV_COMPONENT(LangLabel)
 public:
  std::string key;
  int item = -1;
  FIELDS(key, item)
};

// The controller and the house adverts together, as the free-reward buttons use them.
class HouseRewardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tv::ui::RegisterUiComponents();
    tv::ads::RegisterAdvertComponents();
    tv::RegisterComponent<LangLabel>();
    // Content is read from the folder named by TV_SOURCE_DIR, or from the working directory when
    // the variable is not set.
    world.SetContentDir(std::string(std::getenv("TV_SOURCE_DIR") ? std::getenv("TV_SOURCE_DIR") : ".") + "/content");
    // The world owns the house adverts. This pointer is borrowed and is good only while the world
    // lives.
    house = static_cast<tv::ads::HouseAdverts*>(world.AddSystem(std::make_unique<tv::ads::HouseAdverts>(world)));
    tv::ads::SetAdverts(house);
    ads = world.CreateObject("ADSController")->Add<ADSController>();
    Run(0.1);
  }
  // Runs before the members are destroyed, so the global pointer is cleared before the world takes
  // the house adverts with it.
  void TearDown() override { tv::ads::SetAdverts(nullptr); }
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.1 s gives 6.5, cut to 6 steps.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.Step(1 / 60.f);
  }
  tv::World world;
  tv::ads::HouseAdverts* house = nullptr;
  ADSController* ads = nullptr;
};

// The three rows share one controller and one house, so each must end with nothing on screen
// before the next request. The callback also hears the load's false, which adds no keys, so 2 keys
// come from the final true alone.
TEST_F(HouseRewardTest, TheReelPaysOnlyWhenWatchedToTheEnd) {
  struct Case {
    const char* why;
    double closeAt;  // seconds into the reel; < 0: never closed by the player
    int keys;
  } cases[] = {
      {"watched to the end", -1, 2},
      {"closed at 14 s", 14, 0},
      {"closed at once", 0.5, 0},
  };
  for (const Case& c : cases) {
    int keys = 0;
    ads->RequestRewardBasedVideo(true, [&keys](bool earned) { keys += earned ? 2 : 0; });
    // Runs a little past the load time so that the reel is already up. The closing time counts
    // from here, so the 14 s row closes at about 14.1 s.
    Run(house->settings().videoLoadSeconds + 0.1);
    ASSERT_TRUE(static_cast<bool>(house->fullScreen())) << c.why << ": the reel plays once loaded";
    ASSERT_NE(world.Find("HouseAdvert/AdReel"), nullptr) << c.why;
    if (c.closeAt >= 0) {
      Run(c.closeAt);
      EXPECT_TRUE(house->CloseFullScreen()) << c.why;
    }
    // Long enough for an unclosed reel to finish, and for a wrongly late reward to appear in the
    // closed rows. It also ends the advert before keys, captured by reference, goes out of scope.
    Run(20);
    EXPECT_FALSE(static_cast<bool>(house->fullScreen())) << c.why << ": closed by now";
    EXPECT_EQ(world.Find("HouseAdvert/AdReel"), nullptr) << c.why;
    EXPECT_EQ(keys, c.keys) << c.why;
  }
}

}  // namespace
}  // namespace game
