#pragma once
// Records every run as it is played, so it can be watched again or checked to repeat.
//
// The frame loop wires it in (app/main.cpp does):
//   game::RunRecorder& rec = game::RunRecorder::Get();
//   rec.Attach(input, dataDir, headless);            // once; headless runs keep their fixed 1/60 s step
//   each frame:
//     float dt = rec.TakeStep(measuredSeconds);      // the step the game takes (a window's is kept to 100 us)
//     world.BeginFrame(dt); ... rec.FrameStart(input); input.BeginFrame(now);
//     game::SetFramePhase(...) before each part of the frame (app::UpdateFrame does)
//     ... rec.FrameEnd();                             // the frame's checksum; a run that just ended is kept
//
// A recording starts at each run reset (the main screen calls RunReset) and runs until the next one, so
// it holds the menu before the tap to play, the run, its continues and what follows the end. When the
// run ends (status over) it is kept in the data folder: replays/last.replay always, and
// replays/best-YYYY-MM-DD.replay when it beats that day's best; only the last kKeptDays days are kept.
//
// Does not: allocate in a frame once its buffer is reserved at the reset (it grows only by doubling,
// between long stretches), write files except on the frame a run ends, or record while a ReplayPlayer
// drives the game (its buffer then stays as the last run left it).

#include <cstdint>
#include <string>

#include "platform/input/input.h"
#include "replay/replay_file.h"

namespace game {

// The part of the frame now running (set by the frame loop; read by the recorder at a run reset).
void SetFramePhase(FramePhase phase);
FramePhase CurrentFramePhase();

// The 16-bit checksum of the run as it stands: runner position and lane, score, coins, status.
uint16_t RunChecksum();

class RunRecorder {
 public:
  static constexpr int kKeptDays = 7;
  // A recording stops growing after this many frames (an hour at 60 fps, a menu left open).
  static constexpr uint32_t kMaxFrames = 60 * 60 * 60;

  static RunRecorder& Get();

  // `dataDir` "" keeps nothing on disk; `headless` records the fixed 1/60 s step.
  void Attach(tv::Input& input, const std::string& dataDir, bool headless);
  void Detach();

  float TakeStep(double measuredSeconds);
  void FrameStart(const tv::Input& input);
  void FrameEnd();
  // The run is reset: a new recording starts with this frame.
  void RunReset();

  // A web answer the game takes (see OfferAnswers): kept with the frame being recorded.
  void HearAnswer(ReplayAnswerSource source, const std::string& body);

  // While a player drives the game nothing is recorded.
  void SetSuspended(bool on) { suspended_ = on; }
  bool recording() const { return recording_ && !suspended_; }
  // The run recorded so far (the last one, after it ended); frameCount 0 before any run.
  const Replay& replay() const { return replay_; }
  // The frame being recorded now (its index in replay().frames once it ends).
  uint32_t frame() const { return replay_.frameCount; }
  // The frame at which the last run ended (its status turned over), or -1.
  int64_t endFrame() const { return endFrame_; }

 private:
  struct Held {
    tv::InputEventView event;
    uint32_t textAt = 0;
    uint32_t textLength = 0;
  };
  static void OnInput(void* self, const tv::InputEventView& e);
  void Keep();

  tv::Input* input_ = nullptr;
  std::string dataDir_;
  bool headless_ = false;
  bool attached_ = false;
  bool recording_ = false;
  bool suspended_ = false;
  bool wasOver_ = false;
  int64_t endFrame_ = -1;
  double carry_ = 0;
  int64_t stepUnits_ = 0;
  int64_t previousUnits_ = 0;
  bool framePointerDown_ = false;
  tv::Vec2 framePointer_;
  Held held_[kReplayMaxEventsPerFrame];
  tv::InputEventView views_[kReplayMaxEventsPerFrame];
  int heldCount_ = 0;
  std::string heldText_;
  Replay replay_;
};

}  // namespace game
