#pragma once
// The --pacing report: each frame's start and the end of its work are noted by the frame loop; at the
// end of the run the intervals are summed up into a small text file.
//
//   app::PacingRecord record(3600 * 2);        // room for the frames, made before the run
//   record.FrameStart(now);  ...  record.WorkDone(now);    // every frame, allocation-free
//   record.Write("pacing.txt", 60, vsync, 480, 800, &error);
//
// The first two seconds are left out (an interval counts when it starts after them) (the scene and its shaders load in them), and a change of the
// frame rate starts the record again, so the figures are of one rate. Frames past the room made at the
// start are not recorded.
// Does not: pace anything (the presenter does), or measure headless runs.

#include <chrono>
#include <string>
#include <vector>

namespace app {

class PacingRecord {
 public:
  using Clock = std::chrono::steady_clock;
  explicit PacingRecord(size_t capacity, Clock::time_point start = Clock::now());

  void FrameStart(Clock::time_point now);
  void WorkDone(Clock::time_point now);
  // The rate changed: what was recorded is of another rate.
  void Restart(Clock::time_point now);
  // The summary at `rate` frames a second; false with a one-line reason when the file cannot be written.
  bool Write(const std::string& path, int rate, bool vsync, int width, int height, std::string* error) const;

 private:
  static constexpr double kWarmUp = 2.0;
  Clock::time_point from_{};
  Clock::time_point lastStart_{};
  bool started_ = false;
  int restarts_ = 0;
  std::vector<double> intervals_, works_;
};

}  // namespace app
