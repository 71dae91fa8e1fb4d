// A damaged device id or data folder never silently costs the player's progress, and the player is
// told when the profile is set aside, kept in memory only, or cannot be written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/core_start.h"
#include "core/launch_counter.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "core/profile_notice.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/graphics.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Unlike tests on a memory store, these run the real start and stop of the core on a temporary
// folder, so the device id and the profile are files that can be damaged between launches.
class ProfileSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running side by side out of each other's
    // folder.
    dir = fs::temp_directory_path() / ("tvprofile-safety-" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override {
    // The core is stopped before its folder is deleted.
    StopCore();
    Env() = ProfileEnv{};
    Modules = ModulesState{};
    ResetProfileNotices();
    fs::remove_all(dir);
  }
  void Launch(const fs::path& data) {
    // StartCore comes first because it supplies the device identifier from which the load takes
    // its key.
    StartCore(data.string());
    Modules = ModulesState{};
    CountLaunchAndLoadProfile();
  }
  // A first launch that earns coins, then the game is closed.
  std::string PlayOnce() {
    // Returns the text of the device-id file, so a test can damage a real identifier and later
    // compare against it.
    Launch(dir);
    Modules.totalCoin = 1234;
    Modules.SaveCoin();
    StopCore();
    std::ifstream in(dir / "device-id");
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dir;
};

// Only the first five characters form the key, so damage behind them costs nothing: a cut to 15
// characters keeps it, an emptied file does not.
TEST_F(ProfileSafety, ADamagedDeviceIdKeepsTheCoinsWhileItsKeyIsReadable) {
  struct Case {
    const char* what;
    std::string (*damage)(const std::string& id);
    bool kept;
  } cases[] = {
      {"a trailing CR", [](const std::string& id) { return id + "\r"; }, true},
      {"a Windows line end", [](const std::string& id) { return id + "\r\n"; }, true},
      {"cut to 15 characters", [](const std::string& id) { return id.substr(0, 15); }, true},
      {"junk after the key", [](const std::string& id) { return id.substr(0, 6) + "\x01\x02~~"; }, true},
      {"emptied", [](const std::string&) { return std::string(); }, false},
      {"binary junk", [](const std::string&) { return std::string("\x7f\x45LF\x02\x01", 6); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    ResetProfileNotices();
    const std::string id = PlayOnce();
    // The damage functions cut at 15 and 6 characters, so they need a full-length identifier to
    // work on.
    ASSERT_EQ(id.size(), 32u);
    // Binary mode writes the line-end bytes unchanged. The temporary stream closes at the end of
    // this statement, so the damage is on disk before the launch.
    std::ofstream(dir / "device-id", std::ios::binary | std::ios::trunc) << c.damage(id);
    Launch(dir);
    if (c.kept) {
      EXPECT_EQ(Modules.totalCoin, 1234);
      // Just the key part is compared, as what follows it may have been damaged.
      EXPECT_EQ(Env().deviceUniqueIdentifier.substr(0, 5), id.substr(0, 5));
      EXPECT_FALSE(ProfileNoticePosted(ProfileNotice::setAside));
      EXPECT_FALSE(fs::exists(dir / "profile.db.broken-1"));
    } else {
      // A new key cannot read the old profile: it is kept aside whole and a fresh one starts.
      EXPECT_EQ(Modules.totalCoin, 0);
      EXPECT_TRUE(ProfileNoticePosted(ProfileNotice::setAside));
      EXPECT_TRUE(fs::exists(dir / "profile.db.broken-1"));
      // An empty file would mean that the old profile was lost, not kept.
      EXPECT_GT(fs::file_size(dir / "profile.db.broken-1"), 0u);
    }
    StopCore();
  }
}

TEST_F(ProfileSafety, ALostDeviceIdSetsTheProfileAsideNeverOverwritingAnEarlierOne) {
  PlayOnce();
  // Takes the first name, so the old profile has to move on to "broken-2" and leave this text
  // untouched.
  std::ofstream(dir / "profile.db.broken-1") << "an earlier damaged profile";
  fs::remove(dir / "device-id");
  Launch(dir);
  EXPECT_TRUE(ProfileNoticePosted(ProfileNotice::setAside));
  std::ifstream earlier(dir / "profile.db.broken-1");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "an earlier damaged profile");
  EXPECT_TRUE(fs::exists(dir / "profile.db.broken-2"));
  Modules.totalCoin = 5;
  Modules.SaveCoin();
  StopCore();
  EXPECT_TRUE(fs::exists(dir / "profile.db.broken-2")) << "the saves of the new profile go elsewhere";
}

TEST_F(ProfileSafety, AnUnwritableFolderPlaysFromMemoryAndSaysSo) {
  fs::create_directories(dir);
  // A regular file stands where a parent folder is needed, so creating the data folder fails
  // whatever rights the user running the test has.
  std::ofstream(dir / "file") << "not a folder";
  Launch(dir / "file" / "tollvane");
  EXPECT_TRUE(ProfileNoticePosted(ProfileNotice::memoryOnly));
  EXPECT_FALSE(ProfileNoticePosted(ProfileNotice::setAside));
}

TEST_F(ProfileSafety, TheNoticeShowsOverTheGameForAFewSecondsThenGoes) {
  // The world must exist before the post, since the panel is built only when there is a current
  // one.
  tv::World world;
  PostProfileNotice(ProfileNotice::memoryOnly, "test");
  PostProfileNotice(ProfileNotice::memoryOnly, "said once");
  tv::SceneObject* root = world.Find("ProfileNotice");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->persistent);
  // Posting only builds the card; the texts are filled in by the panel's first frame.
  world.Step(1.f / 60);
  tv::SceneObject* card = root->Find("Card");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->activeSelf());
  auto* message = root->Find("Card/Message")->Get<tv::ui::Text>();
  EXPECT_EQ(message->text, ProfileNoticeText(ProfileNotice::memoryOnly));
  // 420 steps of 1/60 make 7 seconds, one more than the panel's default of 6.
  for (int i = 0; i < 60 * 7; ++i) world.Step(1.f / 60);
  EXPECT_FALSE(card->activeSelf());
  // A later notice of another kind comes up on the same panel.
  PostProfileNotice(ProfileNotice::cannotWrite);
  world.Step(1.f / 60);
  // The pointers from the first notice are used again, which also shows that the second one did
  // not build a new card.
  EXPECT_TRUE(card->activeSelf());
  EXPECT_EQ(message->text, ProfileNoticeText(ProfileNotice::cannotWrite));
}

}  // namespace
}  // namespace game
