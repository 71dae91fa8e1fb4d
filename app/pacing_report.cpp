/*
 * Turns the clock readings of a frame loop into two lists, the seconds from one frame start to the
 * next and the seconds of work in a frame, and writes their summary as text. WorkDone measures
 * from the start that FrameStart stored last, so each frame calls FrameStart first.
 */
#include "app/pacing_report.h"

#include <cstdio>

#include "platform/render/frame_pacing.h"

namespace app {

PacingRecord::PacingRecord(size_t capacity, Clock::time_point start) : from_(start) {
  intervals_.reserve(capacity);
  works_.reserve(capacity);
}

void PacingRecord::FrameStart(Clock::time_point now) {
  // lastStart_ is still the previous frame here: an interval from 1.95 s to 2.05 s began in the
  // warm-up and is left out.
  const bool warm = std::chrono::duration<double>(lastStart_ - from_).count() >= kWarmUp;
  if (started_ && warm && intervals_.size() < intervals_.capacity())
    intervals_.push_back(std::chrono::duration<double>(now - lastStart_).count());
  lastStart_ = now;
  started_ = true;
}

void PacingRecord::WorkDone(Clock::time_point now) {
  const bool warm = std::chrono::duration<double>(lastStart_ - from_).count() >= kWarmUp;
  if (started_ && warm && works_.size() < works_.capacity())
    works_.push_back(std::chrono::duration<double>(now - lastStart_).count());
}

void PacingRecord::Restart(Clock::time_point now) {
  // A restart with nothing recorded yet does not count, so the report's heading won't mention a
  // rate change.
  if (!intervals_.empty()) ++restarts_;
  // clear() keeps the reserved room, so later frames still record without allocating.
  intervals_.clear();
  works_.clear();
  from_ = now;
  started_ = false;
}

bool PacingRecord::Write(const std::string& path, int rate, bool vsync, int width, int height,
                         std::string* error) const {
  const double budget = rate > 0 ? 1.0 / rate : 0;
  const tv::PacingSummary s = tv::SummarisePacing(intervals_, works_, budget);
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    if (error) *error = "cannot write the pacing report to " + path;
    return false;
  }
  std::fprintf(f,
               "# frame pacing of a windowed run, after its first %.0f s%s\n"
               "rate %d\nbudget_ms %.3f\npaced_by %s\nwindow %dx%d\nframes %d\n"
               "p50_ms %.3f\np99_ms %.3f\nmax_ms %.3f\nspread_ms %.3f\n"
               "over_budget %d\nlate %d\nwork_p50_ms %.3f\nwork_p99_ms %.3f\n",
               kWarmUp, restarts_ > 0 ? " and since the frame rate last changed" : "", rate, budget * 1000,
               rate <= 0 ? "nothing (uncapped)" : vsync ? "vsync" : "timer", width, height, s.frames, s.p50, s.p99,
               s.max, s.spread(), s.overBudget, s.late, s.workP50, s.workP99);
  // Buffered text may reach the disk only on closing, so a failed close is a failed report.
  const bool ok = std::fclose(f) == 0;
  if (!ok && error) *error = "cannot write the pacing report to " + path;
  return ok;
}

}  // namespace app
