/*
 * Turns live play into one Replay held in memory: for each frame it takes the step, the tapped
 * input events and a checksum of the run, and appends them as one encoded frame. RunReset opens a
 * recording with the start state; FrameEnd closes each frame and, when the status turns to over,
 * has Keep write the files. Order within a frame matters: TakeStep sets the units FrameEnd writes,
 * and FrameStart empties the buffer that OnInput then fills. Nothing is appended before the first
 * reset, while suspended or past kMaxFrames.
 */
#include "replay/run_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/local_clock.h"
#include "core/modules.h"
#include "online/offer_dialogs.h"
#include "platform/scene/random.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "replay/replay_player.h"
#include "replay/state_snapshot.h"
#include "runner/hero_controller.h"

namespace game {
namespace {

FramePhase g_phase = FramePhase::Input;

// FNV-1a over the raw bytes, carried on in `h`, so the order of the Mix calls is part of the
// result: reordering them in RunChecksum would make existing recordings seem to diverge.
void Mix(uint32_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
}

bool ReadFile(const std::filesystem::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Writes beside the file and renames over it, so a crash never leaves half a replay.
bool WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::path part = file;
  part += ".part";
  {
    // The block ends the stream's life before the rename: buffered bytes go out at close, and some
    // systems refuse to rename an open file.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(part, file, ec);
  return !ec;
}

}  // namespace

void SetFramePhase(FramePhase phase) {
  g_phase = phase;
  ReplayPlayer::Get().EnterPhase(phase);
}
FramePhase CurrentFramePhase() { return g_phase; }

// Floats go in by their bits, so even the smallest drift in position counts. A missing runner or
// controller just leaves its bytes out. The last line folds the upper half of the hash into the
// lower, so all 32 bits bear on the 16 returned.
uint16_t RunChecksum() {
  uint32_t h = 2166136261u;
  if (tv::SceneObject* runner = Modules.mainCharacter.get()) {
    const tv::Vec3 p = runner->transform().position();
    Mix(h, &p.x, 4);
    Mix(h, &p.y, 4);
    Mix(h, &p.z, 4);
    if (const auto* hc = runner->Get<HeroController>()) Mix(h, &hc->numberLaneNew, sizeof hc->numberLaneNew);
  }
  Mix(h, &Modules.scorePlayer, sizeof Modules.scorePlayer);
  Mix(h, &Modules.coinPlayer, sizeof Modules.coinPlayer);
  const auto status = static_cast<int>(Modules.statusGame);
  Mix(h, &status, sizeof status);
  return static_cast<uint16_t>(h ^ (h >> 16));
}

RunRecorder& RunRecorder::Get() {
  static RunRecorder recorder;
  return recorder;
}

void RunRecorder::Attach(tv::Input& input, const std::string& dataDir, bool headless) {
  input_ = &input;
  dataDir_ = dataDir;
  headless_ = headless;
  attached_ = true;
  recording_ = false;
  suspended_ = false;
  endFrame_ = -1;
  carry_ = 0;
  heldText_.reserve(2 * kReplayMaxText);
  input.SetEventTap(&RunRecorder::OnInput, this);
  OfferAnswers::heard = [](bool mission, const std::string& body) {
    Get().HearAnswer(mission ? ReplayAnswerSource::MissionOffer : ReplayAnswerSource::ChallengeOffer, body);
  };
}

void RunRecorder::Detach() {
  if (input_) input_->SetEventTap(nullptr, nullptr);
  OfferAnswers::heard = nullptr;
  input_ = nullptr;
  attached_ = recording_ = false;
}

float RunRecorder::TakeStep(double measured) {
  if (headless_ || !attached_) {
    stepUnits_ = 0;
    return static_cast<float>(measured);
  }
  // Whole 100 us units, the remainder carried on, so the game's clock keeps up with the wall's.
  const double want = std::max(0.0, measured + carry_);
  // With a 100 us unit, a measured 0.01667 s is 166.7 units: 167 are taken and -0.3 is carried, so
  // an equal next frame wants 166.4 and takes 166. The carry can be negative, hence the floor at
  // zero.
  stepUnits_ = std::llround(want / kReplayStepUnit);
  carry_ = want - static_cast<double>(stepUnits_) * kReplayStepUnit;
  return static_cast<float>(static_cast<double>(stepUnits_) * kReplayStepUnit);
}

void RunRecorder::FrameStart(const tv::Input& input) {
  heldCount_ = 0;
  heldText_.clear();
  framePointerDown_ = input.pointerDown();
  framePointer_ = input.pointerPosition();
}

void RunRecorder::OnInput(void* self, const tv::InputEventView& e) {
  auto& r = *static_cast<RunRecorder*>(self);
  if (r.heldCount_ >= kReplayMaxEventsPerFrame) return;  // more than a frame can hold: the rest is lost
  Held& h = r.held_[r.heldCount_++];
  h.event = e;
  const size_t n = std::min(e.text.size(), kReplayMaxText);
  // An offset, not a view: heldText_ may move as later events append to it, so FrameEnd makes the
  // views once the frame's text is complete.
  h.textAt = static_cast<uint32_t>(r.heldText_.size());
  h.textLength = static_cast<uint32_t>(n);
  r.heldText_.append(e.text.substr(0, n));
  h.event.text = {};
}

void RunRecorder::RunReset() {
  if (!attached_ || suspended_) return;
  tv::World* world = tv::World::Current();
  if (!world) return;
  const tv::Clock& c = world->clock();
  replay_.start = {};
  ReplayStart& s = replay_.start;
  s.randomState = tv::Random::State();
  s.sinceStart = c.sinceStart;
  s.unscaledSinceStart = c.unscaledSinceStart;
  // Inside a fixed step the step is already taken off the remainder: kept as it was before the step.
  s.fixedAccumulator = c.fixedAccumulator + (c.inFixedStep ? c.fixedDelta : 0.f);
  s.smoothDelta = c.smoothDelta;
  s.timeScale = c.scale;
  s.pace = c.pace;
  s.frameDelta = c.delta;
  s.resetPhase = g_phase;
  // The pointer as the frame opened, not as it is now: this frame's own events are recorded too
  // and move it again on playback.
  s.pointerDown = framePointerDown_;
  s.pointer = framePointer_;
  if (input_) s.screen = input_->screenSize();
  s.fixedFrame = headless_ ? c.unscaledDelta : 0.f;
  const LocalDateTime now = LocalNow();
  const int date[6] = {now.year, now.month, now.day, now.hour, now.minute, now.second};
  std::copy(date, date + 6, s.date);
  replay_.score = replay_.coins = 0;
  SnapshotGameState(replay_.state);
  replay_.frameCount = 0;
  replay_.frames.clear();
  replay_.frames.reserve(64 * 1024);
  replay_.answers.clear();
  // The first frame is encoded against a previous step of zero, so its bytes do not depend on the
  // run before.
  previousUnits_ = 0;
  recording_ = true;
  wasOver_ = false;
  endFrame_ = -1;
}

void RunRecorder::HearAnswer(ReplayAnswerSource source, const std::string& body) {
  // Past the last frame kept the answer would have no frame to go with.
  if (!recording() || replay_.frameCount >= kMaxFrames) return;
  // frameCount goes up only in FrameEnd, so here it is still the index of the frame in progress.
  replay_.answers.push_back({replay_.frameCount, source, body.substr(0, kReplayMaxText)});
}

void RunRecorder::FrameEnd() {
  if (!recording()) return;
  if (replay_.frameCount >= kMaxFrames) return;
  for (int i = 0; i < heldCount_; ++i) {
    views_[i] = held_[i].event;
    views_[i].text = std::string_view(heldText_).substr(held_[i].textAt, held_[i].textLength);
  }
  AppendReplayFrame(replay_.frames, headless_, stepUnits_, previousUnits_, views_, heldCount_, RunChecksum());
  previousUnits_ = stepUnits_;
  ++replay_.frameCount;
  const bool over = Modules.statusGame == StatusGame::over;
  // Acts on the turn to over, not on each frame spent there; a run that is continued and ends
  // again is kept again. The frame is already counted, so after 900 frames endFrame_ is 899. Score
  // and coins must be set before Keep, which writes and compares them.
  if (over && !wasOver_) {
    endFrame_ = replay_.frameCount - 1;
    replay_.score = static_cast<int32_t>(std::lround(Modules.scorePlayer));
    replay_.coins = Modules.coinPlayer;
    Keep();
  }
  wasOver_ = over;
}

void RunRecorder::Keep() {
  if (dataDir_.empty()) return;
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(dataDir_) / "replays";
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string bytes = SerializeReplay(replay_);
  if (!WriteFile(folder / "last.replay", bytes)) {
    std::fprintf(stderr, "replay: cannot write %s\n", (folder / "last.replay").string().c_str());
    return;
  }
  char day[32];
  std::snprintf(day, sizeof day, "best-%04d-%02d-%02d.replay", replay_.start.date[0], replay_.start.date[1],
                replay_.start.date[2]);
  const fs::path best = folder / day;
  std::string old;
  Replay kept;
  // Read left to right: no file yet, or one that does not parse, counts as beaten, and `kept` is
  // looked at only after a good parse. A tie leaves the earlier file.
  const bool beaten = !ReadFile(best, old) || !ParseReplay(old, kept, nullptr) || replay_.score > kept.score;
  if (beaten && !WriteFile(best, bytes))
    std::fprintf(stderr, "replay: cannot write %s\n", best.string().c_str());
  // Only the last days' bests stay (their names sort by date).
  std::vector<fs::path> bests;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("best-", 0) == 0 && entry.path().extension() == ".replay") bests.push_back(entry.path());
  }
  std::sort(bests.begin(), bests.end());
  // With 9 bests and 7 kept days, i = 0 and 1 go. Adding on the left avoids an unsigned size() -
  // kKeptDays, which would wrap when there are fewer than 7.
  for (size_t i = 0; i + kKeptDays < bests.size(); ++i) fs::remove(bests[i], ec);
}

}  // namespace game
