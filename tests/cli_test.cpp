// Runs the real game program headless and checks exit codes, messages and determinism.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/game_launch.h"

namespace {

namespace fs = std::filesystem;

// Outcome of one launch: the exit code, or -1 when the command did not exit normally, and
// everything it wrote to stderr.
struct Result {
  int status;
  std::string err;
};

class Cli : public tv::testing::GameLaunchTest {
 protected:
  // Creates the parent folders first, so a name such as scenes/Broken.json works. The temporary
  // stream closes at the end of its statement, so the text is on disk before a launch reads it.
  std::string Write(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p.string();
  }

  static std::string Read(const std::string& path) { return tv::testing::ReadFile(path); }

  // Launches made through here within one test share a data folder, so a later one starts from
  // what the earlier one left unless the test removes it.
  Result Run(const std::string& args) { return RunWithData((dir / "data").string(), args); }

  // The program with exactly `args` (and no web service), windowed or headless.
  Result RunWithData(const std::string& dataDir, const std::string& args) {
    // Each launch overwrites this file, which is why its text is copied into the Result before
    // returning.
    std::string errFile = (dir / "stderr.txt").string();
    std::string cmd = std::string(TOLLVANE_BIN) + " --data-dir " + dataDir + " --server " + tv::testing::kNoService +
                      " " + args + " 2>" + errFile + " >/dev/null";
    // std::system gives a wait status rather than an exit code, so the code is unpacked below; -1
    // matches no status the tests expect.
    int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(errFile)};
  }
};

// Both launches use the same data folder, so the second must give the same bytes even with
// whatever the first left there.
TEST_F(Cli, TwoHeadlessRunsWithTheSameSeedAndScriptDumpTheSameBytes) {
  std::string script = Write("in.txt", "0.5 tap\n1.0 swipe left\n1.5 swipe up\n2.0 doubletap\n2.5 key escape\n");
  std::string a = (dir / "a.json").string(), b = (dir / "b.json").string();
  std::string common = "--headless --scene Clockwork --seconds 4 --seed 9 --input " + script + " --dump ";
  ASSERT_EQ(Run(common + a).status, 0);
  ASSERT_EQ(Run(common + b).status, 0);
  std::string da = Read(a);
  // Two empty dumps would compare equal, so emptiness is ruled out first.
  EXPECT_FALSE(da.empty());
  EXPECT_EQ(da, Read(b));
  auto j = nlohmann::json::parse(da);
  // 4 seconds at 60 frames a second make 240 frames.
  EXPECT_EQ(j["frame"], 240);
  for (const char* key : {"time", "modules", "objects", "store"}) EXPECT_TRUE(j.contains(key)) << key;
}

TEST_F(Cli, TheWholeGameRepeatsFromAFreshProfile) {
  // Logo, loading, the menu and a run: two fresh installations, the same seed and script.
  std::string script = Write("run.txt", "8.0 tap\n10.0 swipe left\n11.0 swipe up\n12.0 swipe right\n");
  std::string dumps[2];
  for (int i = 0; i < 2; ++i) {
    std::string out = (dir / ("game" + std::to_string(i) + ".json")).string();
    std::string data = (dir / ("profile" + std::to_string(i))).string();
    // Installations differ by their random device id, which keys the profile's scrambled copies.
    fs::create_directories(data);
    // The same id goes into both folders before their launch, leaving nothing random between the
    // two profiles.
    std::ofstream(fs::path(data) / "device-id") << "Tollvane0Test0Device0Id000000001";
    ASSERT_EQ(RunWithData(data, "--headless --seconds 14 --seed 3 --input " + script + " --dump " + out).status, 0);
    dumps[i] = Read(out);
  }
  ASSERT_FALSE(dumps[0].empty());
  // Comparing inside EXPECT_TRUE keeps a failure from printing both whole dumps.
  EXPECT_TRUE(dumps[0] == dumps[1]) << "the two dumps differ";
  auto j = nlohmann::json::parse(dumps[0]);
  EXPECT_EQ(j["store"]["SaveOldDay"], "1;1;2026") << "headless runs read the pinned calendar";
}

TEST_F(Cli, APlayerSeesNoDebugLinesUnlessTheyAreAskedFor) {
  // Logo, loading, the menu (adverts load, the reminder is planned) and the start of a run.
  std::string script = Write("run.txt", "8.0 tap\n");
  for (const bool verbose : {false, true}) {
    // The verbose launch must also start from a fresh profile, not from the one the quiet launch
    // saved.
    fs::remove_all(dir / "data");
    Result r = Run("--headless --seconds 12 --input " + script + (verbose ? " --verbose" : ""));
    ASSERT_EQ(r.status, 0) << r.err;
    if (!verbose) {
      EXPECT_EQ(r.err, "") << "a launch with nothing wrong prints nothing";
    } else {
      for (const char* line : {"scene: MainGame", "Banner: ", "Rimind after: "})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << " in:\n" << r.err;
    }
  }
}

TEST_F(Cli, BadInputStopsWithAReasonAndAnExitCode) {
  // The faulty swipe is on the script's second line, which is where the bad.txt:2 in the expected
  // message comes from.
  std::string badScript = Write("bad.txt", "0.5 tap\n1.0 swipe sideways\n");
  // Valid JSON whose name is a number, so the scene is refused for its content and not for its
  // syntax. It is found by scene name through --content, so the returned path is not needed.
  std::string badScene = Write("scenes/Broken.json", "{\"objects\": [{\"name\": 5}]}");
  (void)badScene;
  // Status 2 goes with unusable options, scripts or output paths, and 1 with a scene that is
  // unknown or does not load. The message need only occur somewhere in stderr, so one launch's
  // output can be checked in two rows.
  struct Case {
    std::string args;
    int status;
    std::string message;
  } cases[] = {
      {"--headless --seconds nope", 2, "--seconds needs a number of seconds >= 0"},
      {"--headless --frames 2 --input " + badScript, 2, "bad.txt:2: unknown swipe direction 'sideways'"},
      {"--headless --frames 2 --input " + (dir / "missing.txt").string(), 2, "cannot read the input script"},
      {"--headless --frames 2 --scene NoSuchScene", 1, "no scene named 'NoSuchScene' (scenes: "},
      {"--headless --frames 2 --scene NoSuchScene", 1, "Clockwork, Demo"},
      // Refused before the run, not after it.
      {"--headless --seconds 600 --screenshot " + (dir / "none" / "a.png").string(), 2, "none does not exist"},
      {"--headless --frames 2 --content " + dir.string() + " --scene Broken", 1,
       "Broken.json: /objects/0/name: expected a non-empty name"},
  };
  for (auto& c : cases) {
    Result r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\nstderr: " << r.err;
  }
}

}  // namespace
