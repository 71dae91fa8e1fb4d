// A run re-run inside the same game through the game's own frame loop, from its reset to its crash:
// each frame's run matches the recording, though the world has the run itself behind it (the track's
// pools used, the lights and the menu's timers part-way through their cycles).
#include <gtest/gtest.h>

#include <string>


#include "app/frame_step.h"
#include "app/game_hooks.h"
#include "app/replay_hooks.h"
#include "core/modules.h"
#include "platform/input/input.h"
#include "platform/scene/world.h"
#include "replay/replay_player.h"
#include "replay/run_recorder.h"
#include "tests/support/running_game.h"

namespace {

constexpr float kFrame = 1 / 60.f;

struct Game : tv::testing::RunningGame {
  explicit Game(uint64_t seed) : RunningGame("replay-live", seed) {}
  // One frame as the program steps it.
  void Frame() {
    float dt = 0;
    if (!app::NextReplayStep(&dt)) dt = app::TakeFrameStep(kFrame);
    Step(dt);
  }
  void Until(double t) {
    while (now() < t) Frame();
  }
};

TEST(ReplayLive, ARunReRunInTheSameGameMatchesItsRecordingToItsCrash) {
  // Two launches whose runs meet different tracks; the second's crash leaves the continue offer and
  // the keys it lacks open when the re-run resets.
  for (uint64_t seed : {5u, 2u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Game g(seed);
    std::string error;
    ASSERT_TRUE(g.world.LoadSceneNow("Logo", &error)) << error;
    g.Until(8.0);
    g.input.QueueTap(g.now());
    g.Until(14.0);
    g.input.QueueSwipe(g.now() + 0.1, tv::SwipeDirection::Left);
    g.input.QueueSwipe(g.now() + 1.5, tv::SwipeDirection::Up);
    game::RunRecorder& recorder = game::RunRecorder::Get();
    for (int i = 0; i < 60 * 120 && recorder.endFrame() < 0; ++i) g.Frame();
    ASSERT_GE(recorder.endFrame(), 0) << "the run never crashed";
    g.Until(g.now() + 1.0);  // a moment of the crash's aftermath is recorded too
    const game::Replay recorded = recorder.replay();
    const int64_t crash = recorder.endFrame();
    ASSERT_GT(recorded.frameCount, static_cast<uint32_t>(crash));

    game::ReplayPlayer& player = game::ReplayPlayer::Get();
    ASSERT_TRUE(player.Start(recorded, {}, &error)) << error;
    bool overAtCrash = false;
    for (uint32_t i = 0; i < recorded.frameCount && player.active(); ++i) {
      const uint32_t frame = player.frame();
      g.Frame();
      if (frame == static_cast<uint32_t>(crash)) overAtCrash = game::Modules.statusGame == game::StatusGame::over;
    }
    EXPECT_EQ(player.frame(), recorded.frameCount) << "the re-run plays the whole recording";
    EXPECT_EQ(player.divergedAt(), -1);
    EXPECT_TRUE(overAtCrash) << "the re-run crashes at the recorded frame";
  }
}

}  // namespace
