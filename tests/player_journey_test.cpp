// A stranger's first three launches of the real program on one data folder, as a player plays them: the
// guide run ends in a crash with no keys (the continue offer, not enough keys, the first-run bonus); the
// bonus buys a key pack in the shop; the third launch shows the rate prompt, then a run is paused, resumed
// through the countdown, continued for one key after its first crash and declined after its second, and
// the player goes home with the coins stored. The crashes are found from the dumps, not from a timetable,
// so a change to the track moves them without breaking the journey.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "tests/support/game_launch.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kDialogs = "MainGame/containMainGame/Dialogs/";
const std::string kSaveMe = kDialogs + "mesSaveMeBox/Panel/";

class PlayerJourney : public tv::testing::GameLaunchTest {
 protected:
  void SetUp() override {
    GameLaunchTest::SetUp();
    fs::create_directories(dir / "profile");
  }

  // One launch from the profile as the last kept launch left it, played to `seconds` of game time. The
  // profile itself moves on only with Keep(), so the same launch can be looked at several times.
  json Launch(const std::string& script, double seconds) {
    json dump = GameLaunchTest::Launch(FreshCopy(dir / "profile"), script, seconds);
    EXPECT_FALSE(dump.is_discarded()) << "no dump at " << seconds << " s";
    return dump;
  }
  void Keep() {
    fs::remove_all(dir / "profile");
    fs::rename(dir / "data-run", dir / "profile");
  }

  // The first time in (from, to] at which the run is no longer playing, to a quarter second: a crash
  // stays a crash (the offer, then the run's end) for the rest of the window.
  double CrashTime(const std::string& script, double from, double to) {
    auto crashed = [](const json& d) { return d["modules"]["statusGame"] != "play"; };
    if (!crashed(Launch(script, to))) {
      ADD_FAILURE() << "no crash between " << from << " and " << to << " s";
      return to;
    }
    while (to - from > 0.25) {
      const double mid = (from + to) / 2;
      (crashed(Launch(script, mid)) ? to : from) = mid;
    }
    return to;
  }
  // The continue offer opens a moment after the crash's own scene.
  double OfferTime(const std::string& script, double from, double to) {
    const double crash = CrashTime(script, from, to);
    for (double t = crash; t < crash + 4; t += 0.25)
      if (OpenDialogs(Launch(script, t)).count("mesSaveMeBox")) return t;
    ADD_FAILURE() << "no continue offer after the crash at " << crash << " s";
    return crash;
  }

  static std::string Text(const json& dump, const std::string& path) {
    const json* o = tv::testing::Object(dump, path);
    return o ? (*o)["components"]["Text"]["text"].get<std::string>() : "<missing " + path + ">";
  }
  // The in-run and menu dialogs that are open: exactly the ones a step expects, and no other.
  static std::set<std::string> OpenDialogs(const json& dump) {
    std::set<std::string> open;
    for (const json& o : dump["objects"]) {
      const std::string p = o["path"];
      if (p.rfind(kDialogs, 0) == 0 && p.find('/', kDialogs.size()) == std::string::npos && o["active"])
        open.insert(p.substr(kDialogs.size()));
    }
    return open;
  }
  static std::string Status(const json& dump) { return dump["modules"]["statusGame"]; }
  static int StoredInt(const json& dump, const char* key) {
    return dump["store"].contains(key) ? std::stoi(dump["store"][key].get<std::string>()) : -1;
  }
  static bool Shown(const json& dump, const std::string& path) { return tv::testing::Active(dump, path); }

  static std::string At(double t, const std::string& event) { return std::to_string(t) + " " + event + "\n"; }
};

using Dialogs = std::set<std::string>;

TEST_F(PlayerJourney, GuideBonusShopThenPauseContinueAndDeclineOnOneProfile) {
  // --- first launch: the guide, then its run crashes with no keys ---
  std::string guide =
      "8.0 tap\n12.0 swipe left\n13.0 swipe right\n14.0 swipe up\n15.5 swipe down\n17.0 doubletap\n"
      "19.0 click MainGame/containMainGame/HUD/containButtonBuy/ItemBuyButton\n";
  double offer = OfferTime(guide, 20, 60);
  json d = Launch(guide, offer);
  EXPECT_EQ(d["modules"]["gameGuide"], "NO");
  EXPECT_EQ(d["modules"]["totalKey"], 0);
  EXPECT_EQ(Text(d, kSaveMe + "ButtonSaveMe/Price/textKey"), "1");
  EXPECT_EQ(Text(d, kSaveMe + "Owned/totalTextKey"), "0");

  // Paying with no keys asks for keys; cancelling ends the run with the first-run bonus.
  guide += At(offer + 0.5, "click " + kSaveMe + "ButtonSaveMe");
  d = Launch(guide, offer + 1.0);
  EXPECT_EQ(OpenDialogs(d), Dialogs{"mesNotEnoughKey"});
  EXPECT_EQ(Status(d), "over");
  const int coinsBefore = d["modules"]["totalCoin"];
  guide += At(offer + 1.5, "click " + kDialogs + "mesNotEnoughKey/Panel/ButtonCancel");
  d = Launch(guide, offer + 2.0);
  EXPECT_EQ(OpenDialogs(d), Dialogs{"bonusFirstBox"});
  EXPECT_EQ(d["modules"]["totalCoin"].get<int>(), coinsBefore + 5000);
  EXPECT_EQ(d["modules"]["bonusFirst"], 1);
  guide += At(offer + 2.5, "click " + kDialogs + "bonusFirstBox/Panel/ButtonOkay");
  d = Launch(guide, offer + 4.0);
  EXPECT_EQ(OpenDialogs(d), Dialogs{});
  const int coins = StoredInt(d, "SaveCoin");
  EXPECT_GE(coins, 5000);  // the bonus and the run's own coins, stored
  Keep();

  // --- second launch: a key pack for the bonus coins ---
  const std::string pack = "MainGame/containShopItem/UI/panelBuyItem/List/Content/PackKeys0/ButBuy";
  const std::string shop =
      "8.0 click MainGame/containMainGame/containUIMenu/MenuButtons/ButtonShop\n9.0 click " + pack +
      "\n10.0 click MainGame/containShopItem/UI/ButtonBack\n";
  d = Launch(shop, 8.5);
  const int price = std::stoi(Text(d, pack + "/textPrice"));
  ASSERT_LE(price, coins) << "the first-run bonus should buy the cheapest key pack";
  d = Launch(shop, 11.0);
  const int keys = StoredInt(d, "SaveKey");
  EXPECT_GT(keys, 2);  // enough for the first two continues
  EXPECT_EQ(StoredInt(d, "SaveCoin"), coins - price);
  EXPECT_TRUE(Shown(d, "MainGame/containMainGame"));
  Keep();

  // --- third launch: the rate prompt, closed; then a run ---
  std::string run = "9.0 click " + kDialogs + "rateBox/Panel/ButtonClose\n11.0 tap\n";
  d = Launch(run, 8.8);
  EXPECT_EQ(OpenDialogs(d), Dialogs{"rateBox"});
  EXPECT_EQ(d["modules"]["totalUseGame"], 3);
  d = Launch(run, 10.0);
  EXPECT_EQ(OpenDialogs(d), Dialogs{});

  // The back key pauses: the run is held still under the pause dialog, and still under the countdown.
  run += "16.0 key escape\n17.0 click " + kDialogs + "mesPauseGame/Panel/ButtonResume\n";
  d = Launch(run, 16.5);
  ASSERT_EQ(Status(d), "play") << "the run crashed before the pause";
  EXPECT_EQ(OpenDialogs(d), Dialogs{"mesPauseGame"});
  EXPECT_EQ(d["timeScale"], 0.0);
  const double pausedScore = d["modules"]["scorePlayer"];
  d = Launch(run, 18.0);
  EXPECT_EQ(OpenDialogs(d), Dialogs{"mesCountTime"});
  EXPECT_EQ(d["timeScale"], 0.0);
  EXPECT_EQ(d["modules"]["scorePlayer"], pausedScore);
  d = Launch(run, 21.0);
  EXPECT_EQ(OpenDialogs(d), Dialogs{});
  EXPECT_EQ(d["timeScale"], 1.0);
  EXPECT_GT(d["modules"]["scorePlayer"].get<double>(), pausedScore);

  // The first crash offers a continue for one key; paying it takes one key and the run goes on.
  offer = OfferTime(run, 21, 60);
  d = Launch(run, offer);
  EXPECT_EQ(Text(d, kSaveMe + "ButtonSaveMe/Price/textKey"), "1");
  EXPECT_EQ(Text(d, kSaveMe + "Owned/totalTextKey"), std::to_string(keys));
  run += At(offer + 0.5, "click " + kSaveMe + "ButtonSaveMe");
  d = Launch(run, offer + 1.0);
  EXPECT_EQ(OpenDialogs(d), Dialogs{});
  EXPECT_EQ(Status(d), "play");
  EXPECT_EQ(d["modules"]["totalKey"], keys - 1);
  EXPECT_EQ(StoredInt(d, "SaveKey"), keys - 1);

  // The second crash asks two keys; the back key declines, the run ends on the boards, home is the menu.
  offer = OfferTime(run, offer + 1.0, offer + 40);
  d = Launch(run, offer);
  EXPECT_EQ(Text(d, kSaveMe + "ButtonSaveMe/Price/textKey"), "2");
  run += At(offer + 0.5, "key escape");
  d = Launch(run, offer + 1.5);
  EXPECT_EQ(OpenDialogs(d), Dialogs{});
  EXPECT_EQ(Status(d), "over");
  const int runCoins = d["modules"]["coinPlayer"];
  const int stored = StoredInt(d, "SaveCoin");
  EXPECT_EQ(stored, coins - price + runCoins);
  const bool onBoards = Shown(d, "MainGame/containAchievement");
  const std::string leave = onBoards ? "MainGame/containAchievement/UI/ButtonBack" : "";
  ASSERT_TRUE(onBoards || Shown(d, "MainGame/containHighScore")) << "the run ended on no result screen";
  if (onBoards) {
    run += At(offer + 2.0, "click " + leave);
    d = Launch(run, offer + 3.0);
    EXPECT_EQ(Status(d), "menu");
    EXPECT_TRUE(Shown(d, "MainGame/containMainGame"));
    EXPECT_EQ(d["modules"]["totalKey"], keys - 1);
    EXPECT_EQ(StoredInt(d, "SaveCoin"), stored);
    EXPECT_FALSE(Dialogs(OpenDialogs(d)).count("mesSaveMeBox"));
  }
}

}  // namespace
