/*
 * Drives a reel through its public calls with made-up frames and checks what it keeps and what
 * playback reads back. Feed is the shared recorder for the tests of timing and storage: it stamps
 * each piece with its sample's number, so a test can tell which samples survived. The sound and
 * particle tests make the calls themselves, because the order of calls within a frame is what they
 * check.
 */
#include "mainscreen/crash_reel.h"

#include <gtest/gtest.h>

#include <iterator>

namespace game {
namespace {

// Frames of `dt` for `seconds`, each sample holding `pieces` pieces whose id is the sample's number.
int Feed(CrashReel& reel, float dt, double seconds, int pieces, int firstId = 0) {
  int n = firstId;
  // 1.0 / (1 / 60.f) comes out just under 60 in floating point; adding 0.5 before the cast makes
  // it 60 frames, not 59.
  for (int i = 0; i < static_cast<int>(seconds / dt + 0.5); ++i) {
    if (!reel.SampleDue(dt)) continue;
    reel.BeginSample({0, 0, static_cast<float>(n)});
    for (int k = 0; k < pieces; ++k) {
      ReelPiece p;
      p.id = static_cast<uint32_t>(n);
      reel.AddPiece(p);
    }
    reel.EndSample();
    ++n;
  }
  return n - firstId;
}

TEST(CrashReel, SamplesAtASteadyRateOfGameTimeWhateverTheFrameRate) {
  const struct {
    float dt;
    int samples;
    const char* why;
  } cases[] = {
      {1 / 60.f, 30, "60 frames a second: every other frame"},
      {1 / 120.f, 30, "120 frames a second"},
      {1 / 30.f, 30, "30 frames a second: every frame"},
      {0, 0, "a paused run adds nothing"},
  };
  for (const auto& c : cases) {
    CrashReel reel;
    const int n = c.dt > 0 ? Feed(reel, c.dt, 1.0, 1) : (reel.SampleDue(0) ? 1 : 0);
    // One sample of slack: a new reel is due at 0, so the first running frame is always taken. At
    // 60 frames a second that gives frames 1, 2, 4 ... 60, which is 31.
    EXPECT_NEAR(n, c.samples, 1) << c.why;
  }
}

TEST(CrashReel, KeepsTheLastEightSecondsBeforeTheHitAndTheFallAfter) {
  CrashReel reel;
  // The default ring holds 320 samples, about 10.7 s, so after 20 s the start is set by kLength
  // and not by the oldest sample.
  Feed(reel, 1 / 60.f, 20, 10);
  EXPECT_FALSE(reel.Watchable());
  reel.MarkHit();
  const double hit = reel.hitTime();
  const int tail = Feed(reel, 1 / 60.f, 3, 10);
  EXPECT_NEAR(tail, CrashReel::kTail * 30, 1.5) << "recording stops once the fall is in";
  EXPECT_TRUE(reel.Watchable());
  EXPECT_NEAR(reel.startTime(), hit - CrashReel::kLength, 1e-6);
  EXPECT_NEAR(reel.endTime(), hit + CrashReel::kTail, CrashReel::kSampleStep);
  // 6.5 s at full speed, then the last 1.5 s and the fall at half speed.
  EXPECT_NEAR(reel.WatchSeconds(), 6.5 + 2 * (1.5 + CrashReel::kTail), 2 * CrashReel::kSampleStep);
  reel.Clear();
  EXPECT_FALSE(reel.Watchable());
  EXPECT_EQ(reel.sampleCount(), 0);
}

TEST(CrashReel, AFullStoreGivesWayFromTheOldestSample) {
  CrashReel reel(50, 100);  // room for ten samples of ten pieces
  Feed(reel, 1 / 30.f, 1.0, 10);  // samples 0 .. 29
  ASSERT_EQ(reel.sampleCount(), 10);
  for (int i = 0; i < reel.sampleCount(); ++i) {
    ASSERT_EQ(reel.PieceCount(i), 10);
    // Each sample past the tenth finds the store full and pushes out the oldest, so of 0 .. 29 the
    // last ten stay and index 0 is number 20.
    EXPECT_EQ(reel.Piece(i, 0).id, static_cast<uint32_t>(20 + i)) << "sample " << i;
    EXPECT_EQ(reel.Piece(i, 9).id, static_cast<uint32_t>(20 + i)) << "sample " << i;
  }
  CrashReel crowded(10, 100000);
  // Three frames of 370 pieces: each sample keeps 320, and neither the ten-sample ring nor the
  // large store has to drop one.
  Feed(crowded, 1 / 30.f, 0.1, CrashReel::kPiecesPerSample + 50);
  EXPECT_EQ(crowded.PieceCount(0), CrashReel::kPiecesPerSample) << "one sample holds at most its share";
}

TEST(CrashReel, AMomentLiesBetweenTwoSamplesAndTheSlowStretchIsHalfSpeed) {
  CrashReel reel;
  Feed(reel, 1 / 30.f, 2.0, 1);
  reel.MarkHit();
  Feed(reel, 1 / 30.f, 1.0, 1);
  const double t0 = reel.SampleTime(4), t1 = reel.SampleTime(5);
  const CrashReel::Moment mid = reel.At((t0 + t1) / 2);
  EXPECT_EQ(mid.a, 4);
  EXPECT_EQ(mid.b, 5);
  EXPECT_NEAR(mid.blend, 0.5f, 1e-3f);
  const CrashReel::Moment end = reel.At(reel.endTime() + 1);
  EXPECT_EQ(end.a, reel.sampleCount() - 1);
  EXPECT_EQ(end.b, end.a);
  EXPECT_EQ(reel.Pace(reel.hitTime() - CrashReel::kSlow - 0.01), 1.f);
  EXPECT_EQ(reel.Pace(reel.hitTime() - CrashReel::kSlow + 0.01), 0.5f);
  EXPECT_EQ(reel.Pace(reel.endTime()), 0.5f);
}

TEST(CrashReel, AMeshAndMaterialPairIsOneLook) {
  CrashReel reel;
  const tv::MeshId a{1, 1}, b{2, 1}, aAgain{1, 2};
  // Only the addresses matter: two objects of equal value are still two materials.
  const int plain = 0, glow = 0;
  EXPECT_EQ(reel.LookOf(a, &plain, "Default"), 0);
  EXPECT_EQ(reel.LookOf(b, &plain, "Default"), 1);
  EXPECT_EQ(reel.LookOf(a, &glow, "Glow"), 2);
  EXPECT_EQ(reel.LookOf(b, &plain, "Default"), 1);
  EXPECT_EQ(reel.LookOf(aAgain, &plain, "Default"), 3) << "a mesh made anew in the same slot is another look";
  EXPECT_EQ(reel.lookCount(), 4);
  EXPECT_EQ(reel.look(2).material, "Glow");
  // Four looks are in already, so the first 1020 of these 1024 fit and the last four get index 0.
  for (uint32_t m = 10; m < 10 + CrashReel::kMaxLooks; ++m) reel.LookOf({m, 1}, &plain, "Default");
  EXPECT_EQ(reel.lookCount(), CrashReel::kMaxLooks) << "the table is full";
  EXPECT_EQ(reel.LookOf(a, &glow, "Glow"), 2) << "a known look is still found";
  EXPECT_EQ(reel.LookOf({5000, 1}, &plain, "Default"), 0) << "a new one shows as the first";
}

TEST(CrashReel, ParticlesFollowTheSamplesPiecesWithinTheirOwnShare) {
  CrashReel reel;
  ASSERT_TRUE(reel.SampleDue(1 / 30.f));
  reel.BeginSample({});
  ReelPiece piece, particle;
  piece.id = 7;
  particle.id = 9;
  for (int k = 0; k < 3; ++k) reel.AddPiece(piece);
  for (int k = 0; k < CrashReel::kParticlesPerSample + 20; ++k) reel.AddParticle(particle);
  reel.AddPiece(piece);  // too late: the particles have begun
  reel.EndSample();
  EXPECT_EQ(reel.MeshPieceCount(0), 3);
  // 116 particles were offered and 96 kept, so the count is 99 and the first particle sits at
  // index 3, right after the pieces.
  EXPECT_EQ(reel.PieceCount(0), 3 + CrashReel::kParticlesPerSample) << "a burst keeps to its share";
  EXPECT_EQ(reel.Piece(0, 2).id, 7u);
  EXPECT_EQ(reel.Piece(0, 3).id, 9u);
}

TEST(CrashReel, SoundsKeepTheirMomentsInOrder) {
  CrashReel reel;
  const float dt = 1 / 60.f;
  // Frame by frame: a sound started during frame n is heard with that frame's picture, at n * dt.
  const struct {
    int frame;
    uint32_t clip;
  } played[] = {{3, 1}, {3, 2}, {40, 3}, {41, 1}, {200, 4}};
  int next = 0;
  for (int frame = 1; frame <= 240; ++frame) {
    for (; next < static_cast<int>(std::size(played)) && played[next].frame == frame; ++next)
      reel.AddSound(played[next].clip, 0.5f, 0.8f, dt);
    // Marked before this frame's time is added, so the hit lies at 119 * dt, about 1.98 s. The
    // tail closes 0.6 s later, near frame 156, between the sounds of frames 41 and 200.
    if (frame == 120) reel.MarkHit();
    if (reel.SampleDue(dt)) {
      reel.BeginSample({});
      reel.EndSample();
    }
  }
  // The fourth sound came before the hit's tail was in; the fifth after, and is not kept.
  ASSERT_EQ(reel.soundCount(), 4);
  for (int i = 0; i < reel.soundCount(); ++i) {
    EXPECT_NEAR(reel.Sound(i).time, played[i].frame * double{dt}, 1e-9) << i;
    EXPECT_EQ(reel.Sound(i).clip, played[i].clip) << i;
    EXPECT_EQ(reel.Sound(i).pitch, 0.8f);
  }
  const struct {
    double t;
    int first;
  } from[] = {{0, 0}, {3.0 * dt, 0}, {3.5 * dt, 2}, {41.0 * dt, 3}, {10, 4}};
  // The two sounds of frame 3 share one time: asking at 3 * dt gives the first of them, at 3.5 *
  // dt skips both. At 10 s nothing is left and the answer is the count, 4.
  for (const auto& c : from) EXPECT_EQ(reel.FirstSoundAt(c.t), c.first) << "from " << c.t;
  reel.Clear();
  EXPECT_EQ(reel.soundCount(), 0);
}

TEST(CrashReel, TheOldestSoundsGiveWay) {
  CrashReel reel;
  for (int i = 0; i < CrashReel::kSounds + 10; ++i) {
    reel.AddSound(static_cast<uint32_t>(i + 1), 1, 1, 0.01f);
    // Called only to move the clock, so the sounds get rising times; a sound needs no open sample.
    reel.SampleDue(0.01f);
  }
  ASSERT_EQ(reel.soundCount(), CrashReel::kSounds);
  // Of 266 sounds the first ten are gone, so clip 11 leads and clip 266 ends.
  EXPECT_EQ(reel.Sound(0).clip, 11u);
  EXPECT_EQ(reel.Sound(CrashReel::kSounds - 1).clip, static_cast<uint32_t>(CrashReel::kSounds + 10));
}

}  // namespace
}  // namespace game
