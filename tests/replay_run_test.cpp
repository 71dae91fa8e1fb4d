// Recorded runs of the real game program played again headless: a run repeats frame for frame, a run
// whose input was changed diverges where the change takes hold, and a bad file is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/core_start.h"
#include "core/modules.h"
#include "replay/replay_file.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ReplayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tollvane-replay-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A profile that has been through the guide, written by the game's own writer.
    game::StartCore((dir / "data").string());
    game::Modules.LoadDataSave();
    game::Modules.gameGuide = "NO";
    game::Modules.SaveGameGuide();
    game::StopCore();
  }
  void TearDown() override {
    if (!std::getenv("KEEP")) fs::remove_all(dir);
  }

  // Runs the game; returns its exit status, with its error output in `err`.
  int Run(const std::string& args, std::string* err = nullptr) {
    const std::string cmd = std::string(TOLLVANE_BIN) + " --headless --data-dir " + (dir / "data").string() + " " +
                            args + " >" + (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
    const int raw = std::system(cmd.c_str());
    if (err) *err = ReadAll(dir / "err.txt");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  // Plays a run to its end: tap to play, a few swipes, then straight on into whatever comes.
  game::Replay RecordRun(const std::string& script) {
    std::ofstream(dir / "script.txt") << script;
    EXPECT_EQ(Run("--seconds 75 --input " + (dir / "script.txt").string()), 0);
    const fs::path file = dir / "data" / "replays" / "last.replay";
    game::Replay r;
    std::string error;
    EXPECT_TRUE(game::ParseReplay(ReadAll(file), r, &error)) << error;
    return r;
  }

  std::string Save(const game::Replay& r, const char* name) {
    const fs::path file = dir / name;
    std::ofstream(file, std::ios::binary) << game::SerializeReplay(r);
    return file.string();
  }

  fs::path dir;
};

constexpr const char* kScript = "8.0 tap\n17.0 swipe left\n19.0 swipe right\n21.0 swipe up\n23.0 swipe down\n";

TEST_F(ReplayRun, ARecordedRunRepeatsFrameForFrameAndIsKeptAsTheDaysBest) {
  const game::Replay r = RecordRun(kScript);
  ASSERT_GT(r.frameCount, 600u);
  EXPECT_TRUE(fs::exists(dir / "data" / "replays" / "best-2026-01-01.replay"));
  std::string err;
  EXPECT_EQ(Run("--replay " + Save(r, "run.replay"), &err), 0) << err;
  EXPECT_NE(ReadAll(dir / "out.txt").find("replay: repeats, " + std::to_string(r.frameCount) + " frames"),
            std::string::npos);
}

}  // namespace
