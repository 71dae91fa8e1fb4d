// The --pacing record: the loading seconds and a change of rate stay out of the figures it writes.
#include "app/pacing_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace app {
namespace {

using namespace std::chrono;

std::map<std::string, std::string> ReadReport(const std::string& path) {
  std::map<std::string, std::string> fields;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string key, value;
    words >> key >> value;
    fields[key] = value;
  }
  return fields;
}

TEST(PacingRecord, LeavesOutTheLoadingSecondsAndStartsAgainAtANewRate) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tollvane-pacing-" + std::to_string(::getpid()) + ".txt")).string();
  auto t = PacingRecord::Clock::now();
  PacingRecord record(1000, t);
  auto frame = [&](milliseconds interval, milliseconds work) {
    t += interval;
    record.FrameStart(t);
    record.WorkDone(t + work);
  };
  frame(milliseconds(0), milliseconds(5));
  for (int i = 0; i < 19; ++i) frame(milliseconds(100), milliseconds(90));  // loading, to 1.9 s: left out
  // Frames start at 1.917 s, 1.934 s, ...: the sixth is the first past 2 s, and its interval the first counted.
  for (int i = 0; i < 110; ++i) frame(milliseconds(i == 50 ? 40 : 17), milliseconds(i == 50 ? 30 : 5));
  ASSERT_TRUE(record.Write(path, 60, false, 240, 400, nullptr));
  auto r = ReadReport(path);
  EXPECT_EQ(r["frames"], "104");
  EXPECT_EQ(r["p50_ms"], "17.000");
  EXPECT_EQ(r["max_ms"], "40.000");
  EXPECT_EQ(r["over_budget"], "1");
  EXPECT_EQ(r["paced_by"], "timer");
  EXPECT_EQ(r["window"], "240x400");

  record.Restart(t);  // the player picked 30 frames a second: the 60's frames are no longer the figure
  for (int i = 0; i < 200; ++i) frame(milliseconds(33), milliseconds(5));
  ASSERT_TRUE(record.Write(path, 30, false, 240, 400, nullptr));
  r = ReadReport(path);
  EXPECT_EQ(r["rate"], "30");
  EXPECT_EQ(r["frames"], "139");  // the 2 s after the change are left out as well
  EXPECT_EQ(r["max_ms"], "33.000");
  std::filesystem::remove(path);

  std::string error;
  EXPECT_FALSE(record.Write("/nonexistent-folder/p.txt", 30, false, 1, 1, &error));
  EXPECT_EQ(error, "cannot write the pacing report to /nonexistent-folder/p.txt");
}

}  // namespace
}  // namespace app
