// The replay file: what is written reads back the same, and a file from another version, damaged, cut
// or holding a bad field is refused with its reason.
#include "replay/replay_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace game {
namespace {

// Four frames: the first and last without input, a tap in the second, and a key, click, wheel and
// pause in the third. Offsets in the refusal test rest on these steps and events, so changing them
// moves those bytes.
Replay Sample(float fixedFrame) {
  Replay r;
  r.start.randomState = 0x1234abcd5678ef00ULL;
  r.start.sinceStart = 6.9;
  r.start.unscaledSinceStart = 7.25;
  r.start.fixedAccumulator = 0.0125;
  r.start.smoothDelta = 1 / 60.f;
  r.start.resetPhase = FramePhase::Timers;
  r.start.pointerDown = true;
  r.start.pointer = {240, 400};
  r.start.fixedFrame = fixedFrame;
  r.score = 1234;
  r.coins = 56;
  r.state = {{"totalCoin", "5000 "}, {"codeHeroUse", "3:001 "}};
  const tv::InputEventView tap[] = {{tv::InputEventKind::Press, {10, 20}}, {tv::InputEventKind::Release, {10, 20}}};
  const tv::InputEventView other[] = {{tv::InputEventKind::Key, {}, 27},
                                      {tv::InputEventKind::Click, {}, 0, "MainGame/UI/ButtonBack"},
                                      {tv::InputEventKind::Wheel, {5, 6}, 0, {}, {0, -2}},
                                      {tv::InputEventKind::Pause}};
  // In 100 us units: 167 is 16.7 ms. The changes are 167, -1, 1 and 334, so both signs and one-
  // and two-byte varints occur. With a fixed frame they are passed but not written.
  const int64_t steps[] = {167, 166, 167, 500};
  int64_t previous = 0;
  for (int i = 0; i < 4; ++i) {
    const bool fixed = fixedFrame > 0;
    if (i == 1)
      AppendReplayFrame(r.frames, fixed, steps[i], previous, tap, 2, 0xbeef);
    else if (i == 2)
      AppendReplayFrame(r.frames, fixed, steps[i], previous, other, 4, 0x0102);
    else
      AppendReplayFrame(r.frames, fixed, steps[i], previous, nullptr, 0, static_cast<uint16_t>(i));
    previous = steps[i];
    ++r.frameCount;
  }
  return r;
}

// Two offers the web answered during the run: one taken at frame 1, a failed fetch at the last frame.
Replay WithAnswers(Replay r) {
  // The frames rise and stay below the count of 4, as ParseReplay demands.
  r.answers = {{1, ReplayAnswerSource::MissionOffer, "M02;Bolt-hunter;1;15;1;2"},
               {3, ReplayAnswerSource::ChallengeOffer, ""}};
  return r;
}

TEST(ReplayFile, WhatIsWrittenReadsBackFrameForFrame) {
  // 0 stores a step in each frame; 1/60 leaves the steps out and takes the one in the start, so
  // both frame layouts are covered.
  for (float fixedFrame : {0.f, 1 / 60.f}) {
    const Replay r = WithAnswers(Sample(fixedFrame));
    const std::string bytes = SerializeReplay(r);
    Replay back;
    std::string error;
    ASSERT_TRUE(ParseReplay(bytes, back, &error)) << error;
    // Comparing the bytes of a second writing covers the fields that have no check of their own
    // below.
    EXPECT_EQ(SerializeReplay(back), bytes);
    EXPECT_EQ(back.start.resetPhase, FramePhase::Timers);
    EXPECT_EQ(back.state, r.state);
    ASSERT_EQ(back.answers.size(), 2u);
    EXPECT_EQ(back.answers[0].frame, 1u);
    EXPECT_EQ(back.answers[0].body, r.answers[0].body);
    EXPECT_EQ(back.answers[1].source, ReplayAnswerSource::ChallengeOffer);
    ReplayFrameReader reader(back);
    ReplayFrame f;
    std::vector<float> steps;
    while (reader.Next(f)) {
      steps.push_back(f.dt);
      // index() counts the frames already read, so 2 here means the frame written at i == 1.
      if (reader.index() == 2) {
        ASSERT_EQ(f.eventCount, 2);
        EXPECT_EQ(f.events[1].kind, tv::InputEventKind::Release);
        EXPECT_EQ(f.checksum, 0xbeef);
      }
      if (reader.index() == 3) {
        ASSERT_EQ(f.eventCount, 4);
        EXPECT_EQ(f.events[0].key, 27);
        EXPECT_EQ(f.events[1].text, "MainGame/UI/ButtonBack");
        EXPECT_EQ(f.events[2].notches.y, -2);
      }
    }
    EXPECT_TRUE(reader.error().empty());
    ASSERT_EQ(steps.size(), 4u);
    if (fixedFrame > 0) {
      EXPECT_EQ(steps[3], 1 / 60.f) << "a headless recording keeps its one step";
    } else {
      // Exact equality holds because the reader does the same double product and the same single
      // rounding to float.
      EXPECT_EQ(steps[0], static_cast<float>(167 * kReplayStepUnit));
      EXPECT_EQ(steps[3], static_cast<float>(500 * kReplayStepUnit)) << "a window's steps come back exactly";
    }
  }
}

// Rewrites the checksum at the end, so a test of a field reaches the field's own check.
std::string Resealed(std::string bytes) {
  uint32_t h = 2166136261u;
  // Leaves out the last 4 bytes, where the sum goes. The string must be at least that long.
  for (size_t i = 0; i + 4 < bytes.size(); ++i) h = (h ^ static_cast<uint8_t>(bytes[i])) * 16777619u;
  std::memcpy(&bytes[bytes.size() - 4], &h, 4);
  return bytes;
}

TEST(ReplayFile, ABadFileIsRefusedWithItsReason) {
  const std::string good = SerializeReplay(Sample(0));
  // Overwrites bytes in place, so the length and all later offsets stay the same. A patch holding
  // a zero byte needs an explicit length, as the literal would otherwise end there.
  auto patched = [&](size_t at, std::string with) {
    std::string b = good;
    b.replace(at, with.size(), with);
    return Resealed(b);
  };
  // Adds up to 60: the 24 are three doubles and the 16 four floats. The pointer state is the byte
  // after it.
  const size_t kPhase = 8 + 2 + 2 + 8 + 24 + 16;  // after the magic, version, flags, random state, clocks, rates
  // Counted from the end: 4 bytes of checksum and 1 for an answer count of 0. The first frame
  // takes 5 bytes (count 1, step 2, checksum 2) and the second has 2 before its first event (count
  // 1, step 1), so that event's kind lies 7 bytes in.
  const size_t kFrames = good.size() - 4 - 1 - Sample(0).frames.size();  // before the frames and no answers
  // The added answer follows those at frames 1 and 3. Frame 4 is past the last frame and 2 goes
  // backwards, while 3 is in order and so reaches the source check. SerializeReplay writes them
  // all unchecked.
  auto withAnswer = [](uint32_t frame, ReplayAnswerSource source) {
    Replay r = WithAnswers(Sample(0));
    r.answers.push_back({frame, source, "C02;Spell-it;VANE;1;1,3"});
    return SerializeReplay(r);
  };
  // `message` is only a part of the expected error. In the cut file, dropping 6 bytes removes the
  // checksum, the answer count and the last byte of the frames; the four X only make room for the
  // new sum, so the frames' length is one more than the bytes left.
  struct Case {
    const char* why;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty", "", "not a replay file"},
      {"another kind of file", "PNG\r\n\x1a\n and more bytes", "not a replay file"},
      {"an older version", patched(8, std::string("\1\0", 2)), "version 1, this game reads version 2 only"},
      {"a newer version", patched(8, std::string("\3\0", 2)), "version 3"},
      {"one byte changed, not resealed", [&] { std::string b = good; b[30] ^= 1; return b; }(), "damaged"},
      {"cut short", Resealed(good.substr(0, good.size() - 6) + "XXXX"), "length does not match"},
      {"unknown flags", patched(10, "\1"), "unknown flags"},
      {"a reset phase past the last", patched(kPhase, "\x20"), "a bad reset phase"},
      {"a pointer state that is not 0 or 1", patched(kPhase + 1, "\7"), "a bad pointer state"},
      {"an unknown input kind", patched(kFrames + 2 + 2 + 1 + 2 + 0, "\x09"), "unknown kind"},
      {"a web answer after the last frame", withAnswer(4, ReplayAnswerSource::MissionOffer), "out of frame order"},
      {"a web answer before the one it follows", withAnswer(2, ReplayAnswerSource::MissionOffer), "out of frame order"},
      {"a web answer from nowhere", withAnswer(3, ReplayAnswerSource::Count), "unknown source"},
  };
  for (const Case& c : cases) {
    Replay r;
    std::string error;
    EXPECT_FALSE(ParseReplay(c.bytes, r, &error)) << c.why;
    // Looks for the reason and not just a refusal, since a bad file could also be turned away by
    // an earlier check.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.why << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.why;
  }
}

}  // namespace
}  // namespace game
