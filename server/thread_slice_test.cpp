// The threads that answer players run with the short turns they ask for: the server's loop and its
// writer, not only a thread that asks in isolation.
#include "server/thread_slice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "server/test_support.h"

namespace tv::server {
namespace {

// The turn length a thread runs with, in nanoseconds, as the kernel reports it; 0 when it does not.
long SliceOf(const std::string& schedFile) {
  std::ifstream file(schedFile);
  for (std::string line; std::getline(file, line);) {
    if (line.rfind("se.slice", 0) != 0) continue;
    const size_t colon = line.find(':');
    return colon == std::string::npos ? 0 : std::stol(line.substr(colon + 1));
  }
  return 0;
}

TEST(ThreadSlice, TheServersLoopAndWriterRunWithTheTurnTheyAskFor) {
  long own = 0;
  std::thread([&] {
    if (AskForShortSlices(std::chrono::microseconds(300))) own = SliceOf("/proc/thread-self/sched");
  }).join();
  if (own != 300000) GTEST_SKIP() << "this kernel chooses turns itself";

  test::TempDir dir;
  test::ServerProcess server("sqlite:" + dir.path() + "/scores.db");
  ASSERT_TRUE(server.ok()) << server.failure();
  const std::string tasks = "/proc/" + std::to_string(server.pid()) + "/task";
  EXPECT_EQ(SliceOf(tasks + "/" + std::to_string(server.pid()) + "/sched"), 300000) << "the loop's thread";
  // The writer asks as it starts, which may come just after the server says it is serving.
  int asking = 0;
  for (int tries = 0; tries < 250 && asking < 2; ++tries) {
    if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    asking = 0;
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
      if (SliceOf((task.path() / "sched").string()) == 300000) ++asking;
    }
  }
  EXPECT_GE(asking, 2) << "the loop and the writer";

  test::ServerProcess plain("sqlite:" + dir.path() + "/plain.db", {"--thread-slice-us", "0"});
  ASSERT_TRUE(plain.ok()) << plain.failure();
  EXPECT_NE(SliceOf("/proc/" + std::to_string(plain.pid()) + "/task/" + std::to_string(plain.pid()) + "/sched"),
            300000)
      << "0 leaves the kernel's own turn";
}

}  // namespace
}  // namespace tv::server
