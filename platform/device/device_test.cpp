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

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A damaged file keeps the profile's key (the first five characters) whenever they are still there.
TEST(DeviceId, ReadTolerantlyKeepingTheKey) {
  const std::string id = "Ab3de0123456789xyzXYZ0123456789q";
  struct Case {
    std::string file;
    tv::DeviceIdSource source;
    std::string keeps;  // the start the new id must have; "" for a new key
  } cases[] = {
      {id + "\r\n", tv::DeviceIdSource::read, id},
      {"  " + id + "\n\n", tv::DeviceIdSource::read, id},
      {"\xEF\xBB\xBF" + id, tv::DeviceIdSource::read, id},
      {id.substr(0, 15), tv::DeviceIdSource::repaired, id.substr(0, 15)},  // cut short
      {id.substr(0, 5), tv::DeviceIdSource::repaired, id.substr(0, 5)},
      {id.substr(0, 20) + std::string("\0\0\xff", 3) + "rest", tv::DeviceIdSource::repaired, id.substr(0, 20)},
      {"Ab3d", tv::DeviceIdSource::replaced, ""},
      {"", tv::DeviceIdSource::replaced, ""},
      {"has spaces and:colons in it .....", tv::DeviceIdSource::replaced, ""},
      {std::string("\0\0\0\0\0\0", 6) + id, tv::DeviceIdSource::replaced, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::ofstream(dir.path / "device-id", std::ios::binary) << c.file;
    tv::DeviceIdResult r = tv::LoadDeviceId(dir.path.string());
    SCOPED_TRACE(testing::Message() << "file '" << c.file << "'");
    EXPECT_EQ(r.source, c.source);
    EXPECT_TRUE(r.kept);
    EXPECT_GE(r.id.size(), 16u);
    for (char ch : r.id) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << ch;
    if (!c.keeps.empty()) {
      EXPECT_EQ(r.id.substr(0, c.keeps.size()), c.keeps);
    }
    if (c.source == tv::DeviceIdSource::read) {
      EXPECT_EQ(Read(dir.path / "device-id"), c.file) << "a readable file is left as it is";
      EXPECT_FALSE(fs::exists(dir.path / "device-id.broken-1"));
    } else {
      EXPECT_EQ(Read(dir.path / "device-id.broken-1"), c.file) << "the damaged file is kept";
    }
    // The repaired or new id is the one every later launch reads.
    tv::DeviceIdResult again = tv::LoadDeviceId(dir.path.string());
    EXPECT_EQ(again.id, r.id);
    EXPECT_EQ(again.source, tv::DeviceIdSource::read);
  }
}

TEST(DeviceId, AFirstStartIsCreatedNotReplaced) {
  TempDir dir;
  EXPECT_EQ(tv::LoadDeviceId(dir.path.string()).source, tv::DeviceIdSource::created);
  EXPECT_FALSE(fs::exists(dir.path / "device-id.broken-1"));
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
