// A player opens the settings in the menu of the shipped scene, picks Japanese, turns the music off,
// asks for the privacy page and quits; the next launch starts in Japanese with the music off.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class SettingsScene : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tollvane-settings-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Runs the game headless with `script`; answers the exit status, the dump in `dump` and stderr in `err`.
  int Run(const std::string& script, nlohmann::json& dump, std::string& err) {
    std::ofstream(dir / "in.txt") << script;
    const std::string cmd = std::string(TOLLVANE_BIN) + " --headless --seconds 20 --data-dir " + (dir / "data").string() +
                            " --input " + (dir / "in.txt").string() + " --dump " + (dir / "dump.json").string() +
                            " 2>" + (dir / "err.txt").string() + " >/dev/null";
    const int raw = std::system(cmd.c_str());
    err = Read(dir / "err.txt");
    dump = nlohmann::json::parse(Read(dir / "dump.json"), nullptr, false);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  fs::path dir;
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
  EXPECT_NE(err.find("open address: http://127.0.0.1:8080/services/privacy.html"), std::string::npos) << err;
  EXPECT_LT(dump["time"].get<double>(), 10.5);  // the quit button ended the run

  // The next launch: Japanese and quiet from the start.
  ASSERT_EQ(Run("", dump, err), 0) << err;
  EXPECT_EQ(dump["modules"]["indexLanguage"], 7);
  EXPECT_EQ(dump["modules"]["volumeBackground"], 0);
}

}  // namespace
