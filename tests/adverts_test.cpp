// Adverts and the come-back reminder in whole headless launches: runs end by running off the track,
// the house interstitial waits for the fourth run's end, and every start replaces the reminder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/game_launch.h"
#include "tests/support/seeded_profile.h"

namespace {

using nlohmann::json;
using tv::testing::ObjectEndingWith;

constexpr const char* kCard = "HouseAdvert/AdInterstitial";

class AdvertScenario : public tv::testing::GameLaunchTest {
 protected:
  // A profile past the guide and its first-run bonus, so a run ends with the continue offer.
  void SetUp() override {
    GameLaunchTest::SetUp();
    tv::testing::WriteProfile(dir / "profile", {.firstRunBonusTaken = true});
  }

  // Runs ending one after another: tap at T, two swipes into the left wall once play is up (the
  // pursuer is still near: caught); once the continue offer has run out, home from the result screens,
  // and the next tap comes with the menu back.
  static std::string Runs(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
      const int t = 8 + 16 * i;
      s += std::to_string(t) + ".0 tap\n" + std::to_string(t + 5) + ".0 swipe left\n" + std::to_string(t + 5) +
           ".3 swipe left\n";
      // From the result screens back home: a new best's screen first, when there is one.
      s += std::to_string(t + 12) + ".5 click MainGame/containHighScore/UI/ButtonTap\n";
      s += std::to_string(t + 13) + ".5 click MainGame/containAchievement/UI/ButtonBack\n";
    }
    return s;
  }

  // One launch on a fresh copy of the profile, or on the folder the last launch left when `keep`.
  json Launch(const std::string& script, double seconds, bool keep = false) {
    const std::filesystem::path data = keep ? dir / "data-run" : FreshCopy(dir / "profile");
    return GameLaunchTest::Launch(data, script, seconds);
  }
};

TEST_F(AdvertScenario, TheHouseInterstitialComesAfterTheThirdRunAndClosesToTheMenu) {
  // The fourth run ends by 69 s with or without a continue offer, so the card is up from then on and may
  // be closed by 74 s.
  const std::string closeAt76 = Runs(4) + "76.0 click LoadData/HouseAdvert/AdInterstitial/ButtonClose\n";
  const struct {
    const char* why;
    std::string script;
    double at;
    bool card;
  } rows[] = {
      {"the third run's end shows nothing: the first runs are spared", Runs(3), 54.0, false},
      {"the fourth run's end shows the card over the menu", Runs(4), 73.0, true},
      {"a tap on the card does not start a run under it", Runs(4) + "72.0 tap\n", 73.0, true},
      {"closed after its countdown: the menu again", closeAt76, 77.0, false},
  };
  for (const auto& r : rows) {
    json dump = Launch(r.script, r.at);
    ASSERT_FALSE(dump.is_discarded()) << r.why;
    EXPECT_EQ(dump["modules"]["statusGame"], "menu") << r.why;
    const json* card = ObjectEndingWith(dump, kCard);
    EXPECT_EQ(card != nullptr && (*card)["active"].get<bool>(), r.card) << r.why;
    const json* banner = ObjectEndingWith(dump, "HouseBanner/AdBanner");
    EXPECT_TRUE(banner && (*banner)["active"].get<bool>()) << r.why << ": the banner stays";
  }
}

TEST_F(AdvertScenario, EachStartReplacesTheOneComeBackReminder) {
  const std::filesystem::path pending = dir / "data-run" / "reminders";
  for (int launch = 1; launch <= 2; ++launch) {
    json dump = Launch("", 9, launch > 1);
    ASSERT_FALSE(dump.is_discarded());
    const json* call = ObjectEndingWith(dump, "/Notifications");
    ASSERT_NE(call, nullptr);
    // 2026-01-01 09:00 pinned: four days on at the scene's 19:00 of entry 3, less the seconds of boot.
    const int delay = (*call)["components"]["CallNotifications"]["timeDelay"];
    EXPECT_NEAR(delay, 4 * 86400 + 10 * 3600, 10) << "launch " << launch;
    std::ifstream in(pending);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << "launch " << launch << ": one reminder pending";
    EXPECT_EQ(lines[0].rfind("1 ", 0), 0u) << lines[0];
  }
}

}  // namespace
