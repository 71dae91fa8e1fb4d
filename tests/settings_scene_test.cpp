// A player opens the settings in the menu of the shipped scene, picks Japanese, turns the music off,
// asks for the privacy page and quits; the next launch starts in Japanese with the music off.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/game_launch.h"

namespace {

class SettingsScene : public tv::testing::GameLaunchTest {
 protected:
  // Runs the game headless with `script` for 20 s; answers the exit status, the dump in `dump` and stderr in `err`.
  int Run(const std::string& script, nlohmann::json& dump, std::string& err) {
    tv::testing::Launched r = GameLaunchTest::Run(dir / "data", script, 20);
    dump = std::move(r.dump);
    err = std::move(r.err);
    return r.status;
  }
};

TEST_F(SettingsScene, APlayerSwitchesToJapaneseTurnsTheMusicOffAndQuits) {
  const std::string settings = "MainGame/containMainGame/Dialogs/mesSetting/";
  const std::string script = "7.0 key escape\n"  // the back key in the menu opens the settings
                             "7.6 click " + settings + "Panel/ButtonLanguage\n"
                             "8.2 click " + settings + "listLanguageBox/Panel/List/Item7\n"
                             "8.8 click " + settings + "Panel/ButtonVolumeBG\n"
                             "9.2 click " + settings + "Panel/ButtonPrivacyPolicy\n"
                             "9.6 click " + settings + "Panel/ButtonQuitGame\n";
  nlohmann::json dump;
  std::string err;
  ASSERT_EQ(Run(script, dump, err), 0) << err;
  ASSERT_TRUE(dump.is_object()) << err;
  EXPECT_EQ(dump["modules"]["indexLanguage"], 7);
  EXPECT_EQ(dump["modules"]["volumeBackground"], 0);
  EXPECT_EQ(dump["store"]["SaveSetLanguage"], "JP");
  EXPECT_EQ(dump["store"]["SaveSetVolumeBG"], "0");
  // The privacy page lives on the game's service host.
  EXPECT_NE(err.find(std::string("open address: ") + tv::testing::kNoService + "services/privacy.html"), std::string::npos)
      << err;
  EXPECT_LT(dump["time"].get<double>(), 10.5);  // the quit button ended the run

  // The next launch: Japanese and quiet from the start.
  ASSERT_EQ(Run("", dump, err), 0) << err;
  EXPECT_EQ(dump["modules"]["indexLanguage"], 7);
  EXPECT_EQ(dump["modules"]["volumeBackground"], 0);
}

// Two presses of the frame rate row: 120, then the battery saver, which shows Low effects at once;
// the next launch keeps it, and one more press leaves it with the effects level given back.
TEST_F(SettingsScene, TheFrameRateRowStepsToTheBatterySaverAndKeepsItAcrossARestart) {
  const std::string row = "MainGame/containMainGame/Dialogs/mesSetting/Panel/FrameRate/ButtonFrameRate";
  const std::string open = "7.0 key escape\n";
  auto textOf = [](const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
      if (o["path"] == path) return o["components"]["Text"]["text"].get<std::string>();
    return std::string("(no such object)");
  };
  const std::string panel = "MainGame/containMainGame/Dialogs/mesSetting/Panel/";
  nlohmann::json dump;
  std::string err;
  ASSERT_EQ(Run(open + "7.6 click " + row + "\n8.0 click " + row + "\n", dump, err), 0) << err;
  ASSERT_TRUE(dump.is_object()) << err;
  EXPECT_EQ(dump["modules"]["frameRate"], 120);
  EXPECT_EQ(dump["modules"]["batteryMode"], 1);
  EXPECT_EQ(dump["modules"]["reducedEffect"], 2);
  EXPECT_EQ(textOf(dump, panel + "FrameRate/ButtonFrameRate/Text"), "Battery saver");
  EXPECT_EQ(textOf(dump, panel + "ButtonReducedEffect/Text"), "Low");

  ASSERT_EQ(Run(open + "7.6 click " + row + "\n", dump, err), 0) << err;
  EXPECT_EQ(dump["modules"]["batteryMode"], 0);
  EXPECT_EQ(dump["modules"]["frameRate"], 30);
  EXPECT_EQ(dump["modules"]["reducedEffect"], 0);
  EXPECT_EQ(textOf(dump, panel + "FrameRate/ButtonFrameRate/Text"), "30 FPS");
  EXPECT_EQ(textOf(dump, panel + "ButtonReducedEffect/Text"), "High");
}

// The back key on the options page closes that page only; the next press closes the settings under it.
TEST_F(SettingsScene, TheBackKeyOnTheOptionsPageLeavesTheSettingsOpen) {
  const std::string settings = "MainGame/containMainGame/Dialogs/mesSetting";
  auto active = [](const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
      if (o["path"] == path) return o["active"].get<bool>();
    ADD_FAILURE() << "no object " << path;
    return false;
  };
  const std::string open = "7.0 key escape\n7.6 click " + settings + "/Panel/ButtonPlayOptions\n8.4 key escape\n";
  tv::testing::Launched r = GameLaunchTest::Run(dir / "data", open, 10);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(active(r.dump, settings + "/playOptionsBox"));
  EXPECT_TRUE(active(r.dump, settings)) << "the settings stay open under the page";

  r = GameLaunchTest::Run(dir / "data", open + "10.4 key escape\n", 12);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(active(r.dump, settings)) << "the next press closes the settings";
}

}  // namespace
