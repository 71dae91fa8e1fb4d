#pragma once
// A recorded run and its file: everything that makes the run happen again exactly.
//
//   game::Replay r;
//   std::string error;
//   if (!game::ParseReplay(bytes, r, &error)) { show error; }     // pure: bytes in, replay or one line out
//   game::ReplayFrameReader frames(r);
//   game::ReplayFrame f;
//   while (frames.Next(f)) { feed f.dt and f.events; compare f.checksum; }
//   std::string file = game::SerializeReplay(r);                    // the same bytes back
//
// A run starts at its reset (the moment the track, the runner and the pursuer are made anew). The file
// keeps the start: the random generator's state, the clock, where in its frame the reset happened, the
// pointer and screen, the calendar, and the game state's plain values by name (profile values among
// them); then every frame: its time step, the input events it took and a 16-bit checksum of the run
// (runner position and lane, score, coins, status) after the frame; and the web's answers that change
// the run (the mission and challenge offers put their items and letters on the track), each at the frame
// and in the part of the frame where it came, since a replay asks nothing of the web.
//
// Layout, version 2 (integers little-endian, "varint" = unsigned LEB128, "zigzag" = signed as varint,
// f32/f64 = IEEE bits):
//   "TVREPLAY"  u16 version  u16 flags (0)
//   u64 random state   f64 sinceStart  f64 unscaledSinceStart  f64 fixedAccumulator
//   f32 smoothDelta  f32 timeScale  f32 pace  f32 the reset frame's scaled step  u8 reset phase (FramePhase)  u8 pointer down  f32 pointer x, y
//   f32 screen width, height  f32 fixed frame (0: each frame stores its step)
//   u16 year u8 month u8 day u8 hour u8 minute u8 second      (the calendar at the reset)
//   i32 score  i32 coins                                       (the run's result when it was kept)
//   varint state count, then per value: varint name length, name, varint value length, value
//   varint frame count, varint frame bytes, the frames
//   varint answer count, then per answer: varint frame, u8 source (ReplayAnswerSource), varint body
//   length, body                                               (frames in order, each below the count)
//   u32 FNV-1a of every byte before it
// A frame: u8 event count; unless the fixed frame is set, zigzag change of the step in 100 us units
// from the frame before (the first from 0); the events; u16 checksum. An event: u8 kind
// (tv::InputEventKind), then press/move/release: f32 x, y; key: zigzag code; click/text: varint length,
// bytes; pause: nothing; wheel: f32 x, y, notches x, y.
//
// Does not: read or write files (the caller does), or know the game: the player and the recorder do.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/input.h"

namespace game {

inline constexpr uint16_t kReplayVersion = 2;
// A window's time steps are kept in units of 100 us, so a recorded step is the step the game took.
inline constexpr double kReplayStepUnit = 1e-4;
inline constexpr int kReplayMaxEventsPerFrame = 255;
inline constexpr size_t kReplayMaxText = 4096;

// Where in a frame something happened, in the frame's order.
enum class FramePhase : uint8_t { Input, EarlyFrame, FixedSteps, Frame, Timers, Tasks, AfterFrame, Present, Count };

struct ReplayStart {
  uint64_t randomState = 0;
  double sinceStart = 0;
  double unscaledSinceStart = 0;
  double fixedAccumulator = 0;  // at the start of the fixed step in progress, if one was
  float smoothDelta = 0;
  float timeScale = 1;
  float pace = 1;  // the practice speed's factor on the scaled time
  float frameDelta = 0;  // the reset frame's scaled step (its scale may have changed since)
  FramePhase resetPhase = FramePhase::Input;
  bool pointerDown = false;
  tv::Vec2 pointer;
  tv::Vec2 screen{480, 800};
  float fixedFrame = 0;  // every step is this (a headless run); 0: each frame keeps its own
  int date[6] = {2026, 1, 1, 0, 0, 0};  // year, month, day, hour, minute, second
};

// Where a recorded web answer goes when it is handed back.
enum class ReplayAnswerSource : uint8_t { MissionOffer, ChallengeOffer, Count };
struct ReplayAnswer {
  uint32_t frame = 0;  // the frame (from the reset, 0 first) whose tasks took it
  ReplayAnswerSource source = ReplayAnswerSource::MissionOffer;
  std::string body;  // "" for a request that failed
};

struct Replay {
  ReplayStart start;
  int32_t score = 0;
  int32_t coins = 0;
  std::vector<std::pair<std::string, std::string>> state;  // game-state values at the reset, by name
  uint32_t frameCount = 0;
  std::vector<uint8_t> frames;  // encoded as described above
  std::vector<ReplayAnswer> answers;  // in frame order
};

struct ReplayFrame {
  float dt = 0;
  uint16_t checksum = 0;
  int eventCount = 0;
  tv::InputEventView events[kReplayMaxEventsPerFrame];  // texts point into the replay's frames
};

// Reads one frame after another out of a replay that was parsed (or recorded) whole.
class ReplayFrameReader {
 public:
  explicit ReplayFrameReader(const Replay& replay) : replay_(&replay) {}
  // False at the end or on a frame that does not read; `error()` tells which.
  bool Next(ReplayFrame& out);
  uint32_t index() const { return index_; }  // frames read so far
  size_t bytesRead() const { return at_; }
  const std::string& error() const { return error_; }

 private:
  const Replay* replay_;
  size_t at_ = 0;
  uint32_t index_ = 0;
  int64_t stepUnits_ = 0;
  std::string error_;
};

// Appends one frame to `frames`. `stepUnits` is the step in kReplayStepUnit units (ignored with a fixed
// frame); `previousUnits` the frame before's.
void AppendReplayFrame(std::vector<uint8_t>& frames, bool fixedFrame, int64_t stepUnits, int64_t previousUnits,
                       const tv::InputEventView* events, int eventCount, uint16_t checksum);

std::string SerializeReplay(const Replay& replay);
// The whole file checked: an older or newer version, a bad field, a damaged or cut file each give false
// and one line in `error`; `out` is then unspecified.
bool ParseReplay(std::string_view bytes, Replay& out, std::string* error);

}  // namespace game
