#pragma once
// Plays a recorded run again in the loaded main game, frame by frame, with the game's side effects off.
//
//   game::ReplayPlayer& player = game::ReplayPlayer::Get();
//   game::ReplayPlayer::Options opt;
//   opt.stopAtFrame = crashFrame;            // hold there (the watch flow); default: the whole recording
//   player.Start(replay, opt);               // a copy is kept; the live recorder pauses
//   the frame loop, while player.active() (app/main.cpp does this):
//     float dt;  player.NextStep(&dt)        // false: the replay is over (or reached stopAtFrame)
//     world.BeginFrame(dt); PumpEvents(...); player.QueueInput(input, now); input.BeginFrame(now);
//     if (player.firstFrame()) app::UpdateFrameAround(..., player.resetPhase(), [] { player.ResetRun(); });
//     else app::UpdateFrame(...);
//     ... player.FrameEnd();                 // compares the run's checksum with the recorded one
//   player.divergedAt()                      // first frame whose state differs, or -1
//   player.Stop();                           // side effects back on, the recorder records again
//
// Frame 0 is the frame of the run reset: the phases before the reset's phase are skipped, then the start
// state is restored (random state, clock, game-state values, pointer, calendar) and the main screen's
// ResetGame runs, then the rest of the frame. Later frames take their recorded step and input; the live
// devices' events are dropped while it plays.
//
// Side effects off: the profile is read from and written to a copy kept in memory, web requests fail at
// once without leaving the machine (nothing is posted), and the recorder records nothing. The web's
// answers that changed the run (the offers) come from the recording, at their frames.
// When NextStep returns false the loop stops the player (app/replay_hooks.cpp) and the game goes on
// live from that frame.
// Does not: render or pace frames (the loop does), choose a camera, or bring back the world as it was
// before Start. A run repeats to its end in a fresh game (--replay) and in one with runs behind it: the
// reset makes anew all the run reads, and what only looks (lights, menu models) draws from its own
// random stream, not the run's. divergedAt() names the first frame where that no longer holds.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/input/input.h"
#include "replay/replay_file.h"

namespace tv {
class KvStore;
}

namespace game {

class ReplayPlayer {
 public:
  struct Options {
    uint32_t stopAtFrame = UINT32_MAX;  // frames played before it holds (the recording's end if sooner)
  };

  static ReplayPlayer& Get();

  // False with a one-line reason when there is no main game to play it in or nothing to play.
  bool Start(const Replay& replay, Options options, std::string* error = nullptr);
  // Like Start, but the replay begins at the game's next run reset (a game just launched to play a
  // file): inside it when it comes in the same part of its frame as the recorded one, else at the
  // frame after, as Start does, with that reset given the recorded state. Until then the game runs
  // as it would.
  bool Arm(const Replay& replay, Options options, std::string* error = nullptr);
  bool armed() const { return armed_; }
  // Called by the run-reset hook while armed: frame 0 starts here, with the start state restored.
  void BeginAtReset();
  void Stop();
  bool active() const { return active_; }

  bool NextStep(float* dt);
  void QueueInput(tv::Input& input, double now);
  bool firstFrame() const { return frame_ == 0; }
  FramePhase resetPhase() const { return replay_.start.resetPhase; }
  void ResetRun();
  // The frame loop enters a part of the frame (SetFramePhase tells): the web answers recorded in this
  // frame are handed back as its tasks begin, where the web's came.
  void EnterPhase(FramePhase phase);
  void FrameEnd();

  uint32_t frame() const { return frame_; }  // frames played
  uint32_t frameCount() const { return replay_.frameCount; }
  int64_t divergedAt() const { return divergedAt_; }
  // Set when a frame of the recording did not read (a parsed file never does).
  const std::string& error() const { return error_; }

 private:
  Replay replay_;
  Options options_;
  std::unique_ptr<ReplayFrameReader> reader_;
  ReplayFrame current_;
  bool active_ = false;
  bool armed_ = false;
  bool haveFrame_ = false;
  uint32_t frame_ = 0;
  size_t answerAt_ = 0;  // the next recorded web answer to hand back
  int64_t divergedAt_ = -1;
  std::string error_;
  void RestoreStart();
  std::unique_ptr<tv::KvStore> scratchStore_;
  tv::KvStore* liveStore_ = nullptr;
  bool wasOffline_ = false;
};

}  // namespace game
