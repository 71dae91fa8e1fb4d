#pragma once
// Frame pacing: holding the windowed game to a chosen frame rate, and the figures of how steady it was.
//
//   tv::FramePacer pacer;
//   pacer.SetRate(60);        // 0: uncapped
//   ...draw and present the frame...
//   pacer.Wait();             // sleeps most of what is left of the frame, then spins to the deadline
//
//   tv::RequestFrameRate(30);           // the game's choice (the settings); the app hands it on
//   tv::PacingSummary s = tv::SummarisePacing(intervals, works, 1.0 / 60);   // p50, p99, max, over budget
//
// The pacer keeps a deadline one frame after the last: a frame that ran late starts the next frame's
// time from its own end instead of rushing the following frames to catch up, so a stall costs one long
// interval, not a burst of short ones. How late the system wakes a sleeper is learnt as it goes, and
// that much of each wait is spun instead of slept.
// Does not: step the game (the simulation keeps its own fixed step), or talk to the display (vsync is
// the presenter's).

#include <chrono>
#include <span>
#include <vector>

namespace tv {

// The frame rate the game asks for (the player's setting); 60 until asked. 0 means uncapped.
void RequestFrameRate(int fps);
int RequestedFrameRate();

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Frames per second to hold to; 0 (or less) lets frames run as fast as they come. Starts a new deadline.
  void SetRate(int fps);
  int rate() const { return rate_; }
  // Blocks until the current frame's deadline, then sets the next one.
  void Wait();
  // Forgets the deadline: the next frame's time starts now (after a long pause, or when vsync takes over).
  void Restart();
  // How much of a wait is spun rather than slept, as learnt so far.
  std::chrono::nanoseconds spinWindow() const { return spin_; }

 private:
  int rate_ = 0;
  Clock::duration period_{};
  Clock::time_point deadline_{};
  std::chrono::nanoseconds spin_{std::chrono::microseconds(1500)};
};

// How steady a run's frames were. Times in milliseconds.
struct PacingSummary {
  int frames = 0;      // intervals measured
  double p50 = 0;      // median interval
  double p99 = 0;
  double max = 0;
  int overBudget = 0;  // frames whose own work (update and draw, before the wait) took longer than the budget
  int late = 0;        // intervals more than a tenth past the budget: a frame the player saw come late
  double workP50 = 0, workP99 = 0;
  double spread() const { return p99 - p50; }
};

// The p-th percentile (0..100) of `sorted` by nearest rank: the smallest value with at least p % of the
// values at or below it. 0 for no values.
double Percentile(std::span<const double> sorted, double p);
// Intervals between frame starts and each frame's work, in seconds; `budget` is the frame's time in seconds.
PacingSummary SummarisePacing(std::vector<double> intervals, std::vector<double> works, double budget);

}  // namespace tv
