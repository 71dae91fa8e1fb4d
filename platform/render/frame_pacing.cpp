#include "platform/render/frame_pacing.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace tv {

namespace {
int g_requestedRate = 60;

constexpr std::chrono::nanoseconds kMinSpin = std::chrono::microseconds(500);
// Longer spins measured worse on a crowded machine: a thread burning its slice is the first one the
// system sets aside, in the middle of the spin.
constexpr std::chrono::nanoseconds kMaxSpin = std::chrono::milliseconds(2);
constexpr std::chrono::nanoseconds kSpinHeadroom = std::chrono::microseconds(250);
}  // namespace

void RequestFrameRate(int fps) { g_requestedRate = std::max(fps, 0); }
int RequestedFrameRate() { return g_requestedRate; }

void FramePacer::SetRate(int fps) {
  rate_ = std::max(fps, 0);
  period_ = rate_ > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate_))
                      : Clock::duration{};
  Restart();
}

void FramePacer::Restart() { deadline_ = Clock::now() + period_; }

void FramePacer::Wait() {
  if (rate_ <= 0) return;
  Clock::time_point now = Clock::now();
  if (now < deadline_) {
    const Clock::time_point wake = deadline_ - spin_;
    if (now < wake) {
      std::this_thread::sleep_until(wake);
      // How late the sleep came back teaches how much to spin next time: grow at once, shrink slowly.
      const auto overslept = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - wake);
      const auto wanted = std::clamp(overslept + kSpinHeadroom, kMinSpin, kMaxSpin);
      spin_ = wanted > spin_ ? wanted : spin_ - (spin_ - wanted) / 64;
    }
    while (Clock::now() < deadline_) {
    }
    deadline_ += period_;
  } else {
    // Late: the next frame gets a whole frame from now rather than a short one to catch up.
    deadline_ = now + period_;
  }
}

double Percentile(std::span<const double> sorted, double p) {
  if (sorted.empty()) return 0;
  const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size()));
  const size_t i = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
  return sorted[std::min(i, sorted.size() - 1)];
}

PacingSummary SummarisePacing(std::vector<double> intervals, std::vector<double> works, double budget) {
  PacingSummary s;
  s.frames = static_cast<int>(intervals.size());
  for (double v : intervals)
    if (v > budget * 1.1) ++s.late;
  for (double w : works)
    if (w > budget) ++s.overBudget;
  std::sort(intervals.begin(), intervals.end());
  std::sort(works.begin(), works.end());
  s.p50 = Percentile(intervals, 50) * 1000;
  s.p99 = Percentile(intervals, 99) * 1000;
  s.max = intervals.empty() ? 0 : intervals.back() * 1000;
  s.workP50 = Percentile(works, 50) * 1000;
  s.workP99 = Percentile(works, 99) * 1000;
  return s;
}

}  // namespace tv
