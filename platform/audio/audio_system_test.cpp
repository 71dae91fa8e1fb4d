/*
 * Tests the audio system by stepping its clock in sixtieths of a second and asking which handles
 * still play. Most cases run on the null device a new system starts with, so they need no sound
 * hardware. One opens OpenAL's loopback device and measures the mixed samples, and the last checks
 * that Open succeeds without a sound card being required.
 */
#include "platform/audio/audio_system.h"
#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>


namespace tv {
namespace {

// A clip of `seconds` of a plain tone.
std::vector<std::int16_t> Tone(float seconds) {
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(seconds * kSoundRate));
  // The peak of 8000 is about a quarter of the 16-bit range: it cannot overflow, yet is well above
  // the 0.05 the loopback test listens for.
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.06));
  return pcm;
}

void Advance(AudioSystem& a, float seconds) {
  for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.f)); ++i) a.Update(1.f / 60.f);
}

TEST(AudioSystem, VoicesEndOnTheFrameClock) {
  struct Row { const char* why; float pitch; bool loop; float after; bool playing; };
  // The checks stay a few frames away from the exact end, so rounding in the summed steps cannot
  // change a result: 1.05 s is 63 steps for a clip of 60.
  const Row rows[] = {
      {"one second clip still going", 1.f, false, 0.9f, true},
      {"ended after its length", 1.f, false, 1.05f, false},
      {"double pitch ends in half the time", 2.f, false, 0.55f, false},
      {"half pitch lasts twice as long", 0.5f, false, 1.9f, true},
      {"a loop never ends on its own", 1.f, true, 5.f, true},
  };
  for (const Row& r : rows) {
    // A new system for each row, so no voice carries over.
    AudioSystem a;
    const SoundClipId clip = a.AddClip("tone", Tone(1.f));
    const VoiceId v = a.Play(clip, {.pitch = r.pitch, .loop = r.loop});
    ASSERT_TRUE(a.IsPlaying(v)) << r.why;
    Advance(a, r.after);
    EXPECT_EQ(a.IsPlaying(v), r.playing) << r.why;
  }
}

TEST(AudioSystem, StopAndStaleHandles) {
  AudioSystem a;
  const SoundClipId clip = a.AddClip("tone", Tone(1.f));
  const VoiceId first = a.Play(clip);
  a.Stop(first);
  EXPECT_FALSE(a.IsPlaying(first));
  const VoiceId second = a.Play(clip);  // reuses the freed slot
  // Both sounds use the first slot, so only the generation tells their handles apart.
  EXPECT_NE(first, second);
  a.Stop(first);  // the old handle must not cut the new sound
  a.SetPitch(first, 3.f);
  EXPECT_TRUE(a.IsPlaying(second));
  Advance(a, 0.5f);
  // Had the stale SetPitch reached this voice, half a second at triple speed would have run past
  // the end of the clip.
  EXPECT_NEAR(a.Position(second), 0.5f, 0.02f);
}

TEST(AudioSystem, LoopTurnedOffMidwayEndsAtTheClipEnd) {
  AudioSystem a;
  const VoiceId v = a.Play(a.AddClip("tone", Tone(1.f)), {.loop = true});
  Advance(a, 2.5f);
  // After 2.5 s the loop stands 0.5 s into its third round. Another 0.4 s brings it to 0.9 s,
  // still inside the clip, and 0.2 s more takes it past the end.
  a.SetLoop(v, false);
  Advance(a, 0.4f);
  EXPECT_TRUE(a.IsPlaying(v));
  Advance(a, 0.2f);
  EXPECT_FALSE(a.IsPlaying(v));
}

TEST(AudioSystem, FullPoolCutsTheOldestOneShotAndSparesTheMusic) {
  AudioSystem a;
  // Three voices make the fourth Play below the first that has to cut a sound.
  ASSERT_TRUE(a.Open({.device = AudioDeviceKind::Null, .voices = 3}));
  const SoundClipId clip = a.AddClip("tone", Tone(1.f));
  const VoiceId music = a.Play(clip, {.loop = true});
  const VoiceId older = a.Play(clip);
  const VoiceId newer = a.Play(clip);
  const VoiceId extra = a.Play(clip);
  EXPECT_TRUE(a.IsPlaying(music));
  EXPECT_FALSE(a.IsPlaying(older));
  EXPECT_TRUE(a.IsPlaying(newer));
  EXPECT_TRUE(a.IsPlaying(extra));
  // The new sound took over the slot of the one that was cut, so the pool is exactly full.
  EXPECT_EQ(a.PlayingCount(), 3);
}

TEST(AudioSystem, MissingOrFailedClipsPlayNothing) {
  AudioSystem a;
  EXPECT_FALSE(a.Play(SoundClipId{}));
  // An id beyond the loaded clips must be caught by the range check, not used as an index.
  EXPECT_FALSE(a.Play(SoundClipId{99}));
  const SoundClipId broken = a.LoadClip("broken", "content/audio/no_such_recipe.json");
  EXPECT_TRUE(broken);  // a harmless handle in a failed state
  EXPECT_EQ(a.ClipLength(broken), 0.f);
  EXPECT_FALSE(a.Play(broken));
  EXPECT_FALSE(a.FindClip("never loaded"));
}

TEST(AudioSystem, OutOfRangeValuesAreClampedNotTrusted) {
  AudioSystem a;
  // The pitch is raised to 0.05, so one second of frames moves the voice only 0.05 s into the
  // clip.
  const VoiceId v = a.Play(a.AddClip("tone", Tone(1.f)), {.gain = 7.f, .pitch = -1.f});
  Advance(a, 1.f);  // a non-positive pitch would freeze the voice forever; it plays at the slowest pitch
  EXPECT_TRUE(a.IsPlaying(v));
  EXPECT_NEAR(a.Position(v), 0.05f, 0.01f);
  // A NaN pitch becomes 1. Starting from 0.05 s, another full second ends at 1.05 s, past the end
  // of the clip.
  a.SetPitch(v, std::nanf(""));
  Advance(a, 1.f);
  EXPECT_FALSE(a.IsPlaying(v));
}

TEST(AudioSystem, TheStartListenerHearsEachSoundThatStartsAsItIsPlayed) {
  AudioSystem a;
  struct Heard {
    int count = 0;
    SoundClipId clip;
    VoiceParams params;
  } heard;
  a.SetStartListener(
      [](void* user, SoundClipId clip, const VoiceParams& p) {
        auto* h = static_cast<Heard*>(user);
        ++h->count;
        h->clip = clip;
        h->params = p;
      },
      &heard);
  const SoundClipId tone = a.AddClip("tone", Tone(0.5f));
  a.Play(tone, {.gain = 3.f, .pitch = 0.5f, .loop = true});
  EXPECT_EQ(heard.count, 1);
  EXPECT_EQ(heard.clip, tone);
  EXPECT_EQ(heard.params.gain, 1.f) << "what is heard, clamped";
  EXPECT_EQ(heard.params.pitch, 0.5f);
  EXPECT_TRUE(heard.params.loop);
  a.Play(SoundClipId{});
  // The failed load still returns a valid id, so this checks that Play turns back before it
  // reaches the listener.
  a.Play(a.LoadClip("broken", "content/audio/no_such_recipe.json"));
  EXPECT_EQ(heard.count, 1) << "a clip that plays nothing is not told";
  a.SetStartListener(nullptr, nullptr);
  a.Play(tone);
  EXPECT_EQ(heard.count, 1);
}

TEST(AudioSystem, PlayStopAndUpdateAllocateNothing) {
  AudioSystem a;
  const SoundClipId clip = a.AddClip("tone", Tone(0.2f));
  a.Play(clip);  // warm up
  const long before = ::tv::testing::HeapAllocations();
  for (int frame = 0; frame < 600; ++frame) {
    // Pitches run from 0.75 to 0.94, so the 0.2 s clip lasts about 13 to 16 frames. The loop
    // therefore covers starts, stops and natural ends, with slots used again and again.
    const VoiceId v = a.Play(clip, {.pitch = 0.75f + 0.01f * (frame % 20)});
    if (frame % 3 == 0) a.Stop(v);
    a.Update(1.f / 60.f);
  }
  EXPECT_EQ(::tv::testing::HeapAllocations() - before, 0);
}

// OpenAL's loopback device mixes into memory: the real backend, heard by the test.
TEST(AudioSystem, OpenAlLoopbackSoundsAndFallsSilentOnStop) {
  AudioSystem a;
  // Skipped rather than failed where OpenAL cannot open a loopback device.
  if (!a.Open({.device = AudioDeviceKind::Loopback})) GTEST_SKIP() << a.LastError();
  EXPECT_EQ(a.DeviceName(), "openal-loopback");
  const VoiceId v = a.Play(a.AddClip("tone", Tone(1.f)), {.gain = 1.f});
  // Room for 4410 frames of two channels each.
  std::vector<float> out(2 * 4410);
  auto peak = [&] {
    EXPECT_TRUE(a.Render(out));
    float p = 0.f;
    for (float s : out) p = std::max(p, std::abs(s));
    return p;
  };
  EXPECT_GT(peak(), 0.05f);
  a.Stop(v);
  // This block's peak is thrown away; only the next one has to be silent.
  peak();  // the device may finish the block it was mixing
  EXPECT_LT(peak(), 0.001f);
}

TEST(AudioSystem, SpeakersFallBackToTheNullDevice) {
  // Tests run with OpenAL's own null driver, so Auto opens OpenAL; either way Open succeeds.
  AudioSystem a;
  EXPECT_TRUE(a.Open({.device = AudioDeviceKind::Auto}));
  EXPECT_TRUE(a.Open({.device = AudioDeviceKind::Null}));
  // Opening again replaces the device, so the name is the null one whatever Auto had found.
  EXPECT_EQ(a.DeviceName(), "null");
}

}  // namespace
}  // namespace tv
