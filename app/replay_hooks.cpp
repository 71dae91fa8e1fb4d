#include "app/replay_hooks.h"

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/frame_step.h"
#include "platform/input/input.h"
#include "platform/scene/world.h"

#if TV_HAVE_REPLAY
#include "core/modules.h"
#include "core/save_load_data.h"
#include "mainscreen/page_main_game.h"
#include "platform/device/device.h"
#include "platform/net/http.h"
#include "platform/store/kv_store.h"
#include "replay/replay_player.h"
#include "replay/run_recorder.h"
#endif

namespace app {

#if TV_HAVE_REPLAY
namespace {
std::optional<game::Replay> g_loaded;  // --replay's file, until it has played
bool g_playing = false;
// Set once the playback has ended, failed or waited too long. g_loaded stays filled after that,
// since ReplayOutcome uses it to tell whether a replay was asked for.
bool g_done = false;
std::string g_failure;
// Counts through both waits, first for the main page and then for the run's reset, so together
// they get 7200 frames, two minutes at 60 a second.
int g_waitFrames = 0;
// A replay waits for the main game's first reset; a game that never gets there is an error.
constexpr int kMaxWaitFrames = 60 * 120;

std::unique_ptr<tv::KvStore> g_replayStore;  // the profile's copy a --replay launch plays on

void OnRunReset() {
  game::ReplayPlayer& player = game::ReplayPlayer::Get();
  if (player.armed())
    player.BeginAtReset();
  else
    game::RunRecorder::Get().RunReset();
}
void ResetReplayedRun() { game::ReplayPlayer::Get().ResetRun(); }
}  // namespace

void StartRecorder(const Options& o) {
  game::PageMainGame::onRunReset = &OnRunReset;
  // A replay keeps nothing: its own run is not kept as the day's best.
  const std::string dataDir = o.replayFile.empty() ? (o.dataDir.empty() ? tv::DefaultDataDir() : o.dataDir) : "";
  game::RunRecorder::Get().Attach(tv::Input::Get(), dataDir, o.headless);
  if (o.replayFile.empty()) return;
  // A --replay launch changes nothing: it plays on a copy of the profile and asks nothing of the web.
  g_replayStore = tv::KvStore::InMemory();
  // The profile is copied before BindStore below switches the game to the in-memory store.
  for (const tv::KvEntry& e : game::SaveLoadData::Store().Entries()) {
    if (e.isInteger)
      g_replayStore->SetInt(e.key, e.number);
    else
      g_replayStore->SetString(e.key, e.text);
  }
  game::SaveLoadData::BindStore(g_replayStore.get());
  tv::net::HttpClient::Main().SetOffline(true);
}

void StopRecorder() {
  game::ReplayPlayer::Get().Stop();
  game::RunRecorder::Get().Detach();
  game::PageMainGame::onRunReset = nullptr;
  if (g_replayStore) {
    // The game was given a bare pointer to g_replayStore, so it is unbound before the store is
    // freed.
    game::SaveLoadData::BindStore(nullptr);
    g_replayStore.reset();
  }
}

// `error` must not be null, as each failure writes to it. The file is parsed into a local first,
// so a bad one leaves g_loaded unchanged.
bool LoadReplay(const std::string& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = "replay: cannot read " + file;
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  game::Replay r;
  if (!game::ParseReplay(bytes.str(), r, error)) {
    *error = file + ": " + *error;
    return false;
  }
  g_loaded = std::move(r);
  return true;
}

bool ReplayPending() { return g_loaded.has_value() && !g_done; }

bool ReplayScreenSize(int* width, int* height) {
  if (!g_loaded) return false;
  *width = static_cast<int>(g_loaded->start.screen.x);
  *height = static_cast<int>(g_loaded->start.screen.y);
  return true;
}

// False means the caller steps this frame by the clock, which is also how the game keeps moving
// while a loaded replay waits for the page or the reset.
bool NextReplayStep(float* dt) {
  game::ReplayPlayer& player = game::ReplayPlayer::Get();
  // A re-run the game started itself (ReplayPlayer::Start) plays until it holds or ends.
  if (!g_loaded && player.active() && !player.armed()) {
    if (player.NextStep(dt)) return true;
    player.Stop();
    return false;
  }
  if (!g_loaded || g_done) return false;
  if (!g_playing) {
    // The main game's first reset is where the recording begins: the player waits for it.
    if (game::PageMainGame::Main()) {
      // A failed Arm leaves its reason in g_failure and ends the replay at once.
      if (!player.Arm(*g_loaded, {}, &g_failure)) g_done = true;
      g_playing = !g_done;
    } else {
      if (++g_waitFrames > kMaxWaitFrames) {
        g_failure = "replay: the main game did not load";
        g_done = true;
      }
      return false;
    }
  }
  // The first frame that differs is the answer: no need to play on.
  if (player.armed()) {
    if (++g_waitFrames > kMaxWaitFrames) {
      g_failure = "replay: the main game did not reset its run";
      g_done = true;
    }
    return false;
  }
  // Once a difference is found, no further step is asked for. An ordinary end leaves g_failure
  // empty, so ReplayOutcome decides by divergedAt().
  if (player.divergedAt() < 0 && player.NextStep(dt)) return true;
  if (!player.error().empty()) g_failure = "replay: " + player.error();
  g_done = true;
  return false;
}

float TakeFrameStep(double measured) { return game::RunRecorder::Get().TakeStep(measured); }

void BeforeInput(tv::Input& input, double now) {
  game::ReplayPlayer& player = game::ReplayPlayer::Get();
  if (player.active())
    player.QueueInput(input, now);
  else
    game::RunRecorder::Get().FrameStart(input);
}

void UpdateReplayFrame(tv::World& world, tv::Input& input, int w, int h, float dt) {
  game::ReplayPlayer& player = game::ReplayPlayer::Get();
  // Only the playback's first frame goes through UpdateFrameAround, with the player's reset phase
  // and the callback that resets the run. Frames spent waiting for the reset, and later ones, take
  // the plain path.
  if (player.active() && !player.armed() && player.firstFrame())
    UpdateFrameAround(world, input, w, h, dt, static_cast<int>(player.resetPhase()), &ResetReplayedRun);
  else
    UpdateFrame(world, input, w, h, dt);
}

void AfterFrame() {
  game::ReplayPlayer& player = game::ReplayPlayer::Get();
  if (player.active())
    player.FrameEnd();
  else
    game::RunRecorder::Get().FrameEnd();
}

// The order of the checks matters: a failure also sets g_done, so it is looked at first and gives
// 2. A replay cut short, say at frame 120 of 600, gives 1 just as a divergence does.
int ReplayOutcome(std::string* message) {
  if (!g_loaded) return 0;
  game::ReplayPlayer& player = game::ReplayPlayer::Get();
  if (!g_failure.empty()) {
    *message = g_failure;
    return 2;
  }
  if (!g_done) {
    *message = "replay: stopped at frame " + std::to_string(player.frame()) + " of " +
               std::to_string(player.frameCount());
    return 1;
  }
  if (player.divergedAt() >= 0) {
    *message = "replay: diverges at frame " + std::to_string(player.divergedAt());
    return 1;
  }
  *message = "replay: repeats, " + std::to_string(player.frame()) + " frames";
  return 0;
}

#else
void StartRecorder(const Options&) {}
void StopRecorder() {}
// Fails instead of doing nothing, so a --replay launch gets a reason in a build that cannot play
// it.
bool LoadReplay(const std::string&, std::string* error) {
  *error = "replay: this build has no replays";
  return false;
}
bool ReplayPending() { return false; }
bool ReplayScreenSize(int*, int*) { return false; }
bool NextReplayStep(float*) { return false; }
float TakeFrameStep(double measured) { return static_cast<float>(measured); }
void BeforeInput(tv::Input&, double) {}
void UpdateReplayFrame(tv::World& world, tv::Input& input, int w, int h, float dt) {
  UpdateFrame(world, input, w, h, dt);
}
void AfterFrame() {}
int ReplayOutcome(std::string*) { return 0; }
#endif

}  // namespace app
