// A run recorded in a window repeats in a headless game. A window's frames are uneven and often longer
// than a fixed step, so the loading and the menu before the run come and go in another rhythm than a
// headless launch's even 1/60 s frames (what is switched on or off in which frame, freed after which
// step); the run after the reset must not care.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "app/replay_hooks.h"
#include "core/modules.h"
#include "mainscreen/page_main_game.h"
#include "platform/input/input.h"
#include "platform/scene/world.h"
#include "replay/replay_file.h"
#include "replay/replay_player.h"
#include "replay/run_recorder.h"
#include "tests/support/running_game.h"

namespace {

constexpr float kFrame = 1 / 60.f;

struct Game : tv::testing::RunningGame {
  explicit Game(uint64_t seed) : RunningGame("replay-window", seed) {}
  // One frame as the program steps it, `measured` seconds after the last.
  void Frame(double measured = kFrame) {
    float dt = 0;
    if (!app::NextReplayStep(&dt)) dt = app::TakeFrameStep(measured);
    Step(dt);
  }
};

// What a slow virtual display measures: long, uneven frames while the loading screen draws, then
// frames near 1/60 s with some jitter.
double WindowFrame(long frame, double now) {
  static constexpr double kLoading[] = {0.1, 0.083, 0.1, 0.041, 0.067};
  static constexpr double kPlaying[] = {0.0166, 0.0181, 0.0152, 0.0169, 0.0175, 0.0158};
  return now < 6 ? kLoading[frame % 5] : kPlaying[frame % 6];
}

// Tap to play at 8 s, then a few moves `late` seconds later than the guide's, and on into whatever
// comes, as a window records it.
game::Replay RecordInWindow(uint64_t seed, double late) {
  Game g(seed);
  game::RunRecorder& recorder = game::RunRecorder::Get();
  recorder.Detach();
  recorder.Attach(g.input, "", false);  // each frame's measured step, kept to whole 100 us
  std::string error;
  EXPECT_TRUE(g.world.LoadSceneNow("Logo", &error)) << error;
  const struct {
    double at;
    bool tap;
    tv::SwipeDirection swipe;
  } script[] = {{8.0, true, {}},
                {12.0 + late, false, tv::SwipeDirection::Left},
                {13.0 + late, false, tv::SwipeDirection::Right},
                {14.0 + late, false, tv::SwipeDirection::Up},
                {15.5 + late, false, tv::SwipeDirection::Down},
                {17.0 + late, false, tv::SwipeDirection::Left}};
  size_t next = 0;
  for (long frame = 0; g.now() < 60 && recorder.endFrame() < 0; ++frame) {
    if (next < std::size(script) && g.now() >= script[next].at) {
      if (script[next].tap)
        g.input.QueueTap(g.now());
      else
        g.input.QueueSwipe(g.now(), script[next].swipe);
      ++next;
    }
    g.Frame(WindowFrame(frame, g.now()));
  }
  EXPECT_GE(recorder.endFrame(), 0) << "the run did not end";
  for (int i = 0; i < 30; ++i) g.Frame(WindowFrame(i, g.now()));  // a moment past the crash
  return recorder.replay();
}

// Plays the recording in a fresh headless game from its first run reset, as `--replay` does; the first
// frame that differs, or -1.
int64_t DivergesHeadless(const game::Replay& recorded, uint64_t seed, uint32_t* played) {
  Game g(seed);
  std::string error;
  EXPECT_TRUE(g.world.LoadSceneNow("Logo", &error)) << error;
  game::ReplayPlayer& player = game::ReplayPlayer::Get();
  bool armed = false;
  for (int i = 0; i < 60 * 120; ++i) {
    if (!armed && game::PageMainGame::Main()) {
      EXPECT_TRUE(player.Arm(recorded, {}, &error)) << error;
      armed = true;
    }
    const bool wasPlaying = player.active() && !player.armed();
    g.Frame();
    if (wasPlaying && !player.active()) break;  // the recording is over
  }
  *played = player.frame();
  const int64_t diverged = player.divergedAt();
  player.Stop();
  return diverged;
}

TEST(ReplayWindow, ARunRecordedInAWindowRepeatsHeadless) {
  // Each of these runs met two colliders in one step somewhere along its way, where the order the
  // physics took them in showed.
  const struct {
    uint64_t seed;
    double late;
  } cases[] = {{1, 1.11}, {13, 2.22}};
  for (const auto& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + ", moves " + std::to_string(c.late) + " s late");
    const game::Replay recorded = RecordInWindow(c.seed, c.late);
    ASSERT_GT(recorded.frameCount, 300u);
    uint32_t played = 0;
    EXPECT_EQ(DivergesHeadless(recorded, c.seed, &played), -1);
    EXPECT_EQ(played, recorded.frameCount);
  }
}

}  // namespace
