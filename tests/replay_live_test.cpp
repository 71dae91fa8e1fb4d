// A run re-run inside the same game, from its reset to a chosen frame, through the game's own frame
// loop: each frame's run matches the recording through its first ten seconds, though the world has the
// run itself behind it. (Later, what the reset does not make anew carries over from the first pass and
// the re-run may part from the recording; divergedAt() says where.)
#include <gtest/gtest.h>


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
  Game() : RunningGame("replay-live", 5) {}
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

TEST(ReplayLive, ARunReRunInTheSameGameMatchesItsRecordingThroughItsFirstTenSeconds) {
  Game g;
  std::string error;
  ASSERT_TRUE(g.world.LoadSceneNow("Logo", &error)) << error;
  g.Until(8.0);
  g.input.QueueTap(g.now());
  g.Until(14.0);
  g.input.QueueSwipe(g.now() + 0.1, tv::SwipeDirection::Left);
  g.input.QueueSwipe(g.now() + 1.5, tv::SwipeDirection::Up);
  g.Until(18.0);
  ASSERT_EQ(game::Modules.statusGame, game::StatusGame::play);
  const game::Replay recorded = game::RunRecorder::Get().replay();
  ASSERT_GT(recorded.frameCount, 600u);

  game::ReplayPlayer& player = game::ReplayPlayer::Get();
  game::ReplayPlayer::Options options;
  options.stopAtFrame = 600;  // ten seconds from the reset: the tap, the start and both moves
  ASSERT_TRUE(player.Start(recorded, options, &error)) << error;
  for (uint32_t i = 0; i < recorded.frameCount && player.active(); ++i) g.Frame();
  EXPECT_FALSE(player.active()) << "the re-run stops at its frame";
  EXPECT_EQ(player.frame(), options.stopAtFrame);
  EXPECT_EQ(player.divergedAt(), -1);
  EXPECT_EQ(game::Modules.statusGame, game::StatusGame::play);
}

}  // namespace
