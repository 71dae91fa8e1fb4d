// Frame pacing: the percentiles of a run's frame intervals, and a pacer that neither rushes nor drifts.
#include "platform/render/frame_pacing.h"

#include <gtest/gtest.h>

#include <thread>

namespace tv {
namespace {

TEST(FramePacing, PercentilesByNearestRank) {
  struct Case {
    const char* why;
    std::vector<double> sorted;
    double p;
    double expected;
  } cases[] = {
      {"no values", {}, 50, 0},
      {"one value is every percentile", {7}, 99, 7},
      {"the median of an odd count is the middle value", {1, 2, 3, 4, 5}, 50, 3},
      {"the median of an even count is the lower middle", {1, 2, 3, 4}, 50, 2},
      {"p99 of 100 values is the 99th, not the largest", {}, 99, 99},
      {"p100 is the largest", {1, 2, 3}, 100, 3},
      {"p0 is the smallest", {1, 2, 3}, 0, 1},
      {"out-of-range p is held to 0..100", {1, 2, 3}, 250, 3},
  };
  for (int i = 1; i <= 100; ++i) cases[4].sorted.push_back(i);
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Percentile(c.sorted, c.p), c.expected) << c.why;
}

TEST(FramePacing, ASummaryTellsTheSpreadTheSpikesAndTheFramesOverBudget) {
  const double budget = 1.0 / 60;
  struct Case {
    const char* why;
    int steady;
    std::vector<double> spikes;  // seconds, put in among the steady frames
    double p99, max;
    int late;
  } cases[] = {
      {"a steady run has no spread", 100, {}, budget, budget, 0},
      {"one spike in a hundred is the max but not the p99", 99, {0.040}, budget, 0.040, 1},
      {"two spikes in a hundred reach the p99", 98, {0.030, 0.020}, 0.020, 0.030, 2},
      {"a frame a tenth past the budget is not yet late", 99, {budget * 1.09}, budget, budget * 1.09, 0},
  };
  for (const Case& c : cases) {
    std::vector<double> intervals(static_cast<size_t>(c.steady), budget);
    // In the middle, so the summary cannot count on the order it was given.
    intervals.insert(intervals.begin() + c.steady / 2, c.spikes.begin(), c.spikes.end());
    const PacingSummary s = SummarisePacing(intervals, {0.005, 0.020, 0.006, 0.017}, budget);
    EXPECT_EQ(s.frames, 100) << c.why;
    EXPECT_NEAR(s.p50, budget * 1000, 1e-9) << c.why;
    EXPECT_NEAR(s.p99, c.p99 * 1000, 1e-9) << c.why;
    EXPECT_NEAR(s.max, c.max * 1000, 1e-9) << c.why;
    EXPECT_NEAR(s.spread(), (c.p99 - budget) * 1000, 1e-9) << c.why;
    EXPECT_EQ(s.late, c.late) << c.why;
    EXPECT_EQ(s.overBudget, 2) << c.why;  // the works of 20 and 17 ms, past the 16.7 ms budget
  }
}

// Lower bounds only: a busy machine may make a wait longer, never shorter.
TEST(FramePacing, TheRateHoldsFramesApartAndALateFrameIsNotMadeUpFor) {
  using namespace std::chrono;
  FramePacer pacer;
  pacer.SetRate(200);  // 5 ms frames
  const auto start = steady_clock::now();
  for (int i = 0; i < 10; ++i) pacer.Wait();
  EXPECT_GE(steady_clock::now() - start, milliseconds(49));

  std::this_thread::sleep_for(milliseconds(20));  // a frame four times its budget
  pacer.Wait();                                   // late: no wait at all
  const auto afterLate = steady_clock::now();
  pacer.Wait();  // a whole frame, not the short one a catch-up would give
  EXPECT_GE(steady_clock::now() - afterLate, microseconds(4900));

  pacer.SetRate(0);
  const auto uncapped = steady_clock::now();
  for (int i = 0; i < 100; ++i) pacer.Wait();
  EXPECT_LT(steady_clock::now() - uncapped, milliseconds(50));  // generous: no frame is held at all
}

}  // namespace
}  // namespace tv
