// The house adverts: how loads are answered in each fill mode, the fill that spares the player, and
// the full-screen adverts' close rules.
#include "platform/ads/house_adverts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/ads/house_views.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/register.h"

namespace tv::ads {
namespace {

// The game's language label rides on the advert templates; these tests load them without the game.
class LangLabel : public Component {
  TV_COMPONENT(LangLabel)
 public:
  std::string key;
  int item = -1;
  FIELDS(key, item)
};

// One delivered event, stamped with the fixture's clock.
struct Heard {
  AdEvent event;
  std::string detail;
  double at;
};

// Each test gets its own world and clock. `house` is a plain pointer to a system handed to the
// world, or to a test's local object.
class HouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::RegisterUiComponents();
    RegisterAdvertComponents();
    RegisterComponent<LangLabel>();
    const char* src = std::getenv("TV_SOURCE_DIR");
    world.SetContentDir(std::string(src ? src : ".") + "/content");
  }
  // Must come before Listen, which goes through the `house` pointer set here.
  HouseAdverts& Make(HouseAdvertSettings s = {}) {
    house = static_cast<HouseAdverts*>(world.AddSystem(std::make_unique<HouseAdverts>(world, std::move(s))));
    return *house;
  }
  AdvertHandle Listen(AdvertHandle h) {
    // The detail is copied because the view refers to a queued event that is cleared after
    // delivery. The time is read at delivery, not when the listener is set.
    house->SetListener(h, [this](AdEvent e, std::string_view d) { heard.push_back({e, std::string(d), t}); });
    return h;
  }
  void Run(double seconds) {
    // Rounds to whole frames of a sixtieth: 0.1 s gives 6. The clock moves after the step, so an
    // event carries the time at which its frame began.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      world.Step(1 / 60.f);
      t += 1 / 60.0;
    }
  }
  // One frame with the back key pressed; true when the game would not see it.
  bool Back() {
    Input& in = Input::Get();
    in.Reset();
    in.QueueKey(t, kKeyBack);
    in.BeginFrame(t);
    // Exactly one frame, since 1/60 s rounds to 1; the press is still current when the result is
    // read.
    Run(1 / 60.0);
    return !in.KeyPressed(kKeyBack);
  }
  std::vector<AdEvent> Events() const {
    std::vector<AdEvent> out;
    for (const Heard& h : heard) out.push_back(h.event);
    return out;
  }
  World world;
  HouseAdverts* house = nullptr;
  std::vector<Heard> heard;
  double t = 0;
};

TEST_F(HouseTest, EachLoadGetsOneAnswerLaterAsTheFillModeSays) {
  struct Case {
    const char* why;
    HouseFill fill;
    AdEvent answer;
    const char* detail;
    // The windows surround the default delays of 2.6, 0.4 and 25 s, with room for frame rounding.
    double earliest, latest;  // seconds after the load
  } cases[] = {
      {"normal: the video arrives after its load time", HouseFill::Normal, AdEvent::Loaded, "", 2.5, 2.8},
      {"never fills: no fill, after the usual wait", HouseFill::NeverFills, AdEvent::FailedToLoad, "no fill", 2.5, 2.8},
      {"fails: an error, quickly", HouseFill::Fails, AdEvent::FailedToLoad, "network error", 0.3, 0.5},
      {"slow: nothing for a long while, then the video", HouseFill::Slow, AdEvent::Loaded, "", 24.9, 25.2},
  };
  for (const Case& c : cases) {
    heard.clear();
    t = 0;
    World fresh;  // a world of its own for each mode
    // Not added to the world, so the loop below drives EarlyFrame itself. Loading a video opens no
    // view, so this world needs no content folder.
    HouseAdverts own(fresh);
    house = &own;
    own.SetFill(c.fill);
    AdvertHandle video = Listen(own.RewardBasedVideo());
    own.Load(video, {}, "unit");
    EXPECT_TRUE(heard.empty()) << c.why << ": never answered from inside Load";
    own.Load(video, {}, "unit");  // a second load while one is on its way adds nothing
    // Forty seconds outlast the slow load of 25 s, leaving time for a wrongly queued second answer
    // to be heard.
    for (int i = 0; i < 40 * 60; ++i) {
      own.EarlyFrame(1 / 60.f);
      t += 1 / 60.0;
    }
    ASSERT_EQ(heard.size(), 1u) << c.why;
    EXPECT_EQ(heard[0].event, c.answer) << c.why;
    EXPECT_EQ(heard[0].detail, c.detail) << c.why;
    EXPECT_GE(heard[0].at, c.earliest) << c.why;
    EXPECT_LE(heard[0].at, c.latest) << c.why;
    EXPECT_EQ(own.IsLoaded(video), c.answer == AdEvent::Loaded) << c.why;
  }
  // The last `own` is gone, so the fixture must not keep pointing at it.
  house = nullptr;
}

TEST_F(HouseTest, InterstitialsSpareTheFirstRunsAndComeAtMostOnceInThreeMinutes) {
  // The process id keeps test runs going on at the same time from sharing a record; a leftover
  // file is removed so that the count starts at zero.
  const auto record = std::filesystem::temp_directory_path() / ("tollvane-house-" + std::to_string(::getpid()));
  std::filesystem::remove(record);
  HouseAdvertSettings s;
  s.recordFile = record.string();
  Make(s);
  // One request before each run, as the run reset makes it; the fourth is the first to fill.
  auto requestAndWait = [&] {
    heard.clear();
    AdvertHandle card = Listen(house->CreateInterstitial("unit"));
    house->Load(card, {});
    // Two seconds cover the default interstitial load of 1.8 s.
    Run(2);
    return card;
  };
  for (int run = 1; run <= 3; ++run) {
    requestAndWait();
    EXPECT_EQ(Events(), std::vector<AdEvent>{AdEvent::FailedToLoad}) << "run " << run;
    EXPECT_EQ(heard[0].detail, "no fill");
  }
  // The spared count is used up and nothing has been shown yet, so neither rule refuses this load.
  AdvertHandle card = requestAndWait();
  ASSERT_EQ(Events(), std::vector<AdEvent>{AdEvent::Loaded});
  house->Show(card);
  Run(0.1);
  EXPECT_EQ(house->fullScreen(), card);

  // A second install's start reads the record: it is past its spared runs as well.
  {
    World other;
    HouseAdverts again(other, s);
    // Three, not four: the count stops at the spared limit, and the load that filled did not add
    // to it.
    EXPECT_EQ(again.interstitialLoads(), 3);
  }

  // With the 0.1 s above, the card has been up for 6.1 s, past its 5 s wait.
  Run(6);
  ASSERT_TRUE(house->CloseFullScreen());
  // The next load comes 66.1 s after the showing, well inside the 180 s gap.
  Run(60);  // a minute later: too soon
  requestAndWait();
  EXPECT_EQ(Events(), std::vector<AdEvent>{AdEvent::FailedToLoad});
  // Adding the 2 s spent waiting for the refused load, the next one comes 188.1 s after the
  // showing.
  Run(120);  // three minutes after the last showing
  requestAndWait();
  EXPECT_EQ(Events(), std::vector<AdEvent>{AdEvent::Loaded});
  std::filesystem::remove(record);
}

TEST_F(HouseTest, TheInterstitialClosesOnlyAfterItsCountdown) {
  HouseAdvertSettings s;
  // Without this the first load would be spared and there would be no card to show.
  s.sparedInterstitials = 0;
  Make(s);
  AdvertHandle card = Listen(house->CreateInterstitial("unit"));
  house->Load(card, {});
  Run(2);
  house->Show(card);
  EXPECT_FALSE(house->IsLoaded(card)) << "a shown advert is used up";
  house->Show(card);  // nothing left to show
  Run(1);
  SceneObject* view = world.Find("HouseAdvert/AdInterstitial");
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->Find("ButtonClose")->activeSelf());
  EXPECT_TRUE(view->Find("Countdown")->activeSelf());
  EXPECT_FALSE(house->CloseFullScreen()) << "not before 5 s";
  EXPECT_TRUE(Back()) << "the back key is the advert's even before it may close";
  // The same object, not merely another of that name: the refused key neither closed nor reopened
  // the card.
  EXPECT_EQ(world.Find("HouseAdvert/AdInterstitial"), view);
  // One second, the frame of the refused key and 4.1 s make about 5.12 s, just past the wait.
  Run(4.1);
  EXPECT_TRUE(view->Find("ButtonClose")->activeSelf());
  EXPECT_TRUE(Back());
  Run(0.1);
  EXPECT_EQ(world.Find("HouseAdvert/AdInterstitial"), nullptr);
  // A single Opening shows that the second Show did nothing, and a single Closed that the early
  // attempts posted nothing.
  EXPECT_EQ(Events(), (std::vector<AdEvent>{AdEvent::Loaded, AdEvent::Opening, AdEvent::Closed}));
}

TEST_F(HouseTest, TheReelCountsDownAndPaysAtItsEnd) {
  Make();
  AdvertHandle video = Listen(house->RewardBasedVideo());
  house->Load(video, {}, "unit");
  Run(3);
  house->Show(video);
  // Half of the 15 s reel is left, and 7.5 is rounded up to the 8 in the label.
  Run(7.5);
  SceneObject* view = world.Find("HouseAdvert/AdReel");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Find("Countdown/Label")->Get<ui::Text>()->text, "Reward in 8 s");
  EXPECT_EQ(Events(), (std::vector<AdEvent>{AdEvent::Loaded, AdEvent::Opening, AdEvent::Started}));
  // Now 15.1 s in: past the reward at 15 s but before the reel closes at 17.5 s, so the view can
  // still be examined.
  Run(7.6);
  EXPECT_FALSE(view->Find("Countdown/Label")->activeSelf());
  EXPECT_TRUE(view->Find("Countdown/Done")->activeSelf()) << "the earned line instead of the countdown";
  EXPECT_EQ(Events().back(), AdEvent::Rewarded);
  // Brings the reel to 18.1 s without any call to close it.
  Run(3);
  EXPECT_EQ(Events().back(), AdEvent::Closed) << "it closes itself a moment after paying";
  EXPECT_EQ(world.Find("HouseAdvert/AdReel"), nullptr);
}

TEST_F(HouseTest, ABannerShowsOnceLoadedAndHides) {
  Make();
  AdvertHandle banner = Listen(house->CreateBanner("unit", {}, AdPosition::Top));
  house->Load(banner, {});
  // The default banner load takes 1.2 s: 0.5 s falls short of it, and the further second below
  // passes it.
  Run(0.5);
  EXPECT_EQ(world.Find("HouseBanner/AdBanner"), nullptr) << "nothing until it loads";
  Run(1);
  ASSERT_NE(world.Find("HouseBanner/AdBanner"), nullptr);
  house->Hide(banner);
  Run(0.1);
  EXPECT_EQ(world.Find("HouseBanner/AdBanner"), nullptr);
  // Checked without running a frame: the banner is still loaded, so Show opens its view at once.
  house->Show(banner);
  EXPECT_NE(world.Find("HouseBanner/AdBanner"), nullptr);
  house->Destroy(banner);
  Run(0.1);
  EXPECT_EQ(world.Find("HouseBanner/AdBanner"), nullptr);
  // Destroy moved the slot on to a new generation, so the handle finds nothing.
  house->Show(banner);  // a destroyed handle does nothing
  EXPECT_EQ(world.Find("HouseBanner/AdBanner"), nullptr);
}

}  // namespace
}  // namespace tv::ads
