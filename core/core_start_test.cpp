// The machine's language reaching the first start's profile load, and the language code table.
#include "core/core_start.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/country_code.h"
#include "core/launch_counter.h"
#include "core/modules.h"
#include "core/profile_env.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Runs whole launches against a real profile folder in the temp directory, switching LC_ALL to
// play different machines. LC_ALL, Env() and Modules are process-wide, so TearDown has to put them
// back.
class CoreStart : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs out of each other's folder; the removal clears what an
    // earlier process with the same id left.
    dir = fs::temp_directory_path() / ("tvcore-start-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const char* old = std::getenv("LC_ALL");
    savedLocale = old ? old : "";
  }
  void TearDown() override {
    // Closes the store before its folder is deleted. After a test that already called StopCore,
    // this call finds no store and skips the commit.
    StopCore();
    Env() = ProfileEnv{};
    Modules = ModulesState{};
    // An unset LC_ALL was saved as an empty string, so empty means unset it again.
    if (savedLocale.empty())
      ::unsetenv("LC_ALL");
    else
      ::setenv("LC_ALL", savedLocale.c_str(), 1);
    fs::remove_all(dir);
  }
  // One launch of the game on a machine speaking `locale`.
  void Launch(const char* locale, DeviceLanguage device) {
    ::setenv("LC_ALL", locale, 1);
    StartCore(dir.string(), "", device);
    // Wiping Modules leaves the load only the store and Env() to draw on, as in a new process.
    Modules = ModulesState{};
    CountLaunchAndLoadProfile();
  }
  fs::path dir;
  std::string savedLocale;
};

TEST_F(CoreStart, AFirstStartSpeaksTheMachinesLanguage) {
  const struct {
    const char* locale;
    DeviceLanguage device;
    int index;
    const char* why;
  } cases[] = {
      {"fr_FR.UTF-8", DeviceLanguage::Detect, 2, "French is one of the game's languages"},
      {"ja_JP.UTF-8", DeviceLanguage::Detect, 7, "so is Japanese"},
      {"fr_FR.UTF-8", DeviceLanguage::Ignore, 0, "a headless run stays English on any machine"},
      {"cs_CZ.UTF-8", DeviceLanguage::Detect, 0, "Czech files under a country the game does not speak"},
      {"C", DeviceLanguage::Detect, 0, "no language in the locale"},
  };
  for (const auto& c : cases) {
    // An empty folder makes each case a first start, untouched by what the previous case stored.
    fs::remove_all(dir);
    Launch(c.locale, c.device);
    EXPECT_EQ(Modules.indexLanguage, c.index) << c.why;
    StopCore();
  }
}

TEST_F(CoreStart, AStoredLanguageWinsOverTheMachines) {
  Launch("fr_FR.UTF-8", DeviceLanguage::Detect);
  ASSERT_EQ(Modules.indexLanguage, 2);
  Modules.indexLanguage = 3;  // the player picks German in the settings
  Modules.SaveSettingValue();
  // Closing commits the pick, so the second launch has to read 3 back from disk although its
  // locale is now Russian.
  StopCore();
  Launch("ru_RU.UTF-8", DeviceLanguage::Detect);
  EXPECT_EQ(Modules.indexLanguage, 3);
}

TEST(CountryCode, FromTheSystemLanguage) {
  const struct {
    const char* language;
    const char* code;
  } cases[] = {
      {"French", "FR"},  {"Arabic", "SA"},  {"Czech", "HK"},
      {"Greek", "JR"},   {"English", "US"}, {"Chinese (traditional)", "CN"},
      {"Unknown", "Null"}, {"", "Null"},    {"french", "Null"},  // names are matched exactly
  };
  for (const auto& c : cases) EXPECT_EQ(ToCountryCode(c.language), c.code) << c.language;
}

}  // namespace
}  // namespace game
