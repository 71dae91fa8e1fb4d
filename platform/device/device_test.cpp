#include "platform/device/device.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "tvdevice-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

TEST(DeviceId, MadeOnceThenStable) {
  TempDir dir;
  fs::path data = dir.path / "nested" / "tollvane";  // created when missing
  std::string first = tv::DeviceId(data.string());
  ASSERT_GE(first.size(), 16u);
  for (char c : first) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
  EXPECT_EQ(tv::DeviceId(data.string()), first);
  TempDir other;
  EXPECT_NE(tv::DeviceId(other.path.string()), first);
}

TEST(DeviceId, DamagedFileIsReplaced) {
  const char* damaged[] = {"", "short", "has spaces and:colons in it ....."};
  for (const char* text : damaged) {
    TempDir dir;
    std::ofstream(dir.path / "device-id") << text;
    std::string id = tv::DeviceId(dir.path.string());
    EXPECT_GE(id.size(), 16u) << text;
    EXPECT_EQ(tv::DeviceId(dir.path.string()), id) << text;
  }
}

TEST(SystemLanguage, FromLocaleText) {
  const struct {
    const char* locale;
    const char* name;
  } cases[] = {
      {"en_US.UTF-8", "English"},          {"ru_RU.UTF-8", "Russian"},
      {"pt_BR", "Portuguese"},              {"zh_CN.UTF-8", "Chinese (simplified)"},
      {"zh_TW.UTF-8", "Chinese (traditional)"}, {"zh", "Chinese"},
      {"vi_VN", "Vietnamese"},              {"C", "Unknown"},
      {"POSIX", "Unknown"},                 {"", "Unknown"},
      {"xx_YY", "Unknown"},                 {"sr_RS@latin", "Serbo-Croatian"},
  };
  for (const auto& c : cases) EXPECT_EQ(tv::LanguageOfLocale(c.locale), c.name) << c.locale;
}

TEST(SystemLanguage, LcAllWinsOverLang) {
  setenv("LANG", "de_DE.UTF-8", 1);
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  EXPECT_EQ(tv::SystemLanguage(), "Japanese");
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  EXPECT_EQ(tv::SystemLanguage(), "German");
}

}  // namespace
