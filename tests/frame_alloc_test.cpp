// A run in play allocates nothing per frame once it is under way: whole frames of the shipped game
// (input, interface layout with the score text changing, fixed steps with physics, every hook,
// animation, audio), across a chunk recycle and contacts that begin anew as the runner jumps and
// lands, counted at the malloc level for the whole process (text shaping, physics and the store
// allocate through malloc, not only through new).
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/frame_step.h"
#include "app/game_hooks.h"
#include "app/replay_hooks.h"
#include "core/modules.h"
#include "core/save_load_data.h"
#include "mainscreen/run_continue.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/world.h"
#include "platform/store/kv_store.h"
#include "runner/hero_controller.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/running_game.h"
#include "platform/ui/graphics.h"
#include "replay/run_recorder.h"
#include "world/barrier_information.h"
#include "world/pickup_hooks.h"
#include "world/terrain_controller.h"

namespace {

constexpr float kFrame = 1 / 60.f;

struct GameRun : tv::testing::RunningGame {
  GameRun() : RunningGame("alloc", 3) {}
  void Frame() { Step(app::TakeFrameStep(kFrame)); }  // headless, the clock's step is kFrame itself
  void Until(double t) {
    while (now() < t) Frame();
  }
  // From the logo to a run under way: logo and loading take about 7 s, a tap starts the run and the
  // start settles by 14 s.
  bool StartRun(std::string* error) {
    if (!world.LoadSceneNow("Logo", error)) return false;
    Until(8.0);
    input.QueueTap(now());
    Until(14.0);
    return true;
  }
  // A jump and two lane changes: the runner leaves the ground and lands on it again.
  void Moves() {
    input.QueueSwipe(now() + 0.1, tv::SwipeDirection::Up);
    input.QueueSwipe(now() + 1.5, tv::SwipeDirection::Left);
    input.QueueSwipe(now() + 2.5, tv::SwipeDirection::Right);
  }
  const tv::SceneObject* FrontChunk() const {
    auto* terrain = game::TerrainController::Current();
    return terrain && !terrain->listShowTerrain.empty() ? world.Resolve(terrain->listShowTerrain.front()) : nullptr;
  }
};

TEST(FrameAllocations, ARunInPlayAllocatesNothingPerFrame) {
  if (!tv::testing::kCountsAllocations) GTEST_SKIP() << "sanitizer builds bring their own allocator";
  GameRun run;
  std::string error;
  ASSERT_TRUE(run.StartRun(&error)) << error;
  // Play a while so every reused buffer has met its size: a few recycles, the same moves as below.
  run.Moves();
  run.Until(17.5);
  ASSERT_EQ(game::Modules.statusGame, game::StatusGame::play);
  // The run's first obstacles come after about 8 s of play. The ones of the chunks shown now are
  // cleared with their pickups, as a continue clears them, and the run goes at two thirds of its start speed, so the
  // window below is not cut short by a crash; the chunks that come in meanwhile bring theirs, armed
  // and driving as in any run.
  std::vector<tv::Collider*> scratch;
  game::ClearBarriersAround(run.world, {0, 0, 0}, 1000, scratch);
  for (tv::Collider* c : scratch) {  // and the pickups, as a continue does (route markers stay)
    game::PickupTouch touch;
    tv::SceneObject& o = c->object();
    if (!game::PickupHooks().read || !game::PickupHooks().read(o, touch)) continue;
    if (touch.typeItem == game::TypeItems::nextGate || touch.typeItem == game::TypeItems::startTunner ||
        touch.typeItem == game::TypeItems::endTunner)
      continue;
    if (game::PickupHooks().resetItem) game::PickupHooks().resetItem(o);
    o.SetActive(false);
  }
  game::Modules.speedGame = 0.5f;
  // The coin counter goes past 9 somewhere in the window at this pace: a run's counter has met its
  // width long before a steady frame, so it starts at five digits here.
  game::Modules.coinPlayer = 10000;
  if (tv::SceneObject* coins = game::Modules.textCoinPlay.get())
    if (auto* text = coins->Get<tv::ui::Text>()) text->text = "10000";
  run.Until(20.0);

  tv::PhysicsWorld& physics = tv::PhysicsWorld::Of(run.world);
  const tv::SceneObject* front = run.FrontChunk();
  const float score = game::Modules.scorePlayer;
  const uint64_t pairs = physics.pairsBegun();
  run.Moves();
  const long long before = tv::testing::HeapAllocations();
  tv::testing::TraceAllocations(std::getenv("TV_TRACE_ALLOCATIONS") != nullptr);  // to find what allocates
  for (int frame = 0; frame < 8 * 60; ++frame) run.Frame();
  tv::testing::TraceAllocations(false);
  const long long allocations = tv::testing::HeapAllocations() - before;

  // What the frames went through, so a zero means something.
  ASSERT_EQ(game::Modules.statusGame, game::StatusGame::play) << "the run ended inside the window";
  EXPECT_NE(run.FrontChunk(), front) << "no chunk was recycled";
  EXPECT_GT(game::Modules.scorePlayer, score) << "the score text never changed";
  EXPECT_GT(physics.pairsBegun(), pairs) << "no contact began";
  EXPECT_GT(game::RunRecorder::Get().frame(), 480u) << "the frames were not recorded";
  EXPECT_EQ(allocations, 0) << "heap allocations in 480 steady frames";
}

// Crashes each answered by a paid continue, keys and hoverboards picked up (each one saved at once),
// a score multiplier with its floating "+n", and the chunks recycled meanwhile: the frames in play
// around them allocate nothing either, once the run has met one of each. The store's writer commits
// the saves on its own thread; its allocations count too.
TEST(FrameAllocations, CrashesContinuesAndSavingPickupsAllocateNothing) {
  if (!tv::testing::kCountsAllocations) GTEST_SKIP() << "sanitizer builds bring their own allocator";
  GameRun run;
  std::string error;
  ASSERT_TRUE(run.StartRun(&error)) << error;
  ASSERT_EQ(game::Modules.statusGame, game::StatusGame::play);
  tv::SceneObject* runner = game::Modules.mainCharacter.get();
  game::HeroController* hero = runner ? runner->Get<game::HeroController>() : nullptr;
  ASSERT_NE(hero, nullptr);
  // What a pickup does when the runner takes one; the "+n" of the multiplier shows on the HUD.
  auto pickUp = [&] {
    hero->RunFunctionItem(game::TypeItems::key, 0, false);
    hero->RunFunctionItem(game::TypeItems::hoverboard, 0, false);
    hero->RunFunctionItem(game::TypeItems::scoreBooster, 0, true);
  };
  // A paid continue as the player takes it at the offer.
  auto keepGoing = [&] {
    game::Modules.totalKey = 1000;
    game::Modules.timeSaveMe = 0;
    return game::HandleReborn();
  };
  // Straight on until the run's obstacles stop it: one crash, continue, pickups and a while of play
  // before the window, so every kept buffer has met its size.
  int crashes = 0, continues = 0;
  auto play = [&](int frames, long long* counted) {
    for (int frame = 0; frame < frames; ++frame) {
      const long long before = tv::testing::HeapAllocations();
      run.Frame();
      if (game::Modules.statusGame == game::StatusGame::play) {
        if (counted) *counted += tv::testing::HeapAllocations() - before;
        continue;
      }
      // The crash's own frame schedules the offer and says so in the log: not a frame in play.
      ++crashes;
      continues += keepGoing();
    }
  };
  play(20 * 60, nullptr);
  pickUp();
  play(3 * 60, nullptr);
  ASSERT_GT(crashes, 0) << "no crash to warm up with";
  ASSERT_EQ(game::Modules.statusGame, game::StatusGame::play);

  const int crashesBefore = crashes;
  const tv::SceneObject* front = run.FrontChunk();
  const int keys = game::Modules.totalKey;
  long long allocations = 0;
  int keysTaken = 0;
  tv::testing::TraceAllocations(std::getenv("TV_TRACE_ALLOCATIONS") != nullptr);
  {
    const long long before = tv::testing::HeapAllocations();
    pickUp();
    keysTaken = game::Modules.totalKey;  // before any continue of the window spends one
    play(2, nullptr);
    // The writer's commit of those saves, whenever it comes in the frames above.
    game::SaveLoadData::Store().Sync();
    allocations += tv::testing::HeapAllocations() - before;
  }
  play(30 * 60, &allocations);
  tv::testing::TraceAllocations(false);

  EXPECT_GT(crashes, crashesBefore) << "no crash inside the window";
  EXPECT_EQ(continues, crashes) << "a continue was refused";
  EXPECT_NE(run.FrontChunk(), front) << "no chunk was recycled";
  EXPECT_GT(keysTaken, keys) << "the key was not taken";
  EXPECT_EQ(game::SaveLoadData::Store().GetString("SaveKey"), std::to_string(game::Modules.totalKey))
      << "the key was not saved";
  EXPECT_EQ(allocations, 0) << "heap allocations in the frames in play around " << crashes - crashesBefore
                            << " crashes";
}

}  // namespace
