// Recorded runs of the real game program played again headless: a run repeats frame for frame, a run
// whose input was changed diverges where the change takes hold, and a bad file is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>
#include <sstream>

#include "core/core_start.h"
#include "core/modules.h"
#include "replay/replay_file.h"
#include "server/test_support.h"
#include "tests/support/no_service.h"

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

  // Runs the game; returns its exit status, with its error output in `err`. Its web service never
  // answers: one running on the game's default address (a developer's, say) would change what the
  // run meets, and the run might not end where the script expects.
  int Run(const std::string& args, std::string* err = nullptr) {
    const std::string cmd = std::string(TOLLVANE_BIN) + " --headless --data-dir " + (dir / "data").string() +
                            " --server " + server + " " + args + " >" + (dir / "out.txt").string() +
                            " 2>" + (dir / "err.txt").string();
    const int raw = std::system(cmd.c_str());
    if (err) *err = ReadAll(dir / "err.txt");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  // Plays a run to its end: tap to play, a few swipes, then straight on into whatever comes.
  game::Replay RecordRun(const std::string& script, const std::string& more = "") {
    std::ofstream(dir / "script.txt") << script;
    std::string err;
    EXPECT_EQ(Run("--seconds 75 --input " + (dir / "script.txt").string() + " " + more, &err), 0) << err;
    const fs::path file = dir / "data" / "replays" / "last.replay";
    EXPECT_TRUE(fs::exists(file)) << "the run did not end within the launch:\n" << err;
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
  std::string server = tv::testing::kNoService;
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

// The game's own service offers a mission and a challenge; the first of each is taken while the menu
// waits, after the recording began. A replay asks nothing of the web, so the recording brings them.
TEST_F(ReplayRun, ARunWhoseOffersCameFromTheWebRepeatsWithoutIt) {
  tv::server::test::TempDir scores;
  tv::server::test::ServerProcess service("sqlite:" + scores.path() + "/scores.db");
  ASSERT_TRUE(service.ok()) << service.failure();
  server = "http://127.0.0.1:" + std::to_string(service.port());
  // A new profile's guide, whose head start flies over a stretch where the offers' items lie (with
  // this seed the run parts without them).
  fs::remove_all(dir / "data");
  const game::Replay r = RecordRun(
      "8.0 tap\n12.0 swipe left\n13.0 swipe right\n14.0 swipe up\n15.5 swipe down\n17.0 doubletap\n"
      "19.0 click MainGame/containMainGame/HUD/containButtonBuy/ItemBuyButton\n",
      "--seed 2");
  bool mission = false, challenge = false;
  for (const game::ReplayAnswer& a : r.answers) {
    mission |= a.source == game::ReplayAnswerSource::MissionOffer && !a.body.empty();
    challenge |= a.source == game::ReplayAnswerSource::ChallengeOffer && !a.body.empty();
  }
  EXPECT_TRUE(mission && challenge) << "both offers came during the recording";
  server = tv::testing::kNoService;
  std::string err;
  EXPECT_EQ(Run("--replay " + Save(r, "offers.replay"), &err), 0) << err;
  EXPECT_NE(ReadAll(dir / "out.txt").find("replay: repeats"), std::string::npos);
}

// The same frames with `edit` applied to each frame's events (a headless recording: one fixed step).
game::Replay Edited(const game::Replay& r,
                    const std::function<void(uint32_t frame, std::vector<tv::InputEventView>& events)>& edit) {
  game::Replay out = r;
  out.frames.clear();
  game::ReplayFrameReader reader(r);
  static game::ReplayFrame f;
  while (reader.Next(f)) {
    std::vector<tv::InputEventView> events(f.events, f.events + f.eventCount);
    edit(reader.index() - 1, events);
    game::AppendReplayFrame(out.frames, true, 0, 0, events.data(), static_cast<int>(events.size()), f.checksum);
  }
  return out;
}

TEST_F(ReplayRun, ARunAfterAnotherInTheSameLaunchRepeats) {
  RecordRun(kScript);  // a launch before, so this one's first run ends on no first-run bonus
  // The first run ends on the new-best screen and the boards; back to the menu, then a second run.
  const game::Replay r = RecordRun(
      "8.0 tap\n20.0 key escape\n22.0 click MainGame/containHighScore/UI/ButtonTap\n"
      "25.0 click MainGame/containAchievement/UI/ButtonBack\n28.0 tap\n33.0 swipe left\n35.0 swipe right\n"
      "37.0 swipe up\n");
  ASSERT_GT(r.start.sinceStart, 20) << "the recording kept is the second run's";
  ASSERT_NE(r.start.resetPhase, game::FramePhase::Frame) << "reset by the boards' button, not at launch";
  std::string err;
  EXPECT_EQ(Run("--replay " + Save(r, "second.replay"), &err), 0) << err;
}

TEST_F(ReplayRun, AReplayWhoseInputWasChangedDivergesWhereTheChangeTakesHold) {
  const game::Replay r = RecordRun(kScript);
  // The swipe left at 17 s: the first press once the run is under way.
  uint32_t swipe = 0;
  (void)Edited(r, [&](uint32_t frame, std::vector<tv::InputEventView>& events) {
    for (const auto& e : events)
      if (!swipe && frame > 300 && e.kind == tv::InputEventKind::Press) swipe = frame;
  });
  ASSERT_GT(swipe, 0u);
  const game::Replay altered = Edited(r, [&](uint32_t frame, std::vector<tv::InputEventView>& events) {
    if (frame == swipe) events.clear();
  });
  std::string err;
  EXPECT_EQ(Run("--replay " + Save(altered, "altered.replay"), &err), 1);
  const size_t at = err.find("replay: diverges at frame ");
  ASSERT_NE(at, std::string::npos) << "error output:\n" << err << "\nstandard output:\n" << ReadAll(dir / "out.txt");
  const long diverged = std::stol(err.substr(at + 26));
  // The frames before the swipe still repeat; the runner turns off within the swipe's few frames.
  EXPECT_GE(diverged, static_cast<long>(swipe));
  EXPECT_LE(diverged, static_cast<long>(swipe) + 12);
}

TEST_F(ReplayRun, ABadFileIsRefusedWithItsReason) {
  std::string good = game::SerializeReplay(RecordRun("8.0 tap\n"));
  std::string old = good;
  old[8] = 0;  // the version field
  std::ofstream(dir / "old.replay", std::ios::binary) << old;
  std::ofstream(dir / "notes.replay") << "not a recording\n";
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"missing.replay", "cannot read"},
      {"notes.replay", "not a replay file"},
      {"old.replay", "the file is of version 0, this game reads version 2 only"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(Run("--replay " + (dir / c.file).string(), &err), 2) << c.file;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.file << ": " << err;
  }
}

TEST_F(ReplayRun, TheDaysBestGivesWayOnlyToAHigherScoreAndSevenDaysAreKept) {
  const fs::path folder = dir / "data" / "replays";
  fs::create_directories(folder);
  auto keep = [&](const std::string& day, int32_t score) {
    game::Replay r;
    r.score = score;
    std::ofstream(folder / ("best-" + day + ".replay"), std::ios::binary) << game::SerializeReplay(r);
  };
  auto scoreOf = [&](const std::string& day) {
    game::Replay r;
    return game::ParseReplay(ReadAll(folder / ("best-" + day + ".replay")), r, nullptr) ? r.score : -2;
  };
  for (int d = 22; d <= 29; ++d) keep("2025-12-" + std::to_string(d), 1);  // eight days before
  keep("2026-01-01", 999999);                                               // today, a better run

  RecordRun(kScript);
  EXPECT_EQ(scoreOf("2026-01-01"), 999999) << "a lower score leaves the day's best alone";
  int kept = 0;
  for (const auto& e : fs::directory_iterator(folder)) kept += e.path().filename().string().rfind("best-", 0) == 0;
  EXPECT_EQ(kept, 7);
  EXPECT_FALSE(fs::exists(folder / "best-2025-12-22.replay")) << "the oldest days go first";
  EXPECT_FALSE(fs::exists(folder / "best-2025-12-23.replay"));
  EXPECT_TRUE(fs::exists(folder / "best-2025-12-24.replay"));

  keep("2026-01-01", -1);
  const game::Replay run = RecordRun(kScript);
  EXPECT_EQ(scoreOf("2026-01-01"), run.score) << "a higher score takes the day";
}

}  // namespace
