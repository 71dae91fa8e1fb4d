/*
 * Turns a run held in memory into the bytes of its file and back, and steps through the frames
 * packed inside it. The Put functions append to a byte vector and Cursor takes the same encodings
 * apart, so the two sides must change together. AppendReplayFrame packs frames into
 * Replay::frames, which SerializeReplay copies as one block between the start state and the web
 * answers before it adds the checksum. ParseReplay undoes this, checks the fields, then walks the
 * block with ReplayFrameReader, so bad frame data is refused at loading and not in the middle of a
 * playback.
 */
#include "replay/replay_file.h"

#include <cmath>
#include <cstring>

namespace game {
namespace {

// Eight characters with no closing zero, so its users pass the length 8 themselves.
constexpr char kMagic[8] = {'T', 'V', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr size_t kMaxStateValues = 4096;
constexpr size_t kMaxName = 64;
constexpr size_t kMaxAnswers = 4096;

uint32_t Fnv1a(const uint8_t* data, size_t size) {
  uint32_t h = 2166136261u;
  // The product wraps at 32 bits, which is part of the hash. The test file computes the same sum
  // on its own, so the two must stay alike.
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

// --- writing ---------------------------------------------------------------------------------------
void PutU8(std::vector<uint8_t>& o, uint8_t v) { o.push_back(v); }
// Lowest byte first on any machine: 0xbeef in two bytes becomes ef, be. Bits above `bytes` are
// dropped.
void PutLE(std::vector<uint8_t>& o, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutF32(std::vector<uint8_t>& o, float v) {
  uint32_t bits;
  // Copies the bits, so the value comes back exactly; a cast would convert the number to an
  // integer instead.
  std::memcpy(&bits, &v, 4);
  PutLE(o, bits, 4);
}
void PutF64(std::vector<uint8_t>& o, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  PutLE(o, bits, 8);
}
// Seven bits a byte, lowest first, with the top bit set on each byte but the last. 300 becomes ac
// 02: 300 & 0x7f is 0x2c, plus the flag, then 300 >> 7 is 2.
void PutVarint(std::vector<uint8_t>& o, uint64_t v) {
  while (v >= 0x80) {
    o.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  o.push_back(static_cast<uint8_t>(v));
}
void PutZigzag(std::vector<uint8_t>& o, int64_t v) {
  // Folds the sign into the lowest bit so that small changes stay short either way: 0, -1, 1, -2
  // become 0, 1, 2, 3. v >> 63 is all ones for a negative number and flips the other bits.
  PutVarint(o, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
}
void PutText(std::vector<uint8_t>& o, std::string_view s) {
  PutVarint(o, s.size());
  o.insert(o.end(), s.begin(), s.end());
}

// --- reading: every read checks the bytes left and records the first failure -------------------------
struct Cursor {
  const uint8_t* data;
  size_t size;
  // Stays at or below size, since it moves only after the bytes left were checked; otherwise size
  // - at in Need would wrap to a huge number.
  size_t at = 0;
  const char* failure = nullptr;

  bool Fail(const char* why) {
    // Reads go on with zeros after a failure, so a later reason would only be a consequence of the
    // first. The false result lets a caller fail and return in one statement.
    if (!failure) failure = why;
    return false;
  }
  bool Need(size_t n) { return size - at >= n ? true : Fail("the file ends too soon"); }
  uint64_t LE(int bytes) {
    // A failed read gives 0 and does not move. A shorter read after it may still succeed, so
    // `failure` has to be checked before the values are used.
    if (!Need(static_cast<size_t>(bytes))) return 0;
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(data[at + i]) << (8 * i);
    at += static_cast<size_t>(bytes);
    return v;
  }
  uint8_t U8() { return static_cast<uint8_t>(LE(1)); }
  float F32() {
    const uint32_t bits = static_cast<uint32_t>(LE(4));
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  double F64() {
    const uint64_t bits = LE(8);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  uint64_t Varint() {
    uint64_t v = 0;
    // Ten bytes at most, with shifts 0 to 63. If the tenth still has its top bit set, the number
    // is refused.
    for (int shift = 0; shift < 64; shift += 7) {
      if (!Need(1)) return 0;
      const uint8_t b = data[at++];
      v |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    Fail("a number is too long");
    return 0;
  }
  int64_t Zigzag() {
    const uint64_t v = Varint();
    // Undoes PutZigzag: 3 gives 1 ^ -1, which is -2, and 4 gives 2 ^ 0, which is 2.
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
  }
  std::string_view Text(size_t limit, const char* tooLong) {
    const uint64_t n = Varint();
    if (failure) return {};
    // Compared as 64 bits before the cast to size_t, so a huge length cannot shrink into an
    // acceptable one.
    if (n > limit) {
      Fail(tooLong);
      return {};
    }
    if (!Need(static_cast<size_t>(n))) return {};
    // A view into the cursor's bytes, not a copy: it is good only as long as that buffer lives
    // unchanged.
    std::string_view s(reinterpret_cast<const char*>(data + at), static_cast<size_t>(n));
    at += static_cast<size_t>(n);
    return s;
  }
};

bool Finite(float v) { return std::isfinite(v); }

bool ValidName(std::string_view name) {
  if (name.empty()) return false;
  // The ranges are spelled out, so the result does not depend on the locale and bytes outside
  // ASCII fail.
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

bool ReadEvent(Cursor& c, tv::InputEventView& e) {
  const uint8_t kind = c.U8();
  if (c.failure) return false;
  if (kind > static_cast<uint8_t>(tv::InputEventKind::Wheel)) return c.Fail("an input event of an unknown kind");
  // The caller reuses its event slots, so values of an earlier frame must go. The zeros also let
  // the finite check below run for every kind, used fields or not.
  e = {};
  e.kind = static_cast<tv::InputEventKind>(kind);
  switch (e.kind) {
    case tv::InputEventKind::Press:
    case tv::InputEventKind::Move:
    case tv::InputEventKind::Release:
      // Braces evaluate from left to right, so x is read before y, as written.
      e.position = {c.F32(), c.F32()};
      break;
    case tv::InputEventKind::Key: {
      const int64_t key = c.Zigzag();
      // The upper bound is the largest 32-bit int, so the cast below keeps the value.
      if (key < -65536 || key > (int64_t{1} << 31) - 1) return c.Fail("a key code out of range");
      e.key = static_cast<int>(key);
      break;
    }
    case tv::InputEventKind::Click:
    case tv::InputEventKind::Text:
      e.text = c.Text(kReplayMaxText, "an input text is too long");
      break;
    case tv::InputEventKind::Pause: break;
    case tv::InputEventKind::Wheel:
      e.position = {c.F32(), c.F32()};
      e.notches = {c.F32(), c.F32()};
      break;
  }
  // Comes before the finite check so that a cut event is reported as cut.
  if (c.failure) return false;
  if (!Finite(e.position.x) || !Finite(e.position.y) || !Finite(e.notches.x) || !Finite(e.notches.y))
    return c.Fail("an input position is not a number");
  return true;
}

}  // namespace

// Decodes at a local cursor and stores the position and index only once the whole frame has read.
// After a failure index_ still names the bad frame, error_ makes further calls return false, and
// `out` may be half filled.
bool ReplayFrameReader::Next(ReplayFrame& out) {
  const Replay& r = *replay_;
  if (index_ >= r.frameCount || !error_.empty()) return false;
  Cursor c{r.frames.data(), r.frames.size(), at_};
  // One byte, so at most 255, which is the size of out.events.
  out.eventCount = c.U8();
  if (r.start.fixedFrame > 0) {
    out.dt = r.start.fixedFrame;
  } else {
    // The step is stored as a change, so frames can only be read in order from the first. Steps of
    // 167, 166 and 167 units are stored as 167, -1 and 1.
    const int64_t change = c.Zigzag();
    // A step is kept between 0 and 10 s; the game clamps its own to 0.1 s.
    if (!c.failure && (change < -100000 || change > 100000 || stepUnits_ + change < 0 || stepUnits_ + change > 100000))
      c.Fail("a time step out of range");
    stepUnits_ += change;
    // Multiplied as double and rounded to float once at the end; another order could give a
    // slightly different step.
    out.dt = static_cast<float>(static_cast<double>(stepUnits_) * kReplayStepUnit);
  }
  for (int i = 0; i < out.eventCount && !c.failure; ++i) ReadEvent(c, out.events[i]);
  out.checksum = static_cast<uint16_t>(c.LE(2));
  if (c.failure) {
    error_ = "frame " + std::to_string(index_) + ": " + c.failure;
    return false;
  }
  at_ = c.at;
  ++index_;
  return true;
}

// Writes what Next and ReadEvent read, in the same order. The count must fit in one byte, and the
// first frame needs previousUnits 0, because the reader starts from 0.
void AppendReplayFrame(std::vector<uint8_t>& o, bool fixedFrame, int64_t stepUnits, int64_t previousUnits,
                       const tv::InputEventView* events, int eventCount, uint16_t checksum) {
  PutU8(o, static_cast<uint8_t>(eventCount));
  if (!fixedFrame) PutZigzag(o, stepUnits - previousUnits);
  for (int i = 0; i < eventCount; ++i) {
    const tv::InputEventView& e = events[i];
    PutU8(o, static_cast<uint8_t>(e.kind));
    switch (e.kind) {
      case tv::InputEventKind::Press:
      case tv::InputEventKind::Move:
      case tv::InputEventKind::Release:
        PutF32(o, e.position.x);
        PutF32(o, e.position.y);
        break;
      case tv::InputEventKind::Key: PutZigzag(o, e.key); break;
      case tv::InputEventKind::Click:
      // Cut to the longest text ReadEvent accepts, so a long one does not make the whole file
      // unreadable.
      case tv::InputEventKind::Text: PutText(o, e.text.substr(0, kReplayMaxText)); break;
      case tv::InputEventKind::Pause: break;
      case tv::InputEventKind::Wheel:
        PutF32(o, e.position.x);
        PutF32(o, e.position.y);
        PutF32(o, e.notches.x);
        PutF32(o, e.notches.y);
        break;
    }
  }
  PutLE(o, checksum, 2);
}

std::string SerializeReplay(const Replay& r) {
  std::vector<uint8_t> o;
  // Only a guess at the size to save regrowing; the vector still grows past it if needed.
  o.reserve(256 + r.frames.size() + r.state.size() * 24);
  o.insert(o.end(), kMagic, kMagic + 8);
  PutLE(o, kReplayVersion, 2);
  PutLE(o, 0, 2);
  const ReplayStart& s = r.start;
  PutLE(o, s.randomState, 8);
  PutF64(o, s.sinceStart);
  PutF64(o, s.unscaledSinceStart);
  PutF64(o, s.fixedAccumulator);
  PutF32(o, s.smoothDelta);
  PutF32(o, s.timeScale);
  PutF32(o, s.pace);
  PutF32(o, s.frameDelta);
  PutU8(o, static_cast<uint8_t>(s.resetPhase));
  PutU8(o, s.pointerDown ? 1 : 0);
  PutF32(o, s.pointer.x);
  PutF32(o, s.pointer.y);
  PutF32(o, s.screen.x);
  PutF32(o, s.screen.y);
  PutF32(o, s.fixedFrame);
  // The year needs two bytes; the other five parts fit in one each.
  PutLE(o, static_cast<uint16_t>(s.date[0]), 2);
  for (int i = 1; i < 6; ++i) PutU8(o, static_cast<uint8_t>(s.date[i]));
  PutLE(o, static_cast<uint32_t>(r.score), 4);
  PutLE(o, static_cast<uint32_t>(r.coins), 4);
  PutVarint(o, r.state.size());
  for (const auto& [name, value] : r.state) {
    PutText(o, name);
    PutText(o, value);
  }
  PutVarint(o, r.frameCount);
  PutVarint(o, r.frames.size());
  o.insert(o.end(), r.frames.begin(), r.frames.end());
  PutVarint(o, r.answers.size());
  for (const ReplayAnswer& a : r.answers) {
    PutVarint(o, a.frame);
    PutU8(o, static_cast<uint8_t>(a.source));
    PutText(o, std::string_view(a.body).substr(0, kReplayMaxText));
  }
  // The sum is computed before PutLE appends anything, so it covers everything but itself.
  PutLE(o, Fnv1a(o.data(), o.size()), 4);
  return std::string(o.begin(), o.end());
}

bool ParseReplay(std::string_view bytes, Replay& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "replay: " + why;
    return false;
  };
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  // The length test comes first, so memcmp has its 8 bytes. 12 is the magic, version and flags.
  if (bytes.size() < 12 || std::memcmp(data, kMagic, 8) != 0) return fail("not a replay file");
  Cursor c{data, bytes.size(), 8};
  const uint16_t version = static_cast<uint16_t>(c.LE(2));
  // Checked ahead of the checksum, so a file of another version is named as such whatever the rest
  // of it looks like.
  if (version != kReplayVersion)
    return fail("the file is of version " + std::to_string(version) + ", this game reads version " +
                std::to_string(kReplayVersion) + " only");
  // 12 bytes of head and 4 of checksum; below that, `body` would cut into the head.
  if (bytes.size() < 16) return fail("the file ends too soon");
  // The checksum first: a damaged file says so rather than naming whichever field the damage hit.
  const size_t body = bytes.size() - 4;
  Cursor tail{data, bytes.size(), body};
  if (static_cast<uint32_t>(tail.LE(4)) != Fnv1a(data, body)) return fail("the file is damaged (checksum)");
  // Ends the cursor before the checksum, so no field can be read out of those last 4 bytes.
  c.size = body;
  if (c.LE(2) != 0) return fail("unknown flags");

  out = Replay{};
  ReplayStart& s = out.start;
  s.randomState = c.LE(8);
  s.sinceStart = c.F64();
  s.unscaledSinceStart = c.F64();
  s.fixedAccumulator = c.F64();
  s.smoothDelta = c.F32();
  s.timeScale = c.F32();
  s.pace = c.F32();
  s.frameDelta = c.F32();
  // Held as raw bytes until their range is checked below, before they become an enum and a bool.
  const uint8_t phase = c.U8();
  const uint8_t down = c.U8();
  s.pointer = {c.F32(), c.F32()};
  s.screen = {c.F32(), c.F32()};
  s.fixedFrame = c.F32();
  s.date[0] = static_cast<int>(c.LE(2));
  for (int i = 1; i < 6; ++i) s.date[i] = c.U8();
  out.score = static_cast<int32_t>(static_cast<uint32_t>(c.LE(4)));
  out.coins = static_cast<int32_t>(static_cast<uint32_t>(c.LE(4)));
  // One check serves all the reads above. It has to precede the range checks, or a cut file would
  // be blamed on a field that read as 0.
  if (c.failure) return fail(c.failure);

  auto nonNegative = [](double v) { return std::isfinite(v) && v >= 0; };
  if (!nonNegative(s.sinceStart) || !nonNegative(s.unscaledSinceStart)) return fail("a bad clock at the start");
  if (!nonNegative(s.fixedAccumulator) || s.fixedAccumulator > 2) return fail("a bad fixed-step remainder");
  // Finite is needed beside the bounds: a NaN is neither below 0 nor above 10 and would pass both.
  if (!Finite(s.smoothDelta) || s.smoothDelta < 0 || s.smoothDelta > 10) return fail("a bad smoothed step");
  if (!Finite(s.timeScale) || s.timeScale < 0 || s.timeScale > 100) return fail("a bad time scale");
  if (!Finite(s.pace) || s.pace <= 0 || s.pace > 100) return fail("a bad pace");
  if (!Finite(s.frameDelta) || s.frameDelta < 0 || s.frameDelta > 100) return fail("a bad step");
  if (phase >= static_cast<uint8_t>(FramePhase::Count)) return fail("a bad reset phase");
  s.resetPhase = static_cast<FramePhase>(phase);
  if (down > 1) return fail("a bad pointer state");
  s.pointerDown = down == 1;
  if (!Finite(s.pointer.x) || !Finite(s.pointer.y)) return fail("a bad pointer position");
  if (!Finite(s.screen.x) || !Finite(s.screen.y) || s.screen.x < 1 || s.screen.y < 1 || s.screen.x > 16384 ||
      s.screen.y > 16384)
    return fail("a bad screen size");
  if (!Finite(s.fixedFrame) || s.fixedFrame < 0 || s.fixedFrame > 1) return fail("a bad fixed frame");
  const int* d = s.date;
  // Hour, minute and second come from unsigned bytes, so only their upper bounds matter. A second
  // of 60 leaves room for a leap second.
  if (d[0] < 1970 || d[0] > 9999 || d[1] < 1 || d[1] > 12 || d[2] < 1 || d[2] > 31 || d[3] > 23 || d[4] > 59 ||
      d[5] > 60)
    return fail("a bad date");

  const uint64_t stateCount = c.Varint();
  if (c.failure) return fail(c.failure);
  // Bounded before the reserve, so a wrong count cannot ask for a huge amount of memory.
  if (stateCount > kMaxStateValues) return fail("too many game-state values");
  out.state.reserve(static_cast<size_t>(stateCount));
  for (uint64_t i = 0; i < stateCount; ++i) {
    const std::string_view name = c.Text(kMaxName, "a game-state name is too long");
    const std::string_view value = c.Text(kReplayMaxText, "a game-state value is too long");
    // Before ValidName, since a failed read gives an empty name that would be reported as a bad
    // one.
    if (c.failure) return fail(c.failure);
    if (!ValidName(name)) return fail("a bad game-state name");
    out.state.emplace_back(std::string(name), std::string(value));
  }
  const uint64_t frameCount = c.Varint();
  const uint64_t frameBytes = c.Varint();
  if (c.failure) return fail(c.failure);
  if (frameCount > 0xffffffffu) return fail("too many frames");
  // Compared with the bytes left rather than added to c.at, as a huge length could overflow the
  // sum.
  if (frameBytes > c.size - c.at) return fail("the frames' length does not match the file");
  out.frameCount = static_cast<uint32_t>(frameCount);
  out.frames.assign(data + c.at, data + c.at + frameBytes);
  c.at += static_cast<size_t>(frameBytes);

  const uint64_t answerCount = c.Varint();
  if (c.failure) return fail(c.failure);
  if (answerCount > kMaxAnswers) return fail("too many web answers");
  out.answers.reserve(static_cast<size_t>(answerCount));
  for (uint64_t i = 0; i < answerCount; ++i) {
    const uint64_t frame = c.Varint();
    const uint8_t source = c.U8();
    const std::string_view answer = c.Text(kReplayMaxText, "a web answer is too long");
    if (c.failure) return fail(c.failure);
    // Several answers may share a frame, but none may go back: after frames 1 and 3, frame 2 is
    // refused.
    if (frame >= frameCount || (!out.answers.empty() && frame < out.answers.back().frame))
      return fail("a web answer out of frame order");
    if (source >= static_cast<uint8_t>(ReplayAnswerSource::Count)) return fail("a web answer of an unknown source");
    out.answers.push_back({static_cast<uint32_t>(frame), static_cast<ReplayAnswerSource>(source), std::string(answer)});
  }
  if (c.at != c.size) return fail("bytes left over after the last web answer");

  // Every frame reads, and the frames fill their bytes exactly.
  ReplayFrameReader reader(out);
  // Holds 255 event slots, so it is kept off the stack, one for each thread.
  static thread_local ReplayFrame frame;
  while (reader.Next(frame)) {
  }
  if (!reader.error().empty()) return fail(reader.error());
  // Next stops at the frame count, so extra bytes show up only here, as a position short of the
  // end.
  if (reader.bytesRead() != out.frames.size()) return fail("bytes left over after the last frame");
  return true;
}

}  // namespace game
