// Whole launches of the real game program for a scenario test: headless, steered by an input script,
// read back through its dump. Derive a fixture from GameLaunchTest; each test gets a scratch folder
// `dir` of its own, removed after it.
//
//   json dump = Launch(FreshCopy(dir / "profile"), "8.0 tap\n12.0 swipe left\n", 13.0);
//   EXPECT_EQ(dump["modules"]["statusGame"], "play");
//   EXPECT_TRUE(Active(dump, "MainGame/containMainGame"));
//
// A launch talks to no web service: it is pointed at a closed port, so a developer's own service on
// the game's default address cannot answer a test's run. A test that means to talk to one passes its
// own --server in `args`. The build names the program in TOLLVANE_BIN (tv_launch_test in
// tests/CMakeLists.txt does that).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/no_service.h"

namespace tv::testing {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// What one launch left behind.
struct Launched {
  int status = -1;      // its exit status; -1 when it did not exit by itself
  nlohmann::json dump;  // discarded when it wrote none
  std::string err;      // its standard error
};

class GameLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() / ("tollvane-" + std::string(test->test_suite_name()) + "-" +
                                                    test->name() + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Runs the game headless on the data folder `data` for `seconds` of game time, steered by `script`,
  // with `args` added to its command line.
  Launched Run(const std::filesystem::path& data, const std::string& script, double seconds,
               const std::string& args = "") {
    std::ofstream(dir / "script.txt") << script;
    const std::filesystem::path out = dir / "out.json";
    std::filesystem::remove(out);
    std::string cmd = std::string(TOLLVANE_BIN) + " --headless --data-dir " + data.string() + " --seconds " +
                      std::to_string(seconds) + " --input " + (dir / "script.txt").string() + " --dump " +
                      out.string();
    if (args.find("--server") == std::string::npos) cmd += std::string(" --server ") + kNoService;
    cmd += " " + args + " >/dev/null 2>" + (dir / "err.txt").string();
    const int raw = std::system(cmd.c_str());
    Launched r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.dump = nlohmann::json::parse(ReadFile(out), nullptr, false);
    r.err = Err();
    return r;
  }
  // The same, for a launch that must end cleanly: its dump.
  nlohmann::json Launch(const std::filesystem::path& data, const std::string& script, double seconds,
                        const std::string& args = "") {
    Launched r = Run(data, script, seconds, args);
    EXPECT_EQ(r.status, 0) << "the launch to " << seconds << " s failed:\n" << r.err;
    return std::move(r.dump);
  }
  // A fresh copy of the saved profile in `profile` (none when the folder is not there) as the data
  // folder of one launch, so every launch from it starts the same.
  std::filesystem::path FreshCopy(const std::filesystem::path& profile) {
    const std::filesystem::path data = dir / "data-run";
    std::filesystem::remove_all(data);
    if (std::filesystem::exists(profile)) std::filesystem::copy(profile, data, std::filesystem::copy_options::recursive);
    return data;
  }
  // The standard error of the last launch.
  std::string Err() const { return ReadFile(dir / "err.txt"); }

  std::filesystem::path dir;
};

// Looking into a dump: objects by their whole path, or by its end.
inline const nlohmann::json* Object(const nlohmann::json& dump, const std::string& path) {
  for (const nlohmann::json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}
inline const nlohmann::json* ObjectEndingWith(const nlohmann::json& dump, const std::string& tail) {
  for (const nlohmann::json& o : dump["objects"])
    if (o["path"].get<std::string>().ends_with(tail)) return &o;
  return nullptr;
}
// Whether the object at `path` is there and shown.
inline bool Active(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* o = Object(dump, path);
  return o && (*o)["active"].get<bool>();
}

}  // namespace tv::testing
