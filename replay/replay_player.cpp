#include "replay/replay_player.h"

#include "core/local_clock.h"
#include "core/modules.h"
#include "core/save_load_data.h"
#include "mainscreen/page_main_game.h"
#include "online/offer_dialogs.h"
#include "platform/net/http.h"
#include "platform/scene/random.h"
#include "platform/scene/world.h"
#include "platform/store/kv_store.h"
#include "replay/run_recorder.h"
#include "replay/state_snapshot.h"

namespace game {
namespace {

double g_calendarBase = 0;  // the replayed run's clock at its reset
double ReplayElapsed() {
  tv::World* w = tv::World::Current();
  return w ? w->clock().unscaledSinceStart - g_calendarBase : 0;
}

}  // namespace

ReplayPlayer& ReplayPlayer::Get() {
  static ReplayPlayer player;
  return player;
}

bool ReplayPlayer::Start(const Replay& replay, Options options, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (active_) Stop();
  if (!PageMainGame::Main() || !tv::World::Current()) return fail("replay: the main game is not loaded");
  if (replay.frameCount == 0) return fail("replay: the recording has no frames");
  replay_ = replay;
  options_ = options;
  reader_ = std::make_unique<ReplayFrameReader>(replay_);
  frame_ = 0;
  divergedAt_ = -1;
  error_.clear();
  haveFrame_ = false;
  answerAt_ = 0;
  active_ = true;

  // Side effects off: a copy of the profile, no web requests, no recording.
  tv::KvStore& live = SaveLoadData::Store();
  liveStore_ = &live;
  scratchStore_ = tv::KvStore::InMemory();
  for (const tv::KvEntry& e : live.Entries()) {
    if (e.isInteger)
      scratchStore_->SetInt(e.key, e.number);
    else
      scratchStore_->SetString(e.key, e.text);
  }
  SaveLoadData::BindStore(scratchStore_.get());
  wasOffline_ = tv::net::HttpClient::Main().offline();
  tv::net::HttpClient::Main().SetOffline(true);
  OfferAnswers::fromRecording = true;
  RunRecorder::Get().SetSuspended(true);
  return true;
}

bool ReplayPlayer::Arm(const Replay& replay, Options options, std::string* error) {
  if (!Start(replay, options, error)) return false;
  armed_ = true;
  return true;
}

void ReplayPlayer::BeginAtReset() {
  if (!armed_) return;
  armed_ = false;
  // A reset in another part of its frame than the recorded one starts at the next frame instead, in
  // the recorded part (as Start does); this reset still takes the recorded state, so what the new
  // menu shows (a dialog, a prompt) is decided from it as it was then.
  if (CurrentFramePhase() != replay_.start.resetPhase) {
    RestoreStart();
    return;
  }
  if (!reader_->Next(current_)) {
    error_ = reader_->error();
    Stop();
    return;
  }
  haveFrame_ = true;
  // The frame's own step, for the parts of the frame after the reset.
  tv::Clock& c = tv::World::Current()->clock();
  c.unscaledDelta = current_.dt;
  RestoreStart();
  tv::Input::Get().SetPointerState(replay_.start.pointerDown, replay_.start.pointer);
}

void ReplayPlayer::Stop() {
  if (!active_) return;
  active_ = false;
  armed_ = false;
  SaveLoadData::BindStore(liveStore_);
  scratchStore_.reset();
  tv::net::HttpClient::Main().SetOffline(wasOffline_);
  OfferAnswers::fromRecording = false;
  RunRecorder::Get().SetSuspended(false);
}

void ReplayPlayer::EnterPhase(FramePhase phase) {
  if (!active_ || armed_ || !haveFrame_ || phase != FramePhase::Tasks) return;
  const std::vector<ReplayAnswer>& answers = replay_.answers;
  while (answerAt_ < answers.size() && answers[answerAt_].frame < frame_) ++answerAt_;  // a frame not played
  for (; answerAt_ < answers.size() && answers[answerAt_].frame == frame_; ++answerAt_) {
    const ReplayAnswer& a = answers[answerAt_];
    OfferAnswers::HandBack(a.source == ReplayAnswerSource::MissionOffer, a.body);
  }
}

bool ReplayPlayer::NextStep(float* dt) {
  if (!active_ || armed_ || frame_ >= options_.stopAtFrame) return false;
  if (!reader_->Next(current_)) {
    error_ = reader_->error();
    haveFrame_ = false;
    return false;
  }
  haveFrame_ = true;
  *dt = current_.dt;
  return true;
}

void ReplayPlayer::QueueInput(tv::Input& input, double now) {
  if (!haveFrame_) return;
  input.DropPending();  // the devices do not steer a replay
  if (frame_ == 0) input.SetPointerState(replay_.start.pointerDown, replay_.start.pointer);
  for (int i = 0; i < current_.eventCount; ++i) input.QueueRecorded(now, current_.events[i]);
}

void ReplayPlayer::ResetRun() {
  RestoreStart();
  if (PageMainGame* page = PageMainGame::Main()) page->ResetGame();
}

void ReplayPlayer::RestoreStart() {
  const ReplayStart& s = replay_.start;
  tv::World& world = *tv::World::Current();
  tv::Clock& c = world.clock();
  c.sinceStart = s.sinceStart;
  c.unscaledSinceStart = s.unscaledSinceStart;
  c.fixedAccumulator = s.fixedAccumulator - (c.inFixedStep ? c.fixedDelta : 0.f);
  c.smoothDelta = s.smoothDelta;
  c.scale = s.timeScale;
  c.pace = s.pace;
  c.delta = s.frameDelta;
  tv::Random::SetState(s.randomState);
  RestoreGameState(replay_.state);
  g_calendarBase = s.unscaledSinceStart;
  SetPinnedLocalClock({s.date[0], s.date[1], s.date[2], s.date[3], s.date[4], s.date[5]}, &ReplayElapsed);
}

void ReplayPlayer::FrameEnd() {
  if (!haveFrame_) return;
  if (divergedAt_ < 0 && RunChecksum() != current_.checksum) divergedAt_ = frame_;
  ++frame_;
  haveFrame_ = false;
}

}  // namespace game
